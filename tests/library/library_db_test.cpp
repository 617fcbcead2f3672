// The library against a real SQLite file in a temporary folder: records read
// back as written, several processes writing at once, damaged files moved
// aside, folders that take no files, a newer program's schema left alone.
#include "library/library_db.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "support/capabilities.h"
#include "support/temp_dir.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;

AlbumRecord Sample(const std::string& sheet, int64_t checkedAt, RowEnd end, uint32_t crc) {
  AlbumRecord record;
  record.sheet = sheet;
  record.checkedAt = checkedAt;
  record.end = end;
  record.reportFile = "/music/a/~a.txt";
  record.images = {{"/music/a/a.flac", true, 31415926, 1'700'000'000'123'456'789}, {"/music/a/b.flac", false, 0, 0}};
  Verdict& v = record.verdict;
  v.lookup = Lookup::kFound;
  v.text = "All 2 tracks are accurate";
  v.crc32 = crc;
  v.verifierVersion = "1.0.1";
  v.tracks = {{1, TrackStatus::kAccurate, 12, 15, 0, 0xDEADBEEF}, {2, TrackStatus::kAccurate, 11, 15, 667, crc}};
  v.ctdb.status = CtdbStatus::kAccurate;
  v.ctdb.confidence = 7;
  v.ctdb.total = 9;
  v.ctdb.offset = 667;
  v.ctdb.tracks = {{1, true, 7, 667}, {2, false, 0, 0}, {3, true, 2, 0}};
  v.judgedTracks = 2;
  v.accurateTracks = 2;
  v.byAccurateRip = 2;
  v.byCtdb = 1;
  return record;
}

void ExpectSame(const AlbumRecord& got, const AlbumRecord& want) {
  EXPECT_EQ(got.sheet, want.sheet);
  EXPECT_EQ(got.checkedAt, want.checkedAt);
  EXPECT_EQ(got.end, want.end);
  EXPECT_EQ(got.reportFile, want.reportFile);
  EXPECT_EQ(got.images, want.images);
  const Verdict &g = got.verdict, &w = want.verdict;
  EXPECT_EQ(g.lookup, w.lookup);
  EXPECT_EQ(g.text, w.text);
  EXPECT_EQ(g.crc32, w.crc32);
  EXPECT_EQ(g.verifierVersion, w.verifierVersion);
  ASSERT_EQ(g.tracks.size(), w.tracks.size());
  for (size_t i = 0; i < g.tracks.size(); ++i) {
    EXPECT_EQ(g.tracks[i].number, w.tracks[i].number);
    EXPECT_EQ(g.tracks[i].status, w.tracks[i].status);
    EXPECT_EQ(g.tracks[i].confidence, w.tracks[i].confidence);
    EXPECT_EQ(g.tracks[i].total, w.tracks[i].total);
    EXPECT_EQ(g.tracks[i].offset, w.tracks[i].offset);
    EXPECT_EQ(g.tracks[i].crc32, w.tracks[i].crc32);
  }
  EXPECT_EQ(g.ctdb.status, w.ctdb.status);
  EXPECT_EQ(g.ctdb.confidence, w.ctdb.confidence);
  EXPECT_EQ(g.ctdb.offset, w.ctdb.offset);
  ASSERT_EQ(g.ctdb.tracks.size(), w.ctdb.tracks.size());
  for (size_t i = 0; i < g.ctdb.tracks.size(); ++i) {
    EXPECT_EQ(g.ctdb.tracks[i].number, w.ctdb.tracks[i].number);
    EXPECT_EQ(g.ctdb.tracks[i].accurate, w.ctdb.tracks[i].accurate);
    EXPECT_EQ(g.ctdb.tracks[i].confidence, w.ctdb.tracks[i].confidence);
  }
  EXPECT_EQ(g.byCtdb, w.byCtdb);
  EXPECT_EQ(g.accurateTracks, w.accurateTracks);
}

