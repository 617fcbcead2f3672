/*
 * Parses a CTDB look-up answer with Expat and decides whether one of its records fits a rip.
 * Reader runs a namespace-aware Expat parser over the whole body in a single call. Its callbacks
 * track element depth and collect each <entry> directly under the root as a CtdbEntry. On a wrong
 * root or any DOCTYPE, a callback records a reason and stops the parser; XML_Parse then fails, and
 * Read throws that reason instead of Expat's own message. UsableCtdbEntry then checks an entry's
 * parsed fields against the rip's audio length.
 */
#include "ctdb_response.h"

#include <expat.h>

#include <memory>

#include "ctdb_crc.h"
#include "ctdb_toc.h"
#include "number_text.h"

namespace kelvo::arcue {
namespace {

// Expat joins an element's namespace and local name with this.
constexpr char kNamespaceMark = '|';

// Lets unique_ptr free the Expat parser on every path out of Read, the throws included.
struct ParserDeleter {
  void operator()(XML_ParserStruct* parser) const { XML_ParserFree(parser); }
};

// Names arrive as "namespace|local"; the part after the last mark is kept, and a name without a
// namespace is returned as it is.
std::string_view LocalName(std::string_view name) {
  size_t mark = name.rfind(kNamespaceMark);
  return mark == std::string_view::npos ? name : name.substr(mark + 1);
}

// Hex numbers separated by blanks; nullopt when one is not.
std::optional<std::vector<uint32_t>> HexList(std::string_view text) {
  // Text made of blanks alone gives an empty list rather than nullopt.
  std::vector<uint32_t> values;
  while (!text.empty()) {
    size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos) break;
    text.remove_prefix(start);
    // For the last word find_first_of gives npos, and min turns that into the word's length.
    size_t end = std::min(text.find_first_of(" \t\r\n"), text.size());
    std::optional<uint32_t> value = Hex(text.substr(0, end));
    if (!value) return std::nullopt;
    values.push_back(*value);
    text.remove_prefix(end);
  }
  return values;
}

// Expat passes the attributes as a null-terminated array of name and value pairs, hence the step
// of 2; names it does not know are ignored.
CtdbEntry EntryOf(const XML_Char** attributes) {
  CtdbEntry entry;
  for (const XML_Char** a = attributes; a[0]; a += 2) {
    // Attributes without a prefix are in no namespace: their names are plain.
    std::string_view name = a[0];
    std::string_view value = a[1];
    if (name == "id") entry.id = value;
    if (name == "toc") entry.toc = std::string(value);
    if (name == "crc32") entry.crc32 = Hex(value);
    if (name == "confidence") entry.confidence = Decimal(value);
    if (name == "stride") entry.stride = Decimal(value);
    if (name == "trackcrcs") entry.trackCrcs = HexList(value);
  }
  return entry;
}

class Reader {
 public:
  std::vector<CtdbEntry> Read(std::string_view xml) {
    // A new parser for each call, so no state carries over between answers.
    std::unique_ptr<XML_ParserStruct, ParserDeleter> parser(XML_ParserCreateNS("UTF-8", kNamespaceMark));
    if (!parser) throw DamagedCtdbResponse("the XML reader could not be started");
    // Kept so that Refuse can stop the parser from inside a callback; it points at the parser only
    // while this call runs.
    parser_ = parser.get();
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(parser_, Start, End);
    XML_SetStartDoctypeDeclHandler(parser_, Doctype);
    // The body is passed as one final chunk; ParseCtdbResponse's size check keeps the cast to int
    // in range.
    if (XML_Parse(parser_, xml.data(), static_cast<int>(xml.size()), XML_TRUE) != XML_STATUS_OK) {
      // Stopping the parser makes XML_Parse report failure, so a recorded refusal is thrown in
      // place of Expat's abort message.
      if (!refusal_.empty()) throw DamagedCtdbResponse(refusal_);
      throw DamagedCtdbResponse(std::string("the answer is not well-formed XML (") +
                                XML_ErrorString(XML_GetErrorCode(parser_)) + ", line " +
                                std::to_string(XML_GetCurrentLineNumber(parser_)) + ")");
    }
    return std::move(entries_);
  }

 private:
  static void Start(void* self, const XML_Char* name, const XML_Char** attributes) {
    static_cast<Reader*>(self)->OnStart(name, attributes);
  }
  // Only undoes the increment in OnStart, keeping depth_ equal to the number of open elements.
  static void End(void* self, const XML_Char*) { --static_cast<Reader*>(self)->depth_; }
  // Any document type is refused, whatever it declares.
  static void Doctype(void* self, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    static_cast<Reader*>(self)->Refuse("the answer declares a document type");
  }

  void OnStart(std::string_view name, const XML_Char** attributes) {
    std::string_view local = LocalName(name);
    // Only the root, at depth 0, is checked by name; an <html> error page, for example, stops
    // here.
    if (depth_ == 0 && local != "ctdb")
      Refuse("the answer is XML, but not the database's (its root is <" + std::string(local) + ">)");
    // Only entries that are direct children of the root count; an <entry> nested deeper is
    // skipped.
    if (depth_ == 1 && local == "entry") entries_.push_back(EntryOf(attributes));
    ++depth_;
  }

  void Refuse(const std::string& why) {
    // If several refusals arrive, only the first reason is kept.
    if (refusal_.empty()) refusal_ = why;
    XML_StopParser(parser_, XML_FALSE);
  }

  XML_Parser parser_ = nullptr;
  int depth_ = 0;
  std::string refusal_;
  std::vector<CtdbEntry> entries_;
};

}  // namespace

std::vector<CtdbEntry> ParseCtdbResponse(std::string_view xml) {
  // The look-up caps an answer at 1 MiB, far below what an int holds.
  if (xml.size() > (1u << 30)) throw DamagedCtdbResponse("the answer is too large");
  return Reader().Read(xml);
}

bool UsableCtdbEntry(const CtdbEntry& entry, uint32_t audioSectors) {
  // A missing field or a stride other than kCtdbRow rejects the entry before its TOC is parsed.
  // After that, the audio span of its TOC must equal audioSectors exactly, so a record one sector
  // longer fails.
  if (!entry.toc || !entry.crc32 || !entry.confidence || entry.stride != kCtdbRow) return false;
  std::optional<DiscToc> toc = ParseCtdbToc(*entry.toc);
  if (!toc) return false;
  std::optional<CtdbAudioSpan> span = CtdbAudioOf(*toc);
  return span && span->Sectors() == audioSectors;
}

}  // namespace kelvo::arcue
