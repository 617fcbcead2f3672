// arcue with CTDB beside AccurateRip, both databases on loopback: one
// verdict from the two, the CTDB lines after AccurateRip's unchanged part,
// the JSON, the table of contents of every kind of sheet, the switches.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli.h"
#include "ctdb_fixture.h"
#include "disc_fixture.h"
#include "json_report.h"
#include "report_fields.h"
#include "run_arcue.h"
#include "support/folder_snapshot.h"
#include "support/loopback_server.h"
#include "support/temp_dir.h"
#include "text_fixture.h"

namespace kelvo::arcue {
namespace {

using kelvo::test::LoopbackServer;
using test::Disc;
using test::DiscShape;
using test::RunArcue;
using test::RunResult;
using test::XmlEntry;
using Env = std::map<std::string, std::string>;

std::string LastLine(const std::string& text) {
  size_t end = text.size() - 1;
  return text.substr(text.rfind('\n', end - 1) + 1, end - text.rfind('\n', end - 1) - 1);
}

std::vector<std::string> LinesStarting(const std::string& text, const std::string& start) {
  std::vector<std::string> lines;
  for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
    if (text.compare(at, start.size(), start) == 0) lines.push_back(text.substr(at, end - at));
  }
  return lines;
}

// What CTDB holds for a pressing of the disc whose audio lies offset samples
// later in our rip: the CRCs of the disc's windows moved by offset, worked
// out with zlib.
XmlEntry EntryFor(const Disc& disc, const std::string& toc, int32_t offset, int confidence) {
  const test::Words stream = disc.Stream();
  const test::PlainWindows w = test::WindowsOf(disc.Starts(), stream.size());
  XmlEntry entry{toc, test::Hex(test::PlainCrc(stream, w.discBegin, w.discEnd, offset)), std::to_string(confidence)};
  std::string tracks;
  for (const auto& [begin, end] : w.tracks)
    tracks += (tracks.empty() ? "" : " ") + test::Hex(test::PlainCrc(stream, begin, end, offset));
  entry.trackcrcs = tracks;
  return entry;
}

std::vector<std::string> TrackCrcs(const XmlEntry& entry) {
  std::vector<std::string> crcs;
  for (size_t at = 0; at < entry.trackcrcs->size(); at += 9) crcs.push_back(entry.trackcrcs->substr(at, 8));
  return crcs;
}

class ArcueCtdb : public ::testing::Test {
 protected:
  std::string CtdbPath(const std::string& toc) const {
    return "/ctdb/lookup2.php?version=3&ctdb=1&fuzzy=1&metadata=none&toc=" + toc;
  }
  // Both databases on loopback, caches of the run's own.
  Env Online(const std::string& run) const {
    return {{"KELVO_AR_URL", server_.Url() + "/ar"},
            {"KELVO_AR_CACHE", dir_ / (run + "/accuraterip")},
            {"KELVO_CTDB", "1"},
            {"KELVO_CTDB_URL", server_.Url() + "/ctdb/lookup2.php"}};
  }

