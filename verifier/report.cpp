#include "report.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "ctdb_report.h"
#include "hex.h"

namespace kelvo::arcue {
namespace {

// Keys stay in the order they are set.
using Json = nlohmann::ordered_json;

std::string TrackNumber(int number) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", number);
  return text;
}

const char* LookupName(LookupStatus status) {
  switch (status) {
    case LookupStatus::kFound:
      return "found";
    case LookupStatus::kNotFound:
      return "not-found";
    case LookupStatus::kOffline:
      return "offline";
    case LookupStatus::kFailed:
      return "failed";
  }
  return "failed";
}

const char* StatusName(TrackStatus status) {
  switch (status) {
    case TrackStatus::kAccurate:
      return "accurate";
    case TrackStatus::kNotAccurate:
      return "not-accurate";
    case TrackStatus::kUnknown:
      return "unknown";
    case TrackStatus::kSilent:
      return "silent";
    case TrackStatus::kNoEntry:
      return "no-entry";
  }
  return "unknown";
}

std::string Plural(size_t n, const std::string& word) { return std::to_string(n) + " " + word + (n == 1 ? "" : "s"); }

// ", other pressing, offset +667" for a track that matched at an offset.
std::string OtherPressing(int32_t offset) {
  if (offset == 0) return "";
  return ", other pressing, offset " + std::string(offset > 0 ? "+" : "") + std::to_string(offset);
}

std::string TrackResult(const TrackReport& track) {
  const TrackVerdict& v = track.verdict;
  if (!track.layout.audio) return "data track";
  switch (v.status) {
    case TrackStatus::kAccurate:
      return "accurate (" + v.matched + ", confidence " + std::to_string(v.confidence) + " of " +
             std::to_string(v.total) + OtherPressing(v.offset) + ")";
    case TrackStatus::kNotAccurate:
      return "NOT accurate (total confidence " + std::to_string(v.total) + ")";
    case TrackStatus::kSilent:
      return "cannot be verified (digital silence)";
    case TrackStatus::kNoEntry:
      return "no entry";
    case TrackStatus::kUnknown:
      break;
  }
  return "unknown";
}

std::string DiscLine(const Report& r) {
  size_t data = r.tracks.size() - r.AudioTracks();
  std::string line = "Disc\t" + Plural(r.AudioTracks(), "audio track");
  if (data > 0) line += ", " + Plural(data, "data track");
  line += "\tlead-out " + std::to_string(r.leadout);
  if (r.id) line += "\tid1 " + Hex8(r.id->id1) + "\tid2 " + Hex8(r.id->id2) + "\tcddb " + Hex8(r.id->cddb);
  if (!r.tocLog.empty()) line += "\ttable of contents from " + r.tocLog;
  return line + "\n";
}

std::string DatabaseLine(const Report& r) {
  const LookupResult& l = r.lookup;
  std::string state;
  switch (l.status) {
    case LookupStatus::kFound:
      state = std::string(l.source == "cache" ? "found in the cache, " : "found in the database, ") +
              Plural(l.records.size(), "record");
      break;
    case LookupStatus::kNotFound:
      state = "not in the database";
      break;
    case LookupStatus::kOffline:
      state = "offline, not in the cache";
      break;
    case LookupStatus::kFailed:
      state = "look-up failed";
      break;
  }
  return "Database\t" + r.id->Path() + "\t" + state + "\n";
}

// The verdict in words.
std::string ResultText(const Report& r) {
  const LookupResult& l = r.lookup;
  std::string text;
  switch (l.status) {
    case LookupStatus::kFound: {
      // Tracks that cannot be verified are left out of the count.
      size_t unverifiable = r.UnverifiableTracks();
      size_t all = r.AudioTracks() - unverifiable;
      size_t bad = all - r.AccurateTracks();
      if (all == 0) {
        text = "No track can be verified";
        break;
      }
      if (bad == 0) {
        text = all == 1 ? "The track is accurate" : "All " + std::to_string(all) + " tracks are accurate";
      } else {
        text = std::to_string(bad) + " of " + Plural(all, "track") + (bad == 1 ? " is" : " are") + " NOT accurate";
      }
      if (unverifiable > 0) text += " (" + Plural(unverifiable, "more track") + " cannot be verified)";
      break;
    }
    case LookupStatus::kNotFound:
      text = "The disc is not in the database";
      break;
    case LookupStatus::kOffline:
      text = "Offline, and the disc is not in the cache";
      break;
    case LookupStatus::kFailed:
      text = "Not checked: " + l.message;
      break;
  }
  return text;
}

std::vector<std::string> Notes(const Report& r) {
  std::vector<std::string> notes = r.notes;
  notes.insert(notes.end(), r.lookup.notes.begin(), r.lookup.notes.end());
  if (r.recordsIgnored > 0) {
    notes.push_back(Plural(r.recordsIgnored, "database record") + " for another track layout " +
                    (r.recordsIgnored == 1 ? "was" : "were") + " not counted");
  }
  return notes;
}

// One line. Bytes of a name that are not UTF-8 become U+FFFD (one for each
// maximal invalid sequence), so that any name can be written.
std::string JsonLine(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n"; }

Json HexOrNull(bool has, uint32_t value) { return has ? Json(Hex8(value)) : Json(nullptr); }

Json TrackJson(const TrackReport& t) {
  return Json{{"number", t.layout.number},
              {"type", t.layout.audio ? "audio" : "data"},
              {"start", t.layout.StartSector()},
              {"sectors", t.layout.Sectors()},
              {"v1", Hex8(t.sums.v1)},
              {"v2", Hex8(t.sums.v2)},
              {"frame450", Hex8(t.sums.frame450)},
              {"crc32", Hex8(t.sums.crc32)},
              {"crc32_skip_zero", Hex8(t.sums.crc32SkipZero)},
              {"status", StatusName(t.verdict.status)},
              {"matched", t.verdict.matched},
              {"confidence", t.verdict.confidence},
              {"total", t.verdict.total},
              {"offset", t.verdict.offset}};
}

}  // namespace

std::string TitleLine(const std::string& sheet) { return "arcue " KELVO_VERSION ": " + sheet + "\n"; }

std::string FormatText(const Report& r) {
  std::string out = TitleLine(r.sheet) + DiscLine(r);
  if (r.id) out += DatabaseLine(r);
  out += "Track\tStart\tSectors\tv1\tv2\tFrame 450\tCRC32\tCRC32 w/o nulls\tResult\n";
  for (const TrackReport& t : r.tracks) {
    out += TrackNumber(t.layout.number) + "\t" + std::to_string(t.layout.StartSector()) + "\t" +
           std::to_string(t.layout.Sectors()) + "\t";
    if (t.layout.audio) {
      out += Hex8(t.sums.v1) + "\t" + Hex8(t.sums.v2) + "\t" + Hex8(t.sums.frame450) + "\t";
    } else {
      out += "-\t-\t-\t";
    }
    out += Hex8(t.sums.crc32) + "\t" + Hex8(t.sums.crc32SkipZero) + "\t" + TrackResult(t) + "\n";
  }
  out += "Whole audio\tCRC32 " + Hex8(r.crc32) + "\tCRC32 w/o nulls " + Hex8(r.crc32SkipZero) + "\n";
  for (const std::string& note : Notes(r)) out += "Note\t" + note + "\n";
  out += "Result\t" + ResultText(r) + "\n";
  return r.ctdb ? out + CtdbText(r) : out;
}

std::string FormatJson(const Report& r) {
  Json j;
  j["sheet"] = r.sheet;
  j["id1"] = HexOrNull(r.id.has_value(), r.id ? r.id->id1 : 0);
  j["id2"] = HexOrNull(r.id.has_value(), r.id ? r.id->id2 : 0);
  j["cddb"] = HexOrNull(r.id.has_value(), r.id ? r.id->cddb : 0);
  j["database_file"] = r.id ? Json(r.id->FileName()) : Json(nullptr);
  j["lookup"] = LookupName(r.lookup.status);
  if (!r.lookup.message.empty()) j["message"] = r.lookup.message;
  j["records"] = r.lookup.records.size();
  j["leadout"] = r.leadout;
  j["toc_source"] = r.tocLog.empty() ? "sheet" : "log";
  j["toc_log"] = r.tocLog.empty() ? Json(nullptr) : Json(r.tocLog);
  j["logs_not_used"] = Json::array();
  for (const UnusedLog& log : r.logsNotUsed) j["logs_not_used"].push_back({{"file", log.name}, {"reason", log.reason}});
  j["tracks"] = Json::array();
  for (const TrackReport& t : r.tracks) j["tracks"].push_back(TrackJson(t));
  j["crc32"] = Hex8(r.crc32);
  j["crc32_skip_zero"] = Hex8(r.crc32SkipZero);
  j["result"] = ResultText(r);
  j["notes"] = Notes(r);
  if (r.ctdb) {
    j["ctdb"] = CtdbJson(*r.ctdb);
    j["verdict"] = VerdictJson(r);
  }
  j["version"] = KELVO_VERSION;
  return JsonLine(j);
}

std::string FormatTextError(const std::string& sheet, const std::string& message) {
  return TitleLine(sheet) + "Error\t" + message + "\n";
}

std::string FormatJsonError(const std::string& sheet, const std::string& message) {
  return JsonLine(Json{{"sheet", sheet}, {"error", message}, {"version", KELVO_VERSION}});
}

}  // namespace kelvo::arcue