int64_t Count(const std::string& path, const char* sql) {
  SqliteDb db(path, false);
  SqliteStatement query = db.Prepare(sql);
  return query.Step() ? query.Int(0) : -1;
}

TEST(LibraryFile, RecordsReadBackAsWritten) {
  test::TempDir dir;
  std::string path = dir / "library.sqlite";
  AlbumRecord first = Sample("/music/a/a.cue", 1000, RowEnd::kAccurate, 0x11111111);
  AlbumRecord changed = Sample("/music/a/a.cue", 2000, RowEnd::kChanged, 0x22222222);
  changed.reason = "CHANGED since the last check (track 2)";
  {
    LibraryDb db(path);
    db.Write(first);
    db.Write(changed);
    db.Write(Sample("/music/ab/x.cue", 3000, RowEnd::kError, 0));
  }
  // A new connection, as a later run has.
  LibraryDb db(path);
  auto last = db.Last("/music/a/a.cue");
  ASSERT_TRUE(last);
  ExpectSame(*last, changed);
  EXPECT_EQ(last->reason, changed.reason);
  // The audio to compare with is that of the check before the change.
  auto reference = db.Reference("/music/a/a.cue");
  ASSERT_TRUE(reference);
  ExpectSame(*reference, first);
  // An error has no checksums: no reference.
  EXPECT_FALSE(db.Reference("/music/ab/x.cue"));
  EXPECT_FALSE(db.Last("/music/none.cue"));

  // Below a folder: the last record of each sheet, by whole folder names
  // ("/music/a" is not "/music/ab").
  auto below = db.LastUnder("/music/a");
  ASSERT_EQ(below.size(), 1u);
  EXPECT_EQ(below.begin()->second.checkedAt, 2000);
  EXPECT_EQ(db.LastUnder("").size(), 2u);
  EXPECT_EQ(db.LastUnder("/music/").size(), 2u);
  EXPECT_EQ(Count(path, "PRAGMA user_version"), kLibrarySchemaVersion);
}

// Paths are values, never SQL: quotes, a wildcard of LIKE and an SQL
// comment in a sheet's name find exactly that sheet.
TEST(LibraryFile, NamesAreValuesNotSql) {
  test::TempDir dir;
  LibraryDb db(dir / "library.sqlite");
  const std::string names[] = {"/m/it's/a.cue", "/m/100%/a.cue", "/m/x'); DROP TABLE checks; --/a.cue", "/m/_/a.cue"};
  for (const std::string& sheet : names) db.Write(Sample(sheet, 1, RowEnd::kAccurate, 1));
  for (const std::string& sheet : names) EXPECT_TRUE(db.Last(sheet)) << sheet;
  EXPECT_EQ(db.LastUnder("/m/100%").size(), 1u);
  EXPECT_EQ(db.LastUnder("/m/_").size(), 1u);
  EXPECT_EQ(db.LastUnder("/m").size(), 4u);
}

// Several processes write one library at once, as the window and kelvo-batch
// runs (each with its jobs) do: every record arrives.
TEST(LibraryFile, ProcessesWritingAtOnceLoseNothing) {
  test::TempDir dir;
  std::string path = dir / "library.sqlite";
  constexpr int kProcesses = 4, kRecords = 60;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int status = 0;
      try {
        LibraryDb db(path);  // the first ones make the schema together
        for (int i = 0; i < kRecords; ++i) {
          db.Write(Sample("/music/" + std::to_string(p) + "/" + std::to_string(i) + ".cue", i, RowEnd::kAccurate, 7));
        }
      } catch (const std::exception&) {
        status = 1;
      }
      _exit(status);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(Count(path, "SELECT COUNT(*) FROM checks"), kProcesses * kRecords);
  EXPECT_EQ(Count(path, "SELECT COUNT(*) FROM tracks"), kProcesses * kRecords * 3);
  SqliteDb db(path, false);
  SqliteStatement mode = db.Prepare("PRAGMA journal_mode");
  ASSERT_TRUE(mode.Step());
  EXPECT_EQ(mode.Text(0), "wal");
}

