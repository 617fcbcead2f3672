// The window's batch and its library of checks: every row recorded on its
// way to the window, audio that changed under the same size and time shown
// as such, a stopped row left unrecorded.
#include <gtest/gtest.h>

#include "batch/batch_fixture.h"

namespace kelvo {
namespace {

class WindowLibrary : public test::BatchTest {
 protected:
  // The stand-in verifier: accurate, with the track checksum the album's
  // "crc" file holds.
  WindowLibrary() : BatchTest(true) {
    Verifier(R"(echo "arcue title"
crc=$(cat "$(dirname "$1")/crc")
printf '{"lookup":"found","crc32":"%s","version":"9.9","tracks":[{"number":1,"status":"accurate","confidence":4,"crc32":"%s"}]}' "$crc" "$crc" >&3
exit 0)");
  }

  std::string Album(const std::string& name, const std::string& crc) {
    music_.Write(name + "/crc", crc);
    return test::BatchTest::Album(name, name + ".wav");
  }

  void Run() {
    for (int row = 1; row <= window_.SG.JobRowCount(); ++row) {
      if (!window_.SG.ReadCheckBox(kColCheck, row).checked) window_.SGCheckBoxClick(kColCheck, row, true);
      window_.SG.WriteCheckBox(kColCheck, row, true);
    }
    window_.btCheckClick();
  }
};

TEST_F(WindowLibrary, RowsAreRecordedAndChangedAudioIsShown) {
  std::string same = Album("Same", "0000abcd"), changing = Album("Changing", "00001111");
  Add(same);
  Add(changing);
  window_.btCheckClick();
  ASSERT_NE(window_.Library(), nullptr);
  auto record = window_.Library()->Last(same);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->end, RowEnd::kAccurate);
  EXPECT_EQ(record->verdict.verifierVersion, "9.9");
  EXPECT_EQ(record->verdict.tracks.at(0).crc32, 0xabcdu);

  // The verifier now finds other audio in "Changing", whose image is as it was.
  music_.Write("Changing/crc", "00002222");
  Run();
  EXPECT_EQ(Cell(kColResult, 1), "Accurate (4)");
  EXPECT_EQ(Cell(kColResult, 2), "CHANGED since the last check (track 1)");
  EXPECT_EQ(window_.SG.RowDetails(2)->result.end, RowEnd::kChanged);
  EXPECT_EQ(window_.SB.PanelText(0), "1 accurate \u00b7 1 CHANGED");
  EXPECT_EQ(window_.Library()->Last(changing)->end, RowEnd::kChanged);
}

TEST_F(WindowLibrary, AStoppedRowIsNotRecorded) {
  Verifier("sleep 30");
  std::string album = Album("Slow", "00000001");
  Add(album);
  loop_.SetHook([this] {
    if (window_.BatchRunning && Cell(kColTest, 1) != "") window_.btStopClick();
  });
  window_.btCheckClick();
  loop_.SetHook(nullptr);
  EXPECT_EQ(window_.SG.RowDetails(1)->result.end, RowEnd::kStopped);
  EXPECT_FALSE(window_.Library()->Last(album));
}

}  // namespace
}  // namespace kelvo
