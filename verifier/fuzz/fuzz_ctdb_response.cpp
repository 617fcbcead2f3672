// Any bytes as CTDB's answer, each entry's table of contents read and its
// TOCID taken. Only DamagedCtdbResponse may come out.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ctdb_response.h"
#include "ctdb_toc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvo::arcue;
  try {
    for (const CtdbEntry& entry : ParseCtdbResponse(std::string_view(reinterpret_cast<const char*>(data), size))) {
      UsableCtdbEntry(entry, 4003);
      if (!entry.toc) continue;
      if (std::optional<DiscToc> toc = ParseCtdbToc(*entry.toc)) CtdbTocId(*toc);
    }
  } catch (const DamagedCtdbResponse&) {
  }
  return 0;
}
