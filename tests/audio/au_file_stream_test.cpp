// The engine's file stream: its modes, its sharing and its two error forms.
#include "audio/au_file_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "audio/au_exception.h"
#include "support/temp_dir.h"

namespace kelvo {
namespace {

using test::ReadFile;
using test::TempDir;

std::string ErrorOf(const std::string& name, uint16_t mode) {
  try {
    TAuFileStream stream(name, mode);
  } catch (const EAuException& e) {
    return e.what();
  }
  return "";
}

TEST(AuFileStream, CreateReplacesAnExistingFileForReadingAndWriting) {
  TempDir dir;
  std::string name = dir.Write("a.wav", "old contents");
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
    EXPECT_LT(reader.Write("x", 1), 0);
    char byte;
    EXPECT_EQ(reader.Read(&byte, 1), 1);
    EXPECT_THROW(reader.WriteBuffer("x", 1), EAuException);
  }
  {
    TAuFileStream both(name, kFileReadWriteExclusive);
    EXPECT_EQ(both.Seek(0, TSeekOrigin::soEnd), 10);
    both.WriteBuffer("ab", 2);
  }
  EXPECT_EQ(ReadFile(name), "0123456789ab");
}

TEST(AuFileStream, ErrorsNameTheFileOrGiveTheSystemsText) {
  TempDir dir;
  EXPECT_EQ(ErrorOf(dir / "missing.wav", kFileReadDenyWrite), "Cannot open file " + dir / "missing.wav");
  EXPECT_EQ(ErrorOf(dir / "missing.wav", kFileReadWriteExclusive), "Cannot open file " + dir / "missing.wav");
  EXPECT_EQ(ErrorOf(dir.path(), kFileReadDenyWrite), "Cannot open file " + dir.path());
  EXPECT_EQ(ErrorOf(dir / "no/such/folder.wav", kFileCreate), std::strerror(ENOENT));
}

TEST(AuFileStream, SharingKeepsOtherOpenersOut) {
  TempDir dir;
  std::string name = dir.Write("a.wav", "contents");
  {
    TAuFileStream writer(name, kFileReadWriteExclusive);
    EXPECT_EQ(ErrorOf(name, kFileReadDenyWrite), "Cannot open file " + name);
    // Creating anew fails without emptying the file the writer holds.
    EXPECT_EQ(ErrorOf(name, kFileCreate), std::strerror(EBUSY));
    EXPECT_EQ(ReadFile(name), "contents");
  }
  {
    TAuFileStream reader(name, kFileReadDenyWrite);
    EXPECT_EQ(ErrorOf(name, kFileReadDenyWrite), "");  // others may read
    EXPECT_EQ(ErrorOf(name, kFileReadWriteExclusive), "Cannot open file " + name);
  }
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
    EXPECT_STREQ(e.what(), "Stream read error");
  }
}

}  // namespace
}  // namespace kelvo
