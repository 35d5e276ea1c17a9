// Processes as Windows has them: the Toolhelp snapshot, CreateProcessW, the computer's name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/processes.h"
#include "platform/wide_text_win.h"
#include "support/stand_in_win.h"
#include "support/temp_dir.h"
#include "support/under_wine_win.h"

namespace xamu::platform {
namespace {

using testing::TempDir;

// Sets XAMU_TEST_CHILD, which tells the stand-in what to do, for the life of the object; the
// started programs inherit it.
class ChildMode {
 public:
  explicit ChildMode(const std::string& mode) {
    SetEnvironmentVariableW(L"XAMU_TEST_CHILD", Wide(mode).c_str());
  }
  ~ChildMode() { SetEnvironmentVariableW(L"XAMU_TEST_CHILD", nullptr); }
  ChildMode(const ChildMode&) = delete;
  ChildMode& operator=(const ChildMode&) = delete;
};

// The lines a stand-in wrote to `path`, once it has; a minute is a program that did not run.
std::vector<std::string> LinesWritten(const std::string& path) {
  for (int i = 0; i < 3000 && !FileExists(path); ++i) Sleep(20);
  const std::optional<std::vector<std::uint8_t>> bytes = ReadFileBytes(path);
  std::vector<std::string> lines;
  if (!bytes) return lines;
  std::string line;
  for (const std::uint8_t b : *bytes) {
    if (b == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += static_cast<char>(b);
    }
  }
  return lines;
}

std::string ThisProgram() {
  wchar_t path[32768] = {};
  GetModuleFileNameW(nullptr, path, 32768);
  return Narrow(path);
}

std::string CurrentFolder() {
  wchar_t folder[32768] = {};
  GetCurrentDirectoryW(32768, folder);
  return Narrow(folder);
}

// The main application's command line is its path, one space and the hand-off text, the
// path without quotes although it holds spaces; it starts in the launcher's own folder.
TEST(StartProcessOnWindows, GivesTheCommandLineAsTheMainApplicationIsGivenIt) {
  TempDir dir;
  const std::string folder = dir.File("Xamu Wéb con espacios");
  ASSERT_TRUE(CreateFolder(folder));
  const std::string program = folder + "\\XamuWEB.exe";
  ASSERT_TRUE(CopyFile(testing::StandInProgram(), program));
  // A program where the path's first space would end it, which a line read by parts would
  // start instead.
  ASSERT_TRUE(CopyFile(testing::StandInProgram(), dir.File("Xamu.exe")));
  const std::string out = dir.File("visto.txt");
  const ChildMode mode("report:" + out);
  ASSERT_TRUE(StartProcess(program, "7/200/"));
  const std::vector<std::string> seen = LinesWritten(out);
  ASSERT_EQ(seen.size(), 3u) << "the program did not run";
  // The program is named apart from its line, which Wine then leaves as it is, as Windows
  // does (Wine quotes a path it had to find by trying the parts up to each space).
  EXPECT_EQ(seen[0], program + " 7/200/");
  EXPECT_EQ(seen[1], CurrentFolder());
  EXPECT_EQ(seen[2], program) << "another program was started";
}

TEST(StartProcessOnWindows, AMissingProgramFailsWithTheSystemsError) {
  TempDir dir;
  const Outcome missing = StartProcess(dir.File("missing.exe"), "x");
  EXPECT_FALSE(missing);
  EXPECT_EQ(missing.ErrorNumber(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(missing.Reason(), Outcome::FromSystemError(ERROR_FILE_NOT_FOUND).Reason());
}

// Under Wine the snapshot holds only Wine's own processes: this test and the stand-ins it
// starts are among them, so it runs there too.
TEST(RunningProcessesOnWindows, ListThisProcessAndAStartedOneByTheirWholePaths) {
  const auto find = [](int pid) {
    for (const RunningProcess& p : RunningProcesses())
      if (p.pid == pid) return p;
    return RunningProcess{};
  };
  const RunningProcess self = find(CurrentProcessId());
  EXPECT_TRUE(EqualsIgnoringCase(self.program, ThisProgram())) << self.program;
  EXPECT_FALSE(self.name_cut);
  EXPECT_NE(self.start, 0u);
  EXPECT_TRUE(HasExecutableName(self, "PLATFORM_TESTS.EXE") ||
              HasExecutableName(self, FileNamePart(ThisProgram())));

  TempDir dir;
  const std::string program = dir.File("LauncherXamuWEB.exe");
  ASSERT_TRUE(CopyFile(testing::StandInProgram(), program));
  const ChildMode mode("sleep");
  std::wstring command = L"\"" + Wide(program) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &child));
  const RunningProcess started = find(static_cast<int>(child.dwProcessId));
  EXPECT_TRUE(EqualsIgnoringCase(started.program, program)) << started.program;
  EXPECT_TRUE(HasExecutableName(started, "launcherxamuweb.EXE"));
  EXPECT_GE(started.start, self.start) << "started after this process";
  TerminateProcess(child.hProcess, 0);
  WaitForSingleObject(child.hProcess, INFINITE);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  EXPECT_EQ(find(static_cast<int>(child.dwProcessId)).pid, 0) << "an ended process is gone";
}

// "MZ" is this system's own kind of program; there is no Wine to start it through.
TEST(KindOfProgramOnWindows, AWindowsProgramIsNative) {
  TempDir dir;
  ReplaceFileAtomically(dir.File("text.exe"), std::vector<std::uint8_t>{'n', 'o', 't'});
  const std::pair<std::string, ProgramKind> cases[] = {
      {testing::StandInProgram(), ProgramKind::kNative},
      {dir.File("text.exe"), ProgramKind::kUnstartable},
      {dir.File("missing.exe"), ProgramKind::kMissing},
  };
  for (const auto& [program, kind] : cases) EXPECT_EQ(KindOfProgram(program), kind) << program;
  EXPECT_EQ(WineProgram(), "");
}

TEST(HostNameOnWindows, IsTheComputersName) {
  wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD length = MAX_COMPUTERNAME_LENGTH + 1;
  ASSERT_TRUE(GetComputerNameW(name, &length));
  EXPECT_EQ(HostName(), Narrow(name));
  EXPECT_FALSE(HostName().empty());
}

}  // namespace
}  // namespace xamu::platform
