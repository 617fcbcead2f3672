/*
 * Tests for IniFile and ParseProfileInteger. ParseProfileInteger turns a value into an int in
 * decimal or 0x hexadecimal form. Reads look up a key without letter case, and only within its own
 * section. Each write is in the file as soon as it returns, as read-backs through a fresh IniFile
 * show. A write changes or adds one key and keeps every other byte, including line ends, comments
 * and the file's encoding (8-bit, UTF-8 with a byte-order mark, or UTF-16 in either byte order). A
 * write that cannot be done raises EIniFileException with "Unable to write to <path>" and leaves
 * the file as it was.
 */
#include "settings/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <filesystem>

#include "support/capabilities.h"
#include "support/temp_dir.h"

namespace kelvo {
namespace {

// Hexadecimal accepts any 32-bit pattern, so 0xFFFFFFFF wraps to -1, while decimal must fit an
// int, so 2147483648 is refused. Spaces around the number are allowed; trailing text, a fraction,
// a sign after 0x and a doubled sign are not.
TEST(ParseProfileInteger, DecimalAndHexadecimal) {
  const struct {
    const char* text;
    std::optional<int> value;
  } cases[] = {
      {"0", 0},
      {"420", 420},
      {"-3", -3},
      {"+7", 7},
      {" 42 ", 42},
      {"0x1F4", 500},
      {"0X1f4", 500},
      {"0xFFFFFFFF", -1},
      {"2147483647", INT_MAX},
      {"-2147483648", INT_MIN},
      {"0x", std::nullopt},  // too short for hexadecimal, no decimal either
      {"0x100000000", std::nullopt},
      {"0x-1", std::nullopt},
      {"2147483648", std::nullopt},
      {"yes", std::nullopt},
      {"", std::nullopt},
      {"12abc", std::nullopt},
      {"1.5", std::nullopt},
      {"+-1", std::nullopt},
      {"-", std::nullopt},
  };
  // The streamed text names the failing case, since the table gives it no other label.
  for (const auto& c : cases) EXPECT_EQ(ParseProfileInteger(c.text), c.value) << '"' << c.text << '"';
}

TEST(IniFileRead, NamesWithoutLetterCaseInTheirOwnSectionOnly) {
  test::TempDir dir;
  std::string path = dir.Write("s.ini",
                               "Height=1\r\n"  // before any section
                               "; Height=2\r\n"
                               "[other]\r\nHeight=3\r\n"
                               "[ mainform ]\r\n"
                               "  hEIGHT  =  480  \r\n"
                               "Height=5\r\n"  // the first one counts
                               "Dir=\"  padded  \"\r\n"
                               "Empty=\r\n"
                               "Equals=a=b\r\n"
                               "[MainForm]\r\nLate=7");
  // Height=1 lies before any section and "; Height=2" is a comment, so neither counts. "[ mainform
  // ]" matches MainForm despite the spaces inside the brackets, and both the key and the value are
  // trimmed.
  IniFile ini(path);
  EXPECT_EQ(ini.ReadInteger("MainForm", "Height", -1), 480);
  EXPECT_EQ(ini.ReadInteger("Other", "height", -1), 3);
  // A second header with the same name adds to the section instead of starting a new one.
  EXPECT_EQ(ini.ReadInteger("MainForm", "Late", -1), 7);
  EXPECT_EQ(ini.ReadInteger("MainForm", "Missing", -1), -1);
  EXPECT_EQ(ini.ReadInteger("Nowhere", "Height", -1), -1);
  // The surrounding double quotes are removed, and the spaces inside them are kept.
  EXPECT_EQ(ini.ReadString("MainForm", "Dir", "x"), "  padded  ");
  EXPECT_EQ(ini.ReadString("MainForm", "Empty", "x"), "");
  // Only the first '=' splits key from value.
  EXPECT_EQ(ini.ReadString("MainForm", "Equals", "x"), "a=b");
  // An empty value is no integer, so the default comes back.
  EXPECT_EQ(ini.ReadInteger("MainForm", "Empty", 9), 9);
  EXPECT_FALSE(ini.ReadBool("MainForm", "Empty", false));
  // Height is 3 in [other], and a nonzero integer reads as true.
  EXPECT_TRUE(ini.ReadBool("Other", "Height", false));
}

TEST(IniFileRead, LongStringsAreCutWithoutSplittingACharacter) {
  test::TempDir dir;
  std::string ascii(3000, 'a');
  // The 'a' run fills bytes 0 to 2045 and the two-byte character takes 2046 and 2047.
  std::string accented = std::string(2046, 'a') + "\xC3\xA9" + "tail";  // 'é' across the limit
  IniFile ini(dir.Write("s.ini", "[S]\nA=" + ascii + "\nB=" + accented + "\n"));
  // Values are cut to 2047 bytes.
  EXPECT_EQ(ini.ReadString("S", "A", ""), std::string(2047, 'a'));
  // Keeping 2047 bytes would end halfway through the character at 2046, so the cut falls back to
  // 2046.
  EXPECT_EQ(ini.ReadString("S", "B", ""), std::string(2046, 'a'));
}

TEST(IniFileRead, MissingOrUnreadableFileGivesDefaults) {
  test::TempDir dir;
  // A folder under the file name cannot be read as a file, and is treated like a missing one.
  dir.MakeDir("Settings.ini");
  for (std::string path : {dir / "none.ini", dir / "Settings.ini"}) {
    IniFile ini(path);
    EXPECT_EQ(ini.ReadString("S", "K", "default"), "default") << path;
  }
}

// One write on a given file: the one key changes or comes in, every other
// byte stays.
TEST(IniFileWrite, ChangesOrAddsOneKeyAndKeepsEverythingElse) {
  // The cases show that the key is written as the caller spells it while the section header keeps
  // its own spelling. The file's CR LF ends are reused, and a new key goes after the last key of
  // its section, before any blank line. A final line without an end gets one before a new section
  // is added.
  const struct {
    const char* what;
    const char* before;  // nullptr: no file
    const char* section;
    const char* key;
    const char* value;
    const char* after;
  } cases[] = {
      {"missing file", nullptr, "MainForm", "Height", "420", "[MainForm]\nHeight=420\n"},
      {"empty file", "", "S", "K", "v", "[S]\nK=v\n"},
      {"change, CR LF and comments kept", "; mine\r\n[S]\r\nk = 1\r\nx=2\r\n", "S", "K", "5",
       "; mine\r\n[S]\r\nK=5\r\nx=2\r\n"},
      {"section without letter case", "[mainform]\nHEIGHT=1\n", "MainForm", "Height", "2", "[mainform]\nHeight=2\n"},
      {"same key in another section stays", "[A]\nK=1\n[B]\nK=2\n", "B", "K", "3", "[A]\nK=1\n[B]\nK=3\n"},
      {"added at the end of its section", "[A]\na=1\n\n[B]\nb=1\n", "A", "c", "3", "[A]\na=1\nc=3\n\n[B]\nb=1\n"},
      {"added to an empty section", "# top\n[A]\n", "A", "a", "1", "# top\n[A]\na=1\n"},
      {"new section after a last line without end", "[A]\na=1", "B", "b", "2", "[A]\na=1\n[B]\nb=2\n"},
      {"unknown keys and sections stay", "[A]\nfoo=bar\n[Z]\nz=9\n", "A", "k", "v", "[A]\nfoo=bar\nk=v\n[Z]\nz=9\n"},
      {"commented key is not the key", "[A]\n;k=1\n", "A", "k", "2", "[A]\n;k=1\nk=2\n"},
  };
  for (const auto& c : cases) {
    test::TempDir dir;
    // With no `before`, the path is only built and no file is made.
    std::string path = c.before ? dir.Write("s.ini", c.before) : dir / "s.ini";
    IniFile ini(path);
    ini.WriteString(c.section, c.key, c.value);
    ini.UpdateFile();
    EXPECT_EQ(test::ReadFile(path), c.after) << c.what;
  }
}

TEST(IniFileWrite, WrittenValuesReadBackUnchanged) {
  // Each value would look like a quote, comment, section header or padding if stored raw, and each
  // must come back byte for byte.
  const std::string values[] = {"",      "plain", " lead",           "trail ",          "\"quoted\"",           "\"",
                                "a=b",   "; x",   "[not a section]", "/music/my album", "\xC3\xBCml\xC3\xA4ut", "#x",
                                "\t tab"};
  test::TempDir dir;
  std::string path = dir / "s.ini";
  for (const std::string& value : values) {
    // Every round writes the same key, so each value replaces the one before it.
    IniFile(path).WriteString("S", "Dir", value);
    EXPECT_EQ(IniFile(path).ReadString("S", "Dir", "default"), value) << '"' << value << '"';
  }
  for (int value : {0, -1, 420, INT_MIN, INT_MAX}) {
    IniFile(path).WriteInteger("S", "N", value);
    EXPECT_EQ(IniFile(path).ReadInteger("S", "N", 12345), value);
  }
  for (bool value : {false, true}) {
    IniFile(path).WriteBool("S", "B", value);
    EXPECT_EQ(IniFile(path).ReadBool("S", "B", !value), value);
  }
}

// The message the saving routines raise when a key cannot be written.
std::string WriteError(const std::string& path, std::string_view value = "v") {
  try {
    IniFile(path).WriteString("S", "K", value);
  } catch (const EIniFileException& error) {
    return error.what();
  }
  return "written";
}

TEST(IniFileWrite, UnwritableFileRaisesUnableToWrite) {
  test::TempDir dir;
  std::string file = dir.Write("plain", "x");
  // One parent path is a regular file and the other is a folder that does not exist; neither is
  // created.
  for (std::string path : {file + "/Settings.ini", dir / "missing/Settings.ini"}) {
    EXPECT_EQ(WriteError(path), "Unable to write to " + path);
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  // A line break would turn the rest of the value into lines of their own.
  std::string path = dir.Write("s.ini", "[S]\nK=old\n");
  // A value holding a line break is refused whole, so no half of it lands in the file.
  EXPECT_EQ(WriteError(path, "/a\n[S]\nK=evil"), "Unable to write to " + path);
  EXPECT_EQ(test::ReadFile(path), "[S]\nK=old\n");
}

TEST(IniFileWrite, ReadOnlyFolderOrUnreadableFileIsNotOverwritten) {
  test::TempDir dir;
  std::string folder = dir.MakeDir("ro");
  std::string path = dir.Write("ro/Settings.ini", "[S]\nK=old\n");
  // Without the rights that let root read and write anything.
  test::DroppedCapabilities unprivileged({CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH});
  // Only the folder loses its write bits here.
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  EXPECT_EQ(WriteError(path), "Unable to write to " + path);
  EXPECT_EQ(test::ReadFile(path), "[S]\nK=old\n");
  // Restores the folder, so in the next step only the file's own mode matters.
  ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);

  // A file that cannot be read would lose its other keys if written.
  ASSERT_EQ(::chmod(path.c_str(), 0200), 0);
  EXPECT_EQ(WriteError(path), "Unable to write to " + path);
  // The read bit comes back before the test reads the file itself.
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  EXPECT_EQ(test::ReadFile(path), "[S]\nK=old\n");
}

// UTF-16 text behind its byte-order mark, little- or big-endian.
std::string Utf16(std::u16string_view text, bool littleEndian) {
  // The mark comes first, in the byte order chosen.
  std::string bytes = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
  for (char16_t unit : text) {
    // Characters outside the basic plane are already two surrogate units in a u16string, so each
    // unit is written on its own.
    char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    bytes += littleEndian ? std::string{low, high} : std::string{high, low};
  }
  return bytes;
}

// Editors put a byte-order mark before the first section; Windows programs
// write UTF-16 files. Each is read, and a write adds its key in the file's
// own encoding, with every other byte as it was.
TEST(IniFileEncodings, ReadAndWrittenBackInTheirOwnEncoding) {
  const std::string utf8 =
      "[MainForm]\r\nHeight=500\r\n[ProcessSettings]\r\nLastDir=/m\xC3\xBAsica/\xF0\x9F\x8E\xB5\r\n";
  const std::string utf8After =
      "[MainForm]\r\nHeight=500\r\nWidth=640\r\n[ProcessSettings]\r\nLastDir=/m\xC3\xBAsica/\xF0\x9F\x8E\xB5\r\n";
  const std::u16string utf16 = u"[MainForm]\r\nHeight=500\r\n[ProcessSettings]\r\nLastDir=/m\u00FAsica/\U0001F3B5\r\n";
  const std::u16string utf16After =
      u"[MainForm]\r\nHeight=500\r\nWidth=640\r\n[ProcessSettings]\r\nLastDir=/m\u00FAsica/\U0001F3B5\r\n";
  const struct {
    const char* what;
    std::string before, after;
  } cases[] = {
      {"8-bit", utf8, utf8After},
      {"UTF-8 behind a byte-order mark", "\xEF\xBB\xBF" + utf8, "\xEF\xBB\xBF" + utf8After},
      {"UTF-16 little-endian", Utf16(utf16, true), Utf16(utf16After, true)},
      {"UTF-16 big-endian", Utf16(utf16, false), Utf16(utf16After, false)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    std::string path = dir.Write("Settings.ini", c.before);
    IniFile ini(path);
    EXPECT_EQ(ini.ReadInteger("MainForm", "Height", -1), 500);
    EXPECT_EQ(ini.ReadString("ProcessSettings", "LastDir", ""), "/m\xC3\xBAsica/\xF0\x9F\x8E\xB5");
    // Width is new and lands after Height in MainForm, with CR LF and in the file's encoding.
    ini.WriteInteger("MainForm", "Width", 640);
    EXPECT_EQ(test::ReadFile(path), c.after);
    // Writing the value the file already holds must leave every byte as it was.
    ini.WriteInteger("MainForm", "Height", 500);  // changed in place: the same bytes again
    EXPECT_EQ(test::ReadFile(path), c.after);
  }
}

// Lines the reader cannot make sense of (an unpaired surrogate, an odd last
// byte) stay as they were; a value UTF-16 cannot hold is not written.
TEST(IniFileEncodings, UnreadableUtf16StaysAndAnUnwritableValueIsRefused) {
  test::TempDir dir;
  // The unpaired surrogate and the trailing single byte (an odd byte count) are what the reader
  // cannot decode.
  std::string before = Utf16(u"; \xD800 broken\n[S]\nK=1\n", true) + "\x41";  // odd last byte
  std::string path = dir.Write("Settings.ini", before);
  IniFile ini(path);
  EXPECT_EQ(ini.ReadInteger("S", "K", -1), 1);
  ini.WriteString("S", "K", "2");
  std::string after = Utf16(u"; \xD800 broken\n[S]\nK=2\n", true) + "\x41";
  EXPECT_EQ(test::ReadFile(path), after);

  try {
    // A lone 0xE9 byte is not valid UTF-8, so the value has no UTF-16 form and is refused.
    ini.WriteString("S", "Dir", "/latin1-\xE9");
    ADD_FAILURE() << "written";
  } catch (const EIniFileException& error) {
    EXPECT_EQ(error.what(), "Unable to write to " + path);
  }
  EXPECT_EQ(test::ReadFile(path), after);
}

}  // namespace
}  // namespace kelvo