  kelvo::test::TempDir dir_;
  LoopbackServer server_;
};

// Every way the two databases can answer, and the one verdict they make.
// AccurateRip's part of the report is the same as without CTDB.
TEST_F(ArcueCtdb, OneVerdictFromBoth) {
  Disc disc(dir_.MakeDir("disc"), DiscShape{{500, 460, 700}, 0, 0, 0}, 31);
  const std::string toc = "0:500:960:1660";
  const std::string arPath = "/ar/" + disc.Id().Path();
  std::vector<uint32_t> v2;
  for (const TrackSums& s : disc.Expected()) v2.push_back(s.v2);
  const std::string arAccurate = disc.Response(true, 5);
  const std::string arTrack2Wrong =
      test::RecordBytes(test::MakeRecord(disc.Id().id1, disc.Id().id2, disc.Id().cddb, {v2[0], v2[1] + 1, v2[2]}, 5));
  const XmlEntry atZero = EntryFor(disc, toc, 0, 6);
  const std::vector<std::string> trackCrcs = TrackCrcs(atZero);
  const std::string ctdbAccurate = test::CtdbXml({EntryFor(disc, toc, 667, 6)});
  const std::string ctdbTrack2Only =
      test::CtdbXml({XmlEntry{toc, "00000001", "4", "5880", "00000002 " + trackCrcs[1] + " 00000003"}});
  const std::string ctdbNoMatch = test::CtdbXml({XmlEntry{toc, "00000001", "4"}});
  const LoopbackServer::Reply notFound{404, "Not Found", "", false};
  const LoopbackServer::Reply error{500, "oops", "", false};
  auto ok = [](const std::string& body) { return LoopbackServer::Reply{200, body, "", false}; };
  const char* arFailed = "the database answered with HTTP status 500";
  const char* ctdbFailed = "CTDB answered with HTTP status 500";
  struct Case {
    const char* what;
    LoopbackServer::Reply ar, ctdb;
    int exitCode;
    const char* title;  // after "CTDB TOCID <id>: "
    const char* verdict;
    std::vector<std::string> notes;
    const char* status;      // the verdict's in JSON
    const char* ctdbStatus;  // CTDB's in JSON
  } cases[] = {
      {"both accurate",
       ok(arAccurate),
       ok(ctdbAccurate),
       0,
       "found",
       "All 3 tracks are accurate (confirmed by AccurateRip: 3, CTDB: 3)",
       {},
       "accurate",
       "accurate"},
      {"CTDB alone knows the disc",
       notFound,
       ok(ctdbAccurate),
       0,
       "found",
       "All 3 tracks are accurate (confirmed by CTDB: 3)",
       {},
       "accurate",
       "accurate"},
      {"each confirms what the other does not",
       ok(arTrack2Wrong),
       ok(ctdbTrack2Only),
       0,
       "found",
       "All 3 tracks are accurate (confirmed by AccurateRip: 2, CTDB: 1)",
       {},
       "accurate",
       "not accurate"},
      {"a track neither confirms",
       ok(arTrack2Wrong),
       notFound,
       1,
       "not in database",
       "1 of 3 tracks is NOT accurate",
       {},
       "not accurate",
       "not in database"},
      {"CTDB's records do not match",
       notFound,
       ok(ctdbNoMatch),
       1,
       "found",
       "3 of 3 tracks are NOT accurate",
       {},
       "not accurate",
       "not accurate"},
      {"in neither",
       notFound,
       notFound,
       2,
       "not in database",
       "The disc is in neither database",
       {},
       "not in database",
       "not in database"},
      {"AccurateRip fails, CTDB answers",
       error,
       ok(ctdbAccurate),
       0,
       "found",
       "All 3 tracks are accurate (confirmed by CTDB: 3)",
       {std::string("AccurateRip was not checked (") + arFailed + "): the verdict is CTDB's"},
       "accurate",
       "accurate"},
      {"CTDB fails, AccurateRip answers",
       ok(arAccurate),
       error,
       0,
       "lookup failed (HTTP 500)",
       "All 3 tracks are accurate (confirmed by AccurateRip: 3)",
       {std::string("CTDB was not checked (") + ctdbFailed + "): the verdict is AccurateRip's"},
       "accurate",
       "error"},
      {"CTDB fails, AccurateRip has no record",
       notFound,
       error,
       2,
       "lookup failed (HTTP 500)",
       "The disc is not in AccurateRip, and CTDB could not be asked",
       {std::string("CTDB was not checked (") + ctdbFailed + "): the verdict is AccurateRip's"},
       "not in database",
       "error"},
      {"both fail",
       error,
       error,
       2,
       "lookup failed (HTTP 500)",
       "Not checked: AccurateRip: the database answered with HTTP status 500; CTDB: CTDB answered with HTTP status 500",
       {},
       "not checked",
       "error"},
  };
  int run = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server_.Set(arPath, c.ar);
    server_.Set(CtdbPath(toc), c.ctdb);
    RunResult text = RunArcue({disc.Sheet()}, Online("run" + std::to_string(run++)));
    EXPECT_EQ(text.exitCode, c.exitCode) << text.out;
    EXPECT_EQ(LastLine(text.out), std::string("Verdict\t") + c.verdict) << text.out;
    EXPECT_EQ(LinesStarting(text.out, "CTDB TOCID "),
              std::vector<std::string>{"CTDB TOCID n7ER1dzMo6ptasH9A0ugSntDTu0-: " + std::string(c.title)});
    std::vector<std::string> notes;
    const std::string ctdbPart = text.out.substr(text.out.find("CTDB TOCID "));
    for (const std::string& line : LinesStarting(ctdbPart, "Note\t")) notes.push_back(line.substr(5));
    EXPECT_EQ(notes, c.notes);

    // AccurateRip's part: as without CTDB, line for line.
    Env alone = Online("run" + std::to_string(run++));
    alone["KELVO_CTDB"] = "0";
    RunResult without = RunArcue({disc.Sheet()}, alone);
    EXPECT_EQ(text.out.substr(0, text.out.find("CTDB TOCID ")), without.out);

    test::Json doc = test::ParseReport(RunArcue({"--json", disc.Sheet()}, Online("run" + std::to_string(run++))).out);
    EXPECT_EQ(doc["verdict"]["status"], c.status);
    EXPECT_EQ(doc["verdict"]["result"], c.verdict);
    EXPECT_EQ(doc["ctdb"]["status"], c.ctdbStatus);
  }
}

