// LauncherXamuWEB.exe run as a user runs it, against xamu-service, on content that asks
// nothing of the user: the tables on disk and what the sample main application received.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "support/no_system_proxy.h"
#include "support/run_command.h"
#include "support/service_process.h"
#include "support/temp_dir.h"

namespace xamu::testing {
namespace {

namespace fs = std::filesystem;

class LauncherE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::ForgetSystemProxy();
    // The sample content that asks nothing of a user, its linked tables copied as files.
    content_ = dir_.Path() / "content";
    const fs::path& content = content_;
    fs::copy(XAMU_SERVICE_SAMPLE_CONTENT "-unattended", content, fs::copy_options::recursive);
    service_ = std::make_unique<ServiceProcess>(
        XAMU_SERVICE_PATH, std::vector<std::string>{"--content", content.string(), "--log",
                                                    (dir_.Path() / "requests.log").string()});
    install_ = dir_.Path() / "Archivos de programa" / "Xamu Web";
    fs::create_directories(install_);
    fs::copy_file(XAMU_LAUNCHER_PATH, install_ / "LauncherXamuWEB.exe");
  }

  CommandResult Launch(const std::string& settings, const std::string& control = "",
                       const std::vector<std::string>& environment = {}) {
    std::ofstream(install_ / "XAMUwebIP.ini") << "[XAMUWIN]\nURLServ=" << service_->Url() << "\n"
                                              << settings;
    const fs::path control_ini = dir_.Path() / "eXamu.ini";
    if (!control.empty()) std::ofstream(control_ini) << control;
    std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", "LC_ALL=es_MX.UTF-8",
                                    "XAMU_CONTROL_INI=" + control_ini.string(),
                                    "XDG_STATE_HOME=" + (dir_.Path() / "state").string()};
    env.insert(env.end(), environment.begin(), environment.end());
    return RunCommand({(install_ / "LauncherXamuWEB.exe").string()}, env);
  }
  fs::path LogPath() const { return dir_.Path() / "state" / "xamu" / "launcher.log"; }

  TempDir dir_;
  fs::path content_;
  std::unique_ptr<ServiceProcess> service_;
  fs::path install_;
};

// A double click starts two launchers at the same instant: the first to have started goes
// on, the other says another copy is running. The one that goes on is held in its session's
// opening until the other has ended or reached the service too, so that the two certainly
// overlap however slowly the machine starts either.
TEST_F(LauncherE2E, OfTwoStartedAtOnceExactlyOneGoesOn) {
  fs::copy_file(XAMU_WEB_PATH, install_ / "XamuWEB.exe");
  std::ofstream(install_ / "XAMUwebIP.ini") << "[XAMUWIN]\nURLServ=" << service_->Url() << "\n";
  const fs::path release = dir_.Path() / "release";
  std::ofstream(content_ / "faults.ini")
      << "[AutenticarCliente]\nEsperarArchivo=" << release.string() << "\n";
  const std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", "LC_ALL=en_US.UTF-8",
                                        "XAMU_CONTROL_INI=" + (dir_.Path() / "none.ini").string(),
                                        "XDG_STATE_HOME=" + (dir_.Path() / "state").string()};
  for (int pair = 0; pair < 10; ++pair) {
    fs::remove(release);
    CommandResult results[2];
    std::atomic<int> ended = 0;
    const auto run = [&](CommandResult& result) {
      result = RunCommand({(install_ / "LauncherXamuWEB.exe").string()}, env);
      ++ended;
    };
    std::thread first([&] { run(results[0]); });
    std::thread second([&] { run(results[1]); });
    // Let go once one launcher has ended: it stopped at the check (or failed). When both
    // went on, both are held, and a minute is theirs before they are let go.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (ended == 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::ofstream(release) << "";
    first.join();
    second.join();
    int went_on = 0, stopped = 0;
    for (const CommandResult& r : results) {
      if (r.exit_code == 0) ++went_on;
      if (r.exit_code == 3 && r.err.find("notice 27") != std::string::npos) ++stopped;
    }
    ASSERT_EQ(went_on, 1) << "pair " << pair << ": " << results[0].err << " / " << results[1].err;
    ASSERT_EQ(stopped, 1) << "pair " << pair << ": " << results[0].err << " / " << results[1].err;
  }
}

