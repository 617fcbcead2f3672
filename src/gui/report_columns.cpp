#include "gui/report_columns.h"

#include <QStringList>
#include <algorithm>
#include <vector>

namespace kelvo {

namespace {

const QString kSeparator = QStringLiteral(" ->> ");
const QString kGap = QStringLiteral("  ");

// Lines [first, last) as padded columns. The rows with the most fields (the
// track table) set the widths; the other rows (a disc's ids, a sum) line up
// their first field only, so a long value of theirs does not stretch the table.
void AlignTable(QStringList& lines, qsizetype first, qsizetype last) {
  std::vector<QStringList> rows;
  qsizetype tableFields = 0;
  for (qsizetype i = first; i < last; ++i) {
    rows.push_back(lines[i].split(kSeparator));
    tableFields = std::max(tableFields, rows.back().size());
  }
  std::vector<qsizetype> widths(static_cast<size_t>(tableFields), 0);
  for (const QStringList& fields : rows) {
    const qsizetype counted =
        fields.size() == tableFields ? fields.size() - 1 : std::min<qsizetype>(1, fields.size() - 1);
    for (qsizetype col = 0; col < counted; ++col) widths[col] = std::max(widths[col], fields[col].size());
  }
  for (qsizetype i = first; i < last; ++i) {
    const QStringList& fields = rows[i - first];
    const qsizetype padded =
        fields.size() == tableFields ? fields.size() - 1 : std::min<qsizetype>(1, fields.size() - 1);
    QString line;
    for (qsizetype col = 0; col < fields.size(); ++col) {
      line += col < padded ? fields[col].leftJustified(widths[col]) : fields[col];
      if (col + 1 < fields.size()) line += kGap;
    }
    lines[i] = line;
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
