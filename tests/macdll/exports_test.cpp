// The library file the program loads: named libMACDll.so in the output
// folder, exporting its six functions under their plain names and nothing
// else.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <vector>

#include "mac_library.h"
#include "support/quiet_process.h"
#include "support/temp_dir.h"

namespace kelvo::test {
namespace {

TEST(Exports, ExactlyTheSixFunctionsUnderTheirPlainNames) {
  TempDir dir;
  std::string listing = dir / "nm.txt";
  ASSERT_EQ(RunQuiet({"nm", "-D", "--defined-only", "--format=just-symbols", MacLibraryPath()}, listing), 0)
      << ReadFile(listing);
  std::vector<std::string> symbols;
  std::istringstream lines(ReadFile(listing));
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) symbols.push_back(line);
  }
  std::sort(symbols.begin(), symbols.end());
  EXPECT_EQ(symbols,
            (std::vector<std::string>{"GetID3Tag", "c_APEDecompress_CreateW", "c_APEDecompress_Destroy",
                                      "c_APEDecompress_GetData", "c_APEDecompress_GetInfo", "c_APEDecompress_Seek"}));
  // The loader finds each of them by that name.
  EXPECT_NO_THROW(Mac());
}

}  // namespace
}  // namespace kelvo::test
