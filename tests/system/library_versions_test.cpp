#include "system/library_versions.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "audio/decoders/library_search.h"
#include "support/temp_dir.h"

namespace kelvo {
namespace {

// The versions under a library search that maps file names as given; a name
// the map lacks is not there.
std::map<std::string, std::string> VersionsWith(std::map<std::string, std::string> found) {
  SetLibrarySearch([found](const std::string& name) {
    auto it = found.find(name);
    return it == found.end() ? std::string() : it->second;
  });
  std::map<std::string, std::string> versions;
  for (const auto& entry : LoadedLibraryVersions()) versions[entry.library] = entry.version;
  SetLibrarySearch(nullptr);
  return versions;
}

TEST(LibraryVersions, EachLibraryTellsItsOwnVersionOrNotFound) {
  test::TempDir dir;
  std::string notALibrary = dir.Write("libFLAC.so.12", "not a shared object");
  const std::string mac = std::string(KELVO_BIN_DIR) + "/libMACDll.so";
  const std::map<std::string, std::string> all = {{"libFLAC.so.12", "libFLAC.so.12"},
                                                  {"libwavpack.so.1", "libwavpack.so.1"},
                                                  {"libMACDll.so", mac},
                                                  {"libcurl.so.4", "libcurl.so.4"}};
  const struct {
    const char* what;
    std::map<std::string, std::string> found;
    std::map<std::string, std::string> starts;  // library -> start of its version, "" for any
  } cases[] = {
      {"all there",
       all,
       {{"libFLAC", "1."}, {"WavPack", "5."}, {"FFmpeg (libMACDll.so)", ""}, {"libcurl (arcue)", "7."}}},
      {"none there",
       {},
       {{"libFLAC", kLibraryNotFound},
        {"WavPack", kLibraryNotFound},
        {"FFmpeg (libMACDll.so)", kLibraryNotFound},
        {"libcurl (arcue)", kLibraryNotFound}}},
      {"another file or another library under the name",
       {{"libFLAC.so.12", notALibrary}, {"libwavpack.so.1", "libFLAC.so.12"}},
       {{"libFLAC", kLibraryNotFound}, {"WavPack", kLibraryNotFound}}},
  };
  for (const auto& c : cases) {
    auto versions = VersionsWith(c.found);
    EXPECT_EQ(versions.size(), 4u) << c.what;
    for (const auto& [library, start] : c.starts) {
      const std::string& version = versions[library];
      if (start.empty()) {
        EXPECT_NE(version, kLibraryNotFound) << c.what << ": " << library;
        EXPECT_FALSE(version.empty()) << c.what << ": " << library;
      } else {
        EXPECT_EQ(version.rfind(start, 0), 0u) << c.what << ": " << library << " is " << version;
      }
    }
  }
}

}  // namespace
}  // namespace kelvo
