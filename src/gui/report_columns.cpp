#include "gui/report_columns.h"

#include <QStringList>
#include <algorithm>
#include <vector>

namespace kelvo {

namespace {

const QString kSeparator = QStringLiteral(" ->> ");
const QString kGap = QStringLiteral("  ");

// Lines [first, last) as padded columns.
void AlignTable(QStringList& lines, qsizetype first, qsizetype last) {
  std::vector<QStringList> rows;
  std::vector<qsizetype> widths;
  for (qsizetype i = first; i < last; ++i) {
    rows.push_back(lines[i].split(kSeparator));
    const QStringList& fields = rows.back();
    if (widths.size() < static_cast<size_t>(fields.size())) widths.resize(fields.size(), 0);
    for (qsizetype col = 0; col + 1 < fields.size(); ++col) widths[col] = std::max(widths[col], fields[col].size());
  }
  for (qsizetype i = first; i < last; ++i) {
    const QStringList& fields = rows[i - first];
    QString line;
    for (qsizetype col = 0; col + 1 < fields.size(); ++col) line += fields[col].leftJustified(widths[col]) + kGap;
    lines[i] = line + fields.back();
  }
}

}  // namespace

QString AlignReportColumns(const QString& text) {
  QStringList lines = text.split(QLatin1Char('\n'));
  qsizetype first = 0;
  while (first < lines.size()) {
    if (!lines[first].contains(kSeparator)) {
      ++first;
      continue;
    }
    qsizetype last = first;
    while (last < lines.size() && lines[last].contains(kSeparator)) ++last;
    AlignTable(lines, first, last);
    first = last;
  }
  return lines.join(QLatin1Char('\n'));
}

}  // namespace kelvo
