#include "batch/verdict.h"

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

TrackVerdict TrackOf(const Json& track) {
  TrackVerdict verdict;
  verdict.number = ValueOr(track, "number", 0);
  verdict.status = TrackStatusNamed(ValueOr<std::string>(track, "status", ""));
  verdict.confidence = ValueOr<uint32_t>(track, "confidence", 0);
  verdict.total = ValueOr<uint32_t>(track, "total", 0);
  verdict.offset = ValueOr<int32_t>(track, "offset", 0);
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
  }
  return "error";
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
  auto tracks = json.find("tracks");
  if (tracks != json.end() && tracks->is_array()) {
    for (const Json& track : *tracks) {
      if (track.is_object()) verdict.tracks.push_back(TrackOf(track));
    }
  }
  return verdict;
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