// The lines and the JSON of one disc that CTDB holds at another pressing's
// offset: a record of the disc at +667, and one whose disc CRC matches
// nowhere but whose track 1 lies at -1200.
TEST_F(ArcueCtdb, LinesAndJson) {
  Disc disc(dir_.MakeDir("disc"), DiscShape{{500, 460, 700}, 0, 0, 0}, 32);
  const std::string toc = "0:500:960:1660";
  const std::vector<std::string> ours = TrackCrcs(EntryFor(disc, toc, 0, 1));
  const std::string discCrc = EntryFor(disc, toc, 0, 1).crc32.value();
  const XmlEntry track1 = EntryFor(disc, toc, -1200, 3);
  server_.Set("/ar/" + disc.Id().Path(), {200, disc.Response(true, 5), "", false});
  server_.Set(CtdbPath(toc),
              {200,
               test::CtdbXml({EntryFor(disc, toc, 667, 6),
                              XmlEntry{toc, "00000001", "3", "5880", TrackCrcs(track1)[0] + " 00000002 00000003"}}),
               "", false});
  RunResult run = RunArcue({disc.Sheet()}, Online("text"));
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_EQ(run.out.substr(run.out.find("\nResult\t") + 1),
            "Result\tAll 3 tracks are accurate\n"
            "CTDB TOCID n7ER1dzMo6ptasH9A0ugSntDTu0-: found\n"
            "CTDB: verified OK, confidence 6 of 9, offset +667\n"
            "Track\tCTDB CRC32\tCTDB Status\n"
            "01\t" +
                ours[0] +
                "\t(9/9) Accurately ripped, offset +667\n"
                "02\t" +
                ours[1] +
                "\t(6/9) Accurately ripped, offset +667\n"
                "03\t" +
                ours[2] +
                "\t(6/9) Accurately ripped, offset +667\n"
                "Verdict\tAll 3 tracks are accurate (confirmed by AccurateRip: 3, CTDB: 3)\n");

  RunResult json = RunArcue({"--json", disc.Sheet()}, Online("json"));
  EXPECT_EQ(json.exitCode, 0);
  test::Json doc = test::ParseReport(json.out);
  test::Json tracks = test::Json::array();
  const int confidence[] = {9, 6, 6};
  for (int k = 0; k < 3; ++k) {
    tracks.push_back({{"number", k + 1},
                      {"crc32", ours[static_cast<size_t>(k)]},
                      {"status", "accurate"},
                      {"confidence", confidence[k]},
                      {"offset", 667}});
  }
  EXPECT_EQ(doc["ctdb"], test::Json({{"toc", toc},
                                     {"tocid", "n7ER1dzMo6ptasH9A0ugSntDTu0-"},
                                     {"status", "accurate"},
                                     {"confidence", 6},
                                     {"total", 9},
                                     {"offset", 667},
                                     {"crc32", discCrc},
                                     {"tracks", tracks}}));
  EXPECT_EQ(doc["verdict"], test::Json({{"status", "accurate"},
                                        {"result", "All 3 tracks are accurate (confirmed by AccurateRip: 3, CTDB: 3)"},
                                        {"tracks", 3},
                                        {"accurate", 3},
                                        {"by_accuraterip", 3},
                                        {"by_ctdb", 3},
                                        {"notes", test::Json::array()}}));
  // AccurateRip's keys are where they were, CTDB's after them.
  EXPECT_EQ(doc["lookup"], "found");
  EXPECT_EQ(doc["tracks"][0]["status"], "accurate");
}

