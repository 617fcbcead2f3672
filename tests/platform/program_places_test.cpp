// Where the program keeps Settings.ini, its process log and the single
// report file: beside itself, or in the user's XDG folders when installed;
// and where it finds its decoder library.
#include "platform/program_places.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/shared_library.h"
#include "support/capabilities.h"
#include "support/temp_dir.h"

namespace kelvo {
namespace {

using test::TempDir;

// An install under a prefix (bin/ with lib/kelvo-tester beside it) and a
// build folder (bin/ alone).
struct Layouts {
  TempDir dir;
  std::string installBin = dir.MakeDir("usr/bin");
  std::string privateLibs = dir.MakeDir("usr/lib/kelvo-tester");
  std::string buildBin = dir.MakeDir("build/bin");
};

EnvironmentLookup Environment(std::map<std::string, std::string> values) {
  return [values = std::move(values)](const char* name) -> const char* {
    auto found = values.find(name);
    return found == values.end() ? nullptr : found->second.c_str();
  };
}

TEST(ProgramPlaces, InstalledProgramUsesTheUsersFolders) {
  Layouts layouts;
  struct Case {
    const char* what;
    std::map<std::string, std::string> environment;
    std::string settings, log, user;
  };
  const Case cases[] = {
      {"XDG variables set",
       {{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", "/cfg"}, {"XDG_STATE_HOME", "/state/"}},
       "/cfg/kelvo-tester",
       "/state/kelvo-tester",
       "/home/u"},
      {"XDG variables unset",
       {{"HOME", "/home/u/"}},
       "/home/u/.config/kelvo-tester",
       "/home/u/.local/state/kelvo-tester",
       "/home/u"},
      // Relative and empty values are not base directories.
      {"XDG variables relative or empty",
       {{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", "cfg"}, {"XDG_STATE_HOME", ""}},
       "/home/u/.config/kelvo-tester",
       "/home/u/.local/state/kelvo-tester",
       "/home/u"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramPlaces places = FindProgramPlaces(layouts.installBin, Environment(c.environment));
    EXPECT_TRUE(places.installed);
    EXPECT_EQ(places.programFolder, layouts.installBin);
    EXPECT_EQ(places.settingsFolder, c.settings);
    EXPECT_EQ(places.logFolder, c.log);
    EXPECT_EQ(places.userFolder, c.user);
  }
}

// A build or a copy keeps everything beside itself, whatever the
// environment says and whoever runs it (root may write to an install too,
// so writability decides nothing).
TEST(ProgramPlaces, ProgramOutsideAnInstallKeepsItsFilesBesideItself) {
  Layouts layouts;
  ProgramPlaces places = FindProgramPlaces(
      layouts.buildBin, Environment({{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", "/cfg"}, {"XDG_STATE_HOME", "/state"}}));
  EXPECT_FALSE(places.installed);
  EXPECT_EQ(places.settingsFolder, layouts.buildBin);
  EXPECT_EQ(places.logFolder, layouts.buildBin);
  EXPECT_EQ(places.userFolder, layouts.buildBin);
  EXPECT_FALSE(IsInstalledProgram(""));
}

TEST(ProgramPlaces, SetUpMakesAnInstalledProgramsFoldersPrivate) {
  Layouts layouts;
  TempDir home;
  std::string config = home / "config", state = home / "a/b/state";
  ProgramPlaces places = SetUpProgramPlaces(
      layouts.installBin, Environment({{"HOME", home.Path()}, {"XDG_CONFIG_HOME", config}, {"XDG_STATE_HOME", state}}));
  for (const auto& folder : {places.settingsFolder, places.logFolder, state}) {
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0) << folder;
    EXPECT_TRUE(S_ISDIR(st.st_mode)) << folder;
    EXPECT_EQ(st.st_mode & 07777, 0700u) << folder;
  }
  EXPECT_EQ(places.settingsFolder, config + "/kelvo-tester");
}

// A folder the settings or the process log cannot go to is named at start,
// with the reason and the variable that chose it; the other one still works.
TEST(ProgramPlaces, FoldersThatTakeNoFilesAreNamedWithTheReason) {
  Layouts layouts;
  TempDir home;
  std::string file = home.Write("file", "x");
  std::string readOnly = home.MakeDir("read-only");
  std::string blocked = home.MakeDir("blocked");
  home.Write("blocked/kelvo-tester", "x");
  std::string config = home / "config";
  struct Case {
    const char* what;
    std::string configHome, stateHome;
    std::vector<std::string> problems;
  };
  const Case cases[] = {
      {"both usable", config, home / "state", {}},
      {"state names a file",
       config,
       file,
       {"No process log is written: " + file + "/kelvo-tester: Not a directory (XDG_STATE_HOME)"}},
      {"state is read-only",
       config,
       readOnly,
       {"No process log is written: " + readOnly + "/kelvo-tester: Permission denied (XDG_STATE_HOME)"}},
      {"a file where our folder goes",
       blocked,
       home / "state",
       {"Settings are not saved: " + blocked + "/kelvo-tester: not a folder (XDG_CONFIG_HOME)"}},
      {"both in one folder that takes no files",
       readOnly,
       readOnly,
       {"Settings are not saved and no process log is written: " + readOnly + "/kelvo-tester: Permission denied"}},
  };
  // Without the rights that let root write anywhere.
  test::DroppedCapabilities unprivileged({CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH});
  ASSERT_EQ(::chmod(readOnly.c_str(), 0555), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramPlaces places = SetUpProgramPlaces(
        layouts.installBin,
        Environment({{"HOME", home.Path()}, {"XDG_CONFIG_HOME", c.configHome}, {"XDG_STATE_HOME", c.stateHome}}));
    EXPECT_EQ(places.problems, c.problems);
  }
  ::chmod(readOnly.c_str(), 0755);
}

// A program beside its files says it once for the one folder.
TEST(ProgramPlaces, ReadOnlyProgramFolderIsNamedOnceAndTold) {
  Layouts layouts;
  test::DroppedCapabilities unprivileged({CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH});
  ASSERT_EQ(::chmod(layouts.buildBin.c_str(), 0555), 0);
  ProgramPlaces places = SetUpProgramPlaces(layouts.buildBin, Environment({{"HOME", "/nowhere"}}));
  ::chmod(layouts.buildBin.c_str(), 0755);
  const std::string line =
      "Settings are not saved and no process log is written: " + layouts.buildBin + ": Permission denied";
  EXPECT_EQ(places.problems, std::vector<std::string>{line});

  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* stream = ::open_memstream(&text, &size);
  TellPlaceProblems(places, "kelvo-batch", stream);
  std::fclose(stream);
  EXPECT_EQ(std::string(text, size), "kelvo-batch: " + line + "\n");
  std::free(text);
}

// The program's own folder first, then the install's private folder.
TEST(ProgramPlaces, LibraryIsFoundInTheInstallsPrivateFolder) {
  Layouts layouts;
  const std::string name = "libKelvoPlacesTest.so";
  EXPECT_EQ(LocateLibrary(layouts.installBin, name), "");
  layouts.dir.Write("usr/lib/kelvo-tester/" + name, "");
  EXPECT_EQ(LocateLibrary(layouts.installBin, name), layouts.installBin + "/../lib/kelvo-tester/" + name);
  layouts.dir.Write("usr/bin/" + name, "");
  EXPECT_EQ(LocateLibrary(layouts.installBin, name), layouts.installBin + "/" + name);
}

}  // namespace
}  // namespace kelvo
