#include "verifier.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "audio_file.h"
#include "combined_verdict.h"
#include "ctdb_crc.h"
#include "cue_sheet.h"
#include "input_error.h"
#include "input_file.h"
#include "log_finder.h"
#include "log_toc.h"
#include "platform/file_name_resolution.h"
#include "platform/input_limits.h"
#include "platform/sheet_text.h"
#include "pressing_search.h"
#include "stream_checksum.h"
#include "stream_reader.h"

namespace kelvo::arcue {
namespace {

// 256 KiB of audio per read: the chunk stays in the processor's second-level
// cache while its sums are taken.
constexpr size_t kChunkSamples = 1 << 16;

// The sheet's bytes as they are on disk, within the size limit.
std::string ReadSheet(const std::string& path) {
  InputFile file = ReadInputFile(path, kMaxSheetBytes);
  switch (file.status) {
    case ReadStatus::kRead:
      break;
    case ReadStatus::kCannotOpen:
      throw InputError("cannot open the CUE sheet: " + std::generic_category().message(file.error));
    case ReadStatus::kNotRegular:
      throw InputError("the CUE sheet is not a regular file");
    case ReadStatus::kCannotRead:
      throw InputError("cannot read the CUE sheet: " + std::generic_category().message(file.error));
    case ReadStatus::kTooLarge:
      throw InputError("the file is too large to be a CUE sheet");
  }
  return file.bytes;
}

// The FILE names as the sheet's bytes write them, where those bytes are no
// UTF-8 (a file on disk may be named with those very bytes); the names of
// the decoded text otherwise.
std::vector<std::string> RawFileNames(const std::string& bytes, const CueSheet& sheet) {
  bool utf16 = bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
  if (utf16 || IsValidUtf8(bytes)) return sheet.files;
  try {
    std::vector<std::string> raw = ParseCueSheet(bytes).files;
    if (raw.size() == sheet.files.size()) return raw;
  } catch (const InputError&) {
  }
  return sheet.files;
}

// A FILE name is relative to the sheet's folder unless it is absolute; one
// written on Windows ('\', another letter case) is found as it is meant.
// When nothing is found, the name as written, so that the error names it.
std::string AudioPath(const std::string& sheet, const std::string& name, const std::string& rawName) {
  if (std::optional<std::string> found = ResolveSheetFileName(sheet, name)) return *found;
  if (rawName != name) {
    if (std::optional<std::string> found = ResolveSheetFileName(sheet, rawName)) return *found;
  }
  if (name.front() == '/') return name;
  size_t slash = sheet.rfind('/');
  return (slash == std::string::npos ? std::string(".") : sheet.substr(0, slash)) + "/" + name;
}

// Feeds the stream, piece by piece, to the checksums (and to CTDB's when
// asked for).
void ChecksumStream(const DiscLayout& layout, const std::vector<AudioFile>& files, StreamChecksum& sums,
                    CtdbCrc* ctdb) {
  std::vector<SampleWord> buffer(kChunkSamples);
  for (const StreamPiece& piece : layout.pieces) {
    if (!piece.file) std::fill(buffer.begin(), buffer.end(), 0);  // silence
    for (uint64_t done = 0; done < piece.samples;) {
      size_t n = static_cast<size_t>(std::min<uint64_t>(kChunkSamples, piece.samples - done));
      if (piece.file) files[*piece.file].Read(piece.first + done, buffer.data(), n);
      // CTDB's CRCs start from the CRC of the whole stream so far.
      if (ctdb) ctdb->Add(buffer.data(), n, [&sums] { return sums.Crc32(); });
      sums.Add(buffer.data(), n);
      done += n;
    }
  }
}

std::string TrackName(int number) {
  char text[16];
  std::snprintf(text, sizeof text, "track %02d", number);
  return text;
}

// Digital silence has the same checksums on every rip, right or wrong: it
// is never judged.
void MarkSilentTracks(Report& report) {
  for (TrackReport& track : report.tracks) {
    if (!track.layout.audio || !track.sums.silent) continue;
    track.verdict.status = TrackStatus::kSilent;
    report.notes.push_back(TrackName(track.layout.number) + " is digital silence: it cannot be verified");
  }
}

std::string DataTrackMessage(const DiscLayout& layout, const std::string& whyNone) {
  auto data = std::find_if(layout.tracks.begin(), layout.tracks.end(), [](const LayoutTrack& t) { return !t.audio; });
  return "the disc has a data track (track " + std::to_string(data->number) +
         "); its identifiers need the disc's table of contents from a rip log, and " + whyNone;
}

// The disc's table of contents: a rip log's for a disc with a data track,
// the sheet's own for an audio CD unless a log beside it shows a data track
// after the audio (a sheet may leave out an enhanced CD's data track).
// nullopt, with the reason in the report, when a data track's disc has no
// log that fits.
std::optional<DiscToc> ChooseToc(const std::string& sheetPath, const DiscLayout& layout, Report& report) {
  LogSearch log = FindLogToc(sheetPath, layout);
  for (const UnusedLog& unused : log.notUsed) {
    report.notes.push_back("the rip log \"" + unused.name + "\" was not used: " + unused.reason);
  }
  report.logsNotUsed = std::move(log.notUsed);
  if (log.found && (layout.HasDataTrack() || log.found->toc.HasDataTrack())) {
    report.tocLog = log.found->name;
    return log.found->toc;
  }
  if (!layout.HasDataTrack()) return TocOfLayout(layout);
  report.lookup.status = LookupStatus::kFailed;
  report.lookup.message = DataTrackMessage(layout, log.whyNone);
  return std::nullopt;
}

// The 0-based position of the track in the table of contents: its entry in
// the database's records.
size_t EntryOf(const DiscToc& toc, int number) {
  auto at = std::find_if(toc.tracks.begin(), toc.tracks.end(), [&](const TocTrack& t) { return t.number == number; });
  return static_cast<size_t>(at - toc.tracks.begin());
}

void LookUpDisc(Report& report, const LookupOptions& options, const DiscToc& toc) {
  report.lookup = LookUp(options, *report.id);
  if (report.lookup.status != LookupStatus::kFound) return;
  // Only records of this very layout count.
  std::vector<Record>& records = report.lookup.records;
  auto other = std::remove_if(records.begin(), records.end(), [&](const Record& r) {
    return r.tracks.size() != report.id->tracks || r.id1 != report.id->id1 || r.id2 != report.id->id2;
  });
  report.recordsIgnored = static_cast<size_t>(records.end() - other);
  records.erase(other, records.end());
  if (records.empty()) {
    // Records of other discs only: this one is not in the database, and its
    // tracks stay unjudged. The note on the records not counted remains.
    report.lookup.status = LookupStatus::kNotFound;
    report.lookup.source.clear();
    return;
  }
  for (TrackReport& track : report.tracks) {
    if (!track.layout.audio || track.verdict.status == TrackStatus::kSilent) continue;
    track.verdict = JudgeTrack(track.sums, EntryOf(toc, track.layout.number), records);
    if (track.verdict.status == TrackStatus::kNoEntry) {
      // A disc whose data track comes first has none for its last audio track.
      const char* why = toc.tracks.front().audio ? "" : " (it keeps none for a mixed-mode CD's last audio track)";
      report.notes.push_back("the database holds no entry for " + TrackName(track.layout.number) + why +
                             ": it cannot be verified");
    }
  }
}

}  // namespace

size_t Report::AudioTracks() const {
  return static_cast<size_t>(
      std::count_if(tracks.begin(), tracks.end(), [](const TrackReport& t) { return t.layout.audio; }));
}

size_t Report::UnverifiableTracks() const {
  return static_cast<size_t>(std::count_if(tracks.begin(), tracks.end(), [](const TrackReport& t) {
    return t.verdict.status == TrackStatus::kSilent || t.verdict.status == TrackStatus::kNoEntry;
  }));
}

size_t Report::AccurateTracks() const {
  return static_cast<size_t>(std::count_if(
      tracks.begin(), tracks.end(), [](const TrackReport& t) { return t.verdict.status == TrackStatus::kAccurate; }));
}

Report Verify(const std::string& sheetPath, const LookupOptions& options, const CtdbOptions& ctdb) {
  Report report;
  report.sheet = sheetPath;
  std::string bytes = ReadSheet(sheetPath);
  CueSheet sheet = ParseCueSheet(DecodeSheetText(bytes));
  std::vector<std::string> rawNames = RawFileNames(bytes, sheet);
  std::vector<AudioFile> files;
  std::vector<uint64_t> lengths;
  for (size_t i = 0; i < sheet.files.size(); ++i) {
    const std::string& name = sheet.files[i];
    files.push_back(AudioFile::Open(AudioPath(sheetPath, name, rawNames[i]), name));
    lengths.push_back(files.back().Samples());
  }
  DiscLayout layout = BuildLayout(sheet, lengths);
  StreamChecksum sums(layout);
  std::optional<CtdbCrc> ctdbCrc;
  if (ctdb.enabled) ctdbCrc.emplace(CtdbGeometryOf(layout), layout.samples);
  ChecksumStream(layout, files, sums, ctdbCrc ? &*ctdbCrc : nullptr);

  report.leadout = layout.LeadoutSector();
  report.crc32 = sums.Crc32();
  report.crc32SkipZero = sums.Crc32SkipZero();
  report.notes = layout.notes;
  for (size_t i = 0; i < layout.tracks.size(); ++i) {
    report.tracks.push_back(TrackReport{layout.tracks[i], sums.Track(i), {}});
  }
  MarkSilentTracks(report);
  std::optional<DiscToc> toc = ChooseToc(sheetPath, layout, report);
  if (toc) {
    report.id = ComputeDiscId(*toc);
    report.leadout = toc->leadout;
    LookUpDisc(report, options, *toc);
    // A track that matches no record as ripped may be a good rip of another pressing.
    JudgeOtherPressings(report, layout, StreamReader(layout, files), [&](int number) { return EntryOf(*toc, number); });
  }
  // CTDB needs no rip log: the audio tracks alone have the disc's TOCID.
  if (ctdbCrc) report.ctdb = CheckCtdb(ctdb, layout, CtdbTocOf(layout, toc), *ctdbCrc);
  return report;
}

int ExitCode(const Report& report) {
  if (report.ctdb) return ExitCodeOf(CombineVerdicts(report).disc);
  if (report.lookup.status != LookupStatus::kFound) return 2;
  size_t verifiable = report.AudioTracks() - report.UnverifiableTracks();
  if (verifiable == 0) return 2;
  return report.AccurateTracks() == verifiable ? 0 : 1;
}

}  // namespace kelvo::arcue
