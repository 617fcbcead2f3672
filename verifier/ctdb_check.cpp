/*
 * Builds the inputs of a CTDB check from the disc layout and runs the check. CtdbGeometryOf and
 * CtdbTocOf use only the layout's audio tracks. CheckCtdb turns the TOC into the string and TOCID
 * to ask for, and looks them up with a filter that accepts only answers holding an entry usable
 * for this audio length. It then judges the rip's CRCs against the entries found.
 */
#include "ctdb_check.h"

#include <algorithm>

#include "ctdb_toc.h"

namespace kelvo::arcue {
namespace {

std::vector<const LayoutTrack*> AudioTracks(const DiscLayout& layout) {
  std::vector<const LayoutTrack*> audio;
  for (const LayoutTrack& track : layout.tracks) {
    if (track.audio) audio.push_back(&track);
  }
  return audio;
}

// Takes the report by value, so callers move it in and get it back with only the error fields
// changed. The TOC, track numbers and as-ripped match already filled stay in place.
CtdbReport Failed(CtdbReport report, const std::string& message, long httpStatus = 0) {
  report.status = CtdbStatus::kError;
  report.message = message;
  report.httpStatus = httpStatus;
  return report;
}

}  // namespace

CtdbGeometry CtdbGeometryOf(const DiscLayout& layout) {
  std::vector<uint64_t> starts;
  for (const LayoutTrack* track : AudioTracks(layout)) starts.push_back(track->start);
  return CtdbGeometry(std::move(starts), AudioTracks(layout).back()->end);
}

DiscToc CtdbTocOf(const DiscLayout& layout, const std::optional<DiscToc>& toc) {
  const std::vector<const LayoutTrack*> audio = AudioTracks(layout);
  const uint64_t samples = audio.back()->end - audio.front()->start;
  if (toc) {
    std::optional<CtdbAudioSpan> span = CtdbAudioOf(*toc);
    // The given TOC is used only when its audio span has as many tracks as the layout's audio and
    // exactly as many samples as run from the first audio track's start to the last one's end.
    if (span && span->tracks == audio.size() && uint64_t{span->Sectors()} * kSamplesPerSector == samples) return *toc;
  }
  DiscToc own;
  // Otherwise a TOC is built from the audio tracks' start sectors, with the lead-out at the last
  // audio track's end in whole sectors, rounded down.
  for (const LayoutTrack* track : audio) own.tracks.push_back(TocTrack{track->number, true, track->StartSector()});
  own.leadout = static_cast<uint32_t>(audio.back()->end / kSamplesPerSector);
  return own;
}

CtdbReport CheckCtdb(const CtdbOptions& options, const DiscLayout& layout, const DiscToc& toc, const CtdbCrc& crcs) {
  CtdbReport report;
  report.toc = CtdbTocString(toc);
  report.tocId = CtdbTocId(toc);
  for (const LayoutTrack* track : AudioTracks(layout)) report.trackNumbers.push_back(track->number);
  // Matching against no entries still fills the rip's own CRCs, so the report holds them even when
  // a check below fails.
  report.match = MatchCtdb({}, crcs);  // the CRCs as ripped
  const CtdbGeometry& geometry = crcs.Geometry();
  // Both failures are caught before the look-up, so neither the cache nor the network is touched
  // for a disc that cannot be matched.
  if (!geometry.HasWindows()) {
    return Failed(std::move(report), "the audio is too short for CTDB's checksums (less than 30 sectors)");
  }
  if (report.tocId.empty()) return Failed(std::move(report), "the disc's TOCID could not be computed");
  // The audio length in whole sectors decides which entries are usable. The same test picks the
  // answers worth caching and counts the entries skipped below.
  const uint32_t audioSectors = static_cast<uint32_t>(geometry.AudioSamples() / kSamplesPerSector);
  CtdbLookup lookup = LookUpCtdb(options, report.toc, report.tocId, [&](const std::vector<CtdbEntry>& entries) {
    return std::any_of(entries.begin(), entries.end(),
                       [&](const CtdbEntry& e) { return UsableCtdbEntry(e, audioSectors); });
  });
  report.notes = lookup.notes;
  if (lookup.status == CtdbLookupStatus::kFailed) {
    return Failed(std::move(report), lookup.message, lookup.httpStatus);
  }
  report.match = MatchCtdb(lookup.entries, crcs);
  size_t skipped =
      static_cast<size_t>(std::count_if(lookup.entries.begin(), lookup.entries.end(),
                                        [&](const CtdbEntry& e) { return !UsableCtdbEntry(e, audioSectors); }));
  if (skipped > 0) {
    report.notes.push_back(std::to_string(skipped) + (skipped == 1 ? " CTDB record was" : " CTDB records were") +
                           " not compared (another audio length, or no CRC, confidence or 10-sector rows)");
  }
  // Entries found but none usable still mean not in database. Otherwise the match decides between
  // accurate and not accurate.
  report.status = !report.match.usable    ? CtdbStatus::kNotInDatabase
                  : report.match.accurate ? CtdbStatus::kAccurate
                                          : CtdbStatus::kNotAccurate;
  return report;
}

}  // namespace kelvo::arcue
