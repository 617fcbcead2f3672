// The look-up against a database server on loopback: hit, 404, garbage,
// time-outs and redirects; the cache and the offline switch.
#include "lookup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <limits>
#include <memory>

#include "fixtures.h"
#include "support/folder_snapshot.h"
#include "support/loopback_server.h"
#include "support/temp_dir.h"

namespace kelvo::arcue {
namespace {

using kelvo::test::LoopbackServer;

constexpr char kPath[] = "6/4/8/dBAR-003-00014846-00044301-10023003.bin";
const DiscId kDisc{0x14846, 0x44301, 0x10023003, 3};  // kDisc.Path() is kPath

class LookupTest : public ::testing::Test {
 protected:
  LookupOptions Options(bool offline = false) const {
    return LookupOptions{server_.Url() + "/accuraterip", cache_.Path() + "/cache", offline, 2000};
  }
  std::string CachedFile() const { return cache_.Path() + "/cache/" + kPath; }
  void Serve(LoopbackServer::Reply reply) { server_.Set(std::string("/accuraterip/") + kPath, std::move(reply)); }

  const std::string response_ = test::RecordBytes(test::MakeRecord(0x14846, 0x44301, 0x10023003, {1, 2, 3}, 9));
  LoopbackServer server_;
  kelvo::test::TempDir cache_;
};

TEST_F(LookupTest, HitIsKeptInTheCacheAndServedFromItNextTime) {
  Serve({200, response_, "", false});
  LookupResult first = LookUp(Options(), kDisc);
  EXPECT_EQ(first.status, LookupStatus::kFound);
  EXPECT_EQ(first.source, "network");
  ASSERT_EQ(first.records.size(), 1u);
  EXPECT_EQ(first.records[0].tracks[2].checksum, 3u);
  EXPECT_EQ(kelvo::test::ReadFile(CachedFile()), response_);
  EXPECT_NE(server_.LastUserAgent().find("arcue/"), std::string::npos);

  for (bool offline : {false, true}) {
    LookupResult again = LookUp(Options(offline), kDisc);
    EXPECT_EQ(again.status, LookupStatus::kFound);
    EXPECT_EQ(again.source, "cache");
  }
  EXPECT_EQ(server_.Requests(), 1);
}

TEST_F(LookupTest, FailuresAreSaidAndNotCached) {
  struct Case {
    LoopbackServer::Reply reply;
    LookupStatus status;
    const char* message;
  } cases[] = {
      {{404, "Not Found", "", false}, LookupStatus::kNotFound, ""},
      {{200, "<html>garbage</html>", "", false}, LookupStatus::kFailed, "damaged"},
      {{200, "", "", false}, LookupStatus::kFailed, "empty"},
      {{500, "oops", "", false}, LookupStatus::kFailed, "HTTP status 500"},
      {{302, "", "http://elsewhere.invalid/x.bin", false}, LookupStatus::kFailed, "another host"},
  };
  for (const Case& c : cases) {
    Serve(c.reply);
    LookupResult result = LookUp(Options(), kDisc);
    EXPECT_EQ(result.status, c.status) << c.reply.status << " " << c.reply.body;
    EXPECT_NE(result.message.find(c.message), std::string::npos) << result.message;
    EXPECT_FALSE(std::filesystem::exists(CachedFile()));
  }
}

TEST_F(LookupTest, RedirectOnTheSameHostIsFollowed) {
  Serve({301, "", server_.Url() + "/moved.bin", false});
  server_.Set("/moved.bin", {200, response_, "", false});
  LookupResult result = LookUp(Options(), kDisc);
  EXPECT_EQ(result.status, LookupStatus::kFound);
  EXPECT_EQ(server_.Requests(), 2);
}

// A redirect is followed only to the same scheme, host and port: another
// port on the same host is another server.
TEST_F(LookupTest, RedirectElsewhereIsNotFollowed) {
  LoopbackServer otherPort;
  otherPort.Set("/x.bin", {200, response_, "", false});
  const std::string port = server_.Url().substr(server_.Url().rfind(':'));
  for (const std::string& target :
       {otherPort.Url() + "/x.bin", "https://127.0.0.1" + port + "/x.bin", "http://localhost" + port + "/x.bin",
        std::string("http://elsewhere.invalid/x.bin")}) {
    Serve({302, "", target, false});
    LookupResult result = LookUp(Options(), kDisc);
    EXPECT_EQ(result.status, LookupStatus::kFailed) << target;
    EXPECT_NE(result.message.find("another host, port or scheme (" + target + ")"), std::string::npos)
        << result.message;
    EXPECT_FALSE(std::filesystem::exists(CachedFile()));
  }
  EXPECT_EQ(otherPort.Requests(), 0);
}

TEST_F(LookupTest, TimeOutIsAFailure) {
  Serve({200, "", "", true});
  LookupOptions options = Options();
  options.timeoutMs = 300;
  auto start = std::chrono::steady_clock::now();
  LookupResult result = LookUp(options, kDisc);
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(result.status, LookupStatus::kFailed);
  EXPECT_NE(result.message.find("could not be reached"), std::string::npos) << result.message;
  EXPECT_LT(took, std::chrono::seconds(5));
  EXPECT_FALSE(std::filesystem::exists(CachedFile()));
}

// A time-out far beyond any deadline the steady clock can hold in
// nanoseconds still means "wait": the look-up is held until the server goes
// away, instead of giving up after a millisecond.
TEST_F(LookupTest, HugeTimeOutWaits) {
  auto server = std::make_unique<LoopbackServer>();
  server->Set(std::string("/accuraterip/") + kPath, {200, response_, "", true});
  LookupOptions options = Options();
  options.baseUrl = server->Url() + "/accuraterip";
  options.timeoutMs = std::numeric_limits<long>::max();
  auto lookup = std::async(std::launch::async, [&] { return LookUp(options, kDisc); });
  EXPECT_EQ(lookup.wait_for(std::chrono::milliseconds(500)), std::future_status::timeout);
  EXPECT_EQ(server->Requests(), 1);
  server.reset();  // closes the held connection
  LookupResult result = lookup.get();
  EXPECT_EQ(result.status, LookupStatus::kFailed);
  EXPECT_EQ(result.message.find("timed out"), std::string::npos) << result.message;
}

TEST_F(LookupTest, UnreachableServerIsAFailure) {
  LookupOptions options = Options();
  options.baseUrl = "http://127.0.0.1:9";  // nothing listens there
  EXPECT_EQ(LookUp(options, kDisc).status, LookupStatus::kFailed);
}

TEST_F(LookupTest, OfflineNeverAsksTheServer) {
  Serve({200, response_, "", false});
  LookupResult result = LookUp(Options(true), kDisc);
  EXPECT_EQ(result.status, LookupStatus::kOffline);
  EXPECT_EQ(server_.Requests(), 0);
}

// Bytes that only fit the record layout are no answer for this disc: 13
// zero bytes, or a body that reads as hundreds of records of other discs. A
// copy of them in the cache is removed, offline too, and asked for again;
// from the network they are never kept. The copy of another disc beside it
// stays as it was.
TEST_F(LookupTest, AnswersWithoutThisDiscNeverStayInTheCache) {
  std::string otherDiscs;
  for (uint32_t i = 0; i < 691; ++i) {
    otherDiscs += test::RecordBytes(test::MakeRecord(0x9E3779B9u * i, i, i, std::vector<uint32_t>(i % 3, i), 1));
  }
  const std::string cases[] = {
      std::string(13, '\0'),
      otherDiscs,
      test::RecordBytes(test::MakeRecord(0x14846, 0x44301, 0x10023003, {1, 2}, 9)),  // two tracks, not three
      test::RecordBytes(test::MakeRecord(0x14847, 0x44301, 0x10023003, {1, 2, 3}, 9)),
  };
  const std::string besideName = "cache/6/4/8/dBAR-002-00014846-00044301-10023002.bin";
  cache_.Write(besideName, "another disc's copy");
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(bytes.size());
    cache_.Write(std::string("cache/") + kPath, bytes);
    const kelvo::test::FolderSnapshot before = kelvo::test::SnapshotOf(cache_.Path());
    LookupResult offline = LookUp(Options(true), kDisc);
    EXPECT_EQ(offline.status, LookupStatus::kOffline);
    EXPECT_FALSE(std::filesystem::exists(CachedFile()));
    kelvo::test::FolderSnapshot after = kelvo::test::SnapshotOf(cache_.Path());
    after["cache/" + std::string(kPath)] = before.at("cache/" + std::string(kPath));
    EXPECT_EQ(after, before);

    // From the network: reported as what it is, and not kept.
    Serve({200, bytes, "", false});
    LookupResult online = LookUp(Options(), kDisc);
    EXPECT_EQ(online.status, LookupStatus::kFound);
    EXPECT_EQ(online.source, "network");
    EXPECT_FALSE(std::filesystem::exists(CachedFile()));

    // The next run asks again, and keeps the disc's own answer.
    Serve({200, response_, "", false});
    EXPECT_EQ(LookUp(Options(), kDisc).status, LookupStatus::kFound);
    EXPECT_EQ(kelvo::test::ReadFile(CachedFile()), response_);
    EXPECT_EQ(LookUp(Options(true), kDisc).source, "cache");
  }
  EXPECT_EQ(kelvo::test::ReadFile(cache_ / besideName), "another disc's copy");
}

TEST_F(LookupTest, DamagedCacheIsNotTrustedAndIsReplaced) {
  cache_.Write(std::string("cache/") + kPath, "junk");
  LookupResult offline = LookUp(Options(true), kDisc);
  EXPECT_EQ(offline.status, LookupStatus::kOffline);
  ASSERT_FALSE(offline.notes.empty());
  EXPECT_NE(offline.notes[0].find("damaged"), std::string::npos);

  Serve({200, response_, "", false});
  LookupResult result = LookUp(Options(), kDisc);
  EXPECT_EQ(result.status, LookupStatus::kFound);
  EXPECT_EQ(kelvo::test::ReadFile(CachedFile()), response_);
}

TEST_F(LookupTest, UnwritableCacheIsANoteNotAFailure) {
  cache_.Write("cache", "a file where the folder should be");
  Serve({200, response_, "", false});
  LookupResult result = LookUp(Options(), kDisc);
  EXPECT_EQ(result.status, LookupStatus::kFound);
  ASSERT_EQ(result.notes.size(), 1u);
  EXPECT_NE(result.notes[0].find("could not be kept in the cache"), std::string::npos);
}

// A link where the cache's temporary file goes is not written through, and
// stays; the answer is still found and the cache is left as it was.
TEST_F(LookupTest, LinkAtTheCachesTemporaryNameIsNotWrittenThrough) {
  const std::string victim = cache_.Write("victim", "keep me");
  const std::string temporary = CachedFile() + ".tmp" + std::to_string(::getpid());
  std::filesystem::create_directories(std::filesystem::path(temporary).parent_path());
  std::filesystem::create_symlink(victim, temporary);
  Serve({200, response_, "", false});
  LookupResult result = LookUp(Options(), kDisc);
  EXPECT_EQ(result.status, LookupStatus::kFound);
  ASSERT_EQ(result.notes.size(), 1u);
  EXPECT_NE(result.notes[0].find("could not be kept in the cache"), std::string::npos);
  EXPECT_EQ(kelvo::test::ReadFile(victim), "keep me");
  EXPECT_TRUE(std::filesystem::is_symlink(temporary));
  EXPECT_FALSE(std::filesystem::exists(CachedFile()));
}

}  // namespace
}  // namespace kelvo::arcue
