/*
 * Builds the inputs the verifier tests feed in and the answers they expect. Noise and Word make
 * stereo sample words, and WavBytes wraps them in a RIFF/WAVE file. ReferenceSums computes one
 * track's sums straight from the word stream, for comparison with the code under test. MakeRecord
 * and RecordBytes build a database record and serialize it, using the same little-endian helpers
 * as WavBytes.
 */
#include "fixtures.h"

#include <zlib.h>

namespace kelvo::arcue::test {
namespace {

void Put16(std::string& out, uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8 & 0xFF);
}
// Low half first, so 0x11223344 becomes the bytes 44 33 22 11.
void Put32(std::string& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

}  // namespace

Words Noise(size_t count, uint32_t seed) {
  Words words(count);
  // The +1 keeps the state nonzero for seed 0, since a zero state would stay zero under xorshift.
  uint64_t state = seed * 0x9E3779B97F4A7C15ull + 1;
  for (SampleWord& w : words) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    w = static_cast<SampleWord>(state);
  }
  return words;
}

SampleWord Word(int16_t left, int16_t right) {
  // Left fills the low 16 bits and right the high 16, as two's-complement patterns: Word(-1, 1) is
  // 0x0001FFFF.
  return static_cast<uint16_t>(left) | static_cast<uint32_t>(static_cast<uint16_t>(right)) << 16;
}

std::string WavBytes(const Words& words, const WavOptions& o) {
  std::string format;
  uint32_t blockAlign = o.channels * o.bits / 8u;
  Put16(format, o.extensible ? 0xFFFE : 1);
  Put16(format, o.channels);
  Put32(format, o.rate);
  Put32(format, o.rate * blockAlign);
  Put16(format, blockAlign);
  Put16(format, o.bits);
  if (o.extensible) {
    Put16(format, 22);
    Put16(format, o.bits);
    Put32(format, 3);  // front left and right
    format += std::string("\x01\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 16);
  }
  std::string body = "WAVE";
  if (o.extraChunks) {
    body += "LIST";
    Put32(body, 5);
    // The chunk size says 5; the pad byte keeps the next chunk at an even offset.
    body += std::string("INFO!\0", 6);  // 5 bytes and the pad byte
  }
  body += "fmt ";
  Put32(body, static_cast<uint32_t>(format.size()));
  body += format;
  body += "data";
  Put32(body, static_cast<uint32_t>(words.size() * 4));
  body.append(reinterpret_cast<const char*>(words.data()), words.size() * 4);
  std::string file = "RIFF";
  // The RIFF size counts everything after it: "WAVE" and all chunks.
  Put32(file, static_cast<uint32_t>(body.size()));
  return file + body;
}

TrackSums ReferenceSums(const Words& stream, uint64_t start, uint64_t end, bool first, bool last) {
  TrackSums s;
  uint64_t n = end - start;
  // m is the 1-based word position. A first track skips its first 2939 words, and a last track its
  // final 2940 (five sectors of 588). A last track with n = 10000 sums m up to 7060, and one with
  // n at most 2940 sums nothing.
  uint64_t from = first ? 2940 : 1;
  uint64_t to = last ? (n > 2940 ? n - 2940 : 0) : n;
  for (uint64_t m = from; m <= to; ++m) {
    uint64_t product = m * stream[start + m - 1];
    s.v1 += static_cast<uint32_t>(product);
    // v2 adds both 32-bit halves of the 64-bit product.
    s.v2 += static_cast<uint32_t>(product) + static_cast<uint32_t>(product >> 32);
  }
  // Shorter tracks leave frame450 untouched.
  if (n >= 451 * kSector) {  // frame 450 is the 451st sector
    for (uint32_t k = 1; k <= kSector; ++k) s.frame450 += k * stream[start + 450 * kSector + k - 1];
  }
  std::string bytes(reinterpret_cast<const char*>(stream.data() + start), n * 4);
  std::string nonzero;
  // Keeps each nonzero 16-bit sample, in order, for the CRC that skips zeros.
  for (size_t i = 0; i < bytes.size(); i += 2) {
    if (bytes[i] != 0 || bytes[i + 1] != 0) nonzero += bytes.substr(i, 2);
  }
  s.crc32 = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
  s.crc32SkipZero = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(nonzero.data()), nonzero.size()));
  return s;
}

std::string RecordBytes(const Record& record) {
  // Output is a 13-byte header, starting with only the low 8 bits of the track count, then 9 bytes
  // per track.
  std::string out(1, static_cast<char>(record.tracks.size()));
  Put32(out, record.id1);
  Put32(out, record.id2);
  Put32(out, record.cddb);
  for (const RecordTrack& t : record.tracks) {
    out += static_cast<char>(t.confidence);
    Put32(out, t.checksum);
    Put32(out, t.frame450);
  }
  return out;
}

Record MakeRecord(uint32_t id1, uint32_t id2, uint32_t cddb, const std::vector<uint32_t>& checksums,
                  uint8_t confidence) {
  Record record{id1, id2, cddb, {}};
  for (uint32_t c : checksums) record.tracks.push_back(RecordTrack{confidence, c, 0});
  return record;
}

}  // namespace kelvo::arcue::test
