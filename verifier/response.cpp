#include "response.h"

namespace kelvo::arcue {
namespace {

constexpr size_t kRecordHeader = 13;
constexpr size_t kTrackEntry = 9;

// Reads from the bytes and refuses, with DamagedResponse, any read past them.
class Cursor {
 public:
  explicit Cursor(std::string_view bytes) : bytes_(bytes) {}
  bool Done() const { return pos_ == bytes_.size(); }
  size_t Left() const { return bytes_.size() - pos_; }
  uint8_t Byte() {
    Need(1);
    return static_cast<uint8_t>(bytes_[pos_++]);
  }
  uint32_t Le32() {
    Need(4);
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(bytes_[pos_ + static_cast<size_t>(i)]);
    pos_ += 4;
    return v;
  }
  void Need(size_t n) const {
    if (Left() < n) {
      throw DamagedResponse("the response is damaged: its " + std::to_string(bytes_.size()) +
                            " bytes do not fit the record layout");
    }
  }

 private:
  std::string_view bytes_;
  size_t pos_ = 0;
};

}  // namespace

std::vector<Record> ParseResponse(std::string_view bytes) {
  if (bytes.empty()) throw DamagedResponse("the response is empty");
  Cursor in(bytes);
  std::vector<Record> records;
  while (!in.Done()) {
    in.Need(kRecordHeader);
    uint8_t count = in.Byte();
    Record record;
    record.id1 = in.Le32();
    record.id2 = in.Le32();
    record.cddb = in.Le32();
    in.Need(size_t{count} * kTrackEntry);
    record.tracks.resize(count);
    for (RecordTrack& track : record.tracks) {
      track.confidence = in.Byte();
      track.checksum = in.Le32();
      track.frame450 = in.Le32();
    }
    records.push_back(std::move(record));
  }
  return records;
}

}  // namespace kelvo::arcue
