// The look-up settings from the environment:
//   KELVO_AR_URL         the database's base URL
//   KELVO_AR_CACHE       the cache folder
//   KELVO_AR_OFFLINE=1   the cache only, no network
//   KELVO_AR_TIMEOUT_MS  the HTTP time-out in milliseconds, at most an hour
#pragma once

#include <functional>
#include <string>

#include "lookup.h"

namespace kelvo::arcue {

inline constexpr char kDefaultBaseUrl[] = "http://www.accuraterip.com/accuraterip";
inline constexpr long kDefaultTimeoutMs = 5000;
// A database response is a few hundred bytes: a network that needs longer than
// an hour for it is as good as none, and the tester waits for arcue on every
// image. Larger settings (and numbers too long for a long) are taken as this.
inline constexpr long kMaxTimeoutMs = 60L * 60 * 1000;

// getenv: returns the variable's value, or nullptr when it is not set.
using GetEnv = std::function<const char*(const char*)>;

// Throws InputError for a URL that is set but empty: unset means the public
// address, an empty one is a mistake that must not reach it.
LookupOptions OptionsFromEnvironment(const GetEnv& getenv);

}  // namespace kelvo::arcue
