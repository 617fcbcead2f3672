// FILE names as Windows sheets write them, found in a real folder tree:
// '\' as the separator, another letter case, one or several matches.
#include "platform/file_name_resolution.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <clocale>
#include <cwctype>
#include <optional>
#include <string>

#include "support/temp_dir.h"

namespace kelvo {
namespace {

class FileNameResolution : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name :
         {"Album/Disc 1/Track.wav", "Album/Case/a.wav", "Album/Case/A.WAV", "Album/Ärger Über/Ŝtraße.wav",
          "Album/Twice/x.wav", "Album/twice/y.wav", "Album/Плёнка/Ёлка.wav", "Album/x.cue"}) {
      dir_.Write(name, "");
    }
    ASSERT_EQ(::mkfifo((dir_ / "Album/Pipe.wav").c_str(), 0600), 0);
  }
  std::string Album() const { return dir_ / "Album"; }
  std::string Sheet() const { return dir_ / "Album/x.cue"; }

  kelvo::test::TempDir dir_;
};

TEST_F(FileNameResolution, FindsWhatAWindowsSheetMeans) {
  struct Case {
    std::string name;
    std::optional<std::string> found;  // below the album's folder
  } cases[] = {
      {"Disc 1/Track.wav", "Disc 1/Track.wav"},   // as written
      {"Disc 1\\Track.wav", "Disc 1/Track.wav"},  // Windows separators
      {"DISC 1\\track.WAV", "Disc 1/Track.wav"},  // and another case, element by element
      {".\\disc 1\\..\\Disc 1\\TRACK.wav", "./Disc 1/../Disc 1/Track.wav"},
      {"Case/a.wav", "Case/a.wav"},                         // the exact name, beside a twin in another case
      {"Case\\A.wav", std::nullopt},                        // a.wav or A.WAV: two match, none is taken
      {"twice/y.wav", "twice/y.wav"},                       // exact folder names decide
      {"TWICE/x.wav", std::nullopt},                        // Twice or twice: not a guess
      {"ärger über\\ŝTRASSE.wav", std::nullopt},            // ß is no SS
      {"ÄRGER ÜBER\\ŜTRAßE.WAV", "Ärger Über/Ŝtraße.wav"},  // Latin-1 and Latin Extended-A
      {"плЁнка\\ЁЛКА.wav", "Плёнка/Ёлка.wav"},              // Cyrillic
      {"Disc 2\\Track.wav", std::nullopt},
      {"Disc 1\\Track.wav\\more", std::nullopt},               // a file is no folder
      {std::string("Disc 1/Track.wav\0x", 18), std::nullopt},  // a NUL never reaches the file system
  };
  for (const Case& c : cases) {
    std::optional<std::string> found = ResolveSheetFileName(Sheet(), c.name);
    if (c.found) {
      EXPECT_EQ(found, Album() + "/" + *c.found) << c.name;
    } else {
      EXPECT_EQ(found, std::nullopt) << c.name;
    }
  }
}

TEST_F(FileNameResolution, AbsoluteNames) {
  // An absolute name, in Windows form and another case below the folder.
  std::string written = Album() + "\\disc 1\\track.wav";
  EXPECT_EQ(ResolveSheetFileName(Sheet(), written), Album() + "/Disc 1/Track.wav");
  EXPECT_EQ(ResolveSheetFileName(Sheet(), Album() + "/Case/a.wav"), Album() + "/Case/a.wav");
  EXPECT_EQ(ResolveSheetFileName(Sheet(), Album() + "/Case/A.wav"), std::nullopt);
}

// A path of another machine, which no step above finds: the file of that
// name beside the sheet, when exactly one entry there is it.
TEST_F(FileNameResolution, FallsBackToTheOwnNameBesideTheSheet) {
  for (const char* name : {"Album/disc.wav", "Album/Two.wav", "Album/TWO.wav", "Album/Track.wav"}) dir_.Write(name, "");
  struct Case {
    std::string name;
    std::optional<std::string> found;  // below the album's folder
  } cases[] = {
      {"C:\\Users\\me\\Music\\Album\\disc.wav", "disc.wav"},
      {"C:\\Users\\me\\Music\\Album\\DISC.Wav", "disc.wav"},  // in another letter case
      {"\\\\server\\share\\disc.wav", "disc.wav"},
      {"D:disc.wav", std::nullopt},  // no folder: nothing else to drop
      {"/home/someone/Album/disc.wav", "disc.wav"},
      {"Gone\\disc.wav", "disc.wav"},
      {"Disc 1\\Track.wav", "Disc 1/Track.wav"},  // the path as written wins over the name beside
      {"C:\\Rips\\Two.wav", "Two.wav"},           // the exact name, beside a twin in another case
      {"C:\\Rips\\two.wav", std::nullopt},        // Two.wav or TWO.wav: not a guess
      {"C:\\Rips\\missing.wav", std::nullopt},
      {"C:\\Rips\\", std::nullopt},
      {"C:\\Rips\\..", std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<std::string> found = ResolveSheetFileName(Sheet(), c.name);
    if (c.found) {
      EXPECT_EQ(found, Album() + "/" + *c.found) << c.name;
    } else {
      EXPECT_EQ(found, std::nullopt) << c.name;
    }
  }
}

// Resolution never opens what it finds: a FIFO is found by its name (an
// open would wait here for a writer), and the one who opens it decides.
TEST_F(FileNameResolution, FindsAFifoWithoutOpeningIt) {
  EXPECT_EQ(ResolveSheetFileName(Sheet(), "pipe.WAV"), Album() + "/Pipe.wav");
}

// The letters compared without case are those the C library's towlower
// pairs, in the alphabets the comparison covers.
TEST(SameNameIgnoringCase, AgreesWithTowlower) {
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  ASSERT_EQ(std::towlower(0x416), 0x436u);  // the locale knows letters beyond ASCII
  auto utf8 = [](char32_t c) {              // below U+0800
    if (c < 0x80) return std::string(1, static_cast<char>(c));
    return std::string{static_cast<char>(0xC0 | c >> 6), static_cast<char>(0x80 | (c & 0x3F))};
  };
  for (char32_t c = 0x41; c < 0x500; ++c) {
    bool covered = c < 0x180 || (c >= 0x391 && c <= 0x3A9) || (c >= 0x400 && c <= 0x42F);
    // U+0130, capital I with a dot, lowers to a plain i: no simple pair.
    if (!covered || c == 0x130) continue;
    auto lower = static_cast<char32_t>(std::towlower(static_cast<wint_t>(c)));
    if (lower == c) continue;
    EXPECT_TRUE(SameNameIgnoringCase(utf8(c), utf8(lower))) << std::hex << static_cast<uint32_t>(c);
    EXPECT_FALSE(SameNameIgnoringCase(utf8(c), utf8(lower + 1 == c ? lower + 2 : lower + 1)))
        << std::hex << static_cast<uint32_t>(c);
  }
  std::setlocale(LC_CTYPE, "C");
}

TEST(SameNameIgnoringCase, BytesThatAreNotUtf8CompareAsTheyAre) {
  EXPECT_TRUE(SameNameIgnoringCase("Caf\xE9.WAV", "caf\xE9.wav"));
  EXPECT_FALSE(SameNameIgnoringCase("Caf\xC9", "caf\xE9"));  // Latin-1 É and é are two bytes, not letters
  EXPECT_FALSE(SameNameIgnoringCase("ab", "abc"));
}

}  // namespace
}  // namespace kelvo
