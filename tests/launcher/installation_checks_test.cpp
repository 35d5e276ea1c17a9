/*
 * Exercises the installation checks on a temporary folder: listing subfolders, the write probe,
 * and the check for another running copy. The probe runs either through the real file system or
 * through a FaultyFileSystem that fails a chosen call from a chosen count on. The running-copy
 * check is driven either by a scripted RunningCopies or by real background processes started from
 * a copied sleeper program. The InstallationFolder fixture owns the TempDir, and its helpers build
 * absolute paths under it and assert that each folder is created.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

#include "launcher/installation_checks.h"
#include "platform/files.h"
#include "support/faulty_file_system.h"
#include "support/run_command.h"
#include "support/temp_dir.h"

namespace xamu {
namespace {

class InstallationFolder : public ::testing::Test {
 protected:
  // With no argument the result is the root followed by a slash; listed entries are compared
  // against this same root-plus-slash form.
  std::string Path(const std::string& relative = "") const {
    return dir_.Path().string() + "/" + relative;
  }
  void Folder(const std::string& relative) { ASSERT_TRUE(platform::CreateFolder(Path(relative))); }
  testing::TempDir dir_;
};

TEST_F(InstallationFolder, SubfoldersAreListedDepthFirstWithoutTheSkippedOnes) {
  Folder("Comp");
  Folder("Comp/Skins");
  Folder("Work1");
  Folder(".git");
  Folder(".git/objects");
  Folder("ReadOnly");
  Folder("ReadOnly/Below");
  ASSERT_TRUE(platform::SetReadOnlyAttribute(Path("ReadOnly")));
  std::filesystem::create_directory_symlink(Path("Comp"), Path("Link"));
  std::ofstream(Path("file.txt")) << "x";

  TCarpetas carpetas;
  ListarSubcarpetas(Path(), carpetas, platform::RealFileSystem());
  // Only Comp, Comp/Skins and Work1 remain: the .git tree, the read-only folder with its child,
  // the symbolic link and the plain file are all left out.
  ASSERT_EQ(carpetas.size(), 3u);
  // Directory order is the file system's; each folder is followed by its own subfolders.
  const auto at = [&](const std::string& p) {
    return std::find(carpetas.begin(), carpetas.end(), Path(p)) - carpetas.begin();
  };
  EXPECT_EQ(at("Comp/Skins"), at("Comp") + 1);
  // std::find yields the end, index 3, when Work1 is absent, so this also proves it was listed.
  EXPECT_LT(at("Work1"), 3);
  // Gives the folder back its normal attributes before the TempDir removes the tree.
  EXPECT_TRUE(platform::SetNormalAttributes(Path("ReadOnly")));
}

// The probe leaves nothing in the folders it probes, and an older launcher's leftover
// probe file no longer makes it fail.
TEST_F(InstallationFolder, TheProbeLeavesNothingAndALeftoverDoesNotStopIt) {
  Folder("Comp");
  Folder("Comp/Deep");
  std::ofstream(Path("Comp/Deep/ChecK.TMP")) << "";
  // The probe descends into Comp/Deep, where a file already sits under the probe's own name.
  const platform::Outcome probed = VerificarPermisoEscritura(Path(), platform::RealFileSystem());
  EXPECT_TRUE(probed) << probed.Described();
  EXPECT_EQ(platform::ListFolder(Path("Comp/Deep") + "/", "*.*").size(), 1u)
      << "only the leftover is there";
  // A folder that exists accepts a file, while a missing one reports false rather than failing the
  // run.
  EXPECT_TRUE(PuedeCrearArchivo(Path("Comp"), platform::RealFileSystem()));
  EXPECT_FALSE(PuedeCrearArchivo(Path("Missing"), platform::RealFileSystem()));
}

TEST_F(InstallationFolder, TheProbeGoesThroughTheFileSeam) {
  Folder("Comp");
  Folder("Work1");
  testing::FaultyFileSystem files;
  // Probe calls from the second on fail: the root passes, and whichever subfolder the file system
  // lists first fails.
  files.FailFrom(testing::FaultyFileSystem::Call::kProbeFile, 2);  // the first subfolder
  const platform::Outcome probed = VerificarPermisoEscritura(Path(), files);
  EXPECT_FALSE(probed);
  const std::string& failed = probed.Subject();
  EXPECT_NE(failed, Path()) << "the folder itself passed";
  EXPECT_TRUE(failed == Path("Comp") || failed == Path("Work1")) << failed;
  // Probing stops at the first failure, so exactly two probe calls are made.
  EXPECT_EQ(files.Calls(testing::FaultyFileSystem::Call::kProbeFile), 2);
}

TEST(OtraCopiaEnEjecucion, AnotherLauncherAnswersAtOnceAndTheApplicationIsAwaited) {
  struct Case {
    const char* name;
    int launchers;          // launcher processes seen
    int application_looks;  // looks during which the main application still runs
    bool copy_runs;
    int sleeps;
  };
  const Case cases[] = {
      {"alone", 1, 0, false, 0},
      {"second launcher", 2, 0, true, 0},
      {"application exits after two looks", 1, 2, false, 2},
      {"application keeps running", 1, 99, true, 5},
  };
  for (const Case& c : cases) {
    struct Played : RunningCopies {
      const Case& c;
      int looks = 0;
      int sleeps = 0;
      explicit Played(const Case& played) : c(played) {}
      bool Running(std::string_view name, std::uint8_t n) override {
        // Because the answer is launchers >= n, one launcher seen means no other copy and two mean
        // another, so the check asks for at least two.
        if (name == kNombreLauncher) return c.launchers >= n;
        // Each look at the main application is counted; it reads as running for the first
        // application_looks looks only.
        return looks++ < c.application_looks;
      }
      void Pause(int ms) override {
        // Every wait between looks is 400 ms; the last case shows the wait gives up after five of
        // them and reports a copy running.
        EXPECT_EQ(ms, 400);
        ++sleeps;
      }
    } copias(c);
    EXPECT_EQ(OtraCopiaEnEjecucion(copias), c.copy_runs) << c.name;
    EXPECT_EQ(copias.sleeps, c.sleeps) << c.name;
  }
}

TEST(ProcesoEnEjecucion, FindsRealProcessesByNameWhateverTheCase) {
  testing::TempDir dir;
  const std::string launcher = dir.File(kNombreLauncher);
  const std::string application = dir.File(kNombreAplicacion);
  std::filesystem::copy_file(XAMU_TEST_SLEEPER_PATH, launcher);
  std::filesystem::copy_file(XAMU_TEST_SLEEPER_PATH, application);
  // This test's own process is no launcher, so two launchers must be started to count 2.
  testing::BackgroundProcess first(std::vector<std::string>{launcher, "10000"});
  // Matching ignores letter case: this other spelling still finds the launcher started from the
  // file named kNombreLauncher.
  EXPECT_TRUE(ProcesoEnEjecucion("launcherxamuweb.EXE", 1));
  EXPECT_FALSE(ProcesoEnEjecucion(kNombreLauncher, 2));
  EXPECT_FALSE(ProcesoEnEjecucion(kNombreAplicacion, 1));
  {
    testing::BackgroundProcess second(std::vector<std::string>{launcher, "10000"});
    EXPECT_TRUE(ProcesoEnEjecucion(kNombreLauncher, 2));
    EXPECT_TRUE(OtraCopiaEnEjecucion(RealRunningCopies()));
  }
  // The main application exits on its own during the wait: the start-up goes on.
  testing::BackgroundProcess app(std::vector<std::string>{application, "600"});
  EXPECT_TRUE(ProcesoEnEjecucion(kNombreAplicacion, 1));
  const auto start = std::chrono::steady_clock::now();
  struct Reaping : RunningCopies {
    testing::BackgroundProcess& app;
    explicit Reaping(testing::BackgroundProcess& process) : app(process) {}
    bool Running(std::string_view name, std::uint8_t n) override {
      // This test started the application, so its exit has to be reaped before a lookup by name
      // stops finding it; otherwise the wait would run to its end.
      app.ReapIfExited();  // as its parent would
      return ProcesoEnEjecucion(name, n);
    }
    void Pause(int ms) override { RealRunningCopies().Pause(ms); }
  } copias(app);
  EXPECT_FALSE(OtraCopiaEnEjecucion(copias));
  // At least one 400 ms pause passed before the application was seen gone.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(400));
}

}  // namespace
}  // namespace xamu
