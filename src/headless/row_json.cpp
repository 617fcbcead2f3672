#include "headless/row_json.h"

#include <charconv>
#include <cstdint>

namespace kelvo {

namespace {

using Json = nlohmann::json;

constexpr RowEnd kEnds[] = {RowEnd::kAccurate,   RowEnd::kNotAccurate, RowEnd::kNotInDatabase,
                            RowEnd::kNotChecked, RowEnd::kError,       RowEnd::kStopped};

template <typename T>
void Read(const Json& object, const char* key, T& value) {
  auto it = object.find(key);
  if (it == object.end()) return;
  try {
    value = it->get<T>();
  } catch (const Json::exception&) {
  }
}

RowEnd EndNamed(const std::string& name) {
  for (RowEnd end : kEnds) {
    if (name == RowEndName(end)) return end;
  }
  return RowEnd::kError;
}

}  // namespace

Json RowJson(const RowResult& result) {
  const VerifierFindings& found = result.findings;
  Json tracks = Json::array();
  for (const TrackFinding& track : found.tracks) {
    tracks.push_back({{"number", track.number},
                      {"status", track.status},
                      {"confidence", track.confidence},
                      {"total", track.total},
                      {"offset", track.offset}});
  }
  return {{"sheet", result.sheet},
          {"images", result.images},
          {"result", RowEndName(result.end)},
          {"verdict", found.verdict.empty() ? found.error : found.verdict},
          {"lookup", found.lookup},
          {"tracks", tracks},
          {"reportFile", result.reportFile},
          {"reason", result.reason}};
}

RowResult RowFromJson(const Json& row) {
  RowResult result;
  if (!row.is_object()) return result;
  Read(row, "sheet", result.sheet);
  Read(row, "images", result.images);
  std::string end;
  Read(row, "result", end);
  result.end = EndNamed(end);
  Read(row, "verdict", result.findings.verdict);
  Read(row, "lookup", result.findings.lookup);
  Read(row, "reportFile", result.reportFile);
  Read(row, "reason", result.reason);
  auto tracks = row.find("tracks");
  if (tracks == row.end() || !tracks->is_array()) return result;
  for (const Json& track : *tracks) {
    if (!track.is_object()) continue;
    TrackFinding finding;
    Read(track, "number", finding.number);
    Read(track, "status", finding.status);
    Read(track, "confidence", finding.confidence);
    Read(track, "total", finding.total);
    Read(track, "offset", finding.offset);
    result.findings.tracks.push_back(finding);
  }
  return result;
}

Json SummaryJson(int done, const std::map<RowEnd, int>& ends, int exitStatus) {
  Json summary = {{"done", done}};
  for (RowEnd end : kEnds) {
    auto it = ends.find(end);
    summary[RowEndName(end)] = it == ends.end() ? 0 : it->second;
  }
  summary["exitStatus"] = exitStatus;
  return {{"summary", summary}};
}

std::string JsonLine(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::string PackedLine(const Json& value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string line;
  for (std::uint8_t byte : Json::to_cbor(value)) {
    line += kDigits[byte >> 4];
    line += kDigits[byte & 15];
  }
  return line;
}

Json UnpackLine(const std::string& line) {
  if (line.size() % 2 != 0) return Json(Json::value_t::discarded);
  std::vector<std::uint8_t> bytes;
  for (size_t i = 0; i < line.size(); i += 2) {
    unsigned value = 0;
    auto [end, error] = std::from_chars(line.data() + i, line.data() + i + 2, value, 16);
    if (error != std::errc() || end != line.data() + i + 2) return Json(Json::value_t::discarded);
    bytes.push_back(static_cast<std::uint8_t>(value));
  }
  return Json::from_cbor(bytes, true, false);
}

}  // namespace kelvo
