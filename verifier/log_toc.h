// The disc's table of contents: from the sheet's own layout for an audio
// CD, or from a rip log's table when the disc has a data track.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "disc_id.h"
#include "disc_layout.h"
#include "rip_log.h"

namespace kelvo::arcue {

// Sectors between the end of a disc's first session and the first track of
// the second: lead-out 6750, lead-in 4500, pregap 150.
inline constexpr uint32_t kSessionGap = 11400;

// The layout's tracks as they lie in the audio, and its end as the lead-out.
DiscToc TocOfLayout(const DiscLayout& layout);

// The table as the disc's table of contents, when it is one of this rip:
// every track of the sheet is in the table; the sheet's audio tracks agree
// with the table's to the sector (the same lengths, the same distances; the
// audio may lie shifted, when the data track before it is not in the
// files); the other tracks of the table lie before or after the audio
// tracks, never between, and are data tracks. A track the sheet does not
// list counts as one only when it follows the audio in a second session
// (at least kSessionGap sectors after it). nullopt when the table does not
// fit the layout; whyNot then gets the first track that disagrees, in
// words.
std::optional<DiscToc> TocFromLog(const DiscLayout& layout, const LogTable& table, std::string* whyNot = nullptr);

}  // namespace kelvo::arcue
