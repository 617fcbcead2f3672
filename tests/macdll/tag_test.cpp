// The ID3v1 tag at the end of an image: GetID3Tag hands out its 128 bytes,
// and the tag is not mistaken for audio.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "mac_library.h"
#include "support/ape_fixture.h"

namespace kelvo::test {
namespace {

// A tag with every field filled up to its full width.
std::string Id3v1Tag() {
  // Builds exactly 128 bytes: 3 for TAG, then 30 each for title, artist and album, 4 for the year,
  // 30 for the comment field and 1 for the genre.
  std::string tag = "TAG";
  tag += std::string("A Title That Fills Thirty Byte").substr(0, 30);
  tag += std::string("Some Artist").append(19, '\0');
  tag += std::string("An Album\xe9").append(21, '\0');
  tag += "1999";
  // The comment text is padded to 28 bytes, so the zero byte and the track byte bring the field to
  // 30.
  tag += std::string("comment").append(21, '\0') + '\0' + '\x07';  // ID3v1.1: track 7
  tag += '\x11';                                                   // genre
  return tag;
}

void Append(const std::string& path, const std::string& bytes) {
  // Append mode puts the tag after the encoded audio, so the tag ends the file.
  std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
}

TEST(Id3v1Tag, TheRecordOfATaggedImageAndItsAudioUntouched) {
  SKIP_WITHOUT_JMAC();
  TempDir dir;
  ApeFixture ape = MakeApe(dir, "tagged.ape", {16, 2, 44100}, 100000);
  Append(ape.path, Id3v1Tag());

  MacId3v1Tag tag;
  // Filling with 0x55 first means the comparison below only passes if the call wrote every byte of
  // the record.
  std::memset(&tag, 0x55, sizeof tag);
  ASSERT_EQ(Mac().getId3Tag(ape.path.c_str(), &tag), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&tag), sizeof tag), Id3v1Tag());
  EXPECT_EQ(std::string(tag.year, 4), "1999");
  EXPECT_EQ(tag.genre, 0x11);

  Decompressor mac(ape.path);
  ASSERT_EQ(mac.Error(), 0);
  // The PCM byte count must match the encoded audio alone, so the appended 128 bytes are not taken
  // as audio.
  EXPECT_EQ(mac.Info(MAC_INFO_PCM_BYTES), static_cast<int32_t>(ape.pcm.size()));
  int32_t result = -1;
  EXPECT_EQ(PcmDifference(mac.ReadToEnd(&result), ape.pcm), "");
  EXPECT_EQ(result, 0);
}

TEST(Id3v1Tag, FilesWithoutOne) {
  TempDir dir;
  struct Case {
    const char* name;
    std::string path;
    int32_t result;
  } cases[] = {
      {"no tag", dir.Write("plain.ape", std::string(4000, 'x')), -1},
      {"shorter than a tag", dir.Write("short.ape", "TAG"), -1},
      {"empty", dir.Write("empty.ape", ""), -1},
      {"tag not at the very end", dir.Write("early.ape", Id3v1Tag() + "x"), -1},
      {"missing", dir / "missing.ape", MAC_ERROR_INVALID_INPUT_FILE},
      {"a folder", dir.MakeDir("folder.ape"), MAC_ERROR_INVALID_INPUT_FILE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MacId3v1Tag tag;
    std::memset(&tag, 0x55, sizeof tag);
    EXPECT_EQ(Mac().getId3Tag(c.path.c_str(), &tag), c.result);
    // This holds for the plain -1 cases too, so a file without a tag leaves the caller's record as
    // it was.
    EXPECT_EQ(tag.header[0], 0x55) << "the record must stay untouched";
  }
  MacId3v1Tag tag;
  // The second call uses the existing plain file, so only the null record can cause the parameter
  // error.
  EXPECT_EQ(Mac().getId3Tag(nullptr, &tag), MAC_ERROR_INVALID_FUNCTION_PARAMETER);
  EXPECT_EQ(Mac().getId3Tag(cases[0].path.c_str(), nullptr), MAC_ERROR_INVALID_FUNCTION_PARAMETER);
}

}  // namespace
}  // namespace kelvo::test
