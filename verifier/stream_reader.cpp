#include "stream_reader.h"

#include <algorithm>

namespace kelvo::arcue {

StreamReader::StreamReader(const DiscLayout& layout, const std::vector<AudioFile>& files)
    : layout_(layout), files_(files) {
  uint64_t pos = 0;
  for (const StreamPiece& piece : layout.pieces) {
    pieceStart_.push_back(pos);
    pos += piece.samples;
  }
}

void StreamReader::Read(int64_t first, SampleWord* words, size_t count) const {
  if (first < 0) {
    size_t zeros = static_cast<size_t>(std::min<uint64_t>(count, static_cast<uint64_t>(-first)));
    std::fill_n(words, zeros, 0);
    words += zeros;
    count -= zeros;
    first += static_cast<int64_t>(zeros);
  }
  auto pos = static_cast<uint64_t>(first);
  // The piece that holds pos: the last one starting at or before it.
  size_t piece =
      static_cast<size_t>(std::upper_bound(pieceStart_.begin(), pieceStart_.end(), pos) - pieceStart_.begin());
  for (piece = piece == 0 ? 0 : piece - 1; count > 0 && piece < layout_.pieces.size(); ++piece) {
    const StreamPiece& p = layout_.pieces[piece];
    uint64_t into = pos - pieceStart_[piece];
    if (into >= p.samples) continue;  // pos lies past the stream's end
    size_t n = static_cast<size_t>(std::min<uint64_t>(count, p.samples - into));
    if (p.file) {
      files_[*p.file].Read(p.first + into, words, n);
    } else {
      std::fill_n(words, n, 0);
    }
    words += n;
    count -= n;
    pos += n;
  }
  std::fill_n(words, count, 0);
}

}  // namespace kelvo::arcue
