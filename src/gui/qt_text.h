// Conversions between the program's UTF-8 strings and Qt's strings.
#pragma once

#include <QString>
#include <string>

namespace kelvo {

inline QString ToQt(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string FromQt(const QString& text) { return text.toUtf8().toStdString(); }
// Texts the program keeps with CR LF line ends, shown with plain line breaks.
inline QString ToQtLines(const std::string& text) { return ToQt(text).replace("\r\n", "\n").replace('\r', '\n'); }

}  // namespace kelvo
