#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>

#include "platform/paths.h"
#include "platform/processes.h"
#include "support/run_command.h"
#include "support/scoped_environment.h"
#include "support/temp_dir.h"

namespace xamu::platform {
namespace {

// Copying the sleeper under a chosen name lets its entries be picked out by file name. Counts are
// compared with the count before, since other processes may share that name.
TEST(RunningProcesses, ListsRunningProgramsByTheirExecutableAndStart) {
  testing::TempDir dir;
  const std::string program = dir.File("XamuWEB.exe");
  std::filesystem::copy_file(XAMU_TEST_SLEEPER_PATH, program);
  const auto named = [&] {
    std::vector<RunningProcess> found;
    for (const RunningProcess& p : RunningProcesses())
      if (FileNamePart(p.program) == "XamuWEB.exe") found.push_back(p);
    return found;
  };
  // If this process is not found, a default RunningProcess comes back and its zero start fails the
  // assertion below.
  const auto self = [] {
    for (const RunningProcess& p : RunningProcesses())
      if (p.pid == CurrentProcessId()) return p;
    return RunningProcess{};
  }();
  ASSERT_NE(self.start, 0u);
  const auto before = named().size();
  {
    testing::BackgroundProcess first({program, "10000"});
    testing::BackgroundProcess second({program, "10000"});
    const std::vector<RunningProcess> found = named();
    EXPECT_EQ(found.size(), before + 2);
    for (const RunningProcess& p : found) {
      // Entries with the same name that these two copies did not start are not checked.
      if (p.pid != first.Pid() && p.pid != second.Pid()) continue;
      EXPECT_EQ(p.program, program) << "the whole executable path is listed";
      EXPECT_GE(p.start, self.start) << "started after this process";
    }
  }
  // Once the block ends and the two BackgroundProcess objects are gone, the listing is expected to
  // drop both.
  EXPECT_EQ(named().size(), before);
}

// Another user's process cannot be followed to its executable; what it was started as can
// be read by anyone, and names it whole where the kernel's short name would cut
// "LauncherXamuWEB.exe" to "LauncherXamuWEB". The list is taken by a child that has become
// `nobody`, of a stand-in that runs as this test's user.
TEST(RunningProcesses, AnotherUsersProgramIsNamedWhole) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can look as another user";
  testing::TempDir dir;
  const std::string program = dir.File("LauncherXamuWEB.exe");
  std::filesystem::copy_file(XAMU_TEST_SLEEPER_PATH, program);
  testing::BackgroundProcess stand_in({program, "10000"});
  // The child reports only through its exit status, because its gtest failures would never reach
  // the parent. _exit ends it without running the parent's copied cleanup.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    constexpr id_t kNobody = 65534;
    // setgid must come first: once the user is nobody, the process may no longer change its group.
    if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(10);
    for (const RunningProcess& p : RunningProcesses()) {
      if (p.pid != stand_in.Pid()) continue;
      _exit(p.program == program && HasExecutableName(p, "launcherxamuweb.EXE") ? 0 : 11);
    }
    _exit(12);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0)
      << "10: cannot become nobody, 11: not named whole, 12: not listed";
}

// Where only the kernel's short name is left, it matches a name cut as the kernel cuts it.
TEST(HasExecutableName, AShortNameMatchesTheNameCutAt15Characters) {
  // "LauncherXamuWEB" is the 15-character cut of "LauncherXamuWEB.exe" and matches only when
  // name_cut is set. "XamuWEB.exe" is 11 characters, so its cut is the whole name. "XamuWEB.ex" is
  // no 15-character prefix and does not match.
  const struct {
    RunningProcess process;
    const char* name;
    bool expected;
  } cases[] = {
      {{.program = "/opt/xamu/LauncherXamuWEB.exe"}, "launcherxamuweb.EXE", true},
      {{.program = "/opt/xamu/LauncherXamuWEB.exe"}, "LauncherXamuWEB", false},
      {{.program = "LauncherXamuWEB", .name_cut = true}, "LauncherXamuWEB.exe", true},
      {{.program = "launcherxamuweb", .name_cut = true}, "LauncherXamuWEB.exe", true},
      {{.program = "XamuWEB.exe", .name_cut = true}, "XamuWEB.exe", true},
      {{.program = "XamuWEB.ex", .name_cut = true}, "XamuWEB.exe", false},
      {{.program = "LauncherXamuWEB", .name_cut = false}, "LauncherXamuWEB.exe", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HasExecutableName(c.process, c.name), c.expected)
        << c.process.program << (c.process.name_cut ? " (cut)" : "") << " " << c.name;
  }
}

