// Rows added for albums the library knows: the last check in "Result",
// from the library, and rows checked within the setting's days left
// unticked.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

#include "joblist/main_window.h"
#include "settings/settings_dialog.h"
#include "support/fake_desktop.h"
#include "support/temp_dir.h"

namespace kelvo {
namespace {

// Seconds in one day, used to date a record back by whole days.
constexpr int64_t kDay = 24 * 60 * 60;

class LibraryRows : public ::testing::Test {
 protected:
  // A sheet and its image, with a record of a check days ago.
  std::string Album(const std::string& name, std::optional<int> daysAgo, RowEnd end = RowEnd::kAccurate) {
    std::string cue = dir_.Write("music/" + name + "/" + name + ".cue",
                                 "FILE \"" + name + ".flac\" WAVE\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n");
    dir_.Write("music/" + name + "/" + name + ".flac", "fLaC");
    // Without daysAgo no record is written, so the album stays unknown to the library.
    if (!daysAgo) return cue;
    AlbumRecord record;
    record.sheet = cue;
    record.end = end;
    // Dated daysAgo × 86400 seconds before now: 1 day falls inside a 7-day window, while 30 days
    // falls outside it but inside 31.
    record.checkedAt = static_cast<int64_t>(std::time(nullptr)) - *daysAgo * kDay;
    record.verdict.tracks = {
        {1, end == RowEnd::kAccurate ? TrackStatus::kAccurate : TrackStatus::kNotAccurate, 5, 5, 0, 0x1234}};
    // The record stores stamps of the images as they are now, so a later change to an image no
    // longer matches them.
    record.images = StampImages(ImagePathsOf(cue));
    LibraryDb(library_).Write(record);
    return cue;
  }

  // The window over the library, with "Skip albums checked within" set to days (0: off).
  std::unique_ptr<TfmMain> Window(int days) {
    StartInfo start;
    start.programFolder = dir_.Path();
    start.libraryFile = library_;
    auto window = std::make_unique<TfmMain>(desktop_, start);
    window->FormCreate();
    // Kept by the fixture, because the window only receives a raw pointer to it.
    settings_ = std::make_unique<TfmSettings>(desktop_, *window, dir_.Path());
    settings_->chbSkipRecent.SetChecked(days > 0);
    if (days > 0) settings_->edSkipDays.SetText(std::to_string(days));
    window->fmSettings = settings_.get();
    return window;
  }

  test::TempDir dir_;
  std::string library_ = dir_ / "library.sqlite";
  test::FakeDesktop desktop_;
  std::unique_ptr<TfmSettings> settings_;
};

TEST_F(LibraryRows, ARowShowsItsLastCheckAndRecentOnesStayUnticked) {
  std::string recent = Album("recent", 1), old = Album("old", 30, RowEnd::kNotAccurate), fresh = Album("fresh", {});
  std::string touched = Album("touched", 1);
  // Moves the image's time five seconds later, so its stamp no longer matches the record; the
  // album stays ticked under every setting, though its last result is still shown.
  std::filesystem::last_write_time(
      dir_ / "music/touched/touched.flac",
      std::filesystem::last_write_time(dir_ / "music/touched/touched.flac") + std::chrono::seconds(5));
  struct Case {
    int days;
    std::map<std::string, bool> ticked;
  } cases[] = {
      {0, {{recent, true}, {old, true}, {fresh, true}, {touched, true}}},
      {7, {{recent, false}, {old, true}, {fresh, true}, {touched, true}}},
      {31, {{recent, false}, {old, false}, {fresh, true}, {touched, true}}},
  };
  // 0 turns the skip off, 7 leaves only recent unticked, and 31 leaves both recent and old
  // unticked; fresh and touched are always ticked.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.days);
    auto window = Window(c.days);
    window->DDropDrop({dir_ / "music"});
    ASSERT_EQ(window->SG.JobRowCount(), 4);
    int selected = 0;
    for (int row = 1; row <= 4; ++row) {
      std::string sheet = window->SG.CellText(kColCue, row);
      EXPECT_EQ(window->SG.ReadCheckBox(kColCheck, row).checked, c.ticked.at(sheet)) << sheet;
      // Adds up the ticked rows to compare with SelectedCount.
      selected += c.ticked.at(sheet);
      const JobRowDetails* details = window->SG.RowDetails(row);
      std::string result = window->SG.CellText(kColResult, row);
      // fresh has no record, so it has no details and an empty Result cell.
      if (sheet == fresh) {
        EXPECT_EQ(details, nullptr);
        EXPECT_EQ(result, "");
        continue;
      }
      ASSERT_NE(details, nullptr) << sheet;
      EXPECT_TRUE(details->fromLibrary);
      std::string date = CheckDate(details->checkedAt);
      // The library's verdict text, a middle dot, then the check's date; the old album's one
      // not-accurate track gives "1 of 1 NOT accurate".
      EXPECT_EQ(result, (sheet == old ? "1 of 1 NOT accurate" : "Accurate (5)") + std::string(" \u00b7 ") + date);
    }
    EXPECT_EQ(window->SelectedCount, selected);
  }
}

// The library's problem is told in the status line; rows are added as ever.
TEST_F(LibraryRows, ALibraryThatCannotBeOpenedIsToldAndRowsAreAdded) {
  // A file inside a folder that does not exist cannot be opened.
  library_ = dir_ / "missing/library.sqlite";
  auto window = Window(7);
  EXPECT_NE(window->SB.PanelText(0).find("No library of checks"), std::string::npos) << window->SB.PanelText(0);
  EXPECT_EQ(window->Library(), nullptr);
  window->DDropDrop({Album("a", {})});
  // Ticked despite the 7-day setting, since there is no library to look the album up in.
  EXPECT_TRUE(window->SG.ReadCheckBox(kColCheck, 1).checked);
}

}  // namespace
}  // namespace kelvo
