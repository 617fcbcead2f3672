// The process log: one file that records what each stage of a batch did.
// Every line is one open-append-close, so the file is complete after each
// line; problems with the file drop the line without a word. The file is
// the log's own: made new by the first line, and never written through a
// link or into a file that something else put in its place.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace kelvo {

// Closings of the stamp: most messages follow "]", a few "] ".
inline constexpr std::string_view kStampClose = "]";
inline constexpr std::string_view kStampCloseBlank = "] ";

// "[" + local short date + " " + long time + closing + message.
std::string StampedLine(std::string_view closing, std::string_view message);

class TLogFile {
 public:
  // Deletes a plain file left at the path (a link or any other kind of
  // entry stays, and the log then writes nothing); creates nothing yet.
  explicit TLogFile(std::string fileName);

  // Appends the text and CR LF; never fails loudly. The listener hears
  // every line, also one the file did not take.
  void AddLine(std::string_view text) const;
  void SetListener(std::function<void(std::string_view line)> listener) { listener_ = std::move(listener); }
  void AddStamped(std::string_view closing, std::string_view message) const { AddLine(StampedLine(closing, message)); }
  const std::string& FileName() const { return fileName_; }

 private:
  std::string fileName_;
  mutable bool created_ = false;
  std::function<void(std::string_view)> listener_;
};

}  // namespace kelvo