// The table of contents and the CRC windows of every kind of sheet: the
// sectors before track 1 (INDEX 00 at the start of the file) and PREGAP
// silence count in the TOC string but in no CRC and not in the TOCID; an
// INDEX 00 of a later track changes nothing; a partial last sector is
// filled with zeros; one track's CRC is the disc's; audio of a whole number
// of 10-sector rows leaves exactly one row out at its end. The entries hold
// the CRCs worked out from those rules, so a match proves the windows.
TEST_F(ArcueCtdb, EveryKindOfSheet) {
  struct Case {
    const char* what;
    DiscShape shape;
    const char* toc;
    const char* tocId;
    bool index00 = false;  // an INDEX 00 for track 2, 25 sectors before its INDEX 01
  } cases[] = {
      {"plain, 1200 sectors", DiscShape{{400, 400, 400}, 0, 0, 0}, "0:400:800:1200", "Ulto8Sw5iws4xPC6nNj8LSpgs64-"},
      {"32 sectors before track 1", DiscShape{{400, 400, 400}, 32, 0, 0}, "32:432:832:1232",
       "Ulto8Sw5iws4xPC6nNj8LSpgs64-"},
      {"INDEX 00 of track 2", DiscShape{{400, 400, 400}, 0, 0, 0}, "0:400:800:1200", "Ulto8Sw5iws4xPC6nNj8LSpgs64-",
       true},
      {"PREGAP of track 2", DiscShape{{400, 500}, 0, 75, 0}, "0:475:975", "i4xiKvSVEKTIWz1UzEa6k3Pnox8-"},
      {"all of them and a partial last sector", DiscShape{{400, 500}, 33, 75, 100}, "33:508:1009",
       "km0M1YswvsqZSRLQTL41k1vJFe0-"},
      {"one track", DiscShape{{900}, 0, 0, 0}, "0:900", "UZ.fEtBUuiIgony50j2fM73EAUQ-"},
  };
  uint32_t seed = 40;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Disc disc(dir_.MakeDir("disc" + std::to_string(seed)), c.shape, seed);
    ++seed;
    if (c.index00) {
      std::string sheet = kelvo::test::ReadFile(disc.Sheet());
      const std::string track2 = "TRACK 02 AUDIO\r\n";
      sheet.insert(sheet.find(track2) + track2.size(), "    INDEX 00 00:05:00\r\n");
      dir_.Write(std::filesystem::path(disc.Sheet()).lexically_relative(dir_.Path()).string(), sheet);
    }
    const XmlEntry entry = EntryFor(disc, c.toc, 0, 2);
    server_.Set(CtdbPath(c.toc), {200, test::CtdbXml({entry}), "", false});
    RunResult run = RunArcue({"--json", disc.Sheet()}, Online(std::string("run") + std::to_string(seed)));
    EXPECT_EQ(run.exitCode, 0) << run.out;
    test::Json ctdb = test::ParseReport(run.out)["ctdb"];
    EXPECT_EQ(ctdb["toc"], c.toc);
    EXPECT_EQ(ctdb["tocid"], c.tocId);
    EXPECT_EQ(ctdb["status"], "accurate") << run.out;
    EXPECT_EQ(ctdb["crc32"], *entry.crc32);
    const std::vector<std::string> crcs = TrackCrcs(entry);
    ASSERT_EQ(ctdb["tracks"].size(), crcs.size());
    for (size_t k = 0; k < crcs.size(); ++k) {
      EXPECT_EQ(ctdb["tracks"][k]["crc32"], crcs[k]);
      EXPECT_EQ(ctdb["tracks"][k]["status"], "accurate");
    }
    if (crcs.size() == 1) {
      EXPECT_EQ(crcs[0], *entry.crc32);
    }
  }
}

