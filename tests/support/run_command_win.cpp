/*
 * Runs programs on Windows with CreateProcessW and gives the tests helpers for command lines,
 * environment blocks and Wine path conversion. Run quotes the arguments into one line and builds a
 * Unicode environment block. It gives the child inheritable pipe write ends and NUL handles,
 * closes its own write ends, and drains standard error on a second thread while this thread drains
 * standard output. It then waits and reads the exit code and the peak working set.
 * BackgroundProcess keeps its process handle open until destruction, so the id stays tied to that
 * process.
 */
#include <windows.h>
// after windows.h
#include <psapi.h>

#include <cstdlib>
#include <cwchar>
#include <stdexcept>
#include <thread>

#include "platform/wide_text_win.h"
#include "support/command_line_win.h"
#include "support/run_command.h"
#include "support/wine_paths_win.h"

namespace xamu::testing {
namespace {

using platform::Narrow;
using platform::Wide;

// One argument as the C runtime's parser reads it back: quoted when it holds a space, a tab or
// a quote, with the backslashes before a quote doubled.
std::wstring Quoted(const std::wstring& arg) {
  // An empty argument must still be written as "" or it would vanish from the line.
  if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes matter only before a quote, where n of them become 2n+1 so the quote stays
    // literal: say "hi" becomes "say \"hi\"". Elsewhere they pass unchanged.
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  return out + L"\"";
}

// Closes its handle when the scope ends, skipping INVALID_HANDLE_VALUE, which CreateFileW returns
// on failure.
struct Handle {
  HANDLE h = nullptr;
  ~Handle() {
    if (h != nullptr && h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
};

// Reads until ReadFile fails or returns zero bytes, which happens once every write end of the pipe
// is closed.
void Drain(HANDLE pipe, std::string& sink) {
  char buffer[65536];
  DWORD n = 0;
  while (ReadFile(pipe, buffer, sizeof buffer, &n, nullptr) && n > 0) sink.append(buffer, n);
}

}  // namespace

std::wstring CommandLineOf(const std::vector<std::string>& argv) {
  std::wstring line;
  for (const std::string& arg : argv) {
    if (!line.empty()) line += L' ';
    line += Quoted(Wide(arg));
  }
  return line;
}

std::wstring EnvironmentBlockWith(const std::vector<std::string>& extra_env) {
  std::vector<std::wstring> entries;
  wchar_t* block = GetEnvironmentStringsW();
  // The block is a run of null-terminated strings, ended by an empty one.
  for (const wchar_t* e = block; *e != L'\0'; e += std::wcslen(e) + 1) entries.emplace_back(e);
  FreeEnvironmentStringsW(block);
  for (const std::string& entry : extra_env) {
    const std::wstring wide = Wide(entry);
    const std::size_t equals = wide.find(L'=');
    const std::wstring name = wide.substr(0, equals) + L"=";
    // Names are matched ignoring case, as Windows treats them. A bare name removes the variable;
    // NAME=value replaces it.
    std::erase_if(entries, [&](const std::wstring& s) {
      return s.size() >= name.size() && _wcsnicmp(s.c_str(), name.c_str(), name.size()) == 0;
    });
    if (equals != std::wstring::npos) entries.push_back(wide);
  }
  std::wstring out;
  for (const std::wstring& e : entries) out += e + L'\0';
  // This extra null ends the block after the last entry's own terminator.
  return out + L'\0';
}

namespace {

// `program` empty: the program is read from the line.
CommandResult Run(const std::string& program, std::wstring line,
                  const std::vector<std::string>& extra_env, bool discard_output) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  Handle out_read, out_write, err_read, err_write, null_in, null_out;
  if (!CreatePipe(&out_read.h, &out_write.h, &inherit, 0) ||
      !CreatePipe(&err_read.h, &err_write.h, &inherit, 0)) {
    throw std::runtime_error("pipe failed");
  }
  // Only the write ends and the NUL handles go to the child.
  SetHandleInformation(out_read.h, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(err_read.h, HANDLE_FLAG_INHERIT, 0);
  null_in.h = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                          OPEN_EXISTING, 0, nullptr);
  null_out.h = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                           OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = null_in.h;
  startup.hStdOutput = discard_output ? null_out.h : out_write.h;
  startup.hStdError = err_write.h;
  std::wstring environment = EnvironmentBlockWith(extra_env);
  const std::wstring application = Wide(program);
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into the command line buffer, hence line is taken by value and passed
  // through data().
  const BOOL started = CreateProcessW(program.empty() ? nullptr : application.c_str(), line.data(),
                                      nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                                      environment.data(), nullptr, &startup, &process);
  // Drain sees the end only once this side's write ends are closed and the child exits.
  CloseHandle(out_write.h);
  out_write.h = nullptr;
  CloseHandle(err_write.h);
  err_write.h = nullptr;
  CommandResult result;
  if (!started) {
    result.err = "cannot start " + Narrow(line) + " (" + std::to_string(GetLastError()) + ")";
    return result;
  }
  CloseHandle(process.hThread);
  // Standard error is drained on its own thread, so a child filling one pipe while this thread
  // waits on the other cannot deadlock.
  std::thread errors([&] { Drain(err_read.h, result.err); });
  Drain(out_read.h, result.out);
  errors.join();
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  result.exit_code = static_cast<int>(code);
  PROCESS_MEMORY_COUNTERS counters{};
  if (GetProcessMemoryInfo(process.hProcess, &counters, sizeof counters)) {
    // Read after the wait, so the peak covers the whole run.
    result.peak_resident = counters.PeakWorkingSetSize;
  }
  CloseHandle(process.hProcess);
  return result;
}

}  // namespace

CommandResult RunCommand(const std::vector<std::string>& argv,
                         const std::vector<std::string>& extra_env, bool discard_output) {
  return Run("", CommandLineOf(argv), extra_env, discard_output);
}

CommandResult RunCommandLine(const std::string& program, const std::string& line) {
  return Run(program, Wide(line), {}, false);
}

// SearchPathW appends .exe only when the name has no extension of its own.
bool ProgramOnPath(const std::string& name) {
  wchar_t found[MAX_PATH];
  return SearchPathW(nullptr, Wide(name).c_str(), L".exe", MAX_PATH, found, nullptr) != 0;
}

BackgroundProcess::BackgroundProcess(const std::vector<std::string>& argv) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  std::wstring line = CommandLineOf(argv);
  PROCESS_INFORMATION process{};
  // There is no redirection, and FALSE keeps the child from inheriting any handle.
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    throw std::runtime_error("cannot start " + argv[0]);
  }
  CloseHandle(process.hThread);
  handle_ = process.hProcess;
  pid_ = static_cast<int>(process.dwProcessId);
}

