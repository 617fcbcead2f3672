/*
 * Turns a row's RowResult into the words of its "Result" cell and tooltip, and a batch's counts
 * into one summary line. ResultText chooses by the row's end. Accurate and not-accurate texts are
 * built from the per-track verdicts and the CTDB result. Other ends use fixed words, or a reason
 * shortened by Brief. ResultTip returns the unabridged reason for errors and online not-checked
 * rows, and otherwise falls back to ResultText.
 */
#include "joblist/result_texts.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <string_view>

namespace kelvo {

namespace {

constexpr size_t kBriefLength = 48;

bool Accurate(const TrackVerdict& track) { return track.status == TrackStatus::kAccurate; }

// Tracks the database could judge: silent, data and unknown tracks are left out.
bool Judged(const TrackVerdict& track) { return track.Judged(); }

// The first clause of a text's first line, cut at a word boundary to a few
// words.
std::string Brief(const std::string& text) {
  // Example: "Disc read failed; retry\nmore" keeps the first line and then its first clause, "Disc
  // read failed".
  std::string line = text.substr(0, text.find_first_of("\r\n"));
  line = line.substr(0, line.find("; "));
  if (line.size() <= kBriefLength) return line;
  size_t cut = line.rfind(' ', kBriefLength);
  // With no space within the limit, or only a leading one, the cut is made at exactly 48
  // characters, so the text before "..." is never empty.
  if (cut == std::string::npos || cut == 0) cut = kBriefLength;
  return line.substr(0, cut) + "...";
}

// Only positive values get a "+", since to_string already writes the "-" of negatives.
std::string SignedNumber(int32_t value) { return (value > 0 ? "+" : "") + std::to_string(value); }

// With CTDB asked too, each database that confirms the disc is named with
// its confidence: "Accurate (AR 12, CTDB 7)", "Accurate (CTDB 7)".
std::string AccurateText(const Verdict& verdict) {
  // Starts at the largest value so the first accurate track's confidence becomes the minimum; for
  // confidences 12, 9 and 15 it ends at 9. If no track is accurate it stays at the maximum, which
  // marks AccurateRip as not confirming.
  uint32_t confidence = std::numeric_limits<uint32_t>::max();
  int32_t offset = 0;
  for (const TrackVerdict& track : verdict.tracks) {
    if (!Accurate(track)) continue;
    confidence = std::min(confidence, track.confidence);
    // The offset shown is the first nonzero one among the accurate tracks.
    if (offset == 0) offset = track.offset;
  }
  bool byAccurateRip = confidence != std::numeric_limits<uint32_t>::max();
  bool byCtdb = verdict.ctdb.status == CtdbStatus::kAccurate;
  // When only CTDB confirms the disc, CTDB's own offset is shown.
  if (!byAccurateRip && byCtdb) offset = verdict.ctdb.offset;
  std::vector<std::string> sources;
  // The "AR " prefix appears only when CTDB was asked: "Accurate (12)" alone, "Accurate (AR 12,
  // CTDB 7)" with CTDB.
  if (byAccurateRip) sources.push_back((verdict.CtdbAsked() ? "AR " : "") + std::to_string(confidence));
  if (byCtdb) sources.push_back("CTDB " + std::to_string(verdict.ctdb.confidence));
  std::string text = "Accurate";
  if (offset != 0) text += ", other pressing " + SignedNumber(offset);
  if (sources.empty()) return text;
  text += " (" + sources.front();
  for (size_t i = 1; i < sources.size(); ++i) text += ", " + sources[i];
  return text + ")";
}

// A track counts as accurate when either database confirms it.
std::string NotAccurateText(const Verdict& verdict) {
  // The verdict's own totals replace the per-track counts whenever it gives a positive judged
  // count. For example, 12 judged and 10 accurate gives "2 of 12 NOT accurate".
  long judged = std::count_if(verdict.tracks.begin(), verdict.tracks.end(), Judged);
  long accurate = std::count_if(verdict.tracks.begin(), verdict.tracks.end(), Accurate);
  if (verdict.judgedTracks > 0) {
    judged = verdict.judgedTracks;
    accurate = verdict.accurateTracks;
  }
  // With no judged track there is no count to give.
  if (judged == 0) return "NOT accurate";
  return std::to_string(judged - accurate) + " of " + std::to_string(judged) + " NOT accurate";
}

// The verifier's own reason, without its "Not checked: " lead.
// The verifier's words for a disc it could not check, without their
// "Not checked: " lead; "" when it gave none.
std::string VerifierReason(const Verdict& verdict) {
  // The verdict's text is used first, its error only when the text is empty.
  std::string reason = verdict.text.empty() ? verdict.error : verdict.text;
  constexpr std::string_view kLead = "Not checked: ";
  if (reason.starts_with(kLead)) reason.erase(0, kLead.size());
  return reason;
}

std::string NotCheckedReason(const Verdict& verdict) {
  // An offline lookup reads "offline" whatever the verifier said.
  if (verdict.lookup == Lookup::kOffline) return "offline";
  std::string reason = VerifierReason(verdict);
  // Lowercases the first letter so the reason reads on after "Not checked: ".
  if (!reason.empty()) reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
  return Brief(reason.empty() ? "no track can be verified" : reason);
}

}  // namespace

std::string ResultText(const RowResult& result) {
  switch (result.end) {
    case RowEnd::kAccurate:
      return AccurateText(result.verdict);
    case RowEnd::kNotAccurate:
      return NotAccurateText(result.verdict);
    case RowEnd::kNotInDatabase:
      return "Not in database";
    case RowEnd::kNotChecked:
      return "Not checked: " + NotCheckedReason(result.verdict);
    case RowEnd::kError:
      // An empty reason gives the bare word "Error".
      return result.reason.empty() ? "Error" : "Error: " + Brief(result.reason);
    case RowEnd::kStopped:
      return "Stopped";
    case RowEnd::kChanged:
      return result.reason.empty() ? "CHANGED since the last check" : result.reason;
  }
  // Reached only for an end value outside the listed cases.
  return "Error";
}

std::string ResultTip(const RowResult& result) {
  // The tooltip keeps the full error text that Brief shortened in the cell.
  if (result.end == RowEnd::kError && !result.reason.empty()) return "Error: " + result.reason;
  std::string reason = VerifierReason(result.verdict);
  // Offline rows and rows without a verifier reason fall through to ResultText.
  if (result.end == RowEnd::kNotChecked && result.verdict.lookup != Lookup::kOffline && !reason.empty()) {
    return "Not checked: " + reason;
  }
  return ResultText(result);
}

std::string BatchSummary(const BatchCounts& counts) {
  // The loop indexes kWords by the RowEnd value, so its order follows RowEnd's.
  static constexpr const char* kWords[] = {"accurate", "NOT accurate", "not in database", "not checked",
                                           "error",    "stopped",      "CHANGED"};
  std::string summary;
  for (size_t end = 0; end < kRowEndCount; ++end) {
    int count = counts.ends[end];
    if (count == 0) continue;
    if (!summary.empty()) summary += " \u00b7 ";
    summary += std::to_string(count) + " " + kWords[end];
    // Only "error" takes a plural: 3 errors gives "3 errors". The other words read the same for
    // any count.
    if (static_cast<RowEnd>(end) == RowEnd::kError && count != 1) summary += "s";
    // The CTDB-only figure is appended after the accurate count, e.g. "12 accurate (2 by CTDB
    // alone)".
    if (static_cast<RowEnd>(end) == RowEnd::kAccurate && counts.byCtdbAlone > 0) {
      summary += " (" + std::to_string(counts.byCtdbAlone) + " by CTDB alone)";
    }
  }
  return summary;
}

}  // namespace kelvo