// A sheet with a data track and no rip log: AccurateRip cannot be asked,
// CTDB can, by the audio tracks alone.
TEST_F(ArcueCtdb, DataTrackWithoutLog) {
  Disc disc(dir_.MakeDir("disc"), DiscShape{{300, 300}, 0, 0, 0}, 33);
  std::string sheet = kelvo::test::ReadFile(disc.Sheet()) + "  TRACK 03 MODE1/2352\r\n    INDEX 01 08:00:00\r\n";
  dir_.Write("disc/KelvoTMP.cue", sheet);
  server_.Set(CtdbPath("0:300:600"), {200, test::CtdbXml({EntryFor(disc, "0:300:600", 0, 4)}), "", false});
  RunResult run = RunArcue({"--json", disc.Sheet()}, Online("run"));
  EXPECT_EQ(run.exitCode, 0) << run.out;
  test::Json doc = test::ParseReport(run.out);
  EXPECT_EQ(doc["lookup"], "failed");
  EXPECT_EQ(doc["ctdb"]["toc"], "0:300:600");
  EXPECT_EQ(doc["verdict"]["status"], "accurate");
  ASSERT_EQ(doc["verdict"]["notes"].size(), 1u);
  EXPECT_EQ(
      doc["verdict"]["notes"][0].get<std::string>().rfind("AccurateRip was not checked (the disc has a data track", 0),
      0u);
}