TEST_F(LauncherE2E, BringsTheInstallationUpToDateAndHandsTheSessionOver) {
  struct Case {
    const char* settings;
    bool control_file;
    const char* identity;
  };
  const Case cases[] = {
      {"", false, "IDCliente=17\nIDUsuario=203\n"},
      {"BloqueDeDatosStatus=1\nBloqueDeDatosValor=2048\n", false, "IDCliente=17\nIDUsuario=203\n"},
      // The control file names the installation but not the identity: both become -1.
      {"", true, "IDCliente=-1\nIDUsuario=-1\n"},
  };
  fs::copy_file(XAMU_WEB_PATH, install_ / "XamuWEB.exe");
  for (const Case& c : cases) {
    const std::string control =
        c.control_file ? "[CONTROL]\nRutaAplicacion=" + install_.string() + "/\n" : "";
    fs::remove_all(install_ / "ArchivosCDS");
    const CommandResult r = Launch(c.settings, control);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, std::string("XamuWEB.exe received:\n") + c.identity +
                         "IDPais=1\nNombreCliente=Grupo Financiero Altiplano\n"
                         "NombreUsuario=María García López\n")
        << r.err;
    EXPECT_EQ(
        std::distance(fs::directory_iterator(install_ / "ArchivosCDS"), fs::directory_iterator()),
        31);
    fs::remove(dir_.Path() / "eXamu.ini");
  }
}

