#include "log_toc.h"

#include <algorithm>

namespace kelvo::arcue {
namespace {

// The table's row of each of the layout's tracks; empty when one is missing.
std::vector<size_t> RowsOf(const DiscLayout& layout, const LogTable& table) {
  std::vector<size_t> rows;
  for (const LayoutTrack& track : layout.tracks) {
    auto row = std::find_if(table.begin(), table.end(), [&](const LogTrack& t) { return t.number == track.number; });
    if (row == table.end()) return {};
    rows.push_back(static_cast<size_t>(row - table.begin()));
  }
  return rows;
}

// The audio tracks lie in the table as in the layout, moved by one shift.
bool AudioAgrees(const DiscLayout& layout, const LogTable& table, const std::vector<size_t>& rows) {
  std::optional<int64_t> shift;
  for (size_t i = 0; i < layout.tracks.size(); ++i) {
    const LayoutTrack& track = layout.tracks[i];
    if (!track.audio) continue;
    const LogTrack& row = table[rows[i]];
    if (!shift) shift = int64_t{row.start} - track.StartSector();
    if (int64_t{row.start} != track.StartSector() + *shift || row.end - row.start + 1 != track.Sectors()) return false;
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

std::optional<DiscToc> TocFromLog(const DiscLayout& layout, const LogTable& table) {
  std::vector<size_t> rows = RowsOf(layout, table);
  if (rows.empty() || !AudioAgrees(layout, table, rows)) return std::nullopt;
  std::vector<bool> audio(table.size(), false);
  std::vector<bool> listed(table.size(), false);
  for (size_t i = 0; i < rows.size(); ++i) {
    listed[rows[i]] = true;
    audio[rows[i]] = layout.tracks[i].audio;
  }
  size_t first = static_cast<size_t>(std::find(audio.begin(), audio.end(), true) - audio.begin());
  if (first == table.size()) return std::nullopt;  // no audio track to fit
  size_t last = static_cast<size_t>(audio.rend() - std::find(audio.rbegin(), audio.rend(), true)) - 1;
  DiscToc toc;
  for (size_t r = 0; r < table.size(); ++r) {
    if (r > first && r < last && !audio[r]) return std::nullopt;  // a data track between audio tracks
    if (!listed[r] && (r < first || (r == last + 1 && table[r].start - table[last].end - 1 < kSessionGap))) {
      return std::nullopt;  // an audio track the sheet leaves out, as far as the table tells
    }
    toc.tracks.push_back(TocTrack{table[r].number, audio[r], table[r].start});
  }
  toc.leadout = table.back().end + 1;
  return toc;
}

}  // namespace kelvo::arcue