// A rip log's table goes to CTDB whole, data track included: the same TOCID
// as the audio alone. A mixed-mode CD's last audio track, which
// AccurateRip's records hold no entry for, is confirmed by CTDB; so is its
// second track, which AccurateRip's record holds wrong.
TEST_F(ArcueCtdb, RipLogTablesAreSentWhole) {
  const std::string audio =
      "FILE \"KelvoTMP.wav\" WAVE\r\n  TRACK 0%d AUDIO\r\n    INDEX 01 00:00:00\r\n"
      "  TRACK 0%d AUDIO\r\n    INDEX 01 00:06:50\r\n  TRACK 0%d AUDIO\r\n    INDEX 01 00:12:60\r\n";
  auto sheet = [&](int first) {
    char text[256];
    std::snprintf(text, sizeof text, audio.c_str(), first, first + 1, first + 2);
    return std::string(text);
  };
  struct Case {
    const char* what;
    std::string sheet;
    std::vector<test::LogRow> log;
    const char* toc;
    bool arRecord;  // AccurateRip's record of a mixed-mode disc
    const char* verdict;
  } cases[] = {
      {"enhanced CD",
       sheet(1) + "  TRACK 04 MODE1/2352\r\n",
       {{1, 0, 499}, {2, 500, 959}, {3, 960, 1659}, {4, 13060, 16059}},
       "0:500:960:-13060:16060",
       false,
       "All 3 tracks are accurate (confirmed by CTDB: 3)"},
      {"mixed mode",
       "FILE \"KelvoTMP.wav\" WAVE\r\n  TRACK 01 MODE1/2352\r\n" + sheet(2).substr(26),
       {{1, 0, 19999}, {2, 20000, 20499}, {3, 20500, 20959}, {4, 20960, 21659}},
       "-0:20000:20500:20960:21660",
       true,
       "All 3 tracks are accurate (confirmed by AccurateRip: 1, CTDB: 3)"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = "disc" + std::to_string(n++);
    Disc disc(dir_.MakeDir(folder), DiscShape{{500, 460, 700}, 0, 0, 0}, 36);
    dir_.Write(folder + "/KelvoTMP.cue", c.sheet);
    dir_.Write(folder + "/KelvoTMP.log", test::LogText(c.log));
    if (c.arRecord) {
      // As AccurateRip keeps it: the data track's entry first, none for the
      // last audio track (ids worked out in arcue_sheets_test.cpp).
      Record record =
          test::MakeRecord(0x144b0, 0x4266c, 0x2b012004, {0, disc.Expected()[0].v2 ^ 1, disc.Expected()[1].v2}, 5);
      record.tracks[0].confidence = 0;
      server_.Set("/ar/0/b/4/dBAR-003-000144b0-0004266c-2b012004.bin", {200, test::RecordBytes(record), "", false});
    }
    server_.Set(CtdbPath(c.toc), {200, test::CtdbXml({EntryFor(disc, c.toc, 0, 3)}), "", false});
    RunResult run = RunArcue({"--json", disc.Sheet()}, Online(folder));
    EXPECT_EQ(run.exitCode, 0) << run.out;
    test::Json doc = test::ParseReport(run.out);
    EXPECT_EQ(doc["toc_source"], "log");
    EXPECT_EQ(doc["ctdb"]["toc"], c.toc);
    EXPECT_EQ(doc["ctdb"]["tocid"], "n7ER1dzMo6ptasH9A0ugSntDTu0-");
    EXPECT_EQ(doc["verdict"]["result"], c.verdict);
  }
}

// On by default; --no-ctdb and KELVO_CTDB=0 turn it off (no request, no
// CTDB lines, no "ctdb" key), --ctdb on again.
TEST_F(ArcueCtdb, Switches) {
  Disc disc(dir_.MakeDir("disc"), DiscShape{{300, 300}, 0, 0, 0}, 34);
  server_.Set(CtdbPath("0:300:600"), {200, test::CtdbXml({EntryFor(disc, "0:300:600", 0, 4)}), "", false});
  struct Case {
    std::vector<std::string> args;
    const char* ctdb;  // KELVO_CTDB, nullptr: unset
    bool asked;
  } cases[] = {
      {{}, nullptr, true},     {{"--no-ctdb"}, nullptr, false}, {{}, "0", false},
      {{"--ctdb"}, "0", true}, {{"--no-ctdb"}, "1", false},     {{"--ctdb", "--no-ctdb"}, nullptr, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    Env env = Online("run" + std::to_string(n++));
    env.erase("KELVO_CTDB");
    if (c.ctdb) env["KELVO_CTDB"] = c.ctdb;
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--json", disc.Sheet()});
    // In process, so that KELVO_CTDB can be unset for the run.
    const int before = server_.Requests();
    CliOutput out = RunCli(args, [&env](const char* name) -> const char* {
      auto it = env.find(name);
      return it == env.end() ? nullptr : it->second.c_str();
    });
    test::Json doc = test::ParseReport(out.out);
    EXPECT_EQ(doc.contains("ctdb"), c.asked) << out.out;
    EXPECT_EQ(doc.contains("verdict"), c.asked);
    EXPECT_EQ(out.exitCode, c.asked ? 0 : 2);
    EXPECT_EQ(server_.Requests() - before, c.asked ? 2 : 1);  // AccurateRip's 404, and CTDB's answer
  }
}

// A database URL set to nothing is bad input: exit status 3, one line that
// says so, and nothing asked or written.
TEST_F(ArcueCtdb, EmptyUrls) {
  Disc disc(dir_.MakeDir("disc"), DiscShape{{300, 300}, 0, 0, 0}, 35);
  struct Case {
    Env env;
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{{"KELVO_AR_URL", ""}}, {}, "KELVO_AR_URL is set but empty"},
      {{{"KELVO_CTDB_URL", ""}, {"KELVO_CTDB", "1"}}, {}, "KELVO_CTDB_URL is set but empty"},
      {{{"KELVO_CTDB_URL", ""}}, {"--ctdb"}, "KELVO_CTDB_URL is set but empty"},
  };
  for (const Case& c : cases) {
    Env env = c.env;
    env["KELVO_AR_CACHE"] = dir_ / "cache/accuraterip";
    const kelvo::test::FolderSnapshot before = kelvo::test::SnapshotOf(dir_.Path());
    std::vector<std::string> args = c.args;
    args.push_back(disc.Sheet());
    RunResult run = RunArcue(args, env);
    EXPECT_EQ(run.exitCode, 3) << run.out;
    EXPECT_EQ(run.out, "arcue " KELVO_VERSION ": " + disc.Sheet() + "\nError\t" + c.error +
                           ": give the database's URL, or unset it\n");
    EXPECT_EQ(kelvo::test::SnapshotOf(dir_.Path()), before);
  }
  EXPECT_EQ(server_.Requests(), 0);
}

}  // namespace
}  // namespace kelvo::arcue
