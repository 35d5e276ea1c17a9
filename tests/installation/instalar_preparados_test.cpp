// The install of what Work1 holds, and the verified copy, on a real folder.
#include "installation/instalar_preparados.h"

#include <gtest/gtest.h>

#include "installation/copia_verificada.h"
#include "platform/file_times.h"
#include "platform/files.h"
#include "support/faulty_file_system.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace xamu {
namespace {

using Call = testing::FaultyFileSystem::Call;
namespace fs = std::filesystem;

// An install's failure text is one of these, followed by ": " and the file's name.
const TextosInstalacion kTextos = {"Aviso: no se pudo copiar LauncherXAMUWeb",
                                   "Aviso: no se pudo borrar LauncherXAMUWeb"};

// What the user reads of an install: nothing, or the text of its failure.
std::string Text(const platform::Outcome& instalado) {
  // An Outcome tests true on success. Mapping success to "" lets a failed install print its reason
  // in the comparison.
  return instalado ? "" : instalado.Reason();
}

class Staged : public ::testing::Test {
 protected:
  void SetUp() override {
    // Work1 holds what is staged, and Comp receives what is not a program. Both folders exist
    // before each test.
    fs::create_directories(dir_.Path() / "Work1");
    fs::create_directories(dir_.Path() / "Comp");
  }
  void Stage(const std::string& name, const std::string& text = "x") {
    // Writes name into Work1 with the given contents, "x" by default.
    testing::WriteFile(dir_.File("Work1/" + name), TipoArregloByte(text.begin(), text.end()));
  }
  // Runs on files_, which has no faults unless a test sets them.
  std::string Install() { return Text(InstalarPreparados(ruta_, kTextos, files_)); }
  bool Exists(const std::string& relative) const { return fs::exists(dir_.Path() / relative); }
  bool ReadOnly(const std::string& relative) const {
    return (fs::status(dir_.Path() / relative).permissions() & fs::perms::owner_write) ==
           fs::perms::none;
  }

