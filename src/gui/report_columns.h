// The report as the memo shows it: the fields of its " ->> "-separated lines
// set in padded columns, so that a fixed-pitch font lines them up. The
// report files keep their own format; this is for display only.
#pragma once

#include <QString>

namespace kelvo {

// Consecutive lines with separators form one table; every field but a
// line's last is padded to the widest field of its column in that table.
QString AlignReportColumns(const QString& text);

}  // namespace kelvo
