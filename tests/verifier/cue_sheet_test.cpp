#include "cue_sheet.h"

#include <gtest/gtest.h>

#include "input_error.h"

namespace kelvo::arcue {
namespace {

TEST(CueSheet, ReadsFilesTracksIndexesAndPregaps) {
  const std::string sheet =
      "\xEF\xBB\xBFREM GENRE Rock\r\n"
      "PERFORMER \"Someone\"\r\n"
      "file \"Disc \"One\".wav\" wave\r\n"
      "  Track 01 audio\r\n"
      "    INDEX 00 00:00:00\r\n"
      "\tINDEX 01 00:01:10\r"
      "  TRACK 02 AUDIO\n"
      "    PREGAP 00:02:00\n"
      "    INDEX 01 03:00:74\n"
      "    INDEX 02 03:10:00\n"
      "FILE second part.wav WAVE\n"
      "  TRACK 03 MODE1/2352\n"
      "    INDEX 01 100:00:00";
  CueSheet parsed = ParseCueSheet(sheet);
  ASSERT_EQ(parsed.files.size(), 2u);
  EXPECT_EQ(parsed.files[0], "Disc \"One\".wav");
  EXPECT_EQ(parsed.files[1], "second part.wav");
  ASSERT_EQ(parsed.tracks.size(), 3u);

  const CueTrack& one = parsed.tracks[0];
  EXPECT_EQ(one.number, 1);
  EXPECT_TRUE(one.Audio());
  ASSERT_TRUE(one.index0);
  EXPECT_EQ(one.index0->frames, 0u);
  EXPECT_EQ(one.index1->frames, 85u);

  const CueTrack& two = parsed.tracks[1];
  EXPECT_FALSE(two.index0);
  EXPECT_EQ(two.pregapFrames, 150u);
  EXPECT_EQ(two.index1->frames, 3u * 60 * 75 + 74);  // INDEX 02 does not count
  EXPECT_EQ(two.index1->file, 0u);

  const CueTrack& three = parsed.tracks[2];
  EXPECT_FALSE(three.Audio());
  EXPECT_EQ(three.index1->file, 1u);
  EXPECT_EQ(three.index1->frames, 100u * 60 * 75);
}

TEST(CueSheet, IndexBelongsToTheFileItFollows) {
  // A track whose pregap ends one file and whose INDEX 01 starts the next.
  CueSheet parsed = ParseCueSheet(
      "FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 00 01:00:00\n"
      "FILE \"b.wav\" WAVE\nINDEX 01 00:00:00\n");
  EXPECT_EQ(parsed.tracks[1].index0->file, 0u);
  EXPECT_EQ(parsed.tracks[1].index1->file, 1u);
}

TEST(CueSheet, RefusesWhatItCannotUseWithTheLine) {
  struct Case {
    const char* sheet;
    const char* message;
  };
  const Case cases[] = {
      {"", "no TRACK lines"},
      {"REM only\nTITLE \"x\"\n", "no TRACK lines"},
      {"TRACK 01 AUDIO\n", "line 1: TRACK before any FILE"},
      {"FILE \"a.wav WAVE\n", "no closing quote"},
      {"FILE \"\" WAVE\n", "FILE name is empty"},
      {"FILE a.mp3 MP3\n", "only WAVE"},
      {"FILE onlyname\n", "needs a file name and a type"},
      {"FILE a.wav WAVE\nINDEX 01 00:00:00\n", "line 2: INDEX before any TRACK"},
      {"FILE a.wav WAVE\nTRACK 00 AUDIO\n", "number from 1 to 99"},
      {"FILE a.wav WAVE\nTRACK 100 AUDIO\n", "number from 1 to 99"},
      {"FILE a.wav WAVE\nTRACK 02 AUDIO\nINDEX 01 00:00:00\nTRACK 01 AUDIO\n", "line 4: track 1 follows track 2"},
      {"FILE a.wav WAVE\nTRACK 01 AUDIO\nINDEX 01 00:60:00\n", "mm:ss:ff"},
      {"FILE a.wav WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:75\n", "mm:ss:ff"},
      {"FILE a.wav WAVE\nTRACK 01 AUDIO\nINDEX 01 0:0\n", "mm:ss:ff"},
      {"FILE a.wav WAVE\nTRACK 01 AUDIO\nINDEX 01 -1:00:00\n", "mm:ss:ff"},
      {"FILE a.wav WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nINDEX 01 00:01:00\n", "second INDEX 01"},
      {"FILE a.wav WAVE\nTRACK 01 AUDIO\nINDEX 01 00:01:00\nINDEX 00 00:00:00\n", "INDEX 00 after INDEX 01"},
      {"FILE a.wav WAVE\nTRACK 01 AUDIO\nINDEX 00 00:00:00\n", "track 1 of the CUE sheet has no INDEX 01"},
      {"FILE a.wav WAVE\nPREGAP 00:02:00\n", "PREGAP before any TRACK"},
  };
  for (const Case& c : cases) {
    try {
      ParseCueSheet(c.sheet);
      ADD_FAILURE() << "accepted: " << c.sheet;
    } catch (const InputError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what() << "\nsheet: " << c.sheet;
    }
  }
}

// A data track is no bad input, whatever indexes it has; an audio track
// still needs its INDEX 01.
TEST(CueSheet, DataTracksNeedNoIndexOne) {
  struct Case {
    const char* sheet;
    bool index0, index1;  // of the data track
  } cases[] = {
      {"FILE a.wav WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 MODE1/2352\n", false, false},
      {"FILE a.wav WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 MODE1/2352\nINDEX 00 05:00:00\n", true, false},
      {"FILE a.wav WAVE\nTRACK 01 MODE2/2352\nPREGAP 00:02:00\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n", false, false},
      {"FILE a.wav WAVE\nTRACK 01 MODE1/2048\nINDEX 00 00:00:00\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n", true, false},
      {"FILE a.wav WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 CDG\nINDEX 01 01:00:00\n", false, true},
  };
  for (const Case& c : cases) {
    CueSheet parsed = ParseCueSheet(c.sheet);
    ASSERT_EQ(parsed.tracks.size(), 2u) << c.sheet;
    const CueTrack& data = parsed.tracks[parsed.tracks[0].Audio() ? 1 : 0];
    EXPECT_FALSE(data.Audio()) << c.sheet;
    EXPECT_EQ(data.index0.has_value(), c.index0) << c.sheet;
    EXPECT_EQ(data.index1.has_value(), c.index1) << c.sheet;
  }
  EXPECT_THROW(ParseCueSheet("FILE a.wav WAVE\nTRACK 01 MODE1/2352\nTRACK 02 AUDIO\nINDEX 00 00:00:00\n"), InputError);
}

// A control byte in a name is never passed on: the sheet is refused with
// the line and the byte named.
TEST(CueSheet, RefusesANameWithAControlByte) {
  struct Case {
    std::string line;
    const char* message;
  } cases[] = {
      {std::string("FILE \"Album.flac") + '\0' + "x.flac\" WAVE", "line 2: the FILE name contains a NUL byte"},
      {"FILE \"a\x01.wav\" WAVE", "line 2: the FILE name contains the control byte 0x01"},
      {"FILE \"a\tb.wav\" WAVE", "line 2: the FILE name contains the control byte 0x09"},
      {"FILE \"\x1B[2Ja.wav\" WAVE", "line 2: the FILE name contains the control byte 0x1B"},
      {"FILE a\x7F.wav WAVE", "line 2: the FILE name contains the control byte 0x7F"},
  };
  for (const Case& c : cases) {
    try {
      ParseCueSheet("REM x\n" + c.line + "\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n");
      ADD_FAILURE() << "accepted: " << c.line;
    } catch (const InputError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  // Bytes above ASCII are names, not controls.
  EXPECT_EQ(ParseCueSheet("FILE \"Caf\xC3\xA9 \xE2\x80\x94.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n").files[0],
            "Caf\xC3\xA9 \xE2\x80\x94.wav");
}

}  // namespace
}  // namespace kelvo::arcue
