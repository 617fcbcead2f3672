/*
 * Merges the AccurateRip and CTDB results of a report into one disc verdict. AnswersOf reduces
 * each look-up to two facts: whether the database held records, and whether it said it held none.
 * Judge walks the audio tracks, pairs each with the CTDB match at the same audio index, and counts
 * judged, accurate and unverifiable tracks. CombineVerdicts picks the disc verdict from those
 * counts and answers, adds a note when only one database answered, and Text puts the result into
 * words. Report.ctdb must be set, since AnswersOf, Judge and the notes dereference it.
 */
#include "combined_verdict.h"

namespace kelvo::arcue {
namespace {

std::string Tracks(size_t n, const char* word = "track") {
  // Tracks(1) gives "1 track", and Tracks(3, "more track") gives "3 more tracks".
  return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

// What the look-up of each database came to.
struct Answers {
  bool arRecords = false;   // AccurateRip holds records of the disc
  bool arNotFound = false;  // it answered that it holds none
  bool ctdbRecords = false;
  bool ctdbNotFound = false;
  // An error or an offline miss leaves both flags false, so the database counts as not answered.
  bool ArAnswered() const { return arRecords || arNotFound; }
  bool CtdbAnswered() const { return ctdbRecords || ctdbNotFound; }
};

Answers AnswersOf(const Report& r) {
  Answers a;
  a.arRecords = r.lookup.status == LookupStatus::kFound;
  a.arNotFound = r.lookup.status == LookupStatus::kNotFound;
  a.ctdbRecords = r.ctdb->status == CtdbStatus::kAccurate || r.ctdb->status == CtdbStatus::kNotAccurate;
  a.ctdbNotFound = r.ctdb->status == CtdbStatus::kNotInDatabase;
  return a;
}

std::string ArFailure(const Report& r) {
  return r.lookup.status == LookupStatus::kOffline ? "offline, and the disc is not in the cache" : r.lookup.message;
}

void Judge(const Report& r, const Answers& answers, CombinedVerdict& v) {
  const std::vector<CtdbTrackMatch>& ctdbTracks = r.ctdb->match.tracks;
  size_t audio = 0;
  for (const TrackReport& track : r.tracks) {
    if (!track.layout.audio) continue;
    // The index counts only audio tracks, because CTDB's matches are listed per audio track; a
    // data track in the layout must not shift the pairing. CTDB confirms a track only when it held
    // records and the match at that index exists and is accurate.
    const bool ctdb = answers.ctdbRecords && audio < ctdbTracks.size() && ctdbTracks[audio].accurate;
    ++audio;
    // Silence checks the same on every rip, right or wrong.
    if (track.verdict.status == TrackStatus::kSilent) {
      ++v.unverifiable;
      continue;
    }
    const bool ar = track.verdict.status == TrackStatus::kAccurate;
    if (ar || ctdb) {
      ++v.judged;
      ++v.accurate;
      v.byAccurateRip += ar ? 1 : 0;
      v.byCtdb += ctdb ? 1 : 0;
    } else if (track.verdict.status == TrackStatus::kNotAccurate || answers.ctdbRecords) {
      ++v.judged;
    } else {
      ++v.unverifiable;  // no entry in AccurateRip's records, and CTDB has none
    }
  }
}

std::string Unverifiable(const CombinedVerdict& v) {
  return v.unverifiable > 0 ? Tracks(v.unverifiable, "more track") + " cannot be verified" : "";
}

std::string Text(const Report& r, const Answers& a, const CombinedVerdict& v) {
  std::string more = Unverifiable(v);
  switch (v.disc) {
    case DiscVerdict::kAccurate: {
      // A track confirmed by both databases counts in both byAccurateRip and byCtdb. With 4
      // judged, 3 by AccurateRip, 2 by CTDB and 1 unverifiable, the text is "All 4 tracks are
      // accurate (confirmed by AccurateRip: 3, CTDB: 2; 1 more track cannot be verified)".
      std::string text = v.judged == 1 ? "The track is accurate" : "All " + Tracks(v.judged) + " are accurate";
      std::string by;
      if (v.byAccurateRip > 0) by = "AccurateRip: " + std::to_string(v.byAccurateRip);
      if (v.byCtdb > 0) by += (by.empty() ? "" : ", ") + std::string("CTDB: ") + std::to_string(v.byCtdb);
      return text + " (confirmed by " + by + (more.empty() ? "" : "; " + more) + ")";
    }
    case DiscVerdict::kNotAccurate: {
      // With 10 judged and 8 accurate, the text is "2 of 10 tracks are NOT accurate".
      size_t bad = v.judged - v.accurate;
      return std::to_string(bad) + " of " + Tracks(v.judged) + (bad == 1 ? " is" : " are") + " NOT accurate" +
             (more.empty() ? "" : " (" + more + ")");
    }
    case DiscVerdict::kNotInDatabase:
      // This verdict arises only when no database held records and at least one answered. So when
      // both did not say "none", the other one failed to answer.
      if (a.arNotFound && a.ctdbNotFound) return "The disc is in neither database";
      return a.arNotFound ? "The disc is not in AccurateRip, and CTDB could not be asked"
                          : "The disc is not in CTDB, and AccurateRip could not be asked";
    case DiscVerdict::kNotChecked:
      // Records were held but nothing was judged, which means every audio track was silent or had
      // no entry to judge it by.
      if (a.arRecords || a.ctdbRecords) return "No track can be verified";
      return "Not checked: AccurateRip: " + ArFailure(r) + "; CTDB: " + r.ctdb->message;
  }
  return "";
}

}  // namespace

CombinedVerdict CombineVerdicts(const Report& r) {
  CombinedVerdict v;
  const Answers a = AnswersOf(r);
  Judge(r, a, v);
  // The cases run in order. With no records anywhere, the verdict depends on whether anyone
  // answered. With records but nothing judged, it is not checked. Otherwise the disc is accurate
  // only when every judged track was confirmed.
  if (!a.arRecords && !a.ctdbRecords) {
    v.disc = a.ArAnswered() || a.CtdbAnswered() ? DiscVerdict::kNotInDatabase : DiscVerdict::kNotChecked;
  } else if (v.judged == 0) {
    v.disc = DiscVerdict::kNotChecked;
  } else {
    v.disc = v.accurate == v.judged ? DiscVerdict::kAccurate : DiscVerdict::kNotAccurate;
  }
  if (!a.ArAnswered() && a.CtdbAnswered()) {
    v.notes.push_back("AccurateRip was not checked (" + ArFailure(r) + "): the verdict is CTDB's");
  }
  if (!a.CtdbAnswered() && a.ArAnswered()) {
    v.notes.push_back("CTDB was not checked (" + r.ctdb->message + "): the verdict is AccurateRip's");
  }
  v.text = Text(r, a, v);
  return v;
}

const char* DiscVerdictName(DiscVerdict verdict) {
  switch (verdict) {
    case DiscVerdict::kAccurate:
      return "accurate";
    case DiscVerdict::kNotAccurate:
      return "not accurate";
    case DiscVerdict::kNotInDatabase:
      return "not in database";
    case DiscVerdict::kNotChecked:
      return "not checked";
  }
  // Reached only for a value outside the four enumerators.
  return "not checked";
}

// Not in database and not checked both give 2.
int ExitCodeOf(DiscVerdict verdict) {
  switch (verdict) {
    case DiscVerdict::kAccurate:
      return 0;
    case DiscVerdict::kNotAccurate:
      return 1;
    default:
      return 2;
  }
}

}  // namespace kelvo::arcue
