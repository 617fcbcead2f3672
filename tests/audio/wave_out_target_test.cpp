// The WAV writer's target name: it writes only a new file of its own, and an
// entry that is already there and not its own stays exactly as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/au_file_stream.h"
#include "support/folder_snapshot.h"
#include "support/temp_dir.h"
#include "synthetic_source.h"

namespace kelvo::test {
namespace {

TEST(WaveOutTarget, AnEntryThatIsNotItsOwnIsLeftUntouched) {
  struct Case {
    std::string what;
    // Puts the entry at path; a link leads to target, another file.
    std::function<void(const std::string& path, const std::string& target)> make;
  };
  std::vector<Case> cases;
  for (Trap trap : {Trap::kSymlink, Trap::kDanglingSymlink, Trap::kHardLink, Trap::kFifo, Trap::kFolder}) {
    cases.push_back({TrapName(trap),
                     [trap](const std::string& path, const std::string& target) { PlaceTrap(trap, path, target); }});
  }
  cases.push_back({"file of someone else",
                   [](const std::string& path, const std::string&) { std::ofstream(path) << "RIFF of someone else"; }});
  // The name was the writer's own, but someone has put a link there since.
  cases.push_back({"link in place of its own file", [](const std::string& path, const std::string& target) {
                     TAuFileStream(path, kFileCreate).WriteBuffer("own", 3);
                     ASSERT_EQ(::unlink(path.c_str()), 0);
                     PlaceTrap(Trap::kSymlink, path, target);
                   }});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = dir / "KelvoTMP.wav";
    c.make(path, dir.Write("Album.wav", "RIFF of the album"));
    const FolderSnapshot before = SnapshotOf(dir.Path());

    auto events = RunOrAbandon(std::make_unique<SyntheticSource>(1000, 1000), path);
    ASSERT_TRUE(events) << "the run did not end";
    EXPECT_EQ(*events, (std::vector<std::string>{std::string("E:") + std::strerror(EEXIST), "D"}));
    EXPECT_EQ(SnapshotOf(dir.Path()), before);
  }
}

}  // namespace
}  // namespace kelvo::test
