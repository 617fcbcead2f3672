// Sheets as Windows programs write them: the text decoding, checked against
// the C library's iconv, and the sheet parser fed through it.
#include "platform/sheet_text.h"

#include <gtest/gtest.h>

#include <string>

#include "cue_sheet.h"
#include "text_fixture.h"

namespace kelvo {
namespace {

using arcue::test::Iconv;

const std::string kText = "FILE \"Beyoncé – Déjà vu 𝄞.wav\" WAVE\r\n  TRACK 01 AUDIO\rX\nY";

TEST(SheetText, DecodesEveryEncodingAWindowsSheetComesIn) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string text;
  } cases[] = {
      {"UTF-8", kText, kText},
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + kText, kText},
      {"UTF-16 LE", "\xFF\xFE" + Iconv(kText, "UTF-8", "UTF-16LE"), kText},
      {"UTF-16 BE", "\xFE\xFF" + Iconv(kText, "UTF-8", "UTF-16BE"), kText},
      {"Windows-1252", "FILE \"Beyonc\xE9 \x96 \x80\x93x\x94\x9F.wav\" WAVE\r\n",
       Iconv("FILE \"Beyonc\xE9 \x96 \x80\x93x\x94\x9F.wav\" WAVE\r\n", "WINDOWS-1252")},
      {"Windows-1252 behind a UTF-8 mark",
       "\xEF\xBB\xBF"
       "caf\xE9",
       "caf\xC3\xA9"},
      {"the unassigned Windows-1252 bytes keep their code", "\x81\x8D\x8F\x90\x9D",
       "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
      {"an unpaired surrogate",
       std::string("\xFF\xFE"
                   "A\0\x00\xD8"
                   "B\0",
                   8),
       "A\xEF\xBF\xBD"
       "B"},
      {"a low surrogate first",
       std::string("\xFE\xFF\xDC\x00\x00"
                   "C",
                   6),
       "\xEF\xBF\xBD"
       "C"},
      {"an odd last byte",
       std::string("\xFF\xFE"
                   "A\0B",
                   5),
       "A\xEF\xBF\xBD"},
      {"a NUL stays",
       std::string("\xFF\xFE"
                   "A\0\0\0",
                   6),
       std::string("A\0", 2)},
      {"empty", "", ""},
      {"only a mark", "\xFF\xFE", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeSheetText(c.bytes), c.text) << c.what;
    EXPECT_TRUE(IsValidUtf8(DecodeSheetText(c.bytes))) << c.what;
  }
}

// Every byte that Windows-1252 assigns reads as iconv reads it.
TEST(SheetText, Windows1252MatchesIconvByteForByte) {
  for (int b = 0x80; b <= 0xFF; ++b) {
    if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) continue;  // unassigned
    std::string byte(1, static_cast<char>(b));
    EXPECT_EQ(DecodeSheetText("x" + byte), "x" + Iconv(byte, "WINDOWS-1252")) << std::hex << b;
  }
}

TEST(SheetText, OnlyWellFormedUtf8IsTakenAsUtf8) {
  struct Case {
    std::string bytes;
    bool valid;
  } cases[] = {
      {"plain", true},
      {"\xC3\xA9\xE2\x80\x93\xF0\x9D\x84\x9E", true},  // é – 𝄞
      {"\xF4\x8F\xBF\xBF", true},                      // U+10FFFF
      {"\xC0\xAF", false},                             // overlong '/'
      {"\xE0\x80\xAF", false},                         // overlong, three bytes
      {"\xED\xA0\x80", false},                         // a surrogate
      {"\xF4\x90\x80\x80", false},                     // above U+10FFFF
      {"\xE2\x82", false},                             // cut short
      {"\x80", false},                                 // a lone continuation byte
      {"\xC3\x28", false},                             // no continuation
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.bytes;
    // What is not UTF-8 is read as Windows-1252, so it never comes out as it went in.
    EXPECT_EQ(DecodeSheetText(c.bytes) == c.bytes, c.valid) << c.bytes;
  }
}

// The batch cuts the FILE line at fixed places: after decoding, a sheet with
// a mark starts right at "FILE \"", whatever the encoding.
TEST(SheetText, FileLineStartsAtTheFirstByteAfterTheMark) {
  const std::string line = "FILE \"Album.wav\" WAVE";
  for (const std::string& bytes : {"\xEF\xBB\xBF" + line, "\xFF\xFE" + Iconv(line, "UTF-8", "UTF-16LE"),
                                   "\xFE\xFF" + Iconv(line, "UTF-8", "UTF-16BE")}) {
    std::string text = DecodeSheetText(bytes);
    EXPECT_EQ(text.substr(0, 6), "FILE \"");
    EXPECT_EQ(text.substr(6, text.size() - 12), "Album.wav");
  }
}

TEST(SheetText, ParsedSheetKeepsTheNameAndEveryLineEnd) {
  // CR, LF and CR LF all end lines; the name comes out in UTF-8.
  const std::string sheet =
      "REM from Windows\r\nFILE \"Caf\xE9\\Disc 1.wav\" WAVE\r  TRACK 01 AUDIO\n    INDEX 01 00:00:00\r\n"
      "  TRACK 02 AUDIO\r    INDEX 01 00:10:00";
  for (const std::string& bytes : {sheet, "\xFF\xFE" + Iconv(sheet, "WINDOWS-1252", "UTF-16LE")}) {
    arcue::CueSheet parsed = arcue::ParseCueSheet(DecodeSheetText(bytes));
    ASSERT_EQ(parsed.files.size(), 1u);
    EXPECT_EQ(parsed.files[0], "Caf\xC3\xA9\\Disc 1.wav");
    ASSERT_EQ(parsed.tracks.size(), 2u);
    EXPECT_EQ(parsed.tracks[1].index1->frames, 750u);
  }
}

}  // namespace
}  // namespace kelvo