void BackgroundProcess::ReapIfExited() {
  // The handle is signalled once the process ends. pid_ goes to -1, but the handle stays open
  // until destruction.
  if (pid_ > 0 && WaitForSingleObject(handle_, 0) == WAIT_OBJECT_0) pid_ = -1;
}

BackgroundProcess::~BackgroundProcess() {
  if (pid_ > 0) {
    // The process is terminated with exit code 1 and waited for, so it has ended before the handle
    // is closed.
    TerminateProcess(handle_, 1);
    WaitForSingleObject(handle_, INFINITE);
  }
  if (handle_ != nullptr) CloseHandle(handle_);
}

std::string UnixPathOf(const std::string& windows_path) {
  using Convert = char* (*)(const wchar_t*);
  // Wine exports this from kernel32. Where the lookup fails, or the conversion returns null, the
  // path comes back unchanged.
  const auto convert = reinterpret_cast<Convert>(reinterpret_cast<void (*)()>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (convert == nullptr) return windows_path;
  char* unix_path = convert(Wide(windows_path).c_str());
  if (unix_path == nullptr) return windows_path;
  std::string out = unix_path;
  // The converted string sits on the process heap and is freed once copied.
  HeapFree(GetProcessHeap(), 0, unix_path);
  return out;
}

std::string WindowsPathOf(const std::string& unix_path) {
  using Convert = wchar_t* (*)(const char*);
  const auto convert = reinterpret_cast<Convert>(reinterpret_cast<void (*)()>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
  if (convert == nullptr) return unix_path;
  wchar_t* dos_path = convert(unix_path.c_str());
  if (dos_path == nullptr) return unix_path;
  std::string out = Narrow(dos_path);
  HeapFree(GetProcessHeap(), 0, dos_path);
  return out;
}

}  // namespace xamu::testing