// A database whose pages are overwritten in the middle.
std::string DamagedDatabase(const test::TempDir& dir) {
  std::string path = dir / "source.sqlite";
  {
    LibraryDb db(path);
    for (int i = 0; i < 200; ++i) db.Write(Sample("/m/" + std::to_string(i) + ".cue", i, RowEnd::kAccurate, 5));
  }
  std::string bytes = test::ReadFile(path);
  for (size_t i = 4096 * 2; i < 4096 * 4 && i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5);
  return bytes;
}

TEST(LibraryFile, ADamagedFileIsMovedAsideAndANewOneMade) {
  test::TempDir dir;
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {{"not a database", "name;verdict\nalbum;accurate\n"}, {"damaged pages", DamagedDatabase(dir)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir folder;
    std::string path = folder.Write("library.sqlite", c.bytes);
    LibraryOpening opening = OpenLibrary(path);
    ASSERT_TRUE(opening.db);
    // Moved aside whole, under a dated name the message gives.
    std::vector<std::string> aside;
    for (const auto& entry : fs::directory_iterator(folder.Path())) {
      if (entry.path().filename().string().rfind("library.sqlite.broken-", 0) == 0) aside.push_back(entry.path());
    }
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(test::ReadFile(aside[0]), c.bytes);
    EXPECT_NE(opening.message.find("was damaged"), std::string::npos) << opening.message;
    EXPECT_NE(opening.message.find(aside[0]), std::string::npos) << opening.message;
    // The new one takes records.
    opening.db->Write(Sample("/m/a.cue", 1, RowEnd::kAccurate, 1));
    EXPECT_TRUE(opening.db->Last("/m/a.cue"));
    // A second damaged file the same day gets a name of its own.
    opening.db.reset();
    folder.Write("library.sqlite", "garbage garbage garbage garbage garbage garbage garbage garbage garbage garbage");
    EXPECT_TRUE(OpenLibrary(path).db);
    EXPECT_TRUE(fs::exists(aside[0] + "-2"));
    EXPECT_EQ(test::ReadFile(aside[0]), c.bytes);
  }
}

// No library this run, one message, and nothing touched.
TEST(LibraryFile, NoLibraryWhereItCannotBeKept) {
  test::TempDir dir;
  std::string readOnly = dir.MakeDir("read-only");
  fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
  std::string newer = dir / "newer.sqlite";
  {
    SqliteDb db(newer, true);
    db.Execute("CREATE TABLE future (x); PRAGMA user_version=99");
  }
  std::string before = test::ReadFile(newer);
  dir.Write("a-file", "x");
  fs::create_symlink(dir / "elsewhere.sqlite", dir / "link.sqlite");
  struct Case {
    std::string path;
    std::string why;
  } cases[] = {{dir / "missing/library.sqlite", "its folder does not exist"},
               {readOnly + "/library.sqlite", "Permission denied"},
               {dir / "a-file/library.sqlite", "not a folder"},
               {newer, "made by a newer version"},
               {dir / "link.sqlite", "it is a symbolic link"}};
  test::DroppedCapabilities user({CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    LibraryOpening opening = OpenLibrary(c.path);
    EXPECT_FALSE(opening.db);
    EXPECT_EQ(opening.message.rfind("No library of checks (" + c.path + "): ", 0), 0u) << opening.message;
    EXPECT_NE(opening.message.find(c.why), std::string::npos) << opening.message;
  }
  EXPECT_TRUE(test::ReadFile(newer) == before) << "the newer program's file changed";
  EXPECT_FALSE(fs::exists(dir / "elsewhere.sqlite"));
  EXPECT_FALSE(fs::exists(readOnly + "/library.sqlite"));
}

}  // namespace
}  // namespace kelvo
