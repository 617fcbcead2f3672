#include "environment.h"

#include <gtest/gtest.h>

#include <map>

namespace kelvo::arcue {
namespace {

LookupOptions With(const std::map<std::string, std::string>& env) {
  return OptionsFromEnvironment([&](const char* name) -> const char* {
    auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  });
}

TEST(Environment, DefaultsAndOverrides) {
  LookupOptions plain = With({{"HOME", "/home/u"}});
  EXPECT_EQ(plain.base_url, "http://www.accuraterip.com/accuraterip");
  EXPECT_EQ(plain.cache_dir, "/home/u/.cache/kelvo-tester/accuraterip");
  EXPECT_FALSE(plain.offline);
  EXPECT_EQ(plain.timeout_ms, kDefaultTimeoutMs);

  EXPECT_EQ(With({{"HOME", "/home/u"}, {"XDG_CACHE_HOME", "/var/c"}}).cache_dir, "/var/c/kelvo-tester/accuraterip");
  EXPECT_EQ(With({{"HOME", "/home/u"}, {"XDG_CACHE_HOME", "relative"}}).cache_dir,
            "/home/u/.cache/kelvo-tester/accuraterip");

  LookupOptions set = With({{"KELVO_AR_URL", "http://127.0.0.1:8080/db//"},
                            {"KELVO_AR_CACHE", "/tmp/c"},
                            {"KELVO_AR_OFFLINE", "1"},
                            {"KELVO_AR_TIMEOUT_MS", "250"}});
  EXPECT_EQ(set.base_url, "http://127.0.0.1:8080/db");
  EXPECT_EQ(set.cache_dir, "/tmp/c");
  EXPECT_TRUE(set.offline);
  EXPECT_EQ(set.timeout_ms, 250);

  EXPECT_FALSE(With({{"KELVO_AR_OFFLINE", "0"}}).offline);
  EXPECT_EQ(With({{"KELVO_AR_TIMEOUT_MS", "soon"}}).timeout_ms, kDefaultTimeoutMs);
}

}  // namespace
}  // namespace kelvo::arcue
