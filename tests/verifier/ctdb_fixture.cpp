/*
 * Builds the inputs the CTDB tests compare against: a formula-built synthetic image, zlib CRCs
 * over a sample window moved by an offset, the disc and track windows derived from track starts
 * and the audio's end, and XML and gzip answer bodies. WindowsOf gives the bounds that PlainCrc
 * then sums.
 */
#include "ctdb_fixture.h"

#include <zlib.h>

#include <cstdio>
#include <stdexcept>

namespace kelvo::arcue::test {

Words FormulaImage(uint32_t sectors) {
  Words words(uint64_t{sectors} * kSector);
  // The left value goes in the low 16 bits and the right in the high 16; the & 0xFFFF wraps each
  // mod 65536.
  for (uint32_t s = 0; s < words.size(); ++s) words[s] = ((7 * s + 1) & 0xFFFF) | ((13 * s + 5) & 0xFFFF) << 16;
  return words;
}

uint32_t PlainCrc(const Words& stream, uint64_t begin, uint64_t end, int32_t offset) {
  // The offset shifts both ends of the window, so begin + offset and end + offset must stay inside
  // the stream; each sample is 4 bytes.
  const auto* bytes = reinterpret_cast<const Bytef*>(stream.data() + static_cast<int64_t>(begin) + offset);
  return static_cast<uint32_t>(crc32(0, bytes, static_cast<uInt>((end - begin) * 4)));
}

PlainWindows WindowsOf(const std::vector<uint64_t>& starts, uint64_t end) {
  const uint64_t n = end - starts.front();
  // The tail keeps the window a whole number of 5880-sample rows: for 0 to 4003 sectors, n =
  // 2353764, n % 5880 = 1764, tail = 7644, window 5880 to 2346120.
  const uint64_t tail = 5880 + n % 5880;
  PlainWindows w{starts.front() + 5880, starts.front() + n - tail, {}};
  for (size_t k = 0; k < starts.size(); ++k) {
    // The first track starts at the disc window's start, and the last ends at its end.
    uint64_t begin = k == 0 ? w.discBegin : starts[k];
    uint64_t stop = k + 1 == starts.size() ? w.discEnd : starts[k + 1];
    w.tracks.emplace_back(begin, stop);
  }
  return w;
}

std::string Hex(uint32_t value) {
  char text[9];
  // Eight zero-padded lowercase hex digits plus the terminator fill the buffer exactly.
  std::snprintf(text, sizeof text, "%08x", value);
  return text;
}

std::string CtdbXml(const std::vector<XmlEntry>& entries, bool metadata) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<ctdb xmlns=\"http://db.cuetools.net/ns/mmd-1.0#\" xmlns:ext=\"http://db.cuetools.net/ns/ext-1.0#\">\n";
  for (const XmlEntry& e : entries) {
    xml += " <entry";
    auto attribute = [&](const char* name, const std::optional<std::string>& value) {
      // A nullopt value leaves its attribute out.
      if (value) xml += std::string(" ") + name + "=\"" + *value + "\"";
    };
    attribute("confidence", e.confidence);
    attribute("crc32", e.crc32);
    attribute("hasparity", "http://p.cuetools.net/" + e.id);
    attribute("id", e.id);
    attribute("npar", "8");
    attribute("stride", e.stride);
    attribute("syndrome", "tSkrv39Oah9FufT3Z+uMHQ==");
    attribute("toc", e.toc);
    attribute("trackcrcs", e.trackcrcs);
    xml += " />\n";
  }
  if (metadata) {
    xml +=
        " <metadata source=\"musicbrainz\" id=\"x\" artist=\"Kelvo &amp; Quartet\" album=\"Test\">"
        "<track name=\"One\"/></metadata>\n";
  }
  return xml + "</ctdb>\n";
}

std::string Gzip(const std::string& bytes) {
  z_stream stream{};
  // Window bits 15 + 16 make deflate write a gzip header and trailer rather than zlib's.
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflateInit2");
  }
  // Sizing the output by deflateBound lets one Z_FINISH call finish the stream; any other result
  // throws.
  std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  int result = deflate(&stream, Z_FINISH);
  deflateEnd(&stream);
  if (result != Z_STREAM_END) throw std::runtime_error("deflate");
  out.resize(stream.total_out);
  return out;
}

}  // namespace kelvo::arcue::test