TEST(StartProcess, PassesExactlyOneArgumentInANewSessionWithoutOtherDescriptors) {
  testing::TempDir dir;
  const std::string script = dir.File("XamuWEB.exe");
  const std::string out = dir.File("out");
  // The script records its argument count, first argument, open descriptors and field 6 of its
  // stat line, which is its session id.
  std::ofstream(script) << "#!/bin/sh\n"
                           "echo \"$#|$1|$(ls /proc/$$/fd | sort -n | tr '\\n' ' ')|$(cut -d' ' "
                           "-f6 /proc/$$/stat)\" > " +
                               out + ".tmp && mv " + out + ".tmp " + out + "\n";
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  const int opened = open("/dev/null", O_RDONLY);
  // dup2 clears close-on-exec on descriptor 57, so that descriptor would reach the child unless
  // StartProcess closes it.
  const int leaked = dup2(opened, 57);  // without close-on-exec
  // Spaces and quotes in the argument must reach the program as one argument, unsplit.
  ASSERT_TRUE(StartProcess(script, "a b  \"c\""));
  close(leaked);
  close(opened);
  // A loaded machine may take its time to run a shell; a minute is a program that did not run.
  for (int i = 0; i < 3000 && !std::filesystem::exists(out); ++i) Sleep(20);
  std::ifstream in(out);
  std::string line;
  ASSERT_TRUE(std::getline(in, line)) << "the program did not run";
  // The line is split from the right: the last '|' starts the session id and the one before it
  // starts the descriptors. In "1|x|0 1 2 |4321", those give "1|x", "0 1 2 " and 4321.
  const std::size_t bar = line.rfind('|');
  const std::size_t fds = line.rfind('|', bar - 1);
  EXPECT_EQ(line.substr(0, fds), "1|a b  \"c\"") << "one argument, exactly as given";
  // The added leading space puts every number between spaces, so " 57 " cannot match inside 157.
  const std::string descriptors = " " + line.substr(fds + 1, bar - fds - 1);
  EXPECT_EQ(descriptors.find(" " + std::to_string(leaked) + " "), std::string::npos) << descriptors;
  EXPECT_EQ(descriptors.substr(0, 7), " 0 1 2 ") << "the standard streams stay";
  EXPECT_NE(std::stol(line.substr(bar + 1)), getsid(0)) << "a session of its own";

  const Outcome missing = StartProcess(dir.File("missing.exe"), "x");
  EXPECT_FALSE(missing);
  EXPECT_EQ(missing.ErrorNumber(), ENOENT);
}

TEST(HostName, IsTheSystemsName) {
  char name[256] = {};
  // One byte is held back so the name stays terminated even if gethostname truncates it.
  ASSERT_EQ(gethostname(name, sizeof name - 1), 0);
  EXPECT_EQ(HostName(), name);
}

// A Windows executable: its first two bytes.
void WriteWindowsProgram(const std::string& path) {
  // The file gets no execute permission, yet KindOfProgram must still classify it by its header.
  std::ofstream(path, std::ios::binary) << "MZ\x90\x00\x03\x00\x00\x00This program cannot be run";
}

// Waits for a stand-in to have written `path`; a minute is a program that did not run.
std::string LineWritten(const std::string& path) {
  for (int i = 0; i < 3000 && !std::filesystem::exists(path); ++i) Sleep(20);
  std::ifstream in(path);
  std::string line;
  // If the file never appears, the line stays empty and the caller's comparison fails instead of
  // waiting forever.
  std::getline(in, line);
  return line;
}

