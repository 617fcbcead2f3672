// The look-up settings from the environment:
//   KELVO_AR_URL         the database's base URL
//   KELVO_AR_CACHE       the cache folder
//   KELVO_AR_OFFLINE=1   the cache only, no network
//   KELVO_AR_TIMEOUT_MS  the HTTP time-out in milliseconds
#pragma once

#include <functional>
#include <string>

#include "lookup.h"

namespace kelvo::arcue {

inline constexpr char kDefaultBaseUrl[] = "http://www.accuraterip.com/accuraterip";
inline constexpr long kDefaultTimeoutMs = 5000;

// getenv: returns the variable's value, or nullptr when it is not set.
using GetEnv = std::function<const char*(const char*)>;

LookupOptions OptionsFromEnvironment(const GetEnv& getenv);

}  // namespace kelvo::arcue
