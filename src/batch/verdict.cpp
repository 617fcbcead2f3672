#include "batch/verdict.h"

#include <charconv>
#include <nlohmann/json.hpp>

namespace kelvo {

namespace {

using Json = nlohmann::json;

template <typename T>
T ValueOr(const Json& object, const char* key, T fallback) {
  auto it = object.find(key);
  if (it == object.end()) return fallback;
  try {
    return it->get<T>();
  } catch (const Json::exception&) {
    return fallback;
  }
}

struct LookupNameEntry {
  Lookup lookup;
  const char* name;
};
constexpr LookupNameEntry kLookupNames[] = {{Lookup::kFound, "found"},
                                            {Lookup::kNotFound, "not-found"},
                                            {Lookup::kOffline, "offline"},
                                            {Lookup::kFailed, "failed"}};

struct TrackNameEntry {
  TrackStatus status;
  const char* name;
};
constexpr TrackNameEntry kTrackNames[] = {
    {TrackStatus::kAccurate, "accurate"}, {TrackStatus::kNotAccurate, "not-accurate"},
    {TrackStatus::kNoEntry, "no-entry"},  {TrackStatus::kSilent, "silent"},
    {TrackStatus::kData, "data"},         {TrackStatus::kUnknown, "unknown"}};

// Eight hexadecimal digits; 0 for anything else.
uint32_t Hex32(const Json& object, const char* key) {
  std::string text = ValueOr<std::string>(object, key, "");
  uint32_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  return error == std::errc() && end == text.data() + text.size() && text.size() == 8 ? value : 0;
}

TrackVerdict TrackOf(const Json& track) {
  TrackVerdict verdict;
  verdict.number = ValueOr(track, "number", 0);
  verdict.status = ValueOr<std::string>(track, "type", "audio") == "data"
                       ? TrackStatus::kData
                       : TrackStatusNamed(ValueOr<std::string>(track, "status", ""));
  verdict.confidence = ValueOr<uint32_t>(track, "confidence", 0);
  verdict.total = ValueOr<uint32_t>(track, "total", 0);
  verdict.offset = ValueOr<int32_t>(track, "offset", 0);
  verdict.crc32 = Hex32(track, "crc32");
  return verdict;
}

constexpr struct {
  CtdbStatus status;
  const char* name;
} kCtdbNames[] = {{CtdbStatus::kAccurate, "accurate"},
                  {CtdbStatus::kNotAccurate, "not accurate"},
                  {CtdbStatus::kNotInDatabase, "not in database"},
                  {CtdbStatus::kError, "error"}};

CtdbVerdict CtdbOf(const Json& ctdb) {
  CtdbVerdict verdict;
  verdict.status = CtdbStatus::kError;
  std::string status = ValueOr<std::string>(ctdb, "status", "");
  for (const auto& entry : kCtdbNames) {
    if (status == entry.name) verdict.status = entry.status;
  }
  verdict.confidence = ValueOr<uint32_t>(ctdb, "confidence", 0);
  verdict.total = ValueOr<uint32_t>(ctdb, "total", 0);
  verdict.offset = ValueOr<int32_t>(ctdb, "offset", 0);
  auto tracks = ctdb.find("tracks");
  if (tracks == ctdb.end() || !tracks->is_array()) return verdict;
  for (const Json& track : *tracks) {
    if (!track.is_object()) continue;
    verdict.tracks.push_back({ValueOr(track, "number", 0), ValueOr<std::string>(track, "status", "") == "accurate",
                              ValueOr<uint32_t>(track, "confidence", 0), ValueOr<int32_t>(track, "offset", 0)});
  }
  return verdict;
}

}  // namespace

const char* RowEndName(RowEnd end) {
  switch (end) {
    case RowEnd::kAccurate:
      return "accurate";
    case RowEnd::kNotAccurate:
      return "not accurate";
    case RowEnd::kNotInDatabase:
      return "not in database";
    case RowEnd::kNotChecked:
      return "not checked";
    case RowEnd::kError:
      return "error";
    case RowEnd::kStopped:
      return "stopped";
    case RowEnd::kChanged:
      return "changed";
  }
  return "error";
}

RowEnd RowEndNamed(std::string_view name) {
  for (size_t end = 0; end < kRowEndCount; ++end) {
    if (name == RowEndName(static_cast<RowEnd>(end))) return static_cast<RowEnd>(end);
  }
  return RowEnd::kError;
}

bool TrackVerdict::Judged() const {
  return status == TrackStatus::kAccurate || status == TrackStatus::kNotAccurate || status == TrackStatus::kNoEntry;
}

const char* LookupName(Lookup lookup) {
  for (const auto& entry : kLookupNames) {
    if (entry.lookup == lookup) return entry.name;
  }
  return "";
}

Lookup LookupNamed(std::string_view name) {
  for (const auto& entry : kLookupNames) {
    if (name == entry.name) return entry.lookup;
  }
  return Lookup::kUnknown;
}

const char* TrackStatusName(TrackStatus status) {
  for (const auto& entry : kTrackNames) {
    if (entry.status == status) return entry.name;
  }
  return "unknown";
}

TrackStatus TrackStatusNamed(std::string_view name) {
  for (const auto& entry : kTrackNames) {
    if (name == entry.name) return entry.status;
  }
  return TrackStatus::kUnknown;
}

Verdict ReadVerdict(std::string_view text) {
  Verdict verdict;
  Json json = Json::parse(text, nullptr, false);
  if (!json.is_object()) return verdict;
  verdict.lookup = LookupNamed(ValueOr<std::string>(json, "lookup", ""));
  verdict.text = ValueOr<std::string>(json, "result", "");
  verdict.error = ValueOr<std::string>(json, "error", "");
  verdict.crc32 = Hex32(json, "crc32");
  verdict.verifierVersion = ValueOr<std::string>(json, "version", "");
  auto tracks = json.find("tracks");
  if (tracks != json.end() && tracks->is_array()) {
    for (const Json& track : *tracks) {
      if (track.is_object()) verdict.tracks.push_back(TrackOf(track));
    }
  }
  auto ctdb = json.find("ctdb");
  if (ctdb != json.end() && ctdb->is_object()) verdict.ctdb = CtdbOf(*ctdb);
  auto combined = json.find("verdict");
  if (combined != json.end() && combined->is_object()) {
    verdict.text = ValueOr<std::string>(*combined, "result", verdict.text);
    verdict.judgedTracks = ValueOr(*combined, "tracks", 0);
    verdict.accurateTracks = ValueOr(*combined, "accurate", 0);
    verdict.byAccurateRip = ValueOr(*combined, "by_accuraterip", 0);
    verdict.byCtdb = ValueOr(*combined, "by_ctdb", 0);
  }
  return verdict;
}

const char* CtdbStatusName(CtdbStatus status) {
  for (const auto& entry : kCtdbNames) {
    if (entry.status == status) return entry.name;
  }
  return "";
}

RowEnd EndOfVerifier(int exitCode, const Verdict& verdict) {
  switch (exitCode) {
    case 0:
      return RowEnd::kAccurate;
    case 1:
      return RowEnd::kNotAccurate;
    case 2:
      return verdict.lookup == Lookup::kUnknown || verdict.lookup == Lookup::kNotFound ? RowEnd::kNotInDatabase
                                                                                       : RowEnd::kNotChecked;
    default:
      return RowEnd::kError;
  }
}

}  // namespace kelvo
