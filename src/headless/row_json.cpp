#include "headless/row_json.h"

namespace kelvo {

namespace {

using Json = nlohmann::json;

}  // namespace

Json RowJson(const RowResult& result) {
  const Verdict& verdict = result.verdict;
  Json tracks = Json::array();
  for (const TrackVerdict& track : verdict.tracks) {
    tracks.push_back({{"number", track.number},
                      {"status", TrackStatusName(track.status)},
                      {"confidence", track.confidence},
                      {"total", track.total},
                      {"offset", track.offset}});
  }
  Json row = {{"sheet", result.sheet},
              {"images", result.images},
              {"result", RowEndName(result.end)},
              {"verdict", verdict.text.empty() ? verdict.error : verdict.text},
              {"lookup", LookupName(verdict.lookup)},
              {"tracks", tracks},
              {"reportFile", result.reportFile},
              {"reason", result.reason}};
  if (verdict.CtdbAsked()) {
    row["ctdb"] = {{"status", CtdbStatusName(verdict.ctdb.status)},
                   {"confidence", verdict.ctdb.confidence},
                   {"offset", verdict.ctdb.offset}};
  }
  return row;
}

Json SummaryJson(int done, const BatchCounts& counts, int exitStatus, int skipped) {
  Json summary = {{"done", done}};
  for (size_t end = 0; end < kRowEndCount; ++end) {
    // A changed album is news: its key comes only with one.
    if (static_cast<RowEnd>(end) == RowEnd::kChanged && counts.ends[end] == 0) continue;
    summary[RowEndName(static_cast<RowEnd>(end))] = counts.ends[end];
  }
  if (skipped > 0) summary["skipped"] = skipped;
  summary["accurate by CTDB alone"] = counts.byCtdbAlone;
  summary["exitStatus"] = exitStatus;
  return {{"summary", summary}};
}

std::string JsonLine(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace kelvo
