// The README's recipe for many machines: GNU parallel runs kelvo-batch
// --json once per album folder (here on two job slots of this machine, "-S
// 2/:", no ssh) and the JSON Lines merge with cat into what one run over
// the whole library gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "headless/kelvo_batch_fixture.h"
#include "platform/text_lines.h"

namespace kelvo {
namespace {

using Json = nlohmann::json;

// The rows sorted by sheet, and the summaries' counts added up.
std::pair<std::vector<Json>, Json> RowsAndTotals(const std::string& out) {
  std::vector<Json> rows;
  Json totals = Json::object();
  for (const auto& line : SplitLines(out)) {
    Json value = Json::parse(line);
    if (!value.contains("summary")) {
      rows.push_back(value);
      continue;
    }
    for (const auto& [key, count] : value["summary"].items()) {
      if (key != "exitStatus") totals[key] = totals.value(key, 0) + count.get<int>();
    }
  }
  std::sort(rows.begin(), rows.end(), [](const Json& a, const Json& b) { return a["sheet"] < b["sheet"]; });
  return {rows, totals};
}

class KelvoBatchParallel : public test::KelvoBatchTest {};

TEST_F(KelvoBatchParallel, ShardsByFolderMergeIntoOneRun) {
  WavAlbum("A", 500, 1, true);
  WavAlbum("Unknown", 520, 2, false);
  music_.Write("A/Sub/broken.cue", "REM no FILE line\r\n");  // a folder inside another album's
  WavAlbum("It's an album", 540, 3, true);
  // Two sheets in one folder.
  music_.Write("It's an album/second.cue",
               "FILE \"It's an album.wav\" WAVE\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n");

  test::BatchRun whole = Run({"--json", music_.Path()});
  EXPECT_EQ(whole.status, 1) << whole.err;

  // The recipe, with the program's path for "kelvo-batch".
  launcher_ = {"/bin/sh", "-c",
               "find \"$2\" -iname '*.cue' -printf '%h\\0' | sort -zu |"
               " parallel -0 --will-cite -S 2/: \"$1\" --json {}/'*.[cC][uU][eE]'",
               "sh"};
  test::BatchRun sharded = Run({music_.Path()});
  EXPECT_EQ(sharded.status, 3) << sharded.err;  // GNU parallel: the number of runs that did not exit 0

  auto [rows, totals] = RowsAndTotals(whole.out);
  auto [mergedRows, mergedTotals] = RowsAndTotals(sharded.out);
  EXPECT_EQ(rows.size(), 5u) << whole.out;
  EXPECT_EQ(mergedRows, rows) << sharded.out << sharded.err;
  EXPECT_EQ(mergedTotals, totals);
}

}  // namespace
}  // namespace kelvo
