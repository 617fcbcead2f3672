// Just enough JSON output for the report: objects, arrays, strings, numbers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kelvo::arcue {

// s as a JSON string literal; bytes that are not UTF-8 become U+FFFD.
std::string JsonString(std::string_view s);

class JsonWriter {
 public:
  JsonWriter& Open(char bracket);  // '{' or '['
  JsonWriter& Close(char bracket);
  JsonWriter& Key(std::string_view key);
  JsonWriter& String(std::string_view value);
  JsonWriter& Number(uint64_t value);
  JsonWriter& Integer(int64_t value);  // may be negative
  JsonWriter& Null();
  std::string Take() { return std::move(out_); }

 private:
  void BeforeValue();
  std::string out_;
  bool needComma_ = false;
};

}  // namespace kelvo::arcue
