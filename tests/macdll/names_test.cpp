// File names: the UTF-16 name reaches the file system as UTF-8, and a name is
// only ever a file's name, never a URL or a command to FFmpeg.
#include <gtest/gtest.h>

#include <filesystem>

#include "mac_library.h"
#include "support/ape_fixture.h"

namespace kelvo::test {
namespace {

TEST(FileNames, EveryNameOpensThatFile) {
  SKIP_WITHOUT_JMAC();
  TempDir dir;
  ApeFixture ape = MakeApe(dir, "plain.ape", {16, 2, 44100}, 5000);
  const char* names[] = {
      "Björk – Ærøskøbing.ape",  // two-byte and three-byte characters
      "日本語の名前.ape",
      "\xF0\x9F\x8E\xB5 note.ape",  // outside the BMP: a surrogate pair in UTF-16
      "http:example.ape",           // protocol prefixes FFmpeg would otherwise act on
      "file:plain.ape",
      "concat:plain.ape|plain.ape",
      " spaces and 'quotes' \".ape",
  };
  for (const char* name : names) {
    SCOPED_TRACE(name);
    std::string path = dir / name;
    std::filesystem::copy_file(ape.path, path);
    Decompressor mac(path);
    ASSERT_EQ(mac.Error(), 0);
    EXPECT_EQ(PcmDifference(mac.ReadToEnd(), ape.pcm), "");
  }
}

}  // namespace
}  // namespace kelvo::test
