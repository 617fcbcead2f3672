// Seeking by block: after a seek the data continues exactly at that block,
// whether it is the first of a frame, inside one, or the end.
#include <gtest/gtest.h>

#include <cstdint>

#include "mac_library.h"
#include "support/ape_fixture.h"

namespace kelvo::test {
namespace {

constexpr int64_t kFrameBlocks = 73728;  // blocks per frame of the encoder's files
constexpr int64_t kBlocks = 3 * kFrameBlocks - 1000;

class SeekTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_JMAC();
    ape_ = MakeApe(dir_, "seek.ape", format_, kBlocks);
  }

  // The PCM of blocks first .. first + count - 1 (fewer at the end).
  std::string Slice(int64_t first, int64_t count) const {
    size_t align = static_cast<size_t>(format_.BlockAlign());
    return ape_.pcm.substr(static_cast<size_t>(first) * align, static_cast<size_t>(count) * align);
  }

  TempDir dir_;
  PcmFormat format_{16, 2, 44100};
  ApeFixture ape_;
};

TEST_F(SeekTest, DataContinuesAtTheBlockSoughtTo) {
  Decompressor mac(ape_.path);
  ASSERT_EQ(mac.Error(), 0);
  const int64_t targets[] = {
      0,                        // the start
      1,                        // inside the first frame
      kFrameBlocks - 1,         // the last block of a frame
      kFrameBlocks,             // the first block of the second frame
      2 * kFrameBlocks + 4321,  // inside the last frame
      kFrameBlocks / 2,         // backwards into an earlier frame
      kBlocks - 1,              // the last block
      kBlocks,                  // the end
  };
  for (int64_t target : targets) {
    SCOPED_TRACE("seek to block " + std::to_string(target));
    ASSERT_EQ(Mac().seek(mac.Handle(), static_cast<int32_t>(target)), 0);
    EXPECT_EQ(mac.Info(MAC_INFO_CURRENT_BLOCK), target);
    int32_t result = -1;
    std::string pcm = mac.GetData(3000, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(PcmDifference(pcm, Slice(target, 3000)), "");
  }
}

TEST_F(SeekTest, ASeekBackAfterTheEndDecodesTheWholeFileAgain) {
  Decompressor mac(ape_.path);
  ASSERT_EQ(mac.Error(), 0);
  ASSERT_EQ(PcmDifference(mac.ReadToEnd(), ape_.pcm), "");
  ASSERT_EQ(Mac().seek(mac.Handle(), 0), 0);
  int32_t result = -1;
  std::string again = mac.ReadToEnd(&result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(PcmDifference(again, ape_.pcm), "");
}

TEST_F(SeekTest, ABlockOutsideTheFileIsRefusedAndChangesNothing) {
  Decompressor mac(ape_.path);
  ASSERT_EQ(mac.Error(), 0);
  ASSERT_EQ(mac.GetData(500).size(), 500u * 4);
  for (int32_t target : {-1, static_cast<int32_t>(kBlocks + 1), INT32_MIN}) {
    SCOPED_TRACE("seek to block " + std::to_string(target));
    EXPECT_EQ(Mac().seek(mac.Handle(), target), MAC_ERROR_INVALID_FUNCTION_PARAMETER);
    EXPECT_EQ(mac.Info(MAC_INFO_CURRENT_BLOCK), 500);
  }
  EXPECT_EQ(PcmDifference(mac.GetData(1000), Slice(500, 1000)), "");
}

}  // namespace
}  // namespace kelvo::test
