// The job grid's columns, row states and colours.
#pragma once

#include "batch/stage_cells.h"

namespace kelvo {

enum GridColumn : int {
  kColCheck = 0,   // "[*]": the row's check box
  kColCue = 1,     // "CUE-file": the sheet's full path
  kColImage = 2,   // "Image name": outcome of the image check
  kColUnpack = 3,  // "Unpacking": state of the unpacking step
  kColTest = 4,    // "Kelvo-test": state of the verification step
  kColLog = 5,     // "Kelvo-log": the row's report, never visible
  kColResult = 6,  // "Result": the verdict of the row's last run; shown after "Kelvo-test"
};
inline constexpr int kGridColumnCount = 7;
inline constexpr const char* kGridHeaders[kGridColumnCount] = {"[*]",        "CUE-file",  "Image name", "Unpacking",
                                                               "Kelvo-test", "Kelvo-log", "Result"};

inline constexpr int kFixedColWidth = 25;
inline constexpr int kImageColWidth = 90;
inline constexpr int kUnpackColWidth = 130;
inline constexpr int kTestColWidth = 90;
// "Result" is kResultColWidth wide, or wider to show its longest text, up to
// kMaxResultColWidth, as far as "CUE-file" keeps kMinCueColWidth. Where the
// grid is narrower "Result" gives way first, down to kResultIconColWidth
// (its icon, the verdict in the tooltip); "CUE-file" takes the rest.
inline constexpr int kResultColWidth = 170;
inline constexpr int kMaxResultColWidth = 360;
inline constexpr int kMinCueColWidth = 200;
inline constexpr int kResultIconColWidth = 26;
inline constexpr int kGridRowHeight = 18;

// A cell's background: the window colour, aqua for success, yellow for
// failure or stop.
enum class CellColor { kWindow, kAqua, kYellow };
inline constexpr unsigned kAquaRgb = 0x00FFFF;
inline constexpr unsigned kYellowRgb = 0xFFFF00;

}  // namespace kelvo
