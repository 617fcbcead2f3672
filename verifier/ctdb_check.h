// The check of a rip against the second database of rip checksums (CTDB):
// its table of contents and TOCID, the look-up, and the judgement of the
// disc and its audio tracks.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ctdb_crc.h"
#include "ctdb_lookup.h"
#include "ctdb_match.h"
#include "disc_id.h"
#include "disc_layout.h"

namespace kelvo::arcue {

enum class CtdbStatus { kAccurate, kNotAccurate, kNotInDatabase, kError };

struct CtdbReport {
  std::string toc;    // the TOC string asked for
  std::string tocId;  // its TOCID
  CtdbStatus status = CtdbStatus::kError;
  std::string message;            // why it failed
  long httpStatus = 0;            // of an answer that failed
  CtdbMatch match;                // the CRCs as ripped even when nothing was found
  std::vector<int> trackNumbers;  // of the audio tracks, as match.tracks
  std::vector<std::string> notes;
};

// Where the CRC windows lie: the layout's audio tracks and the end of the
// last one.
CtdbGeometry CtdbGeometryOf(const DiscLayout& layout);

// The table of contents to ask for: the disc's (toc, from the sheet or a
// rip log) when it agrees with the audio of the layout, else the layout's
// audio tracks alone, which have the same TOCID.
DiscToc CtdbTocOf(const DiscLayout& layout, const std::optional<DiscToc>& toc);

// Looks the disc up and judges it on the CRCs of the pass.
CtdbReport CheckCtdb(const CtdbOptions& options, const DiscLayout& layout, const DiscToc& toc, const CtdbCrc& crcs);

}  // namespace kelvo::arcue
