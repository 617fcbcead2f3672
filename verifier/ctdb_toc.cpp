/*
 * Converts between DiscToc and CTDB's colon-separated TOC text, works out where a table's audio
 * starts and ends, and hashes that span into the TOCID. ParseCtdbToc and CtdbTocId both depend on
 * CtdbAudioOf. A table is therefore accepted, or given an id, only when its audio span ends after
 * it starts. The TOCID is OpenSSL SHA-1 and base64 over fixed-width hex text.
 */
#include "ctdb_toc.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>

#include "log_toc.h"
#include "number_text.h"

namespace kelvo::arcue {
namespace {

// Numbers the TOCID holds: the audio tracks after the first, and the end.
constexpr size_t kTocIdSlots = 100;

// Upper case and zero-padded, so each number fills exactly 8 characters of the hashed text: 0x2A
// gives "0000002A".
std::string Hex8Upper(uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(value));
  return text;
}

}  // namespace

std::string CtdbTocString(const DiscToc& toc) {
  std::string text;
  // For example, audio at 0 and 15000, data at 30000 and lead-out 40000 give
  // "0:15000:-30000:40000".
  for (const TocTrack& track : toc.tracks) text += (track.audio ? "" : "-") + std::to_string(track.start) + ":";
  return text + std::to_string(toc.leadout);
}

std::optional<DiscToc> ParseCtdbToc(std::string_view text) {
  DiscToc toc;
  // Tracks are numbered from 1 in the order they are read, and the field after the last colon is
  // the lead-out.
  for (int number = 1;; ++number) {
    size_t colon = text.find(':');
    std::string_view field = text.substr(0, colon);
    if (colon == std::string_view::npos) {
      std::optional<uint32_t> leadout = Decimal(field);
      // A string with no colon reaches this with no tracks and is refused; otherwise the lead-out
      // must not come before the last start.
      if (!leadout || toc.tracks.empty() || *leadout < toc.tracks.back().start) return std::nullopt;
      toc.leadout = *leadout;
      break;
    }
    // A leading '-' marks a data track, and only the digits after it are read as the start.
    bool data = !field.empty() && field.front() == '-';
    std::optional<uint32_t> start = Decimal(data ? field.substr(1) : field);
    // Starts must not decrease, whether a track is audio or data.
    if (!start || (!toc.tracks.empty() && *start < toc.tracks.back().start)) return std::nullopt;
    toc.tracks.push_back(TocTrack{number, !data, *start});
    text.remove_prefix(colon + 1);
  }
  if (!CtdbAudioOf(toc)) return std::nullopt;
  return toc;
}

std::optional<CtdbAudioSpan> CtdbAudioOf(const DiscToc& toc) {
  const auto& tracks = toc.tracks;
  auto first = std::find_if(tracks.begin(), tracks.end(), [](const TocTrack& t) { return t.audio; });
  if (first == tracks.end()) return std::nullopt;
  // base() of a reverse iterator is one past the element it refers to, hence the -1 to reach the
  // last audio track.
  auto last = std::find_if(tracks.rbegin(), tracks.rend(), [](const TocTrack& t) { return t.audio; }).base() - 1;
  CtdbAudioSpan span;
  span.first = first->start;
  span.tracks =
      static_cast<size_t>(std::count_if(tracks.begin(), tracks.end(), [](const TocTrack& t) { return t.audio; }));
  span.end = toc.leadout;
  // Only a data track right after the last audio track moves the end; a data track before the
  // audio leaves first as the first audio start.
  if (last + 1 != tracks.end()) {
    // An enhanced CD: the data track after the audio is in a second session.
    if ((last + 1)->start < kSessionGap) return std::nullopt;
    span.end = (last + 1)->start - kSessionGap;
  }
  if (span.end <= span.first) return std::nullopt;
  return span;
}

std::string CtdbTocId(const DiscToc& toc) {
  std::optional<CtdbAudioSpan> span = CtdbAudioOf(toc);
  if (!span) return "";
  std::string text;
  bool firstAudio = true;
  for (const TocTrack& track : toc.tracks) {
    if (!track.audio) continue;
    // Every number is taken relative to the first audio start, so the first track's would always
    // be 0 and is left out. For example, starts 150 and 15150 with end 40150 give "00003A98" and
    // then "00009C40".
    if (!firstAudio) text += Hex8Upper(track.start - span->first);
    firstAudio = false;
  }
  // With the padding below the text is 100 numbers of 8 characters, 800 in all.
  text += Hex8Upper(span->end - span->first);
  while (text.size() < kTocIdSlots * 8) text += "00000000";

  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  // A failed digest gives "", the same as a table without audio.
  if (EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha1(), nullptr) != 1) return "";
  unsigned char base64[64];
  // SHA-1's 20 bytes encode to 28 characters plus a terminating NUL, which fits in 64; the
  // returned length leaves the NUL out.
  int length = EVP_EncodeBlock(base64, digest, static_cast<int>(size));
  std::string id(reinterpret_cast<const char*>(base64), static_cast<size_t>(length));
  // A 20-byte digest ends in exactly one '=' of padding, which becomes '-'.
  for (char& c : id) {
    if (c == '+') c = '.';
    if (c == '/') c = '_';
    if (c == '=') c = '-';
  }
  return id;
}

}  // namespace kelvo::arcue
