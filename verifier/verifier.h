// The whole check of one CUE sheet: read the sheet and its audio, compute the
// checksums of both databases in one pass, look the disc up and judge every
// track.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ctdb_check.h"
#include "disc_id.h"
#include "disc_layout.h"
#include "log_finder.h"
#include "lookup.h"
#include "track_checksum.h"
#include "verdict.h"

namespace kelvo::arcue {

struct TrackReport {
  LayoutTrack layout;
  TrackSums sums;
  TrackVerdict verdict;  // unknown for data tracks and when not looked up
};

struct Report {
  std::string sheet;
  std::vector<TrackReport> tracks;  // every track of the sheet, data tracks too
  std::optional<DiscId> id;         // none for a data track's disc without a rip log
  uint32_t leadout = 0;             // sectors
  std::string tocLog;               // the rip log the table of contents is from; "" for the sheet
  // Rip logs beside the sheet whose tables do not fit it.
  std::vector<UnusedLog> logsNotUsed;
  LookupResult lookup;
  size_t recordsIgnored = 0;  // records for another layout
  uint32_t crc32 = 0;         // of the whole audio
  uint32_t crc32SkipZero = 0;
  std::vector<std::string> notes;
  std::optional<CtdbReport> ctdb;  // when CTDB was asked too

  size_t AudioTracks() const;
  size_t AccurateTracks() const;
  // Audio tracks that cannot be verified: digital silence, no entry.
  size_t UnverifiableTracks() const;
};

// Throws InputError for a sheet or audio that cannot be checked. With ctdb
// enabled the disc is looked up in CTDB too.
Report Verify(const std::string& sheetPath, const LookupOptions& options, const CtdbOptions& ctdb = {});

// 0 every track accurate, 1 some not, 2 not in the database, not looked up
// or no track that can be verified. Tracks that cannot be verified do not
// count. With CTDB asked too, the verdict of both databases.
int ExitCode(const Report& report);
inline constexpr int kExitBadInput = 3;

}  // namespace kelvo::arcue
