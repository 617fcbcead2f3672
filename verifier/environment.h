// The look-up settings from the environment:
//   KELVO_AR_URL         the database's base URL
//   KELVO_AR_CACHE       the cache folder
//   KELVO_AR_OFFLINE=1   the cache only, no network (for both databases)
//   KELVO_AR_TIMEOUT_MS  the HTTP time-out in milliseconds, at most an hour
//                        (for both databases)
//   KELVO_CTDB=0         no look-up in CTDB
//   KELVO_CTDB_URL       CTDB's lookup2.php
//   KELVO_CTDB_CACHE     CTDB's cache folder (a "ctdb" folder beside the
//                        AccurateRip cache)
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "ctdb_lookup.h"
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
// CTDB's settings beside AccurateRip's (ar). enabled: the command line's
// choice; without one, on unless KELVO_CTDB=0.
CtdbOptions CtdbOptionsFromEnvironment(const GetEnv& getenv, const LookupOptions& ar,
                                       std::optional<bool> enabled = std::nullopt);

}  // namespace kelvo::arcue
