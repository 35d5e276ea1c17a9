#include "platform/windows_api_win.h"

#include <algorithm>
// After windows.h, which it needs.
#include <tlhelp32.h>

#include <memory>

#include "platform/ascii_text.h"
#include "platform/owned_handle_win.h"
#include "platform/paths.h"
#include "platform/processes.h"
#include "platform/system_path_win.h"
#include "platform/wide_text_win.h"

namespace xamu::platform {
namespace {

// The whole path of the process's executable, and when it started; what cannot be read
// (another user's process, one that has ended) stays empty.
struct ProcessDetails {
  std::string program;
  unsigned long long start = 0;
};

ProcessDetails DetailsOf(DWORD pid) {
  ProcessDetails details;
  const OwnedHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
  if (!process) return details;
  std::wstring path(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 4; ++attempt) {
    DWORD length = static_cast<DWORD>(path.size());
    if (QueryFullProcessImageNameW(process.get(), 0, path.data(), &length)) {
      details.program = Narrow(std::wstring_view(path.data(), length));
      break;
    }
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) break;
    path.resize(path.size() * 4);
  }
  FILETIME created{}, exited{}, kernel{}, user{};
  if (GetProcessTimes(process.get(), &created, &exited, &kernel, &user)) {
    details.start =
        (static_cast<unsigned long long>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
  }
  return details;
}

// The command line of the main application: the program's path, one space and the argument,
// the path without quotes whatever it holds, as the main application has always been given
// it. The system then tries the path's parts up to each space in turn as the program.
std::wstring CommandLineOf(const std::string& program, const std::string& argument) {
  return Wide(program + " " + argument);
}

}  // namespace

std::vector<RunningProcess> RunningProcesses() {
  std::vector<RunningProcess> processes;
  const OwnedHandle snapshot = Own(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return processes;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
       more = Process32NextW(snapshot.get(), &entry)) {
    ProcessDetails details = DetailsOf(entry.th32ProcessID);
    // The snapshot's own name of the program where its whole path cannot be read.
    if (details.program.empty()) details.program = Narrow(entry.szExeFile);
    processes.push_back(
        {static_cast<int>(entry.th32ProcessID), std::move(details.program), false, details.start});
  }
  return processes;
}

bool HasExecutableName(const RunningProcess& process, std::string_view name) {
  return EqualsIgnoringCase(FileNamePart(process.program), name);
}

int CurrentProcessId() {
  return static_cast<int>(GetCurrentProcessId());
}

ProgramKind KindOfProgram(const std::string& program) {
  const OwnedHandle file = Own(CreateFileW(SystemPath(program).c_str(), GENERIC_READ,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                           nullptr, OPEN_EXISTING, 0, nullptr));
  if (!file) return ProgramKind::kMissing;
  char magic[2] = {};
  DWORD read = 0;
  if (!ReadFile(file.get(), magic, sizeof magic, &read, nullptr)) return ProgramKind::kMissing;
  return read == sizeof magic && magic[0] == 'M' && magic[1] == 'Z' ? ProgramKind::kNative
                                                                    : ProgramKind::kUnstartable;
}

std::string WineProgram() {
  return {};
}

bool PathTooLongToStart(const std::string& program) {
  return Wide(program).size() >= MAX_PATH;
}

Outcome StartProcess(const std::string& program, const std::string& argument) {
  std::wstring command_line = CommandLineOf(program, argument);
  // The program is named apart from its line: with the line alone, Windows would look for
  // "C:\Program.exe", then "C:\Program Files\...", up to each space of the unquoted path,
  // and start whatever it found first.
  const std::wstring application = Wide(program);
  // The launcher's own standard streams, when it has any (a support engineer's console, a
  // test's pipes), are the program's too, so that what a console program prints is seen; no
  // other handle of the launcher is inherited.
  std::vector<HANDLE> streams;
  for (const DWORD which : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
    HANDLE stream = GetStdHandle(which);
    if (stream == nullptr || stream == INVALID_HANDLE_VALUE) continue;
    if (std::find(streams.begin(), streams.end(), stream) != streams.end()) continue;
    if (SetHandleInformation(stream, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)) {
      streams.push_back(stream);
    }
  }
  SIZE_T size = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  std::vector<unsigned char> storage(size);
  auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage.data());
  const bool inherit =
      !streams.empty() && InitializeProcThreadAttributeList(attributes, 1, 0, &size) &&
      UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, streams.data(),
                                streams.size() * sizeof(HANDLE), nullptr, nullptr);
  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  if (inherit) {
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.StartupInfo.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.StartupInfo.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    startup.lpAttributeList = attributes;
  }
  PROCESS_INFORMATION started{};
  const BOOL ok = CreateProcessW(application.c_str(), command_line.data(), nullptr, nullptr,
                                 inherit ? TRUE : FALSE,
                                 CREATE_NEW_PROCESS_GROUP | NORMAL_PRIORITY_CLASS |
                                     (inherit ? EXTENDED_STARTUPINFO_PRESENT : 0),
                                 nullptr, nullptr, &startup.StartupInfo, &started);
  const Outcome outcome = ok ? Outcome() : Outcome::FromSystemError();
  if (inherit) DeleteProcThreadAttributeList(attributes);
  if (!ok) return outcome;
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  return Outcome();
}

std::string HostName() {
  wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD length = MAX_COMPUTERNAME_LENGTH + 1;
  if (!GetComputerNameW(name, &length)) return {};
  return Narrow(std::wstring_view(name, length));
}

void Sleep(int milliseconds) {
  ::Sleep(static_cast<DWORD>(milliseconds < 0 ? 0 : milliseconds));
}

}  // namespace xamu::platform
