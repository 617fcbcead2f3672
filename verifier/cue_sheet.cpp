/*
 * Parses CUE sheet text line by line into the files and tracks that the check needs. Parser holds
 * the sheet built so far and the current line number. Parse splits the lines, and Line dispatches
 * on the first word, ignoring any command it does not know. FILE, TRACK, INDEX and PREGAP each add
 * to the last file or track, so TRACK needs an earlier FILE and INDEX or PREGAP an earlier TRACK.
 * An INDEX records the position of the last FILE. Errors throw InputError with the current line
 * number, and the whole-sheet checks run after the last line.
 */
#include "cue_sheet.h"

#include <string>

#include "input_error.h"

namespace kelvo::arcue {
namespace {

// Only space and tab are blanks; line ends are split off before a line gets here.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The first blank-separated word of text, removed from it.
std::string_view TakeWord(std::string_view& text) {
  // For example, "  INDEX 01 00:02:00" yields "INDEX" and leaves "01 00:02:00" in text.
  text = TrimBlanks(text);
  size_t end = 0;
  while (end < text.size() && !IsBlank(text[end])) ++end;
  std::string_view word = text.substr(0, end);
  text = TrimBlanks(text.substr(end));
  return word;
}

// Only ASCII a to z are folded, so commands match in any letter case; upper must already be upper
// case.
bool SameWord(std::string_view word, std::string_view upper) {
  if (word.size() != upper.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    char c = word[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != upper[i]) return false;
  }
  return true;
}

// "0x1B" for a byte.
std::string ByteText(unsigned char byte) {
  const char* digits = "0123456789ABCDEF";
  // Always two digits, so 9 gives "0x09".
  return std::string("0x") + digits[byte >> 4] + digits[byte & 0xF];
}

// A number of 1 to maxDigits decimal digits; nullopt otherwise.
std::optional<uint32_t> ParseNumber(std::string_view text, size_t maxDigits) {
  // The digit limit also bounds the value: four digits at most give 9999, so value cannot
  // overflow. A sign, blank or empty text gives nullopt.
  if (text.empty() || text.size() > maxDigits) return std::nullopt;
  uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint32_t>(c - '0');
  }
  return value;
}

class Parser {
 public:
  CueSheet Parse(std::string_view text);

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    // Every parse error ends here, prefixed with the number of the line being read.
    throw InputError("CUE sheet line " + std::to_string(line_) + ": " + what);
  }
  void Line(std::string_view line);
  void File(std::string_view rest);
  void CheckNoControlBytes(std::string_view name) const;
  void Track(std::string_view rest);
  void Index(std::string_view rest);
  void Pregap(std::string_view rest);
  uint32_t Time(std::string_view text) const;
  CueTrack& CurrentTrack(const char* command);

  CueSheet sheet_;
  size_t line_ = 0;
};

CueSheet Parser::Parse(std::string_view text) {
  // A UTF-8 byte-order mark is dropped only at the very start of the text.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  while (!text.empty()) {
    size_t end = text.find_first_of("\r\n");
    if (end == std::string_view::npos) end = text.size();
    ++line_;
    Line(text.substr(0, end));
    // CR LF counts as one line end, and a lone CR or LF counts as one too, so "a\r\nb" and "a\rb"
    // both give two lines. An empty line reaches Line and matches no command.
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    text.remove_prefix(end < text.size() ? end + 1 : end);
  }
  // Thrown without a line number, because it concerns the whole sheet.
  if (sheet_.tracks.empty()) throw InputError("the CUE sheet has no TRACK lines");
  // A data track may go without INDEX 01 (with INDEX 00 alone, or none):
  // its data is not in the audio files anyway.
  for (const CueTrack& track : sheet_.tracks) {
    // Checked only after the last line, because INDEX 01 may come on any line of its track.
    if (!track.index1 && track.Audio()) {
      throw InputError("track " + std::to_string(track.number) + " of the CUE sheet has no INDEX 01");
    }
  }
  return std::move(sheet_);
}

void Parser::Line(std::string_view line) {
  std::string_view rest = line;
  // An empty or blank line yields an empty command and falls through every branch.
  std::string_view command = TakeWord(rest);
  if (SameWord(command, "FILE")) {
    File(rest);
  } else if (SameWord(command, "TRACK")) {
    Track(rest);
  } else if (SameWord(command, "INDEX")) {
    Index(rest);
  } else if (SameWord(command, "PREGAP")) {
    Pregap(rest);
  }
  // REM, TITLE, PERFORMER, FLAGS, ISRC, ... carry nothing the check needs.
}

