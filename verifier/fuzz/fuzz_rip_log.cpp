// Any bytes as a rip log: decoded, its tables of contents read, each tried
// against a fixed layout (three audio tracks and a data track after them)
// and, when it fits, turned into the disc's ids. Nothing may come out.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "disc_id.h"
#include "log_toc.h"
#include "platform/sheet_text.h"
#include "rip_log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvo::arcue;
  static const DiscLayout layout = [] {
    DiscLayout l;
    constexpr uint64_t kSector = kSamplesPerSector;
    l.samples = 1000 * kSector;
    l.tracks = {{1, true, 0, 300 * kSector},
                {2, true, 300 * kSector, 700 * kSector},
                {3, true, 700 * kSector, 1000 * kSector},
                {4, false, 1000 * kSector, 1000 * kSector}};
    return l;
  }();
  std::string text = kelvo::DecodeSheetText(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const LogTable& table : ParseLogTables(text)) {
    if (table.empty() || table.size() > 99) __builtin_trap();
    std::optional<DiscToc> toc = TocFromLog(layout, table);
    if (!toc) continue;
    if (toc->tracks.size() != table.size() || toc->leadout <= toc->tracks.back().start) __builtin_trap();
    DiscId id = ComputeDiscId(*toc);
    if (id.tracks != 3) __builtin_trap();
  }
  return 0;
}
