#include "environment.h"

#include <gtest/gtest.h>

#include <map>

#include "input_error.h"

namespace kelvo::arcue {
namespace {

GetEnv Getter(const std::map<std::string, std::string>& env) {
  return [&env](const char* name) -> const char* {
    auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  };
}

LookupOptions With(const std::map<std::string, std::string>& env) { return OptionsFromEnvironment(Getter(env)); }

CtdbOptions CtdbWith(const std::map<std::string, std::string>& env, std::optional<bool> enabled = std::nullopt) {
  return CtdbOptionsFromEnvironment(Getter(env), With(env), enabled);
}

TEST(Environment, DefaultsAndOverrides) {
  LookupOptions plain = With({{"HOME", "/home/u"}});
  EXPECT_EQ(plain.baseUrl, "http://www.accuraterip.com/accuraterip");
  EXPECT_EQ(plain.cacheDir, "/home/u/.cache/kelvo-tester/accuraterip");
  EXPECT_FALSE(plain.offline);
  EXPECT_EQ(plain.timeoutMs, kDefaultTimeoutMs);

  EXPECT_EQ(With({{"HOME", "/home/u"}, {"XDG_CACHE_HOME", "/var/c"}}).cacheDir, "/var/c/kelvo-tester/accuraterip");
  EXPECT_EQ(With({{"HOME", "/home/u"}, {"XDG_CACHE_HOME", "relative"}}).cacheDir,
            "/home/u/.cache/kelvo-tester/accuraterip");

  LookupOptions set = With({{"KELVO_AR_URL", "http://127.0.0.1:8080/db//"},
                            {"KELVO_AR_CACHE", "/tmp/c"},
                            {"KELVO_AR_OFFLINE", "1"},
                            {"KELVO_AR_TIMEOUT_MS", "250"}});
  EXPECT_EQ(set.baseUrl, "http://127.0.0.1:8080/db");
  EXPECT_EQ(set.cacheDir, "/tmp/c");
  EXPECT_TRUE(set.offline);
  EXPECT_EQ(set.timeoutMs, 250);

  EXPECT_FALSE(With({{"KELVO_AR_OFFLINE", "0"}}).offline);
  EXPECT_EQ(With({{"KELVO_AR_TIMEOUT_MS", "soon"}}).timeoutMs, kDefaultTimeoutMs);
}

// The time-out used for each setting: 5000 ms by default, at most one hour.
// Past about 9.2e12 ms a deadline in nanoseconds overflows, so every number
// above the hour, up to those strtol cannot hold, has to come out as the hour.
TEST(Environment, TimeoutSetting) {
  struct Case {
    const char* text;  // nullptr: unset
    long used;
  } cases[] = {
      {nullptr, 5000},
      {"", 5000},
      {"1", 1},
      {"250", 250},
      {"3600000", 3600000},
      {"3600001", 3600000},
      {"9200000000000", 3600000},
      {"9223372036854775807", 3600000},   // LONG_MAX
      {"99999999999999999999", 3600000},  // out of range for strtol
      {"0", 5000},
      {"-250", 5000},
      {"-99999999999999999999", 5000},  // out of range, but negative
      {"5s", 5000},
      {"0x10", 5000},
      {"twelve", 5000},
  };
  for (const Case& c : cases) {
    std::map<std::string, std::string> env = {{"HOME", "/home/u"}};
    if (c.text) env["KELVO_AR_TIMEOUT_MS"] = c.text;
    EXPECT_EQ(With(env).timeoutMs, c.used) << (c.text ? c.text : "(unset)");
  }
}

}  // namespace
}  // namespace kelvo::arcue

namespace kelvo::arcue {
namespace {

// CTDB beside AccurateRip: on unless KELVO_CTDB=0 (the command line wins),
// its cache a "ctdb" folder beside AccurateRip's, the same offline switch
// and time-out.
TEST(Environment, CtdbSettings) {
  CtdbOptions plain = CtdbWith({{"HOME", "/home/u"}});
  EXPECT_TRUE(plain.enabled);
  EXPECT_EQ(plain.url, "http://db.cuetools.net/lookup2.php");
  EXPECT_EQ(plain.cacheDir, "/home/u/.cache/kelvo-tester/ctdb");
  EXPECT_FALSE(plain.offline);
  EXPECT_EQ(plain.timeoutMs, kDefaultTimeoutMs);

  struct Case {
    std::map<std::string, std::string> env;
    std::optional<bool> commandLine;
    bool enabled;
    const char* cacheDir;
  } cases[] = {
      {{{"KELVO_CTDB", "0"}, {"KELVO_AR_CACHE", "/tmp/c/ar"}}, std::nullopt, false, "/tmp/c/ctdb"},
      {{{"KELVO_CTDB", "0"}, {"KELVO_AR_CACHE", "/tmp/c/ar/"}}, true, true, "/tmp/c/ctdb"},
      {{{"KELVO_CTDB", "1"}, {"KELVO_CTDB_CACHE", "/var/ctdb"}}, false, false, "/var/ctdb"},
      {{{"KELVO_CTDB", ""}, {"XDG_CACHE_HOME", "/x"}}, std::nullopt, true, "/x/kelvo-tester/ctdb"},
  };
  for (const Case& c : cases) {
    CtdbOptions o = CtdbWith(c.env, c.commandLine);
    EXPECT_EQ(o.enabled, c.enabled);
    EXPECT_EQ(o.cacheDir, c.cacheDir);
  }
  CtdbOptions set = CtdbWith(
      {{"KELVO_CTDB_URL", "http://127.0.0.1:8/l.php"}, {"KELVO_AR_OFFLINE", "1"}, {"KELVO_AR_TIMEOUT_MS", "250"}});
  EXPECT_EQ(set.url, "http://127.0.0.1:8/l.php");
  EXPECT_TRUE(set.offline);
  EXPECT_EQ(set.timeoutMs, 250);
}

// A URL set to nothing is a mistake, never the public address; CTDB's
// counts only while CTDB is asked.
TEST(Environment, EmptyUrlIsAnError) {
  struct Case {
    std::map<std::string, std::string> env;
    std::optional<bool> commandLine;
    const char* error;  // nullptr: none
  } cases[] = {
      {{{"KELVO_AR_URL", ""}}, std::nullopt, "KELVO_AR_URL is set but empty"},
      {{{"KELVO_AR_URL", ""}, {"KELVO_CTDB", "0"}}, std::nullopt, "KELVO_AR_URL is set but empty"},
      {{{"KELVO_CTDB_URL", ""}}, std::nullopt, "KELVO_CTDB_URL is set but empty"},
      {{{"KELVO_CTDB_URL", ""}, {"KELVO_CTDB", "0"}}, true, "KELVO_CTDB_URL is set but empty"},
      {{{"KELVO_CTDB_URL", ""}, {"KELVO_CTDB", "0"}}, std::nullopt, nullptr},
      {{{"KELVO_CTDB_URL", ""}}, false, nullptr},
  };
  for (const Case& c : cases) {
    try {
      CtdbWith(c.env, c.commandLine);
      EXPECT_EQ(c.error, nullptr);
    } catch (const InputError& e) {
      ASSERT_NE(c.error, nullptr) << e.what();
      EXPECT_EQ(std::string(e.what()).rfind(c.error, 0), 0u) << e.what();
    }
  }
}

}  // namespace
}  // namespace kelvo::arcue
