/*
 * Tests IniFile, which parses settings text the way the Windows profile functions do and edits
 * single keys, and WriteIniString, which applies one such edit to a file on disk. Reads come from
 * kSample and from fixtures built in the support headers. Writes are compared byte for byte with
 * the expected text and then read back through the same reader, so written text must also parse.
 * Encoded fixtures go in through FromBytes and come out through Bytes, which tests encoding
 * detection and re-encoding together. File tests work in a temporary folder with either the real
 * file system or a FaultyFileSystem that fails chosen calls.
 */
#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "support/encoded_ini_files.h"
#include "support/faulty_file_system.h"
#include "support/temp_dir.h"

namespace xamu::platform {
namespace {

// Each line covers one read rule: a same-named key in another section, spaces around key and
// value, matched and mismatched quotes, a comment, a line with no '=', an empty value, decimal and
// non-decimal numbers, a repeated key, and a repeated section header in other letter case.
const char* kSample =
    "; vendor settings\r\n"
    "[Otra]\r\n"
    "URLServ=wrong section\r\n"
    "\r\n"
    "[xamuWIN]\r\n"
    "  urlserv =  http://host:8080/svc  \r\n"
    "Quoted=\"  spaced  \"\r\n"
    "Single='x'\r\n"
    "Mismatched=\"x'\r\n"
    ";Commented=1\r\n"
    "no equals sign here\r\n"
    "Empty=\r\n"
    "Number= -42 \r\n"
    "NotNumber=12abc\r\n"
    "Hex=0x10\r\n"
    "Huge=99999999999\r\n"
    "URLServ=second occurrence\r\n"
    "[XAMUWIN]\r\n"
    "Later=ignored, only the first section of a name counts\r\n";

TEST(IniFile, ReadsWithTheWindowsProfileSemantics) {
  const IniFile ini{std::string(kSample)};
  // The section and key match whatever their letter case, and spaces on both sides of the value
  // are trimmed. The first URLServ wins over the "second occurrence" line further down.
  EXPECT_EQ(ini.ReadString("XAMUWIN", "URLServ"), "http://host:8080/svc");
  EXPECT_EQ(ini.ReadString("Otra", "urlserv"), "wrong section");
  EXPECT_EQ(ini.ReadString("XAMUWIN", "Quoted"), "  spaced  ");
  EXPECT_EQ(ini.ReadString("XAMUWIN", "Single"), "x");
  // Quotes are removed only when both ends carry the same quote character; otherwise the value is
  // kept as written.
  EXPECT_EQ(ini.ReadString("XAMUWIN", "Mismatched"), "\"x'");
  EXPECT_EQ(ini.ReadString("XAMUWIN", "Commented"), std::nullopt);
  EXPECT_EQ(ini.ReadString("XAMUWIN", "no equals sign here"), std::nullopt);
  EXPECT_EQ(ini.ReadString("XAMUWIN", "Empty", "default"), "")
      << "present but empty is not missing";
  EXPECT_EQ(ini.ReadString("XAMUWIN", "Missing", "default"), "default");
  // Later sits under a second [XAMUWIN] header, and only the first section with a given name is
  // searched.
  EXPECT_EQ(ini.ReadString("XAMUWIN", "Later"), std::nullopt);
  EXPECT_EQ(ini.ReadString("Nowhere", "URLServ"), std::nullopt);
}

// ReadInteger accepts only a signed decimal, with surrounding spaces allowed. Trailing letters, a
// hex prefix, a value too large to parse, an empty value and a missing key all return the default.
TEST(IniFile, IntegersAreDecimalOrTheDefault) {
  const IniFile ini{std::string(kSample)};
  EXPECT_EQ(ini.ReadInteger("XAMUWIN", "Number", 5), -42);
  for (const char* key : {"NotNumber", "Hex", "Huge", "Empty", "Missing"}) {
    EXPECT_EQ(ini.ReadInteger("XAMUWIN", key, 250), 250) << key;
  }
  // The -42 in Number makes this true, so any nonzero integer reads as true.
  EXPECT_TRUE(ini.ReadBool("XAMUWIN", "Number", false));
  EXPECT_FALSE(ini.ReadBool("XAMUWIN", "NotNumber", false));
}

// One WriteString case: name labels a failure, before is the starting text, and after is the exact
// text expected once TipoComunicacion is set to 1.
struct WriteCase {
  const char* name;
  const char* before;
  const char* after;
};

// Only the key's own line, or one inserted line, may change. A replaced line takes the spelling
// passed to WriteString and loses its spaces. A new line uses the file's line break, and "\r\n"
// when the file has none.
TEST(IniFile, WritingOneKeyKeepsEveryOtherByte) {
  const WriteCase cases[] = {
      {"replaces the key in place",
       "; c\r\n[A]\r\nk=1\r\n[XAMUWIN]\r\nURLServ=u\r\ntipocomunicacion = 0 \r\nX=y\r\n",
       "; c\r\n[A]\r\nk=1\r\n[XAMUWIN]\r\nURLServ=u\r\nTipoComunicacion=1\r\nX=y\r\n"},
      {"appends to the section, before the blank lines that close it",
       "[xamuwin]\r\nURLServ=u\r\n\r\n[B]\r\nz=1\r\n",
       "[xamuwin]\r\nURLServ=u\r\nTipoComunicacion=1\r\n\r\n[B]\r\nz=1\r\n"},
      {"adds the section at the end", "[B]\nz=1\n", "[B]\nz=1\n[XAMUWIN]\nTipoComunicacion=1\n"},
      {"ends an unterminated last line first", "[B]\nz=1",
       "[B]\nz=1\n[XAMUWIN]\nTipoComunicacion=1\n"},
      {"section as the last line without a break", "[XAMUWIN]",
       "[XAMUWIN]\r\nTipoComunicacion=1\r\n"},
      {"empty file", "", "[XAMUWIN]\r\nTipoComunicacion=1\r\n"},
  };
  for (const WriteCase& c : cases) {
    IniFile ini{std::string(c.before)};
    ini.WriteString("XAMUWIN", "TipoComunicacion", "1");
    EXPECT_EQ(ini.Text(), c.after) << c.name;
    // A default of -1 tells a key that is missing apart from one that was written, and reading
    // back shows the written text parses under the read rules.
    EXPECT_EQ(ini.ReadInteger("XAMUWIN", "TipoComunicacion", -1), 1) << c.name;
  }
}

// Each fixture's encoding must be detected, must give the same narrow values for every encoding,
// and must be written back unchanged. A key added on disk must come out in that same encoding.
TEST(IniFile, ReadsAndWritesEachEncodingAsTheProfileFunctionsTellThem) {
  using testing::kAccentedAfter, testing::kAccentedBefore;
  for (const testing::EncodedIniFile& f : testing::kEncodedIniFiles) {
    const std::string before = f.encode(kAccentedBefore);
    const IniFile ini =
        IniFile::FromBytes({reinterpret_cast<const std::uint8_t*>(before.data()), before.size()});
    EXPECT_EQ(ini.TextEncoding(), f.encoding) << f.name;
    EXPECT_EQ(ini.ReadString("XAMUWIN", "URLServ"), "http://servicios.example") << f.name;
    EXPECT_EQ(ini.ReadString("xamuwin", "RutaAplicacion"),
              "C:\\Users\\Jos\xC3\xA9 Mu\xC3\xB1oz\\Xamu\\")
        << f.name;
    EXPECT_EQ(ini.Bytes(), before) << f.name << ": read and written back unchanged";

    testing::TempDir dir;
    const std::string path = dir.File("XAMUwebIP.ini");
    // The file is put in place first, so WriteIniString has to read and keep the existing encoded
    // text rather than create a new file.
    ReplaceFileAtomically(
        path, std::span(reinterpret_cast<const std::uint8_t*>(before.data()), before.size()));
    WriteIniString(path, "XAMUWIN", "TipoComunicacion", "1", platform::RealFileSystem());
    const auto after = ReadFileBytes(path);
    ASSERT_TRUE(after) << f.name;
    EXPECT_EQ(std::string(after->begin(), after->end()), f.encode(kAccentedAfter))
        << f.name << ": the key added in the file's own encoding, every other byte kept";
  }
}

// A file holding only a UTF-8, UTF-16 LE or UTF-16 BE byte-order mark has empty text, but Bytes
// still returns the mark, so it survives a write-back.
TEST(IniFile, AMarkAloneOrAnEmptyFileHoldsNothing) {
  for (const std::string bytes : {"", "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"}) {
    const IniFile ini =
        IniFile::FromBytes({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    EXPECT_EQ(ini.Text(), "");
    EXPECT_EQ(ini.Bytes(), bytes);
  }
}

// The first write creates the file with "\r\n" breaks. The second names the file in other letter
// case and must still find it, replace it despite its read-only attribute, keep that attribute and
// leave no temporary file beside it.
TEST(WriteIniString, ReplacesTheFileAndKeepsItsPermissions) {
  testing::TempDir dir;
  const std::string path = dir.File("XAMUwebIP.ini");
  WriteIniString(path, "XAMUWIN", "TipoComunicacion", "0", platform::RealFileSystem());
  EXPECT_EQ(IniFile::Load(path, platform::RealFileSystem()).Text(),
            "[XAMUWIN]\r\nTipoComunicacion=0\r\n");
  ASSERT_TRUE(SetReadOnlyAttribute(path));
  WriteIniString(dir.File("xamuwebip.INI"), "XAMUWIN", "TipoComunicacion", "1",
                 platform::RealFileSystem());
  EXPECT_EQ(IniFile::Load(path, platform::RealFileSystem()).Text(),
            "[XAMUWIN]\r\nTipoComunicacion=1\r\n")
      << "the existing file is found whatever the letter case";
  EXPECT_TRUE(GetFileAttributes(path)->read_only);
  EXPECT_EQ(ListFolder(dir.Path().string(), "*.*").size(), 1u) << "no temporary file is left";
  // A folder that does not exist makes the write throw instead of returning quietly.
  EXPECT_THROW(WriteIniString(dir.File("missing/x.ini"), "A", "b", "c", platform::RealFileSystem()),
               EInOutError);
}

TEST(WriteIniString, AFileThatCannotBeReadIsNotReplacedByOneKey) {
  testing::TempDir dir;
  const std::string path = dir.File("XAMUwebIP.ini");
  const std::string settings = "[XAMUWIN]\r\nURLServ=http://servicios.example\r\n";
  WriteIniString(path, "XAMUWIN", "URLServ", "http://servicios.example",
                 platform::RealFileSystem());
  ASSERT_EQ(IniFile::Load(path, platform::RealFileSystem()).Text(), settings);
  testing::FaultyFileSystem files;
  // Every read from the first call on fails, so WriteIniString cannot learn what the file holds.
  files.FailFrom(testing::FaultyFileSystem::Call::kReadFile, 1);
  // It throws rather than replacing the file with one that holds only the new key; the reload uses
  // the real file system to see what is actually on disk.
  EXPECT_THROW(WriteIniString(path, "XAMUWIN", "TipoComunicacion", "1", files), EInOutError);
  EXPECT_EQ(IniFile::Load(path, platform::RealFileSystem()).Text(), settings)
      << "every setting kept";
}

}  // namespace
}  // namespace xamu::platform
