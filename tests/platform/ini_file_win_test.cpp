// Settings files read as the system's own profile functions read them.
#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/wide_text_win.h"
#include "support/encoded_ini_files.h"
#include "support/temp_dir.h"

namespace xamu::platform {
namespace {

std::string ProfileString(const std::string& path, const char* section, const char* key) {
  wchar_t value[1024] = {};
  GetPrivateProfileStringW(Wide(section).c_str(), Wide(key).c_str(), L"(missing)", value, 1024,
                           Wide(path).c_str());
  return Narrow(value);
}

TEST(IniFileOnWindows, ReadsEachEncodingAsGetPrivateProfileStringW) {
  // The ANSI row holds Windows-1252 bytes: the system reads them so where that is its code page.
  ASSERT_EQ(GetACP(), 1252u) << "the fixture's ANSI file is in Windows-1252";
  for (const testing::EncodedIniFile& f : testing::kEncodedIniFiles) {
    if (!f.as_the_profile_functions) continue;
    testing::TempDir dir;
    const std::string path = dir.File("XAMUwebIP.ini");
    for (const std::u16string& text : {testing::kAccentedBefore, testing::kAccentedAfter}) {
      const std::string bytes = f.encode(text);
      ReplaceFileAtomically(
          path, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
      const IniFile ours = IniFile::Load(path, RealFileSystem());
      for (const char* key : {"URLServ", "RutaAplicacion", "TipoComunicacion"}) {
        EXPECT_EQ(ours.ReadString("XAMUWIN", key, "(missing)"), ProfileString(path, "XAMUWIN", key))
            << f.name << ", " << key;
      }
    }
    // What we write back, the system reads back.
    WriteIniString(path, "XAMUWIN", "TipoComunicacion", "0", RealFileSystem());
    WriteIniString(path, "Otra", "Ruta", "D:\\Se\xC3\xB1or\\", RealFileSystem());
    EXPECT_EQ(ProfileString(path, "XAMUWIN", "TipoComunicacion"), "0") << f.name;
    EXPECT_EQ(ProfileString(path, "Otra", "Ruta"), "D:\\Se\xC3\xB1or\\") << f.name;
    EXPECT_EQ(ProfileString(path, "XAMUWIN", "RutaAplicacion"),
              "C:\\Users\\Jos\xC3\xA9 Mu\xC3\xB1oz\\Xamu\\")
        << f.name;
  }
}

}  // namespace
}  // namespace xamu::platform
