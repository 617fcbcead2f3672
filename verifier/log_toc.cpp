#include "log_toc.h"

#include <algorithm>
#include <cstdio>

namespace kelvo::arcue {
namespace {

std::string TrackName(int number) {
  char text[16];
  std::snprintf(text, sizeof text, "track %02d", number);
  return text;
}

// The table's row of each of the layout's tracks; empty, with the reason,
// when one is missing.
std::vector<size_t> RowsOf(const DiscLayout& layout, const LogTable& table, std::string& whyNot) {
  std::vector<size_t> rows;
  for (const LayoutTrack& track : layout.tracks) {
    auto row = std::find_if(table.begin(), table.end(), [&](const LogTrack& t) { return t.number == track.number; });
    if (row == table.end()) {
      whyNot = "the log has no " + TrackName(track.number);
      return {};
    }
    rows.push_back(static_cast<size_t>(row - table.begin()));
  }
  return rows;
}

// The audio tracks lie in the table as in the layout, moved by one shift.
bool AudioAgrees(const DiscLayout& layout, const LogTable& table, const std::vector<size_t>& rows,
                 std::string& whyNot) {
  std::optional<int64_t> shift;
  for (size_t i = 0; i < layout.tracks.size(); ++i) {
    const LayoutTrack& track = layout.tracks[i];
    if (!track.audio) continue;
    const LogTrack& row = table[rows[i]];
    if (!shift) shift = int64_t{row.start} - track.StartSector();
    if (int64_t{row.start} != track.StartSector() + *shift) {
      whyNot = TrackName(track.number) + " starts at sector " + std::to_string(row.start) + " in the log, " +
               std::to_string(track.StartSector() + *shift) + " by the sheet";
      return false;
    }
    if (row.end - row.start + 1 != track.Sectors()) {
      whyNot = TrackName(track.number) + " has " + std::to_string(row.end - row.start + 1) + " sectors in the log, " +
               std::to_string(track.Sectors()) + " in the sheet";
      return false;
    }
  }
  return true;
}

}  // namespace

DiscToc TocOfLayout(const DiscLayout& layout) {
  DiscToc toc;
  for (const LayoutTrack& track : layout.tracks) {
    toc.tracks.push_back(TocTrack{track.number, track.audio, track.StartSector()});
  }
  toc.leadout = layout.LeadoutSector();
  return toc;
}

std::optional<DiscToc> TocFromLog(const DiscLayout& layout, const LogTable& table, std::string* whyNot) {
  std::string why;
  auto refuse = [&](std::string reason) {
    if (whyNot) *whyNot = std::move(reason);
    return std::nullopt;
  };
  std::vector<size_t> rows = RowsOf(layout, table, why);
  if (rows.empty() || !AudioAgrees(layout, table, rows, why)) return refuse(why);
  std::vector<bool> audio(table.size(), false);
  std::vector<bool> listed(table.size(), false);
  for (size_t i = 0; i < rows.size(); ++i) {
    listed[rows[i]] = true;
    audio[rows[i]] = layout.tracks[i].audio;
  }
  size_t first = static_cast<size_t>(std::find(audio.begin(), audio.end(), true) - audio.begin());
  if (first == table.size()) return refuse("the sheet has no audio track");
  size_t last = static_cast<size_t>(audio.rend() - std::find(audio.rbegin(), audio.rend(), true)) - 1;
  DiscToc toc;
  for (size_t r = 0; r < table.size(); ++r) {
    std::string name = TrackName(table[r].number);
    if (r > first && r < last && !audio[r]) {
      return refuse(listed[r] ? name + " is a data track between audio tracks"
                              : "the log's " + name + ", which the sheet leaves out, lies between its audio tracks");
    }
    // An audio track the sheet leaves out, as far as the table tells.
    if (!listed[r] && r < first) {
      return refuse("the log's " + name + ", which the sheet leaves out, lies before its audio tracks");
    }
    if (!listed[r] && r == last + 1 && table[r].start - table[last].end - 1 < kSessionGap) {
      return refuse("the log's " + name + ", which the sheet leaves out, follows its audio tracks in the same session");
    }
    toc.tracks.push_back(TocTrack{table[r].number, audio[r], table[r].start});
  }
  toc.leadout = table.back().end + 1;
  return toc;
}

}  // namespace kelvo::arcue
