// What a batch needs to know besides its rows: where the reports go, the
// priority, the verifier and where the process log goes. Settings.ini holds
// most of it; the front ends fill in the rest.
#pragma once

#include <string>

namespace kelvo {

// Report modes: a report in each album's folder, or one file for the batch
// in a folder of the user's; any other value keeps no report file.
inline constexpr int kReportPerAlbum = 0;
inline constexpr int kReportOneFile = 1;

struct BatchSettings {
  int reportMode = kReportPerAlbum;  // LogMode
  std::string reportFolder;          // DirForLog: the one report file's folder
  bool idle = false;                 // unpack and verify at idle priority (IdleMode)
  bool sound = true;                 // three tones when the batch is done (EnableSound)
  bool ctdb = true;                  // the verifier asks CTDB too (CheckCTDB)
  // Rows added for albums the library saw checked within so many days are
  // left unticked; 0 ticks them all (SkipCheckedWithinDays).
  int skipCheckedWithinDays = 0;
  std::string verifierPath;  // the verifier's program
  std::string logFolder;     // the process log's folder
};

}  // namespace kelvo