TEST(KindOfProgram, WindowsByItsHeaderNativeWhenItCanRun) {
  testing::TempDir dir;
  WriteWindowsProgram(dir.File("windows.exe"));
  std::ofstream(dir.File("script.exe")) << "#!/bin/sh\n";
  std::filesystem::permissions(dir.File("script.exe"), std::filesystem::perms::owner_all);
  std::ofstream(dir.File("plain.exe")) << "#!/bin/sh\n";  // not executable
  std::ofstream(dir.File("text.exe")) << "not a program";
  std::filesystem::permissions(dir.File("text.exe"), std::filesystem::perms::owner_all);
  std::filesystem::copy_file(XAMU_TEST_SLEEPER_PATH, dir.File("elf.exe"));
  // An executable script or binary is native. A script without the execute bit, or an executable
  // file with no recognizable start, cannot be started.
  const std::pair<const char*, ProgramKind> cases[] = {
      {"windows.exe", ProgramKind::kWindows},  {"script.exe", ProgramKind::kNative},
      {"elf.exe", ProgramKind::kNative},       {"plain.exe", ProgramKind::kUnstartable},
      {"text.exe", ProgramKind::kUnstartable}, {"missing.exe", ProgramKind::kMissing},
  };
  for (const auto& [name, kind] : cases) EXPECT_EQ(KindOfProgram(dir.File(name)), kind) << name;
}

// A Windows main application is started through Wine with the same one argument, in the
// same folder and environment; without Wine, the failure says so in plain words.
TEST(StartProcess, AWindowsProgramIsStartedThroughWine) {
  testing::TempDir dir;
  // The folder name has a space, so the path must reach Wine as one argument.
  const std::string program = dir.File("Xamu Web/XamuWEB.exe");
  std::filesystem::create_directory(dir.File("Xamu Web"));
  WriteWindowsProgram(program);
  const std::string out = dir.File("wine-saw");
  const std::string wine = dir.File("bin/wine");
  std::filesystem::create_directory(dir.File("bin"));
  std::ofstream(wine) << "#!/bin/sh\n"
                         "printf '%s|' \"$#\" \"$@\" \"$(pwd)\" \"$XAMU_PROBE\" > " +
                             out + ".tmp && mv " + out + ".tmp " + out + "\n";
  std::filesystem::permissions(wine, std::filesystem::perms::owner_all);
  // Wine gets two arguments, the program path and its own argument. It runs in this test's current
  // folder and sees this test's environment.
  const std::string expected =
      "2|" + program + "|7/200/|" + std::filesystem::current_path().string() + "|seen|";
  {
    const testing::ScopedEnvironment env({{"PATH", (dir.File("bin") + ":/usr/bin:/bin").c_str()},
                                          {"XAMU_WINE", nullptr},
                                          {"XAMU_PROBE", "seen"}});
    EXPECT_EQ(WineProgram(), wine);
    ASSERT_TRUE(StartProcess(program, "7/200/"));
    EXPECT_EQ(LineWritten(out), expected) << "found on the PATH";
  }
  // Removing the record makes the next LineWritten wait for a fresh one.
  std::filesystem::remove(out);
  {
    const testing::ScopedEnvironment env(
        {{"PATH", "/usr/bin:/bin"}, {"XAMU_WINE", wine.c_str()}, {"XAMU_PROBE", "seen"}});
    ASSERT_TRUE(StartProcess(program, "7/200/"));
    EXPECT_EQ(LineWritten(out), expected) << "named by XAMU_WINE";
  }
  {
    // With no Wine found, WineProgram returns empty and the start fails with ENOENT and a readable
    // reason.
    const testing::ScopedEnvironment env({{"PATH", "/nowhere"}, {"XAMU_WINE", nullptr}});
    EXPECT_EQ(WineProgram(), "");
    const Outcome failed = StartProcess(program, "7/200/");
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.ErrorNumber(), ENOENT);
    EXPECT_EQ(failed.Reason(),
              program + " is a Windows program, and Wine, which starts it here, is not installed");
  }
}

}  // namespace
}  // namespace xamu::platform
