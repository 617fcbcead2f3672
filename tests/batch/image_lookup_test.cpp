#include "batch/image_lookup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>

#include "support/temp_dir.h"

namespace kelvo {
namespace {

struct SheetCase {
  const char* what;
  const char* sheet;
  const char* expected;
};

const SheetCase kSheets[] = {
    {"usual line", "REM GENRE Rock\r\nFILE \"Album.flac\" WAVE\r\n  TRACK 01 AUDIO\r\n", "Album.flac"},
    {"blanks inside the name", "FILE \"Disc 1.flac\" WAVE\r\n", "Disc 1.flac"},
    {"subfolder path", "FILE \"img/Disc.ape\" WAVE\n", "img/Disc.ape"},
    {"last line without an ending", "TITLE \"x\"\r\nFILE \"a.wv\" WAVE", "a.wv"},
    {"LF line ends", "PERFORMER \"p\"\nFILE \"a.wav\" WAVE\nTRACK 01 AUDIO\n", "a.wav"},
    {"CR line ends", "PERFORMER \"p\"\rFILE \"a.wav\" WAVE\rTRACK 01 AUDIO\r", "a.wav"},
    {"mixed line ends", "A\rB\nFILE \"m.flac\" WAVE\r\nC\r", "m.flac"},
    {"two FILE lines", "FILE \"a.flac\" WAVE\r\nFILE \"b.flac\" WAVE\r\n", ""},
    {"two FILE lines naming one file", "FILE \"a.flac\" WAVE\r\nFILE \"a.flac\" WAVE\r\n", ""},
    {"no FILE line", "REM COMMENT x\r\nTRACK 01 AUDIO\r\n", ""},
    {"empty sheet", "", ""},
    {"lower-case line", "file \"a.flac\" wave\r\n", ""},
    {"FILE without quote", "FILE a.flac WAVE\r\n", ""},
    // The fixed six-character cut at each end leaves stray characters.
    {"type word MP3", "FILE \"a.mp3\" MP3\r\n", "a.mp"},
    {"six-letter type word", "FILE \"a.bin\" BINARY\r\n", "a.bin\""},
    {"indented line", "  FILE \"a.flac\" WAVE\r\n", "\"a.flac"},
    {"line too short to cut", "FILE \"x\"\r\n", ""},
    {"blanks and control characters trimmed", "FILE \"\t a.flac \" WAVE\r\n", "a.flac"},
    {"UTF-8 kept as it is", "FILE \"M\xC3\xBCller.flac\" WAVE\r\n", "M\xC3\xBCller.flac"},
    {"Windows-1252 read as such", "FILE \"M\xFCller \xE9t\xE9.flac\" WAVE\r\n", "M\xC3\xBCller \xC3\xA9t\xC3\xA9.flac"},
    {"a UTF-8 byte-order mark before the FILE line",
     "\xEF\xBB\xBF"
     "FILE \"a.flac\" WAVE\r\n",
     "a.flac"},
};

class GetImageNameTable : public ::testing::TestWithParam<SheetCase> {};

TEST_P(GetImageNameTable, NameOfTheSheet) {
  test::TempDir dir;
  std::string cue = dir.Write("album.cue", GetParam().sheet);
  EXPECT_EQ(GetImageName(cue), GetParam().expected) << GetParam().what;
}

std::string CaseName(const ::testing::TestParamInfo<SheetCase>& info) {
  std::string name = info.param.what;
  for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Sheets, GetImageNameTable, ::testing::ValuesIn(kSheets), CaseName);

TEST(GetImageName, MissingSheetOrFolderGivesEmptyName) {
  test::TempDir dir;
  EXPECT_EQ(GetImageName(dir / "missing.cue"), "");
  EXPECT_EQ(GetImageName(dir.MakeDir("folder.cue")), "");
}

TEST(GetImageName, UnreadableSheetRaisesCueReadError) {
  test::TempDir dir;
  // Reading /proc/self/mem from its start fails even for root.
  std::string cue = dir / "locked.cue";
  ASSERT_EQ(::symlink("/proc/self/mem", cue.c_str()), 0);
  EXPECT_THROW(GetImageName(cue), CueReadError);
}

}  // namespace
}  // namespace kelvo