  testing::TempDir dir_;
  // Declared after dir_, so dir_ already exists when this is built. The trailing "/" is needed
  // because subfolders are appended to it as written.
  std::string ruta_ = dir_.Path().string() + "/";
  testing::FaultyFileSystem files_;
};

TEST_F(Staged, EachFileGoesWhereItsNameSays) {
  struct Case {
    std::vector<std::string> staged;
    std::vector<std::string> present;  // afterwards
    std::vector<std::string> absent;
  };
  // Each case gives what is staged, then the paths, relative to the folder, that must and must not
  // exist after the install. A program goes to the folder itself, anything else goes to Comp, and
  // the launcher stays in Work1.
  const Case cases[] = {
      {{}, {}, {"XAMUwebIP.ini"}},
      {{"XamuWEB.exe", "Graficos.dll"},
       {"XamuWEB.exe", "Comp/Graficos.dll"},
       {"Work1/XamuWEB.exe", "Work1/Graficos.dll", "Graficos.dll", "Comp/XamuWEB.exe"}},
      {{"LauncherXamuWEB.exe", "XAMUwebIP.ini"},
       {"Work1/LauncherXamuWEB.exe", "Work1/XAMUwebIP.ini", "Comp/XAMUwebIP.ini"},
       {"LauncherXamuWEB.exe", "XAMUwebIP.ini"}},
      {{"xamuwebip.INI"}, {"Comp/xamuwebip.INI", "XAMUwebIP.ini", "Work1/xamuwebip.INI"}, {}},
#ifndef _WIN32
      // Names that would leave their target folder on Windows stay staged (there, no file
      // can have them).
      {{"..\\Fuera.dll", "C:Fuera.exe"},
       {"Work1/..\\Fuera.dll", "Work1/C:Fuera.exe"},
       {"Comp/..\\Fuera.dll", "C:Fuera.exe"}},
#endif
  };
  platform::FileSystem& real = platform::RealFileSystem();
  for (const Case& c : cases) {
    // A new folder per case, so no case sees another's files.
    testing::TempDir dir;
    fs::create_directories(dir.Path() / "Work1");
    fs::create_directories(dir.Path() / "Comp");
    for (const std::string& name : c.staged) testing::WriteFile(dir.File("Work1/" + name), {'x'});
    EXPECT_EQ(Text(InstalarPreparados(dir.Path().string() + "/", kTextos, real)), "");
    for (const std::string& p : c.present) EXPECT_TRUE(fs::exists(dir.Path() / p)) << p;
    for (const std::string& p : c.absent) EXPECT_FALSE(fs::exists(dir.Path() / p)) << p;
  }
  EXPECT_EQ(Text(InstalarPreparados(dir_.File("missing/"), kTextos, files_)), "")
      << "no Work1: nothing to do";
}

// Each installed file's folder is on the disk before its staged copy goes; a start with
// nothing staged touches the disk not at all.
TEST_F(Staged, FoldersAreFlushedOnlyWhenSomethingWasInstalled) {
  EXPECT_EQ(Install(), "");
  EXPECT_EQ(files_.Calls(Call::kFlushFolder), 0);
  Stage("A.dll");
  EXPECT_EQ(Install(), "");
  EXPECT_EQ(files_.Calls(Call::kFlushFolder), 2) << "Comp after the copy, Work1 at the end";
}

TEST_F(Staged, ProgramsEndReadOnlyAndAReadOnlyOneIsReplaced) {
  testing::WriteFile(dir_.File("XamuWEB.exe"), {'o', 'l', 'd'});
  // Leaves only owner read, so the old program starts out read-only.
  fs::permissions(dir_.Path() / "XamuWEB.exe", fs::perms::owner_read);
  Stage("XamuWEB.exe", "new");
  Stage("XAMUwebIP.ini");
  EXPECT_EQ(Install(), "");
  EXPECT_EQ(testing::ReadFile(dir_.File("XamuWEB.exe")), (TipoArregloByte{'n', 'e', 'w'}));
  EXPECT_TRUE(ReadOnly("XamuWEB.exe"));
  EXPECT_FALSE(ReadOnly("Work1/XAMUwebIP.ini")) << "the staged settings file stays, writable";
}

TEST_F(Staged, AFailedCopyOrDeletionStopsTheInstallWithItsText) {
  Stage("A.dll");
  // Every copy from the first on fails, so A.dll is not installed and stays staged.
  files_.FailFrom(Call::kCopyFile, 1);
  EXPECT_EQ(Install(), "Aviso: no se pudo copiar LauncherXAMUWeb: A.dll");
  EXPECT_TRUE(Exists("Work1/A.dll"));

  testing::FaultyFileSystem keeping;
  // With deletions that leave the file, the staged A.dll is copied to Comp and its deletion is
  // reported as failed.
  keeping.KeepDeletedFiles();
  EXPECT_EQ(Text(InstalarPreparados(ruta_, kTextos, keeping)),
            "Aviso: no se pudo borrar LauncherXAMUWeb: A.dll")
      << "although the copy was made";
  EXPECT_TRUE(Exists("Comp/A.dll"));

  // A.dll is still staged after the failed deletion. Removing it leaves the settings file alone in
  // Work1.
  fs::remove(dir_.Path() / "Work1/A.dll");
  Stage("XAMUwebIP.ini");
  testing::FaultyFileSystem second_copy;
  // Failing from the second copy on stops the install at the settings file, which never reaches
  // the folder itself.
  second_copy.FailFrom(Call::kCopyFile, 2);
  EXPECT_EQ(Text(InstalarPreparados(ruta_, kTextos, second_copy)),
            "Aviso: no se pudo copiar LauncherXAMUWeb: XAMUwebIP.ini");
  EXPECT_FALSE(Exists("XAMUwebIP.ini"));
}

TEST(CopiarArchivoVerificado, CopiesWithTheSourcesDateAfterClearingItsAttributes) {
  testing::TempDir dir;
  testing::WriteFile(dir.File("a"), {'a'});
  // The source gets a known write time as a float date, which the copy must carry.
  ASSERT_TRUE(platform::SetLastWriteTime(dir.File("a"), 40000.25));
  // The source starts read-only; afterwards its owner write bit must be back.
  fs::permissions(dir.Path() / "a", fs::perms::owner_read);
  EXPECT_TRUE(CopiarArchivoVerificado(dir.File("a"), dir.File("b"), platform::RealFileSystem()));
  EXPECT_EQ(platform::LastWriteTime(dir.File("b")), platform::LastWriteTime(dir.File("a")));
  EXPECT_NE(fs::status(dir.Path() / "a").permissions() & fs::perms::owner_write, fs::perms::none)
      << "the source's attributes are set to normal";
  EXPECT_FALSE(
      CopiarArchivoVerificado(dir.File("missing"), dir.File("c"), platform::RealFileSystem()));
}

}  // namespace
}  // namespace xamu
