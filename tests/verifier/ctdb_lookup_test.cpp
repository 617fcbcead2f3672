// The look-up in CTDB against a server on loopback: the request, every kind
// of answer, the cache and the copies in it that must not be trusted.
#include "ctdb_lookup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "ctdb_fixture.h"
#include "support/folder_snapshot.h"
#include "support/loopback_server.h"
#include "support/temp_dir.h"

namespace kelvo::arcue {
namespace {

namespace fs = std::filesystem;
using kelvo::test::LoopbackServer;
using test::XmlEntry;

constexpr char kToc[] = "0:1500:3100:4003";
constexpr char kTocId[] = "9n.OFAOim.08YzBOG8QA..j1pgU-";
constexpr char kTarget[] = "/ctdb/lookup2.php?version=3&ctdb=1&fuzzy=1&metadata=none&toc=0:1500:3100:4003";

class CtdbLookupTest : public ::testing::Test {
 protected:
  CtdbLookupTest() {
    // Another disc's copy beside ours, which no look-up may touch.
    dir_.Write("ctdb/ci3v5roqC1cZ_D1ySveSSypNlDw-.xml", test::CtdbXml({XmlEntry{"0:4003", "f65f02e5"}}));
  }
  CtdbOptions Options(bool offline = false) const {
    return CtdbOptions{true, server_.Url() + "/ctdb/lookup2.php", dir_ / "ctdb", offline, 2000};
  }
  CtdbLookup Look(const CtdbOptions& options) const {
    // Ours: a record of 4003 sectors of audio.
    return LookUpCtdb(options, kToc, kTocId, [](const std::vector<CtdbEntry>& entries) {
      return std::any_of(entries.begin(), entries.end(), [](const CtdbEntry& e) { return UsableCtdbEntry(e, 4003); });
    });
  }
  CtdbLookup Look(bool offline = false) const { return Look(Options(offline)); }
  std::string Cached() const { return dir_ / (std::string("ctdb/") + kTocId + ".xml"); }
  void Serve(LoopbackServer::Reply reply) { server_.Set(kTarget, std::move(reply)); }

