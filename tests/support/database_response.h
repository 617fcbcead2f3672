// A response of the database of CD rip checksums for a disc the test made:
// arcue computes the disc's ids and checksums offline, and the record is
// built from them in the database's binary layout, so that the disc checks
// as accurate against a server on loopback.
#pragma once

#include <string>

namespace kelvo::test {

struct DatabaseEntry {
  std::string path;  // below the base URL: "1/e/0/dBAR-....bin"
  std::string body;  // one record, every track at the given confidence
};

// Throws std::runtime_error when arcue cannot read the sheet.
DatabaseEntry DatabaseEntryFor(const std::string& arcuePath, const std::string& sheetPath, int confidence = 7);

}  // namespace kelvo::test
