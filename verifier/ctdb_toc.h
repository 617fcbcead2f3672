// The disc's table of contents as the second database of rip checksums
// (CTDB) writes it, and the disc's key there, the TOCID.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "disc_id.h"

namespace kelvo::arcue {

// "S1:S2:...:Sn:L": each track's start sector in decimal, a data track's
// with a leading '-', then the lead-out (the end of the whole disc).
std::string CtdbTocString(const DiscToc& toc);

// Reads such a string; nullopt when it is not one (fewer than two numbers,
// anything but digits, ':' and leading '-', no audio track).
std::optional<DiscToc> ParseCtdbToc(std::string_view text);

// The audio part of a table: from the first audio track's start to the end
// of the audio. A data track right after the last audio track lies in a
// second session, kSessionGap sectors after the audio's end; otherwise the
// audio ends at the lead-out. A data track first changes nothing.
struct CtdbAudioSpan {
  uint32_t first = 0;  // the first audio track's start
  uint32_t end = 0;    // the sector after the audio
  size_t tracks = 0;   // audio tracks
  uint32_t Sectors() const { return end - first; }
};
// nullopt when the table has no audio track or its audio does not end
// after it starts.
std::optional<CtdbAudioSpan> CtdbAudioOf(const DiscToc& toc);

// The TOCID: SHA-1 over the audio tracks' starts from the second on and the
// audio's end, each less the first track's start as 8 upper-case hex
// digits, padded with "00000000" to 100 numbers; then base64 with '+', '/'
// and '=' written as '.', '_' and '-'. Data tracks, the sectors before
// track 1 and where the disc starts do not enter it. "" without audio.
std::string CtdbTocId(const DiscToc& toc);

}  // namespace kelvo::arcue
