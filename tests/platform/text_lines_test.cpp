/*
 * Tests line splitting and CRLF joining, the path string helpers, and two control models: Memo,
 * whose first line can be swapped, and CheckBox, whose click handler runs only when SetChecked
 * changes the state.
 */
#include "platform/text_lines.h"

#include <gtest/gtest.h>

#include "platform/controls.h"
#include "platform/paths.h"

namespace kelvo {
namespace {

using Lines = std::vector<std::string>;

TEST(SplitLines, EndsLinesAtCrLfOrCrLf) {
  struct Case {
    const char* text;
    Lines lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
      {"a\n\nb\n", {"a", "", "b"}},
      {"\r\n", {""}},
      {"a\n\r", {"a", ""}},  // LF then CR: two line ends
      {"a\r\r\n", {"a", ""}},
  };
  // Each of CR, LF and CRLF ends one line, and a final line end adds no empty line; so in
  // "a\r\r\n", CR ends "a" and CRLF ends an empty line.
  for (const auto& c : cases) EXPECT_EQ(SplitLines(c.text), c.lines) << c.text;
}

TEST(JoinCrLf, EndsEveryLineWithCrLf) {
  EXPECT_EQ(JoinCrLf({}), "");
  // The last line is ended too, so SplitLines on this output gives {"a", "", "b"} back.
  EXPECT_EQ(JoinCrLf({"a", "", "b"}), "a\r\n\r\nb\r\n");
}

TEST(Paths, SplitAndJoin) {
  EXPECT_EQ(FolderOf("/music/Album/a.cue"), "/music/Album");
  EXPECT_EQ(FolderOf("a.cue"), "");
  EXPECT_EQ(FileNameOf("/music/a.cue"), "a.cue");
  EXPECT_EQ(JoinPath("/music", "sub/a.flac"), "/music/sub/a.flac");
  EXPECT_EQ(ExtensionOf("/m/ALBUM.FLAC"), ".FLAC");
  EXPECT_EQ(ExtensionOf("/m.d/noext"), "");
  EXPECT_EQ(ExtensionOf("disc.cue.bak"), ".bak");
  EXPECT_EQ(ChangeExtension("Live CD.ape", ".txt"), "Live CD.txt");
  EXPECT_EQ(ChangeExtension("noext", ".txt"), "noext.txt");
  EXPECT_EQ(WithoutTrailingSlash("/music/"), "/music");
  EXPECT_EQ(WithoutTrailingSlash("/"), "/");
  // Only ASCII letters are lowered; the non-ASCII Ä stays as it is.
  EXPECT_EQ(AsciiLower("ÄB.FLAC"), "Äb.flac");
}

TEST(Memo, ReplacesTheFirstLineAndKeepsTheRestAsItWas) {
  Memo memo;
  memo.ReplaceFirstLine("/a/b.flac");
  EXPECT_EQ(memo.Text(), "/a/b.flac");
  memo.SetText("title\r\nline\tx\r\n");
  memo.ReplaceFirstLine("/a/b.flac");
  // The CRLF line ends and the final line end of the rest are kept as they were.
  EXPECT_EQ(memo.Text(), "/a/b.flac\r\nline\tx\r\n");
  EXPECT_EQ(memo.Lines(), (Lines{"/a/b.flac", "line\tx"}));
}

TEST(CheckBox, SettingFromCodeRunsTheClickHandlerOnlyOnChange) {
  CheckBox box;
  int clicks = 0;
  box.onClick = [&] { ++clicks; };
  box.SetChecked(false);
  box.SetChecked(true);
  box.SetChecked(true);
  box.SetCheckedQuietly(false);
  // The count is 1: the first SetChecked(false) adds no click, so a new box starts unchecked;
  // repeating true is no change; and SetCheckedQuietly runs no handler.
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(box.Checked());
}

}  // namespace
}  // namespace kelvo
