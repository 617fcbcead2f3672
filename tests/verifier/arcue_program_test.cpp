// The arcue program as the tester runs it: one argument, the report on
// standard output, the exit code.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "disc_fixture.h"
#include "hex.h"
#include "json_report.h"
#include "platform/unique_fd.h"
#include "report_fields.h"
#include "run_arcue.h"
#include "support/folder_snapshot.h"
#include "support/loopback_server.h"
#include "support/temp_dir.h"

namespace kelvo::arcue {
namespace {

using kelvo::test::LoopbackServer;
using kelvo::test::SnapshotOf;
using test::ChildFd;
using test::Disc;
using test::DiscShape;
using test::Fields;
using test::LineStarting;
using test::RunArcue;
using test::RunResult;

// Splits on '\n' and drops any text after the last newline, so "a\nb" gives {"a"} and empty text
// gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

// Each test gets its own temporary folder and loopback server. Online and Offline share the folder
// "cache", so an answer kept by an online run can be found by a later offline run in the same
// test.
class ArcueProgram : public ::testing::Test {
 protected:
  // A folder whose name has blanks, quotes, a $ and letters beyond ASCII.
  std::string Folder() const { return dir_.MakeDir("Tëst 'disc' \"1\" $HOME & more"); }
  // The database URL is the server's /ar path, which is where Serve places answers.
  std::map<std::string, std::string> Online() const {
    return {{"KELVO_AR_URL", server_.Url() + "/ar"}, {"KELVO_AR_CACHE", dir_ / "cache"}};
  }
  std::map<std::string, std::string> Offline() const {
    return {{"KELVO_AR_OFFLINE", "1"}, {"KELVO_AR_CACHE", dir_ / "cache"}};
  }
  // Answers 200 with the body at the disc's own database path, so only a lookup for this disc gets
  // it.
  void Serve(const Disc& disc, const std::string& body) {
    server_.Set("/ar/" + disc.Id().Path(), {200, body, "", false});
  }

