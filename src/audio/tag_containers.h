// Tag containers that the decoders fill while opening an image: each holds a
// fixed list of fields, written and read by name (letter case of the name
// does not matter). Numeric fields are kept as their decimal text.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvo {

class TagContainer {
 public:
  virtual ~TagContainer() = default;

  // Empties every field.
  void Clear();
  // True when every field is empty.
  bool Empty() const;
  // False (and nothing stored) when the container has no such field.
  bool SetField(std::string_view name, std::string text);
  bool SetNumber(std::string_view name, long long value) { return SetField(name, std::to_string(value)); }
  // "" for an empty or unknown field.
  std::string Field(std::string_view name) const;
  // The field's leading decimal number; 0 when it has none.
  long long Number(std::string_view name) const;
  // The field names in their fixed order.
  std::vector<std::string> FieldNames() const;

 protected:
  explicit TagContainer(std::initializer_list<const char*> names);

 private:
  // The field's index; the field count when there is no such field.
  size_t Find(std::string_view name) const;

  std::vector<std::pair<std::string, std::string>> fields_;
};

// Title, Artist, Album, Year (number), Comment, Track (number), Genre,
// GenreId (number).
class TId3v1Tags : public TagContainer {
 public:
  TId3v1Tags();
};

class TId3v2Tags : public TagContainer {
 public:
  TId3v2Tags();
};

class TAPEv2Tags : public TagContainer {
 public:
  TAPEv2Tags();
};

class TVorbisTags : public TagContainer {
 public:
  TVorbisTags();
};

}  // namespace kelvo