  const std::string good_ =
      test::CtdbXml({XmlEntry{kToc, "f65f02e5"}, XmlEntry{"32:1532:3132:4035", "2c450ae1"}}, true);
  kelvo::test::TempDir dir_;
  LoopbackServer server_;
};

// Exactly one GET with the verify-only parameters, no parity; the answer is
// kept and served from the cache next time, online or offline.
TEST_F(CtdbLookupTest, RequestAndCache) {
  Serve({200, good_, "", false, "Content-Type: text/xml; charset=UTF-8\r\n"});
  CtdbLookup first = Look();
  EXPECT_EQ(first.status, CtdbLookupStatus::kFound) << first.message;
  EXPECT_EQ(first.source, "network");
  ASSERT_EQ(first.entries.size(), 2u);
  EXPECT_EQ(first.entries[1].crc32, 0x2c450ae1u);
  EXPECT_EQ(server_.Requests(), 1);
  EXPECT_EQ(server_.LastPath(), kTarget);
  EXPECT_EQ(server_.LastUserAgent().rfind("Kelvo-Tester/" KELVO_VERSION, 0), 0u) << server_.LastUserAgent();
  EXPECT_NE(server_.LastHeader("Accept-Encoding").find("gzip"), std::string::npos);
  EXPECT_EQ(kelvo::test::ReadFile(Cached()), good_);

  for (bool offline : {false, true}) {
    CtdbLookup again = Look(offline);
    EXPECT_EQ(again.status, CtdbLookupStatus::kFound);
    EXPECT_EQ(again.source, "cache");
    EXPECT_EQ(again.entries.size(), 2u);
  }
  EXPECT_EQ(server_.Requests(), 1);
  EXPECT_EQ(CtdbLookupUrl("http://h/l.php?key=1", kToc),
            "http://h/l.php?key=1&version=3&ctdb=1&fuzzy=1&metadata=none&toc=0:1500:3100:4003");
}

// Every kind of answer; only a whole answer with a record of this disc is
// cached, and nothing else around it changes.
TEST_F(CtdbLookupTest, EveryKindOfAnswer) {
  LoopbackServer elsewhere;
  elsewhere.Set(kTarget, {200, good_, "", false});
  const std::string otherLength = test::CtdbXml({XmlEntry{"0:1500:3100:4013", "f65f02e5"}});
  struct Case {
    const char* what;
    LoopbackServer::Reply reply;
    CtdbLookupStatus status;
    size_t entries;
    const char* message;
    long httpStatus;
    bool cached;
  } cases[] = {
      {"404", {404, "Not Found", "", false}, CtdbLookupStatus::kNotFound, 0, "", 0, false},
      {"empty",
       {200, "<ctdb xmlns=\"http://db.cuetools.net/ns/mmd-1.0#\"/>", "", false},
       CtdbLookupStatus::kNotFound,
       0,
       "",
       0,
       false},
      {"metadata only", {200, test::CtdbXml({}, true), "", false}, CtdbLookupStatus::kNotFound, 0, "", 0, false},
      {"entries without a table",
       {200, test::CtdbXml({XmlEntry{std::nullopt, "f65f02e5"}}), "", false},
       CtdbLookupStatus::kNotFound,
       0,
       "",
       0,
       false},
      {"records of another length", {200, otherLength, "", false}, CtdbLookupStatus::kFound, 1, "", 0, false},
      {"500", {500, "oops", "", false}, CtdbLookupStatus::kFailed, 0, "HTTP status 500", 500, false},
      {"broken XML", {200, good_.substr(0, 200), "", false}, CtdbLookupStatus::kFailed, 0, "damaged", 0, false},
      {"text", {200, "Invalid version", "", false}, CtdbLookupStatus::kFailed, 0, "not well-formed", 0, false},
      {"gzip",
       {200, test::Gzip(good_), "", false, "Content-Encoding: gzip\r\n"},
       CtdbLookupStatus::kFound,
       2,
       "",
       0,
       true},
      {"gzip it did not say", {200, test::Gzip(good_), "", false}, CtdbLookupStatus::kFailed, 0, "damaged", 0, false},
      {"time-out", {200, "", "", true}, CtdbLookupStatus::kFailed, 0, "could not be reached", 0, false},
      {"a redirect to another port",
       {302, "", elsewhere.Url() + kTarget, false},
       CtdbLookupStatus::kFailed,
       0,
       "another host, port or scheme",
       0,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(Cached());
    const kelvo::test::FolderSnapshot before = kelvo::test::SnapshotOf(dir_.Path());
    Serve(c.reply);
    CtdbOptions options = Options();
    options.timeoutMs = c.reply.hang ? 300 : 2000;
    CtdbLookup result = Look(options);
    EXPECT_EQ(result.status, c.status) << result.message;
    EXPECT_EQ(result.entries.size(), c.entries);
    EXPECT_NE(result.message.find(c.message), std::string::npos) << result.message;
    EXPECT_EQ(result.httpStatus, c.httpStatus);
    EXPECT_EQ(fs::exists(Cached()), c.cached);
    if (c.cached) {
      EXPECT_EQ(kelvo::test::ReadFile(Cached()), good_);
    }
    fs::remove(Cached());
    EXPECT_EQ(kelvo::test::SnapshotOf(dir_.Path()), before);
  }
  EXPECT_EQ(elsewhere.Requests(), 0);
}

TEST_F(CtdbLookupTest, NoServer) {
  CtdbOptions options = Options();
  options.url = "http://127.0.0.1:9/lookup2.php";  // nothing listens there
  CtdbLookup result = Look(options);
  EXPECT_EQ(result.status, CtdbLookupStatus::kFailed);
  EXPECT_NE(result.message.find("could not be reached"), std::string::npos);
  EXPECT_FALSE(fs::exists(Cached()));
}

// A cached copy that is no answer, or holds no record of this disc, is never
// taken: it is removed (offline too) and asked for again, and the answer
// then replaces it. The other disc's copy stays as it was.
TEST_F(CtdbLookupTest, CopiesThatCannotBeTrustedAreRemoved) {
  const std::string cases[] = {
      std::string(13, '\0'),
      "Invalid version",
      test::Gzip(good_),
      test::CtdbXml({}),
      test::CtdbXml({XmlEntry{"0:1500:3100:4013", "f65f02e5"}}),
      good_.substr(0, good_.size() - 10),
  };
  Serve({200, good_, "", false});
  const std::string other = dir_ / "ctdb/ci3v5roqC1cZ_D1ySveSSypNlDw-.xml";
  const std::string otherBytes = kelvo::test::ReadFile(other);
  int requests = 0;
  for (const std::string& copy : cases) {
    dir_.Write(std::string("ctdb/") + kTocId + ".xml", copy);
    CtdbLookup offline = Look(true);
    EXPECT_EQ(offline.status, CtdbLookupStatus::kFailed) << copy;
    EXPECT_NE(offline.message.find("offline"), std::string::npos);
    ASSERT_EQ(offline.notes.size(), 1u);
    EXPECT_NE(offline.notes[0].find("was not used"), std::string::npos);
    EXPECT_FALSE(fs::exists(Cached())) << copy;

    dir_.Write(std::string("ctdb/") + kTocId + ".xml", copy);
    CtdbLookup online = Look();
    EXPECT_EQ(online.status, CtdbLookupStatus::kFound);
    EXPECT_EQ(online.source, "network");
    EXPECT_EQ(server_.Requests(), ++requests);
    EXPECT_EQ(kelvo::test::ReadFile(Cached()), good_);
    EXPECT_EQ(kelvo::test::ReadFile(other), otherBytes);
  }
}

// A link where the copy goes is read through but never removed or written
// through: the file it points at stays, the new answer takes the link's place.
TEST_F(CtdbLookupTest, LinkInTheCacheIsNotFollowedForWriting) {
  const std::string victim = dir_.Write("victim.xml", "<ctdb/>");
  fs::create_symlink(victim, Cached());
  Serve({200, good_, "", false});
  CtdbLookup result = Look();
  EXPECT_EQ(result.status, CtdbLookupStatus::kFound);
  EXPECT_EQ(kelvo::test::ReadFile(victim), "<ctdb/>");
  EXPECT_FALSE(fs::is_symlink(Cached()));
  EXPECT_EQ(kelvo::test::ReadFile(Cached()), good_);
}

}  // namespace
}  // namespace kelvo::arcue