  kelvo::test::TempDir dir_;
  LoopbackServer server_;
};

TEST_F(ArcueProgram, AccurateDiscReportAndCache) {
  Disc disc(Folder(), DiscShape{{500, 460, 700}, 0, 0, 0}, 11);
  // Two records in one answer; the expected "confidence 7 of 7" below is their confidences 5 + 2
  // added together.
  Serve(disc, disc.Response(true, 5) + disc.Response(false, 2));
  RunResult run = RunArcue({disc.Sheet()}, Online());
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  std::vector<std::string> lines = Lines(run.out);
  // The title is the first line and the Result line the last, so at least that many lines are
  // needed before indexing.
  ASSERT_GE(lines.size(), 6u) << run.out;
  EXPECT_EQ(lines[0], "arcue " KELVO_VERSION ": " + disc.Sheet());
  // The lead-out 1660 is 500 + 460 + 700 sectors.
  EXPECT_EQ(Fields(LineStarting(run.out, "Disc")),
            (std::vector<std::string>{"Disc", "3 audio tracks", "lead-out 1660", "id1 " + Hex8(disc.Id().id1),
                                      "id2 " + Hex8(disc.Id().id2), "cddb " + Hex8(disc.Id().cddb)}));
  EXPECT_EQ(LineStarting(run.out, "Database"), "Database\t" + disc.Id().Path() + "\tfound in the database, 2 records");
  // Each start is the sum of the sector counts before it: 0, 500, 960.
  const uint32_t starts[] = {0, 500, 960};
  const uint32_t sectors[] = {500, 460, 700};
  for (int t = 0; t < 3; ++t) {
    const TrackSums& s = disc.Expected()[static_cast<size_t>(t)];
    // A track row holds number, start, sectors, the five checksums as eight hex digits each, then
    // the status.
    EXPECT_EQ(Fields(LineStarting(run.out, "0" + std::to_string(t + 1))),
              (std::vector<std::string>{"0" + std::to_string(t + 1), std::to_string(starts[t]),
                                        std::to_string(sectors[t]), Hex8(s.v1), Hex8(s.v2), Hex8(s.frame450),
                                        Hex8(s.crc32), Hex8(s.crc32SkipZero), "accurate (v2, confidence 7 of 7)"}));
  }
  EXPECT_EQ(lines.back(), "Result\tAll 3 tracks are accurate");

  // The second run finds the response in the cache, also offline.
  RunResult cached = RunArcue({disc.Sheet()}, {{"KELVO_AR_OFFLINE", "1"}, {"KELVO_AR_CACHE", dir_ / "cache"}});
  // The second run is offline and uses the same cache folder.
  EXPECT_EQ(cached.exitCode, 0) << cached.out;
  EXPECT_NE(cached.out.find("found in the cache, 2 records"), std::string::npos);
  // One request in all proves the second run never reached the server.
  EXPECT_EQ(server_.Requests(), 1);
}

TEST_F(ArcueProgram, JsonReport) {
  Disc disc(Folder(), DiscShape{{300, 300}, 0, 0, 0}, 12);
  // A record of another disc in the response is not counted.
  Record other = test::MakeRecord(disc.Id().id1 + 1, disc.Id().id2, disc.Id().cddb,
                                  {disc.Expected()[0].v1, disc.Expected()[1].v1}, 50);
  // The other record names id1 + 1 and holds the disc's v1 sums at confidence 50; records is 1 and
  // total is 4, so it added nothing.
  Serve(disc, disc.Response(false, 4) + test::RecordBytes(other));
  RunResult run = RunArcue({"--json", disc.Sheet()}, Online());
  EXPECT_EQ(run.exitCode, 0) << run.out;
  const TrackSums& s = disc.Expected()[1];
  test::Json doc = test::ParseReport(run.out);
  // The sheet's path is one JSON string: its quotes escaped, its letters kept.
  EXPECT_EQ(doc["sheet"], disc.Sheet());
  EXPECT_EQ(doc["id1"], Hex8(disc.Id().id1));
  EXPECT_EQ(doc["cddb"], Hex8(disc.Id().cddb));
  EXPECT_EQ(doc["database_file"], disc.Id().FileName());
  EXPECT_EQ(doc["lookup"], "found");
  EXPECT_EQ(doc["records"], 1);
  // Every key of a track, in this order.
  EXPECT_EQ(doc["tracks"][1], test::Json({{"number", 2},
                                          {"type", "audio"},
                                          {"start", 300},
                                          {"sectors", 300},
                                          {"v1", Hex8(s.v1)},
                                          {"v2", Hex8(s.v2)},
                                          {"frame450", "00000000"},
                                          {"crc32", Hex8(s.crc32)},
                                          {"crc32_skip_zero", Hex8(s.crc32SkipZero)},
                                          {"status", "accurate"},
                                          {"matched", "v1"},
                                          {"confidence", 4},
                                          {"total", 4},
                                          {"offset", 0}}));
  EXPECT_EQ(doc["notes"], test::Json({"1 database record for another track layout was not counted"}));
  EXPECT_EQ(doc["logs_not_used"], test::Json::array());
  // In the raw output the quotes of the folder name are escaped while the non-ASCII letter and the
  // $ stay as they are.
  EXPECT_NE(run.out.find("Tëst 'disc' \\\"1\\\" $HOME"), std::string::npos) << run.out;
}

// The skipped ends of the disc: changing the first five sectors of track 1
// and the last five of the last track leaves the verdict accurate; a change
// one sample further in is caught.
TEST_F(ArcueProgram, SkippedEndsAndAChangedTrack) {
  // For each shape, the samples at indices 0 to 2938 from track 1's first sample, and the last
  // 2940 samples of the disc, are changed and the run stays accurate; then index 2939 alone is
  // changed and track 1 fails.
  struct Case {
    DiscShape shape;
    // 33 sectors of audio before track 1 at 588 samples a sector: 33 * 588 = 19404.
    size_t firstSample;  // first file sample of track 1
  } cases[] = {
      {DiscShape{{400, 400, 400}, 0, 0, 0}, 0},
      {DiscShape{{900}, 0, 0, 0}, 0},                  // one track: both ends skipped
      {DiscShape{{400, 500}, 33, 75, 100}, 33 * 588},  // hidden audio, a PREGAP, a partial sector
  };
  uint32_t seed = 20;
  for (const Case& c : cases) {
    Disc disc(dir_.MakeDir("disc" + std::to_string(seed)), c.shape, seed);
    ++seed;
    Serve(disc, disc.Response(true, 3));
    test::Words& audio = disc.Audio();
    // XOR with 0x01000100 flips one bit in each 16-bit half of the 32-bit word.
    for (size_t i = 0; i < 2939; ++i) audio[c.firstSample + i] ^= 0x01000100;
    // The last 2940 samples of the disc; those of a partial sector are
    // fewer in the file (the zeros filling it up are not).
    size_t tail = 2940 - (c.shape.extraSamples == 0 ? 0 : 588 - c.shape.extraSamples);
    // With extraSamples 100 the file's last sector holds 100 samples and 488 zeros fill it, so
    // tail is 2940 - 488 = 2452 file samples; with no partial sector it is all 2940.
    for (size_t i = audio.size() - tail; i < audio.size(); ++i) audio[i] ^= 0x01000100;
    disc.RewriteAudio();
    RunResult run = RunArcue({disc.Sheet()}, Online());
    EXPECT_EQ(run.exitCode, 0) << run.out;

    // The earlier changes stay in place, so this one sample is what turns the verdict.
    audio[c.firstSample + 2939] ^= 1;  // the first sample that counts
    disc.RewriteAudio();
    run = RunArcue({disc.Sheet()}, Online());
    // Exit code 1 marks a track found not accurate; the total confidence 3 is the one record's.
    EXPECT_EQ(run.exitCode, 1) << run.out;
    EXPECT_NE(LineStarting(run.out, "01").find("NOT accurate (total confidence 3)"), std::string::npos) << run.out;
    // One track gives "1 of 1 track is", more give "1 of N tracks is".
    EXPECT_EQ(Lines(run.out).back(),
              "Result\t1 of " + std::to_string(c.shape.tracks.size()) +
                  (c.shape.tracks.size() == 1 ? " track is NOT accurate" : " tracks is NOT accurate"));
  }
}

// Three ways of not having a record: the server holds none, offline with an empty cache, and no
// database URL at all. Each exits 2 and leaves the tracks unknown.
TEST_F(ArcueProgram, NotInTheDatabaseOrNotLookedUp) {
  Disc disc(Folder(), DiscShape{{300, 300}, 0, 0, 0}, 13);
  struct Case {
    std::map<std::string, std::string> env;
    const char* result;
    const char* lookup;
  } cases[] = {
      {Online(), "Result\tThe disc is not in the database", "not-found"},
      {Offline(), "Result\tOffline, and the disc is not in the cache", "offline"},
      {{{"KELVO_AR_CACHE", dir_ / "cache"}}, "Result\tNot checked: the database could not be reached", "failed"},
  };
  for (const Case& c : cases) {
    RunResult run = RunArcue({disc.Sheet()}, c.env);
    EXPECT_EQ(run.exitCode, 2) << run.out;
    // rfind with position 0 is a starts-with check, so the Result line may go on after the
    // expected text.
    EXPECT_EQ(Lines(run.out).back().rfind(c.result, 0), 0u) << run.out;
    EXPECT_NE(LineStarting(run.out, "01").find("\tunknown"), std::string::npos);
    RunResult json = RunArcue({"--json", disc.Sheet()}, c.env);
    EXPECT_EQ(test::ParseReport(json.out)["lookup"], c.lookup) << json.out;
  }
  // The two requests are the text and JSON runs of the Online case; the case without KELVO_AR_URL
  // is never given the server's address.
  EXPECT_EQ(server_.Requests(), 2);  // the offline runs asked nobody
}

// Records of another layout are never counted. When the response holds no
// other kind, the disc is not in the database, though the database answered,
// and the answer is not kept (the next run asks again); with one record of
// this layout beside them, the disc is judged on that one, from the cache
// next time.
TEST_F(ArcueProgram, RecordsOfAnotherLayout) {
  // otherId1, otherId2 and threeTracks each differ from the disc in one part of the layout: id1,
  // id2 or the track count.
  Disc disc(Folder(), DiscShape{{300, 300}, 0, 0, 0}, 16);
  const DiscId& id = disc.Id();
  const uint32_t v1[] = {disc.Expected()[0].v1, disc.Expected()[1].v1};
  // Each holds the disc's true checksums at a high confidence, so that
  // counting one would show.
  const std::string otherId1 = test::RecordBytes(test::MakeRecord(id.id1 + 1, id.id2, id.cddb, {v1[0], v1[1]}, 50));
  const std::string otherId2 = test::RecordBytes(test::MakeRecord(id.id1, id.id2 ^ 0x100, id.cddb, {v1[0], v1[1]}, 50));
  const std::string threeTracks = test::RecordBytes(test::MakeRecord(id.id1, id.id2, id.cddb, {v1[0], v1[1], 7}, 50));
  // This layout, track 2 wrong.
  const std::string halfRight = test::RecordBytes(test::MakeRecord(id.id1, id.id2, id.cddb, {v1[0], v1[1] + 1}, 3));
  // Only the third case holds a record of this layout, halfRight; it alone is judged, so track 1
  // matches at 3 of 3 and track 2 fails.
  struct Case {
    std::string body;
    int exitCode;
    const char* database;  // the Database line's state
    const char* track1;
    const char* track2;
    const char* result;
    const char* note;
    const char* lookup;  // as JSON
    int records;
  } cases[] = {
      {otherId1, 2, "not in the database", "unknown", "unknown", "The disc is not in the database",
       "1 database record for another track layout was not counted", "not-found", 0},
      {otherId2 + threeTracks, 2, "not in the database", "unknown", "unknown", "The disc is not in the database",
       "2 database records for another track layout were not counted", "not-found", 0},
      {otherId1 + halfRight + threeTracks, 1, "found in the database, 1 record", "accurate (v1, confidence 3 of 3)",
       "NOT accurate (total confidence 3)", "1 of 2 tracks is NOT accurate",
       "2 database records for another track layout were not counted", "found", 1},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    Serve(disc, c.body);
    std::map<std::string, std::string> env = Online();
    // A cache folder per case, so an answer kept in one case cannot serve another.
    env["KELVO_AR_CACHE"] = dir_ / ("cache" + std::to_string(n++));
    RunResult run = RunArcue({disc.Sheet()}, env);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.out;
    EXPECT_EQ(LineStarting(run.out, "Database"), "Database\t" + id.Path() + "\t" + c.database);
    EXPECT_EQ(Fields(LineStarting(run.out, "01")).back(), c.track1) << run.out;
    EXPECT_EQ(Fields(LineStarting(run.out, "02")).back(), c.track2) << run.out;
    EXPECT_EQ(LineStarting(run.out, "Note"), std::string("Note\t") + c.note) << run.out;
    EXPECT_EQ(Lines(run.out).back(), std::string("Result\t") + c.result);

    // The same as JSON: from the cache when the answer held a record of this
    // layout, else from the database again.
    const bool kept = c.records > 0;
    // The cache file exists only when the answer held a record of this layout.
    EXPECT_EQ(std::filesystem::exists(env["KELVO_AR_CACHE"] + "/" + id.Path()), kept);
    // The JSON run goes offline, so its result must come from the cache.
    if (kept) env["KELVO_AR_OFFLINE"] = "1";
    RunResult json = RunArcue({"--json", disc.Sheet()}, env);
    EXPECT_EQ(json.exitCode, c.exitCode) << json.out;
    test::Json doc = test::ParseReport(json.out);
    EXPECT_EQ(doc["lookup"], c.lookup) << json.out;
    EXPECT_EQ(doc["records"], c.records) << json.out;
    EXPECT_EQ(doc["notes"], test::Json({c.note})) << json.out;
  }
  // 5 = three text runs plus the JSON runs of the first two cases; the third JSON run is offline.
  EXPECT_EQ(server_.Requests(), 5);
}

// A data track appended to the sheet with no rip log: the disc is not looked up and the run exits
// 2 without a request.
TEST_F(ArcueProgram, DataTrackIsNotJudged) {
  std::string folder = Folder();
  Disc disc(folder, DiscShape{{300, 300}, 0, 0, 0}, 14);
  std::string sheet = kelvo::test::ReadFile(disc.Sheet()) + "  TRACK 03 MODE1/2352\r\n    INDEX 01 08:00:00\r\n";
  dir_.Write(std::filesystem::path(disc.Sheet()).lexically_relative(dir_.Path()).string(), sheet);
  RunResult run = RunArcue({disc.Sheet()}, Online());
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.out.find("Disc\t2 audio tracks, 1 data track"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("its identifiers need the disc's table of contents from a rip log"), std::string::npos);
  EXPECT_EQ(server_.Requests(), 0);
}

// Each folder breaks the input in one way; every run must print the title and one Error line, exit
// 3 and create nothing.
TEST_F(ArcueProgram, BadInputGetsOneClearLineAfterTheTitle) {
  std::string folder = Folder();
  Disc disc(folder, DiscShape{{300}, 0, 0, 0}, 15);
  std::string wav = kelvo::test::ReadFile(folder + "/KelvoTMP.wav");
  std::string mono = wav;
  // In the canonical WAV header byte 22 holds the channel count, so the copy claims one channel.
  mono[22] = 1;
  dir_.Write("mono/KelvoTMP.wav", mono);
  dir_.Write("mono/KelvoTMP.cue", kelvo::test::ReadFile(disc.Sheet()));
  // Ten bytes short of the size the data chunk declares.
  dir_.Write("short/KelvoTMP.wav", wav.substr(0, wav.size() - 10));
  dir_.Write("short/KelvoTMP.cue", kelvo::test::ReadFile(disc.Sheet()));
  dir_.Write("nowav/KelvoTMP.cue", kelvo::test::ReadFile(disc.Sheet()));
  dir_.Write("notracks/a.cue", "FILE \"KelvoTMP.wav\" WAVE\r\nREM nothing else\r\n");
  dir_.Write("fifo/KelvoTMP.cue", kelvo::test::ReadFile(disc.Sheet()));
  // A FIFO where the audio file should be; it must be refused as not a regular file.
  ASSERT_EQ(::mkfifo((dir_ / "fifo/KelvoTMP.wav").c_str(), 0600), 0);
  // A name cut short by a NUL would be another file, here one the user has.
  const std::string nul =
      std::string("FILE \"KelvoTMP.wav") + '\0' + "x.wav\" WAVE\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n";
  // KelvoTMP.wav exists here, so stopping the name at the NUL would open a real file instead of
  // failing.
  dir_.Write("nul/a.cue", nul);
  dir_.Write("nul/KelvoTMP.wav", wav);
  // An escape byte (0x1B) in the FILE name.
  dir_.Write("escape/a.cue", "FILE \"Kelvo\x1BTMP.wav\" WAVE\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n");
  // 300 sectors of audio: a last track whose INDEX 01 is the end has none.
  dir_.Write("empty/a.cue",
             "FILE \"KelvoTMP.wav\" WAVE\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n"
             "  TRACK 02 AUDIO\r\n    INDEX 01 00:04:00\r\n");
  // 300 sectors at 75 a second last 4 seconds, so track 2's INDEX 01 at 00:04:00 is the end of the
  // audio.
  dir_.Write("empty/KelvoTMP.wav", wav);
  // Taken after all inputs are written, so any file a run creates shows in the last comparison.
  const kelvo::test::FolderSnapshot before = SnapshotOf(dir_.Path());
  struct Case {
    std::string sheet;
    const char* message;
  } cases[] = {
      {dir_ / "missing.cue", "cannot open the CUE sheet: No such file or directory"},
      {dir_.Path(), "the CUE sheet is not a regular file"},
      {dir_ / "nowav/KelvoTMP.cue", "cannot open the audio file \"KelvoTMP.wav\": No such file or directory"},
      {dir_ / "mono/KelvoTMP.cue", "\"KelvoTMP.wav\": the WAV file is 16-bit, 1 channel(s), 44100 Hz"},
      {dir_ / "short/KelvoTMP.cue", "\"KelvoTMP.wav\": the WAV data chunk is truncated"},
      {dir_ / "notracks/a.cue", "the CUE sheet has no TRACK lines"},
      {dir_ / "fifo/KelvoTMP.cue", "the audio file \"KelvoTMP.wav\" is not a regular file"},
      {dir_ / "nul/a.cue", "CUE sheet line 1: the FILE name contains a NUL byte"},
      {dir_ / "escape/a.cue", "CUE sheet line 1: the FILE name contains the control byte 0x1B"},
      {dir_ / "empty/a.cue", "track 2 of the CUE sheet is empty: its INDEX 01 lies at the end of the audio (00:04:00)"},
  };
  for (const Case& c : cases) {
    RunResult run = RunArcue({c.sheet}, Offline());
    EXPECT_EQ(run.exitCode, 3);
    std::vector<std::string> lines = Lines(run.out);
    // Exactly the title and the error line.
    ASSERT_EQ(lines.size(), 2u) << run.out;
    EXPECT_EQ(lines[0], "arcue " KELVO_VERSION ": " + c.sheet);
    EXPECT_EQ(lines[1].rfind(std::string("Error\t") + c.message, 0), 0u) << lines[1];
    RunResult json = RunArcue({"--json", c.sheet}, Offline());
    EXPECT_EQ(json.exitCode, 3);
    test::Json doc = test::ParseReport(json.out);
    // The error is compared with itself here, so this checks that the object holds only the three
    // keys and the values of sheet and version; the next line checks the error's text.
    EXPECT_EQ(doc, test::Json({{"sheet", c.sheet}, {"error", doc["error"]}, {"version", KELVO_VERSION}})) << json.out;
    EXPECT_EQ(doc["error"].get<std::string>().rfind(c.message, 0), 0u) << json.out;
  }
  EXPECT_EQ(SnapshotOf(dir_.Path()), before);  // nothing written, nothing created
}

// The JSON findings on a descriptor, asked for by option or environment.
// Findings or a report that cannot be written fail the run (exit code 3,
// the reason on standard error), whatever the verdict was.
TEST_F(ArcueProgram, FindingsOnADescriptor) {
  // Reference outputs: the JSON and the text report of plain runs, which the findings file and
  // standard output must equal.
  std::string folder = Folder();
  Disc disc(folder, DiscShape{{300, 300}, 0, 0, 0}, 17);
  Serve(disc, disc.Response(true, 5));
  const std::string json = RunArcue({"--json", disc.Sheet()}, Online()).out;
  ASSERT_EQ(test::ParseReport(json)["lookup"], "found") << json;
  const std::string text = RunArcue({disc.Sheet()}, Online()).out;
  // Taken after the reference runs, so it shows whether the descriptor runs change the disc
  // folder.
  const kelvo::test::FolderSnapshot before = SnapshotOf(folder);

  // Creates the file in the test folder if needed, mode 0600.
  auto file = [&](const char* name, int flags) { return UniqueFd::Open(dir_ / name, flags | O_CREAT, 0600); };
  UniqueFd five = file("five", O_RDWR);
  UniqueFd seven = file("seven", O_RDWR);
  UniqueFd readOnly = file("read-only", O_RDONLY);
  // Every write to /dev/full fails with ENOSPC.
  UniqueFd full = UniqueFd::Open("/dev/full", O_WRONLY);
  ASSERT_TRUE(five && seven && readOnly && full);
  const std::map<std::string, std::string> none;
  struct Case {
    const char* what;
    std::vector<std::string> options;
    std::map<std::string, std::string> env;
    // Pairs of the child's descriptor number and the parent's descriptor to place there; -1 leaves
    // it closed, which the closed cases' "Bad file descriptor" shows.
    std::vector<ChildFd> fds;
    int exitCode;
    bool report;      // the text report on standard output
    bool findings;    // the JSON object in the file at descriptor 5
    const char* err;  // on standard error
  } cases[] = {
      {"option", {"--json-fd", "5"}, none, {{5, five.Get()}}, 0, true, true, ""},
      {"environment", {}, {{"KELVO_FINDINGS_FD", "5"}}, {{5, five.Get()}}, 0, true, true, ""},
      {"the option wins",
       {"--json-fd", "5"},
       {{"KELVO_FINDINGS_FD", "7"}},
       {{5, five.Get()}, {7, seven.Get()}},
       0,
       true,
       true,
       ""},
      {"no number",
       {},
       {{"KELVO_FINDINGS_FD", "5x"}},
       {{5, five.Get()}},
       0,
       true,
       false,
       "arcue: KELVO_FINDINGS_FD=5x is no descriptor above 2; ignored\n"},
      {"a standard descriptor",
       {},
       {{"KELVO_FINDINGS_FD", "2"}},
       {{5, five.Get()}},
       0,
       true,
       false,
       "arcue: KELVO_FINDINGS_FD=2 is no descriptor above 2; ignored\n"},
      {"option, full disk",
       {"--json-fd", "5"},
       none,
       {{5, full.Get()}},
       3,
       true,
       false,
       "arcue: cannot write the findings to descriptor 5: No space left on device\n"},
      {"environment, full disk",
       {},
       {{"KELVO_FINDINGS_FD", "5"}},
       {{5, full.Get()}},
       3,
       true,
       false,
       "arcue: cannot write the findings to descriptor 5: No space left on device\n"},
      {"option, closed",
       {"--json-fd", "5"},
       none,
       {{5, -1}},
       3,
       false,
       false,
       "arcue: cannot write the findings to descriptor 5: Bad file descriptor\n"},
      {"environment, closed",
       {},
       {{"KELVO_FINDINGS_FD", "5"}},
       {{5, -1}},
       3,
       false,
       false,
       "arcue: cannot write the findings to descriptor 5: Bad file descriptor\n"},
      {"read only",
       {"--json-fd", "5"},
       none,
       {{5, readOnly.Get()}},
       3,
       false,
       false,
       "arcue: cannot write the findings to descriptor 5: it is open for reading only\n"},
      {"standard output on a full disk",
       {},
       none,
       {{1, full.Get()}},
       3,
       false,
       false,
       "arcue: cannot write the report to standard output: No space left on device\n"},
      {"--json on a full disk",
       {"--json"},
       none,
       {{1, full.Get()}},
       3,
       false,
       false,
       "arcue: cannot write the report to standard output: No space left on device\n"},
  };
  // In every case descriptor 7 gets nothing, even when the environment names it, because the
  // option wins or it is never named.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // five is shared by all cases; emptied and rewound so each case sees only its own findings.
    ASSERT_EQ(::ftruncate(five.Get(), 0), 0);
    ASSERT_EQ(::lseek(five.Get(), 0, SEEK_SET), 0);
    std::map<std::string, std::string> env = Online();
    // The case's variables are added to the online ones; insert keeps any key Online already set.
    env.insert(c.env.begin(), c.env.end());
    std::vector<std::string> args = c.options;
    args.push_back(disc.Sheet());
    RunResult run = RunArcue(args, env, c.fds);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    // A full findings file still lets the text report out; a closed or read-only one leaves
    // standard output empty.
    EXPECT_EQ(run.out, c.report ? text : "");
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(kelvo::test::ReadFile(dir_ / "five"), c.findings ? json : "");
    EXPECT_EQ(kelvo::test::ReadFile(dir_ / "seven"), "");
  }
  // Writing the findings must not touch the disc folder.
  EXPECT_EQ(SnapshotOf(folder), before);
}

// All runs are offline. Standard output is checked only for its start, and standard error only for
// whether it contains the expected text.
TEST_F(ArcueProgram, CommandLine) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    const char* out;
    const char* err;
  } cases[] = {
      {{"--help"}, 0, "Usage: arcue [--json | --json-fd N] [--ctdb | --no-ctdb] CUE-SHEET", ""},
      {{"--version"}, 0, "arcue " KELVO_VERSION "\n", ""},
      {{}, 3, "", "no CUE sheet given"},
      {{"a.cue", "b.cue"}, 3, "", "more than one CUE sheet"},
      {{"--frobnicate", "a.cue"}, 3, "", "unknown option --frobnicate"},
      {{"--json-fd", "2", "a.cue"}, 3, "", "--json-fd needs a descriptor above 2"},
      {{"--json-fd", "x", "a.cue"}, 3, "", "--json-fd needs a descriptor above 2"},
      {{"a.cue", "--json-fd"}, 3, "", "--json-fd needs a descriptor above 2"},
      {{"--", "-named.cue"}, 3, "arcue " KELVO_VERSION ": -named.cue\nError\tcannot open the CUE sheet", ""},
  };
  for (const Case& c : cases) {
    RunResult run = RunArcue(c.args, Offline());
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.out.rfind(c.out, 0), 0u) << run.out;
    // find of an empty string returns 0, so an empty expected err matches any standard error.
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace kelvo::arcue