void Parser::File(std::string_view rest) {
  std::string_view name;
  std::string_view type;
  // FILE "a "b".wav" WAVE gives the name a "b".wav, because the name runs to the last quote.
  if (!rest.empty() && rest.front() == '"') {
    // The name runs to the last quote, so names may hold quotes themselves.
    size_t close = rest.rfind('"');
    // With a single opening quote, rfind finds only that quote, at position 0.
    if (close == 0) Fail("the FILE name has no closing quote");
    name = rest.substr(1, close - 1);
    type = TrimBlanks(rest.substr(close + 1));
  } else {
    // An unquoted name may hold blanks, because the type is taken as the last word: FILE my
    // song.wav WAVE gives the name "my song.wav".
    size_t lastBlank = rest.find_last_of(" \t");
    if (lastBlank == std::string_view::npos) Fail("FILE needs a file name and a type");
    name = TrimBlanks(rest.substr(0, lastBlank));
    type = rest.substr(lastBlank + 1);
  }
  if (name.empty()) Fail("the FILE name is empty");
  CheckNoControlBytes(name);
  if (!SameWord(type, "WAVE")) {
    // At most 16 characters of the type are quoted back in the message.
    Fail("FILE type \"" + std::string(type.substr(0, 16)) + "\" is not supported; only WAVE files can be checked");
  }
  sheet_.files.emplace_back(name);
}

// A control byte (NUL, tab, escape, DEL, ...) in a file name is a damaged
// or forged sheet: such a name would be cut short or mean another file.
void Parser::CheckNoControlBytes(std::string_view name) const {
  for (char c : name) {
    auto byte = static_cast<unsigned char>(c);
    if (byte == 0) Fail("the FILE name contains a NUL byte");
    // Bytes from 0x80 up pass, so names in UTF-8 are kept.
    if (byte < 0x20 || byte == 0x7F) Fail("the FILE name contains the control byte " + ByteText(byte));
  }
}

void Parser::Track(std::string_view rest) {
  if (sheet_.files.empty()) Fail("TRACK before any FILE line");
  // At most two digits, so 1 to 99; 0 is refused below.
  std::optional<uint32_t> number = ParseNumber(TakeWord(rest), 2);
  std::string_view mode = TakeWord(rest);
  if (!number || *number < 1 || mode.empty()) Fail("TRACK needs a number from 1 to 99 and a mode");
  int n = static_cast<int>(*number);
  // Track numbers must rise but may skip: 1, 2, 5 is accepted, while a 3 after a 3 is not.
  if (!sheet_.tracks.empty() && n <= sheet_.tracks.back().number) {
    Fail("track " + std::to_string(n) + " follows track " + std::to_string(sheet_.tracks.back().number));
  }
  CueTrack track;
  track.number = n;
  // The mode is kept as written, cut to 32 characters; Audio() is what reads it.
  track.mode = std::string(mode.substr(0, 32));
  sheet_.tracks.push_back(std::move(track));
}

void Parser::Index(std::string_view rest) {
  CueTrack& track = CurrentTrack("INDEX");
  std::optional<uint32_t> number = ParseNumber(TakeWord(rest), 2);
  if (!number) Fail("INDEX needs a number from 00 to 99 and a time");
  // The time is parsed and checked even for INDEX 02 and later, which are then dropped.
  uint32_t frames = Time(TakeWord(rest));
  if (*number > 1) return;  // INDEX 02 and later mark nothing the check needs
  std::optional<CueIndex>& slot = *number == 0 ? track.index0 : track.index1;
  if (slot) Fail("a second INDEX " + std::string(*number == 0 ? "00" : "01") + " in one track");
  if (*number == 0 && track.index1) Fail("INDEX 00 after INDEX 01");
  // file is the position of the last FILE line, so an index belongs to whichever file came before
  // it.
  slot = CueIndex{sheet_.files.size() - 1, frames};
}

void Parser::Pregap(std::string_view rest) {
  CueTrack& track = CurrentTrack("PREGAP");
  if (track.pregapFrames != 0) Fail("a second PREGAP in one track");
  track.pregapFrames = Time(TakeWord(rest));
}

// mm:ss:ff, in frames.
uint32_t Parser::Time(std::string_view text) const {
  size_t first = text.find(':');
  // second stays npos when there is no first colon, so one check covers both cases.
  size_t second = first == std::string_view::npos ? first : text.find(':', first + 1);
  if (second == std::string_view::npos) Fail("a time must be written mm:ss:ff");
  std::optional<uint32_t> mm = ParseNumber(text.substr(0, first), 4);
  std::optional<uint32_t> ss = ParseNumber(text.substr(first + 1, second - first - 1), 2);
  std::optional<uint32_t> ff = ParseNumber(text.substr(second + 1), 2);
  if (!mm || !ss || !ff || *ss >= 60 || *ff >= kFramesPerSecond) {
    Fail("a time must be written mm:ss:ff with ss below 60 and ff below 75");
  }
  // For example, 03:25:40 gives (3*60+25)*75+40 = 15415 frames; four-digit minutes keep the result
  // well within uint32_t.
  return (*mm * 60 + *ss) * kFramesPerSecond + *ff;
}

CueTrack& Parser::CurrentTrack(const char* command) {
  if (sheet_.tracks.empty()) Fail(std::string(command) + " before any TRACK line");
  return sheet_.tracks.back();
}

}  // namespace

// Any mode other than AUDIO, in any letter case, makes a data track.
bool CueTrack::Audio() const { return SameWord(mode, "AUDIO"); }

CueSheet ParseCueSheet(std::string_view text) { return Parser().Parse(text); }

}  // namespace kelvo::arcue
