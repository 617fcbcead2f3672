// The engine's file stream: its modes, its sharing, what it refuses to open
// and its two error forms.
#include "audio/au_file_stream.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <future>
#include <string>

#include "audio/au_exception.h"
#include "support/temp_dir.h"

namespace kelvo {
namespace {

using test::ReadFile;
using test::TempDir;

// Returns the exception text when opening fails and "" when it succeeds; the stream is closed
// again at the end of the try block.
std::string ErrorOf(const std::string& name, uint16_t mode) {
  try {
    TAuFileStream stream(name, mode);
  } catch (const EAuException& e) {
    return e.what();
  }
  return "";
}

TEST(AuFileStream, CreateReplacesItsOwnEarlierFileForReadingAndWriting) {
  TempDir dir;
  std::string name = dir / "a.wav";
  // The temporary stream is destroyed at the end of the statement, so the file is closed before it
  // is created a second time.
  TAuFileStream(name, kFileCreate).WriteBuffer("old contents", 12);
  {
    TAuFileStream stream(name, kFileCreate);
    EXPECT_EQ(stream.Size(), 0);
    stream.WriteBuffer("new", 3);
    stream.SetPosition(0);
    char back[3];
    stream.ReadBuffer(back, 3);
    EXPECT_EQ(std::string(back, 3), "new");
  }
  EXPECT_EQ(ReadFile(name), "new");
}

TEST(AuFileStream, ModesGiveTheirAccess) {
  TempDir dir;
  std::string name = dir.Write("a.wav", "0123456789");
  {
    TAuFileStream reader(name, kFileReadDenyWrite);
    // The descriptor stays blocking in both modes. On a read-only stream a raw Write returns a
    // negative count, while WriteBuffer throws.
    EXPECT_EQ(::fcntl(reader.Handle(), F_GETFL) & O_NONBLOCK, 0);
    EXPECT_LT(reader.Write("x", 1), 0);
    char byte;
    EXPECT_EQ(reader.Read(&byte, 1), 1);
    EXPECT_THROW(reader.WriteBuffer("x", 1), EAuException);
  }
  {
    TAuFileStream both(name, kFileReadWriteExclusive);
    EXPECT_EQ(::fcntl(both.Handle(), F_GETFL) & O_NONBLOCK, 0);
    // Seeking to the end returns the 10-byte size, so the two bytes written follow "0123456789".
    EXPECT_EQ(both.Seek(0, TSeekOrigin::soEnd), 10);
    both.WriteBuffer("ab", 2);
  }
  EXPECT_EQ(ReadFile(name), "0123456789ab");
}

TEST(AuFileStream, ErrorsNameTheFileOrGiveTheSystemsText) {
  TempDir dir;
  EXPECT_EQ(ErrorOf(dir / "missing.wav", kFileReadDenyWrite), "Cannot open file " + dir / "missing.wav");
  EXPECT_EQ(ErrorOf(dir / "missing.wav", kFileReadWriteExclusive), "Cannot open file " + dir / "missing.wav");
  EXPECT_EQ(ErrorOf(dir.Path(), kFileReadDenyWrite), "Cannot open file " + dir.Path());
  // Create reports the system's strerror text, here ENOENT for the missing folder, while the two
  // other modes give "Cannot open file" with the name.
  EXPECT_EQ(ErrorOf(dir / "no/such/folder.wav", kFileCreate), std::strerror(ENOENT));
}

// The error of opening on another thread. An open that still blocks after a
// few seconds gives "blocked"; the other end of a FIFO is then opened to
// release it, so that the test fails instead of hanging.
std::string ErrorWithin(const std::string& name, uint16_t mode) {
  auto error = std::async(std::launch::async, [&] { return ErrorOf(name, mode); });
  if (error.wait_for(std::chrono::seconds(5)) == std::future_status::ready) return error.get();
  // Opening the FIFO read-write without blocking gives the hung open its other end, so
  // error.wait() returns; otherEnd stays open until the function returns.
  UniqueFd otherEnd = UniqueFd::Open(name, O_RDWR | O_NONBLOCK);
  error.wait();
  return "blocked";
}

TEST(AuFileStream, WhatIsNoRegularFileIsRefusedWithoutBlocking) {
  TempDir dir;
  const std::string fifo = dir / "image.flac";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A FIFO, a character device and a directory, each with an audio file name, must each be refused
  // in both opening modes.
  const std::string cases[] = {fifo, "/dev/zero", dir.MakeDir("folder.flac")};
  for (const std::string& name : cases) {
    for (uint16_t mode : {kFileReadDenyWrite, kFileReadWriteExclusive}) {
      SCOPED_TRACE(name + " mode " + std::to_string(mode));
      EXPECT_EQ(ErrorWithin(name, mode), "Cannot open file " + name);
    }
  }
  // The FIFO is still a FIFO after all the attempts, so no open replaced or removed it.
  struct stat info {};
  ASSERT_EQ(::lstat(fifo.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST(AuFileStream, ALinkIsFollowedForReadingOnly) {
  TempDir dir;
  const std::string target = dir.Write("image.wav", "contents");
  const std::string link = dir / "link.wav";
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  {
    TAuFileStream reader(link, kFileReadDenyWrite);
    EXPECT_EQ(reader.Size(), 8);
  }
  // Opening the link for reading and writing is refused, and the target keeps its contents.
  EXPECT_EQ(ErrorOf(link, kFileReadWriteExclusive), "Cannot open file " + link);
  EXPECT_EQ(ReadFile(target), "contents");
}

TEST(AuFileStream, SharingKeepsOtherOpenersOut) {
  TempDir dir;
  std::string name = dir / "a.wav";
  TAuFileStream(name, kFileCreate).WriteBuffer("contents", 8);
  {
    TAuFileStream writer(name, kFileReadWriteExclusive);
    EXPECT_EQ(ErrorOf(name, kFileReadDenyWrite), "Cannot open file " + name);
    // Creating anew fails without removing the file the writer holds, though
    // it is this process's own.
    EXPECT_EQ(ErrorOf(name, kFileCreate), std::strerror(EBUSY));
    EXPECT_EQ(ReadFile(name), "contents");
  }
  {
    TAuFileStream reader(name, kFileReadDenyWrite);
    // "" means the open succeeded: a DenyWrite reader lets in another DenyWrite reader but not a
    // writer.
    EXPECT_EQ(ErrorOf(name, kFileReadDenyWrite), "");  // others may read
    EXPECT_EQ(ErrorOf(name, kFileReadWriteExclusive), "Cannot open file " + name);
  }
  // Once both streams are closed, the exclusive open succeeds again.
  EXPECT_EQ(ErrorOf(name, kFileReadWriteExclusive), "");
}

TEST(AuFileStream, ReadBufferPastTheEndFails) {
  TempDir dir;
  TAuFileStream stream(dir.Write("a.wav", "abc"), kFileReadDenyWrite);
  char bytes[4];
  try {
    stream.ReadBuffer(bytes, 4);
    ADD_FAILURE() << "no error";
  } catch (const EAuException& e) {
    // Asking for 4 bytes of a 3-byte file throws instead of returning a short read.
    EXPECT_STREQ(e.what(), "Stream read error");
  }
}

}  // namespace
}  // namespace kelvo
