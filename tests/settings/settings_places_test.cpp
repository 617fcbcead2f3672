// An installed program keeps Settings.ini in its settings folder and offers
// the user's home as the single report's folder; nothing goes beside the
// program.
#include <gtest/gtest.h>

#include "platform/paths.h"
#include "settings/program_fixture.h"
#include "support/temp_dir.h"

namespace kelvo {
namespace {

TEST(SettingsPlaces, InstalledProgramKeepsItsSettingsInTheUsersFolder) {
  test::ProgramFolder folder;
  test::TempDir user;
  std::string config = user.MakeDir("config/kelvo-tester");
  ProgramPlaces places{folder.program, true, config, user.MakeDir("state/kelvo-tester"), user.Path(), {}};
  user.Write("config/kelvo-tester/Settings.ini", "[MainForm]\nHeight=500\n");

  auto run = std::make_unique<test::ProgramRun>(folder.program, folder.applications, places);
  run->Start();
  EXPECT_EQ(run->main.window.Height(), 500);
  EXPECT_EQ(run->settings.LogDirName.Text(), user.Path());
  run->Exit();

  std::string saved = test::ReadFile(config + "/Settings.ini");
  EXPECT_NE(saved.find("DirForLog=" + user.Path()), std::string::npos) << saved;
  EXPECT_FALSE(FileExists(folder.settings));
}

}  // namespace
}  // namespace kelvo
