// What the shutdown routine asks of the system, checked with a fake system
// that only records the requests, and the version text it decides by.
#include "system/shutdown_routine.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <optional>
#include <string>
#include <vector>

#include "system/os_version.h"

namespace kelvo {
namespace {

class FakePowerControl : public PowerControl {
 public:
  std::string version = "Linux Version 6.1\r\n (Build 0: #1 SMP)";
  // The answer to the power-off query; std::nullopt stands for a system where the query gets no
  // answer at all, which the cases expect to end in the systemctl fallback.
  std::optional<std::string> right = "yes";
  bool powerOffWorks = true;
  std::vector<std::string> calls;

  // Not recorded in calls, so the expected lists hold only power requests.
  std::string VersionText() override { return version; }
  std::optional<std::string> CanPowerOff() override {
    calls.push_back("CanPowerOff");
    return right;
  }
  bool PowerOff(bool interactive) override {
    calls.push_back(interactive ? "PowerOff(interactive)" : "PowerOff");
    return powerOffWorks;
  }
  // Always succeeds, so the fallback ends every sequence it appears in.
  bool SystemctlPowerOff() override {
    calls.push_back("systemctl poweroff");
    return true;
  }
};

using Calls = std::vector<std::string>;

TEST(ShutdownComputer, AsksLogindForTheRightFirst) {
  struct Case {
    std::optional<std::string> right;
    Calls expected;
  };
  // Only "yes" and "challenge" lead to PowerOff, the second one interactive; every other answer,
  // the empty one included, stops after the query.
  const Case cases[] = {
      {"yes", {"CanPowerOff", "PowerOff"}},
      {"challenge", {"CanPowerOff", "PowerOff(interactive)"}},
      {"no", {"CanPowerOff"}},
      {"na", {"CanPowerOff"}},
      {"", {"CanPowerOff"}},  // logind there but gave no answer
      {"maybe", {"CanPowerOff"}},
      {std::nullopt, {"CanPowerOff", "systemctl poweroff"}},  // no logind
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.right.value_or("<no logind>"));
    FakePowerControl system;
    system.right = c.right;
    ShutdownComputer(system);
    EXPECT_EQ(system.calls, c.expected);
  }
}

// With no version text the query is never made, though right is "no"; a failed PowerOff falls back
// to systemctl.
TEST(ShutdownComputer, OtherSystemsRequestAtOnce) {
  FakePowerControl system;
  system.version = "";  // the kernel did not name itself
  system.right = "no";
  ShutdownComputer(system);
  EXPECT_EQ(system.calls, (Calls{"PowerOff"}));

  // The same fake is reused, so its record is emptied first.
  system.calls.clear();
  system.powerOffWorks = false;
  ShutdownComputer(system);
  EXPECT_EQ(system.calls, (Calls{"PowerOff", "systemctl poweroff"}));
}

TEST(OSVersionText, TwoLinesFromTheKernelRelease) {
  struct Case {
    const char* release;
    const char* expected;
  };
  // Worked examples: "6.18.44-fc-v1607" gives 6, 18 and build 44 with the suffix dropped; missing
  // parts become 0, so "4" gives 4.0; a part too large for 32 bits becomes 0, so build 4294967295
  // is kept and 4294967296 is not.
  const Case cases[] = {
      {"6.1.0-18-amd64", "Linux Version 6.1\r\n (Build 0: #1 SMP)"},
      {"6.18.44-fc-v1607", "Linux Version 6.18\r\n (Build 44: #1 SMP)"},
      {"5.10", "Linux Version 5.10\r\n (Build 0: #1 SMP)"},
      {"4", "Linux Version 4.0\r\n (Build 0: #1 SMP)"},
      {"", "Linux Version 0.0\r\n (Build 0: #1 SMP)"},
      {"3.99999999999.4294967295", "Linux Version 3.0\r\n (Build 4294967295: #1 SMP)"},
      {"3.2.4294967296", "Linux Version 3.2\r\n (Build 0: #1 SMP)"},
  };
  for (const Case& c : cases) EXPECT_EQ(VersionText("Linux", c.release, "#1 SMP"), c.expected) << c.release;
}

TEST(OSVersionText, NamesThisKernel) {
  utsname names{};
  ASSERT_EQ(uname(&names), 0);
  std::string text = OSVersionText();
  // OSVersionText must equal VersionText fed with uname's sysname, release and version fields.
  EXPECT_EQ(text, VersionText(names.sysname, names.release, names.version));
  // Only a Linux kernel passes this line.
  EXPECT_TRUE(text.starts_with("Linux Version ")) << text;
}

}  // namespace
}  // namespace kelvo
