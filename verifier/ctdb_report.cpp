/*
 * Turns a CTDB check into the report's text lines and JSON objects, and builds the JSON of the
 * verdict that both databases reach together. The CtdbReport's status picks the wording of each
 * line, and HasRecords groups the two statuses under which the match's counts are shown. The text
 * and the JSON both pair match.tracks[k] with trackNumbers[k] by index, so the two vectors must
 * have the same order. CombineVerdicts is worked out anew from the whole Report each time the text
 * or the verdict JSON is built.
 */
#include "ctdb_report.h"

#include <cstdio>

#include "combined_verdict.h"
#include "hex.h"

namespace kelvo::arcue {
namespace {

using Json = nlohmann::ordered_json;

// Only a positive number gets an explicit sign: 667 gives "+667", while 0 and -5 keep
// std::to_string's "0" and "-5".
std::string Signed(int32_t n) { return (n > 0 ? "+" : "") + std::to_string(n); }

// Pads to at least two digits, so track 3 prints as "03".
std::string TrackNumber(int number) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", number);
  return text;
}

// kError breaks out of the switch, so it reaches the final return together with any value outside
// the four cases.
const char* StatusName(CtdbStatus status) {
  switch (status) {
    case CtdbStatus::kAccurate:
      return "accurate";
    case CtdbStatus::kNotAccurate:
      return "not accurate";
    case CtdbStatus::kNotInDatabase:
      return "not in database";
    case CtdbStatus::kError:
      break;
  }
  return "error";
}

// Only under these two statuses did the look-up return records, so only then are per-track counts
// shown.
bool HasRecords(const CtdbReport& c) {
  return c.status == CtdbStatus::kAccurate || c.status == CtdbStatus::kNotAccurate;
}

std::string TitleLine(const CtdbReport& c) {
  std::string state = HasRecords(c)                            ? "found"
                      : c.status == CtdbStatus::kNotInDatabase ? "not in database"
                                                               : "lookup failed";
  // The HTTP code is appended only to a failed look-up whose httpStatus is nonzero, e.g. "lookup
  // failed (HTTP 503)".
  if (c.status == CtdbStatus::kError && c.httpStatus != 0) state += " (HTTP " + std::to_string(c.httpStatus) + ")";
  return "CTDB TOCID " + c.tocId + ": " + state + "\n";
}

std::string DiscLine(const CtdbReport& c) {
  const CtdbMatch& m = c.match;
  std::string line;
  switch (c.status) {
    case CtdbStatus::kAccurate:
      // For example, confidence 12 of 15 at offset 667 reads "verified OK, confidence 12 of 15,
      // offset +667"; a zero offset is left out.
      line = "verified OK, confidence " + std::to_string(m.confidence) + " of " + std::to_string(m.total);
      if (m.offset != 0) line += ", offset " + Signed(m.offset);
      break;
    case CtdbStatus::kNotAccurate:
      line = "not accurate (0 of " + std::to_string(m.total) + ")";
      break;
    case CtdbStatus::kNotInDatabase:
      line = "disc not in database";
      break;
    case CtdbStatus::kError:
      line = "lookup failed: " + c.message;
      break;
  }
  return "CTDB: " + line + "\n";
}

std::string TrackWords(const CtdbReport& c, const CtdbTrackMatch& t) {
  // Without records the track's CRC is still printed, but its status reads "unknown".
  if (!HasRecords(c)) return "unknown";
  // Each track's count is set against the disc-wide total, e.g. "(3/15) Accurately ripped, offset
  // +12".
  std::string counts = "(" + std::to_string(t.confidence) + "/" + std::to_string(c.match.total) + ") ";
  if (!t.accurate) return counts + "No match";
  return counts + "Accurately ripped" + (t.offset != 0 ? ", offset " + Signed(t.offset) : "");
}

}  // namespace

std::string CtdbText(const Report& r) {
  const CtdbReport& c = *r.ctdb;
  std::string out = TitleLine(c) + DiscLine(c) + "Track\tCTDB CRC32\tCTDB Status\n";
  for (size_t k = 0; k < c.match.tracks.size(); ++k) {
    const CtdbTrackMatch& t = c.match.tracks[k];
    out += TrackNumber(c.trackNumbers[k]) + "\t" + Hex8(t.crc32) + "\t" + TrackWords(c, t) + "\n";
  }
  // The check's own notes come before the combined verdict's notes, and the verdict line always
  // comes last.
  const CombinedVerdict verdict = CombineVerdicts(r);
  for (const std::string& note : c.notes) out += "Note\t" + note + "\n";
  for (const std::string& note : verdict.notes) out += "Note\t" + note + "\n";
  return out + "Verdict\t" + verdict.text + "\n";
}

Json CtdbJson(const CtdbReport& c) {
  const CtdbMatch& m = c.match;
  const bool records = HasRecords(c);
  Json j;
  j["toc"] = c.toc;
  j["tocid"] = c.tocId;
  j["status"] = StatusName(c.status);
  j["confidence"] = m.confidence;
  j["total"] = m.total;
  j["offset"] = m.offset;
  j["crc32"] = Hex8(m.crc32);
  j["tracks"] = Json::array();
  for (size_t k = 0; k < m.tracks.size(); ++k) {
    const CtdbTrackMatch& t = m.tracks[k];
    j["tracks"].push_back(Json{{"number", c.trackNumbers[k]},
                               {"crc32", Hex8(t.crc32)},
                               {"status", records && t.accurate ? "accurate" : "not accurate"},
                               {"confidence", t.confidence},
                               {"offset", t.offset}});
  }
  // The message and the notes are left out when empty rather than written as empty values.
  if (!c.message.empty()) j["message"] = c.message;
  if (!c.notes.empty()) j["notes"] = c.notes;
  return j;
}

Json VerdictJson(const Report& r) {
  const CombinedVerdict v = CombineVerdicts(r);
  Json j;
  j["status"] = DiscVerdictName(v.disc);
  j["result"] = v.text;
  j["tracks"] = v.judged;
  j["accurate"] = v.accurate;
  j["by_accuraterip"] = v.byAccurateRip;
  j["by_ctdb"] = v.byCtdb;
  j["notes"] = v.notes;
  return j;
}

}  // namespace kelvo::arcue
