// The process log: one file that records what each stage of a batch did.
// Every line is one open-append-close, so the file is complete after each
// line; problems with the file drop the line without a word. The file is
// the log's own: made new by the first line, and never written through a
// link or into a file that something else put in its place.
#pragma once

#include <string>
#include <string_view>

namespace kelvo {

// The process log's file name, in the log folder.
inline constexpr const char* kProcessLogName = "KelvoTestGUILog.txt";

// Closings of the stamp: most messages follow "]", a few "] ".
inline constexpr std::string_view kStampClose = "]";
inline constexpr std::string_view kStampCloseBlank = "] ";

// "[" + local short date + " " + long time + closing + message.
std::string StampedLine(std::string_view closing, std::string_view message);

// Somewhere the lines of the process log go.
class LogLines {
 public:
  virtual ~LogLines() = default;
  virtual void AddLine(std::string_view text) const = 0;
  void AddStamped(std::string_view closing, std::string_view message) const { AddLine(StampedLine(closing, message)); }
};

class TLogFile : public LogLines {
 public:
  // Deletes a plain file left at the path (a link or any other kind of
  // entry stays, and the log then writes nothing); creates nothing yet.
  explicit TLogFile(std::string fileName);

  // Appends the text and CR LF; never fails loudly.
  void AddLine(std::string_view text) const override;
  const std::string& FileName() const { return fileName_; }

 private:
  std::string fileName_;
  mutable bool created_ = false;
};

}  // namespace kelvo
