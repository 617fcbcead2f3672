// Any bytes as a database response, and the records judged against a track.
// Only DamagedResponse may come out.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "response.h"
#include "verdict.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvo::arcue;
  try {
    std::vector<Record> records = ParseResponse(std::string_view(reinterpret_cast<const char*>(data), size));
    TrackSums sums;
    sums.v1 = 0x01020304;
    sums.v2 = 0x05060708;
    for (size_t track = 0; track < 3; ++track) JudgeTrack(sums, track, records);
  } catch (const DamagedResponse&) {
  }
  return 0;
}
