#include "audio/tag_containers.h"

#include <charconv>

#include "platform/paths.h"

namespace kelvo {

TagContainer::TagContainer(std::initializer_list<const char*> names) {
  for (const char* name : names) fields_.emplace_back(name, std::string());
}

void TagContainer::Clear() {
  for (auto& field : fields_) field.second.clear();
}

bool TagContainer::Empty() const {
  for (const auto& field : fields_) {
    if (!field.second.empty()) return false;
  }
  return true;
}

size_t TagContainer::Find(std::string_view name) const {
  std::string wanted = AsciiLower(name);
  for (size_t i = 0; i < fields_.size(); ++i) {
    if (AsciiLower(fields_[i].first) == wanted) return i;
  }
  return fields_.size();
}

bool TagContainer::SetField(std::string_view name, std::string text) {
  size_t i = Find(name);
  if (i == fields_.size()) return false;
  fields_[i].second = std::move(text);
  return true;
}

std::string TagContainer::Field(std::string_view name) const {
  size_t i = Find(name);
  return i < fields_.size() ? fields_[i].second : std::string();
}

long long TagContainer::Number(std::string_view name) const {
  std::string text = Field(name);
  size_t start = text.find_first_not_of(' ');
  long long value = 0;
  if (start != std::string::npos) std::from_chars(text.data() + start, text.data() + text.size(), value);
  return value;
}

std::vector<std::string> TagContainer::FieldNames() const {
  std::vector<std::string> names;
  for (const auto& field : fields_) names.push_back(field.first);
  return names;
}

TId3v1Tags::TId3v1Tags() : TagContainer({"Title", "Artist", "Album", "Year", "Comment", "Track", "Genre", "GenreId"}) {}

TId3v2Tags::TId3v2Tags()
    : TagContainer({"Artist", "Album", "Genre", "Year", "Track", "Title", "Comment", "Composer", "Encoder", "Copyright",
                    "Language", "Link"}) {}

TAPEv2Tags::TAPEv2Tags()
    : TagContainer({"Artist", "Composer",   "Album",          "DebutAlbum", "Publisher", "Conductor", "Copyright",
                    "ISBN",   "ISRC",       "BarCode",        "LabelCode",  "Catalog",   "Language",  "Genre",
                    "Year",   "RecordDate", "RecordLocation", "File_",      "Related",   "Abstract",  "Bibliography",
                    "Track",  "Title",      "SubTitle",       "Comment"}) {}

TVorbisTags::TVorbisTags() : TagContainer({"Album", "Artist", "Date", "Genre", "Title", "Track"}) {}

}  // namespace kelvo