std::string Contents(const fs::path& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The vendor's main application is a Windows program: it is started through Wine, which
// gets it and the hand-off text, and nothing else; without Wine the log says what is missing.
TEST_F(LauncherE2E, AWindowsMainApplicationIsHandedTheSessionThroughWine) {
  std::ofstream(install_ / "XamuWEB.exe", std::ios::binary) << "MZ\x90\x00 a Windows program";
  const fs::path bin = dir_.Path() / "bin";
  fs::create_directories(bin);
  // The stand-in says what it was given, then reads the hand-off as the application would.
  std::ofstream(bin / "wine") << "#!/bin/sh\necho \"wine $# $1\"\nexec '" << XAMU_WEB_PATH
                              << "' \"$2\"\n";
  fs::permissions(bin / "wine", fs::perms::owner_all);
  const std::string path = "PATH=" + bin.string() + ":/usr/bin:/bin";
  const CommandResult r = Launch("", "", {path, "XAMU_WINE"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "wine 2 " + (install_ / "XamuWEB.exe").string() +
                       "\nXamuWEB.exe received:\nIDCliente=17\nIDUsuario=203\nIDPais=1\n"
                       "NombreCliente=Grupo Financiero Altiplano\n"
                       "NombreUsuario=María García López\n")
      << r.err;

  const CommandResult without = Launch("", "", {"PATH=/usr/bin:/bin", "XAMU_WINE=/nowhere/wine"});
  EXPECT_EQ(without.exit_code, 3) << "a notice nobody can answer ends an unattended run";
  EXPECT_NE(without.err.find("notice 156"), std::string::npos) << without.err;
  const std::string log = Contents(LogPath());
  EXPECT_NE(log.find("cannot start " + (install_ / "XamuWEB.exe").string() + ": " +
                     (install_ / "XamuWEB.exe").string() +
                     " is a Windows program, and Wine, which starts it here, is not installed "
                     "(errno 2)"),
            std::string::npos)
      << log;
}

// What support reads after a run: each step, each call, the hand-off; never the password.
TEST_F(LauncherE2E, ARunLeavesItsTraceInTheLog) {
  fs::copy_file(XAMU_WEB_PATH, install_ / "XamuWEB.exe");
  const CommandResult password = RunCommand({XAMU_TOOL_PATH, "password-encode", "s3creta"});
  ASSERT_EQ(password.exit_code, 0);
  const CommandResult r = Launch("UserProxy=ana\nPasswordProxy=" + password.out);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string log = Contents(LogPath());
  for (const std::string& line :
       {std::string("] LauncherXamuWEB.exe 1."), "] installation " + install_.string() + "/\n",
        std::string("] settings: URLServ ") + service_->Url(), std::string("UserProxy ana"),
        std::string("PasswordProxy set"), "] POST " + service_->Url(),
        std::string(" proxy none: HTTP 200 in "), std::string("] table Paises.cds written\n"),
        std::string("] session: CodigoError 0, IDCliente 17, IDUsuario 203"),
        std::string("] synchronization started\n"),
        std::string("] synchronization ended: CodigoError 0"),
        "] hand-off to " + (install_ / "XamuWEB.exe").string() + "\n", std::string("] exit 0\n")}) {
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
  }
  EXPECT_EQ(log.find("s3creta"), std::string::npos);
  EXPECT_EQ(log.back(), '\n');

  const CommandResult tail = RunCommand({XAMU_TOOL_PATH, "log", "--lines", "2"},
                                        {"XDG_STATE_HOME=" + (dir_.Path() / "state").string()});
  EXPECT_EQ(tail.exit_code, 0) << tail.err;
  EXPECT_TRUE(tail.out.starts_with(LogPath().string() + "\n")) << tail.out;
  EXPECT_TRUE(tail.out.ends_with("] exit 0\n")) << tail.out;
  EXPECT_EQ(std::count(tail.out.begin(), tail.out.end(), '\n'), 3) << tail.out;
}

// A log that cannot be written changes nothing of the run.
TEST_F(LauncherE2E, ALogThatCannotBeWrittenIsSkipped) {
  fs::copy_file(XAMU_WEB_PATH, install_ / "XamuWEB.exe");
  const struct {
    const char* name;
    std::function<void()> spoil;
  } cases[] = {
      {"the state folder is a file", [&] { std::ofstream(dir_.Path() / "state") << "x"; }},
      {"the log is a folder", [&] { fs::create_directories(LogPath()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_.Path() / "state");
    c.spoil();
    const CommandResult r = Launch("");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(r.out.starts_with("XamuWEB.exe received:")) << r.out << r.err;
  }
}

// Nobody can answer a window on the offscreen platform: a notice ends the run at once, with
// its text on standard error and status 3 (a run ended by a time-out would show a signal).
TEST_F(LauncherE2E, ANoticeNobodyCanAnswerEndsTheRunWithItsText) {
  const fs::path stand_in = dir_.Path() / "LauncherXamuWEB.exe";
  fs::copy_file(XAMU_TEST_SLEEPER_PATH, stand_in);
  struct Case {
    const char* name;
    std::function<void()> set_up;
    const char* err;
  };
  std::unique_ptr<BackgroundProcess> another;
  const Case cases[] = {
      {"the session cannot open",
       [&] { std::ofstream(content_ / "faults.ini") << "[AutenticarCliente]\nHttpStatus=503\n"; },
       "LauncherXamuWEB.exe: notice 157: No se puede establecer conexión con el servidor "
       "Intente nuevamente\n"},
      // The running-copy check is the real one: it sees a launcher of this test's namespace.
      {"another launcher runs",
       [&] {
         fs::remove(content_ / "faults.ini");
         another = std::make_unique<BackgroundProcess>(
             std::vector<std::string>{stand_in.string(), "20000"});
       },
       "LauncherXamuWEB.exe: notice 27: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.set_up();
    const CommandResult r = Launch("");
    EXPECT_EQ(r.exit_code, 3) << r.err;
    // Its last line; Qt may say something of its own before.
    const std::size_t last = r.err.rfind('\n', r.err.size() - 2);
    EXPECT_TRUE(r.err.substr(last == std::string::npos ? 0 : last + 1).starts_with(c.err)) << r.err;
    EXPECT_NE(Contents(LogPath()).find("] exit 3\n"), std::string::npos);
  }
  // The log says where support looks first when the connection failed.
  EXPECT_NE(Contents(LogPath()).find(" (to find out why: this log, " + LogPath().string() +
                                     ", and xamu-tool doctor \"" + install_.string() + "\")\n"),
            std::string::npos)
      << Contents(LogPath());
  // Support reads which process it was.
  EXPECT_NE(Contents(LogPath()).find("] another copy is running: LauncherXamuWEB.exe pid " +
                                     std::to_string(another->Pid()) + "\n"),
            std::string::npos)
      << Contents(LogPath());
}

TEST_F(LauncherE2E, WithoutADisplayItSaysSoAndHelpNeedsNone) {
  const std::string program = (install_ / "LauncherXamuWEB.exe").string();
  const std::vector<std::string> no_display = {
      "DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=",
      "XDG_STATE_HOME=" + (dir_.Path() / "state").string()};
  const CommandResult r = RunCommand({program}, no_display);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "LauncherXamuWEB.exe: no display to show the launcher on: DISPLAY and WAYLAND_DISPLAY "
            "are not set (to run without one, set QT_QPA_PLATFORM=offscreen)\n");
  EXPECT_NE(Contents(LogPath()).find("] exit 1\n"), std::string::npos);

  const CommandResult help = RunCommand({program, "--help"}, no_display);
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: LauncherXamuWEB.exe")) << help.out;
  const CommandResult version = RunCommand({program, "--version"}, no_display);
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_TRUE(version.out.starts_with("LauncherXamuWEB.exe 1.")) << version.out;
  EXPECT_FALSE(fs::exists(install_ / "Work1")) << "neither started the launcher";
}

// A whole run that finds no main application to hand over to says so: notice 156 with the
// file's path, which an unattended run writes on standard error as it ends.
TEST_F(LauncherE2E, WithoutTheMainApplicationItSaysSo) {
  const CommandResult r = Launch("");
  EXPECT_EQ(r.exit_code, 3) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("LauncherXamuWEB.exe: notice 156: No puede hallar el archivo XamuWEB.exe "
                       "Comuníquese con su representante local " +
                       (install_ / "XamuWEB.exe").string() + "\n"),
            std::string::npos)
      << r.err;
  EXPECT_TRUE(fs::exists(install_ / "ArchivosCDS" / "Paises.cds"));
}

}  // namespace
}  // namespace xamu::testing
