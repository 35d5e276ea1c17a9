/*
 * Finds and reads the windows of another process by enumerating them and sending messages with a
 * time limit, so a hung program gives a fallback value rather than hanging the test. DrivenProgram
 * starts a program with its output and error on pipes, and a background thread drains both pipes
 * into the shared State. Wait waits for the process and then for the pipes, within one deadline,
 * joins the reader and builds a CommandResult. The destructor kills a program that still runs,
 * then stops and joins the reader. The first DrivenProgram in a process makes the Wine desktop
 * while the standard handles point to NUL.
 */
#include "support/window_driver_win.h"

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "platform/wide_text_win.h"
#include "support/command_line_win.h"

namespace xamu::testing {
namespace {

using platform::Narrow;
using platform::Wide;

// Window keeps the handle as void*; H and W convert between it and HWND.
HWND H(Window window) {
  return static_cast<HWND>(window.handle);
}

Window W(HWND hwnd) {
  return Window{hwnd};
}

// A message to a window of another process, answered by that process's window thread: an
// answer that does not come within the time (the thread is busy or gone) is `fallback`.
LRESULT Ask(Window window, UINT message, WPARAM w, LPARAM l, LRESULT fallback) {
  DWORD_PTR answer = 0;
  // SMTO_ABORTIFHUNG gives up at once on a thread the system already counts as hung, and
  // SMTO_BLOCK keeps this thread from handling other messages in the meantime; the wait lasts at
  // most 5 seconds, and a zero return means a timeout or a failure.
  if (SendMessageTimeoutW(H(window), message, w, l, SMTO_ABORTIFHUNG | SMTO_BLOCK, 5000, &answer) ==
      0) {
    return fallback;
  }
  return static_cast<LRESULT>(answer);
}

// Owns a kernel handle and closes it once; both null and INVALID_HANDLE_VALUE count as no handle,
// because CreateFileW reports failure with the second.
struct Handle {
  HANDLE h = nullptr;
  Handle() = default;
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { Close(); }
  void Close() {
    if (h != nullptr && h != INVALID_HANDLE_VALUE) CloseHandle(h);
    h = nullptr;
  }
};

// Moves what the pipe holds into `sink` without blocking; false once the pipe is closed at
// the other end and empty.
bool ReadAvailable(HANDLE pipe, std::string& sink) {
  for (;;) {
    DWORD available = 0;
    // A failing peek is taken to mean the pipe is closed at the other end, and this is what makes
    // the reader stop.
    if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr)) return false;
    // When nothing is waiting it returns at once rather than blocking in ReadFile, so the caller
    // can go on to poll the other pipe.
    if (available == 0) return true;
    char buffer[65536];
    DWORD n = 0;
    // It reads no more than is available, so ReadFile does not block. For example, a backlog of
    // 100000 bytes is read as 65536 bytes and then 34464 bytes, in two turns of the loop.
    if (!ReadFile(pipe, buffer, available < sizeof buffer ? available : sizeof buffer, &n,
                  nullptr)) {
      return false;
    }
    sink.append(buffer, n);
  }
}

// Under Wine the first window of a session starts the process of its desktop, which takes the
// standard handles of the process whose window it was and keeps them until the last window
// of the session is gone: the pipes handed to a program would stay open long after it ended.
// The desktop is made here first, by a window of this process's while its standard handles
// lead nowhere; this process, a user of the desktop from then on, keeps it up.
void MakeTheDesktopQuietly() {
  Handle nowhere;
  nowhere.h = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                          nullptr, OPEN_EXISTING, 0, nullptr);
  constexpr DWORD kStreams[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  HANDLE saved[3];
  // Each standard handle is saved and pointed at NUL before the window is made, and restored
  // afterwards, so the desktop process keeps only NUL.
  for (int i = 0; i < 3; ++i) {
    saved[i] = GetStdHandle(kStreams[i]);
    SetStdHandle(kStreams[i], nowhere.h);
  }
  // The window is destroyed as soon as it is made; only the act of making it matters here.
  DestroyWindow(CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr));
  for (int i = 0; i < 3; ++i) SetStdHandle(kStreams[i], saved[i]);
}

}  // namespace

std::vector<Window> TopLevelWindowsOf(int pid) {
  struct Search {
    DWORD pid;
    std::vector<Window> found;
  } search{static_cast<DWORD>(pid), {}};
  // EnumWindows passes each top-level window to the callback, which gets the Search through the
  // LPARAM and keeps the windows owned by the pid; returning TRUE keeps the enumeration going.
  EnumWindows(
      [](HWND hwnd, LPARAM l) -> BOOL {
        auto* s = reinterpret_cast<Search*>(l);
        DWORD owner = 0;
        GetWindowThreadProcessId(hwnd, &owner);
        if (owner == s->pid) s->found.push_back(W(hwnd));
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::vector<Window> ControlsOf(Window window) {
  std::vector<Window> found;
  // EnumChildWindows also walks descendants, so nested controls are included and ControlWithId and
  // ControlOfClass search them too.
  EnumChildWindows(
      H(window),
      [](HWND hwnd, LPARAM l) -> BOOL {
        reinterpret_cast<std::vector<Window>*>(l)->push_back(W(hwnd));
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

Window ControlWithId(Window window, int id) {
  for (Window control : ControlsOf(window)) {
    if (ControlIdOf(control) == id) return control;
  }
  return {};
}

Window ControlOfClass(Window window, const std::string& window_class) {
  for (Window control : ControlsOf(window)) {
    if (ClassOf(control) == window_class) return control;
  }
  return {};
}

std::string ClassOf(Window window) {
  // GetClassNameW returns 0 on failure, for example for a window that is gone, and that gives an
  // empty string.
  wchar_t name[256] = {};
  const int length = GetClassNameW(H(window), name, 256);
  return length > 0 ? Narrow(std::wstring_view(name, static_cast<std::size_t>(length))) : "";
}

std::string TextOf(Window window) {
  // The length is asked for first. A reply of 0 comes both for empty text and for a process that
  // did not answer, and either gives an empty string.
  const LRESULT length = Ask(window, WM_GETTEXTLENGTH, 0, 0, 0);
  if (length <= 0) return {};
  // The buffer has room for one more character, the terminating null that WM_GETTEXT writes; text
  // of 5 characters needs a buffer 6 wide.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const LRESULT copied =
      Ask(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), 0);
  // WM_GETTEXT returns the number of characters copied, not counting the null, and the string is
  // cut to that; a timeout gives the fallback 0 and empties the string.
  text.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
  return Narrow(text);
}

int ControlIdOf(Window window) {
  return GetDlgCtrlID(H(window));
}

Window ParentOf(Window window) {
  return W(GetAncestor(H(window), GA_PARENT));
}

bool IsShown(Window window) {
  return IsWindowVisible(H(window)) != FALSE;
}

bool IsEnabled(Window window) {
  return IsWindowEnabled(H(window)) != FALSE;
}

bool IsRadioButton(Window window) {
  if (ClassOf(window) != "Button") return false;
  // BS_TYPEMASK takes the button type out of the style, and both plain and automatic radio buttons
  // count.
  const LONG_PTR type = GetWindowLongPtrW(H(window), GWL_STYLE) & BS_TYPEMASK;
  return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

bool IsChecked(Window window) {
  // A process that does not answer reads as unchecked.
  return Ask(window, BM_GETCHECK, 0, 0, BST_UNCHECKED) == BST_CHECKED;
}

int ProgressPosition(Window window) {
  return static_cast<int>(Ask(window, PBM_GETPOS, 0, 0, -1));
}

bool Answers(Window window, std::chrono::milliseconds within) {
  DWORD_PTR answer = 0;
  // Unlike Ask, it has no SMTO_ABORTIFHUNG, so a hung thread is waited on for the whole time given
  // rather than given up on at once.
  return SendMessageTimeoutW(H(window), WM_NULL, 0, 0, SMTO_BLOCK,
                             static_cast<UINT>(within.count()), &answer) != 0;
}

void Click(Window window) {
  // The message is posted, not sent, so a press that opens a modal dialog does not block the test.
  PostMessageW(H(window), BM_CLICK, 0, 0);
}

std::string DescribeWindowsOf(int pid) {
  // Each line holds the class, the control id, "shown" or "hidden", "disabled" when it is, and the
  // text in quotes, for example: Button id 1 shown: "OK".
  const auto line = [](Window w, const std::string& indent) {
    return indent + ClassOf(w) + " id " + std::to_string(ControlIdOf(w)) +
           (IsShown(w) ? " shown" : " hidden") + (IsEnabled(w) ? "" : " disabled") + ": \"" +
           TextOf(w) + "\"\n";
  };
  std::string out;
  for (Window top : TopLevelWindowsOf(pid)) {
    out += line(top, "");
    for (Window control : ControlsOf(top)) out += line(control, "  ");
  }
  return out.empty() ? "(no window)\n" : out;
}

bool WaitUntil(const std::function<bool()>& found, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // found is checked before the deadline is, so even a zero or negative limit calls it once.
    if (found()) return true;
    if (std::chrono::steady_clock::now() > until) return false;
    // Between checks it sleeps 50 ms, so a limit of 1 second makes about 20 calls.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// Kept behind a pointer so that the reader thread has an address that stays the same. out and err
// are written only by the reader, and Wait reads them only after joining it.
struct DrivenProgram::State {
  Handle process;
  DWORD pid = 0;
  Handle out_read, err_read;
  std::string out, err;
  // The reader moves the pipes' bytes into `out` and `err` as they come, so that a program
  // never waits on a full pipe, until both are closed or it is told to stop.
  std::atomic<bool> stop{false};
  // True only when the reader ended because both pipes closed, not because stop was set.
  std::atomic<bool> pipes_closed{false};
  std::thread reader;
};

DrivenProgram::DrivenProgram(const std::vector<std::string>& argv,
                             const std::vector<std::string>& extra_env)
    : state_(std::make_unique<State>()) {
  // A function-local static makes the desktop once per process, on the first DrivenProgram, even
  // when several threads start programs at the same time.
  static const bool desktop = (MakeTheDesktopQuietly(), true);
  (void)desktop;
  // Handles made with this attribute can be inherited by the child process.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  // The write ends and NUL are closed when the constructor returns. After that only the child, and
  // whatever it starts, hold the write ends, so the pipes close once all of those have ended.
  Handle out_write, err_write, null_in;
  if (!CreatePipe(&state_->out_read.h, &out_write.h, &inherit, 0) ||
      !CreatePipe(&state_->err_read.h, &err_write.h, &inherit, 0)) {
    throw std::runtime_error("pipe failed");
  }
  // Only the write ends and NUL go to the child; the read ends stay with this process.
  SetHandleInformation(state_->out_read.h, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(state_->err_read.h, HANDLE_FLAG_INHERIT, 0);
  // Standard input is NUL, so a program that reads it gets end of file at once.
  null_in.h = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                          OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = null_in.h;
  startup.hStdOutput = out_write.h;
  startup.hStdError = err_write.h;
  std::wstring line = CommandLineOf(argv);
  std::wstring environment = EnvironmentBlockWith(extra_env);
  PROCESS_INFORMATION started{};
  // bInheritHandles is TRUE so the child receives the inheritable handles; the environment block
  // is UTF-16, which is why CREATE_UNICODE_ENVIRONMENT is passed.
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                      environment.data(), nullptr, &startup, &started)) {
    throw std::runtime_error("cannot start " + argv[0] + " (" + std::to_string(GetLastError()) +
                             ")");
  }
  // The thread handle is not needed; the process handle is kept for waiting, for the exit code and
  // for killing.
  CloseHandle(started.hThread);
  state_->process.h = started.hProcess;
  state_->pid = started.dwProcessId;
  State* state = state_.get();
  // The thread captures the raw State pointer; State outlives the thread because Wait or the
  // destructor joins the thread before state_ is destroyed.
  state_->reader = std::thread([state] {
    bool out_open = true, err_open = true;
    // Polls both pipes every 10 ms until both are closed or stop is set; since ReadAvailable does
    // not block, stop is noticed within one turn.
    while ((out_open || err_open) && !state->stop) {
      if (out_open) out_open = ReadAvailable(state->out_read.h, state->out);
      if (err_open) err_open = ReadAvailable(state->err_read.h, state->err);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    state->pipes_closed = !out_open && !err_open;
  });
}

DrivenProgram::~DrivenProgram() {
  // A program that still runs is killed and given up to 5 seconds to end before the reader is
  // stopped.
  if (Running()) {
    TerminateProcess(state_->process.h, 1);
    WaitForSingleObject(state_->process.h, 5000);
  }
  state_->stop = true;
  // After Wait has joined the reader it is no longer joinable, so it is not joined a second time.
  if (state_->reader.joinable()) state_->reader.join();
}

int DrivenProgram::Pid() const {
  return static_cast<int>(state_->pid);
}

bool DrivenProgram::Running() const {
  // A wait of zero time; WAIT_TIMEOUT means the process has not ended yet.
  return WaitForSingleObject(state_->process.h, 0) == WAIT_TIMEOUT;
}

CommandResult DrivenProgram::Wait(std::chrono::milliseconds limit) {
  // One deadline covers both waits: whatever time the process takes is taken from what the pipes
  // are given.
  const auto until = std::chrono::steady_clock::now() + limit;
  CommandResult result;
  const bool ended =
      WaitForSingleObject(state_->process.h, static_cast<DWORD>(limit.count())) == WAIT_OBJECT_0;
  // A program still running at the limit is killed, and the pipes are then given whatever time is
  // left.
  if (!ended) TerminateProcess(state_->process.h, 1);
  WaitUntil([&] { return state_->pipes_closed.load(); },
            std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now()));
  // stop is set whatever WaitUntil returned, so that join cannot hang on a child that still holds
  // the pipes.
  state_->stop = true;
  state_->reader.join();
  DWORD code = 0;
  GetExitCodeProcess(state_->process.h, &code);
  // The exit code counts only when the program ended and its pipes closed within the limit. For
  // example, a program that ends after 1 s while a child it started keeps the output open past the
  // limit gets -1, together with the note below.
  result.exit_code = ended && state_->pipes_closed ? static_cast<int>(code) : -1;
  result.out = state_->out;
  result.err = state_->err;
  if (!ended) result.err += "\n(killed: it had not ended within the time)";
  if (ended && !state_->pipes_closed) {
    result.err += "\n(a program it started still held its output when the time was up)";
  }
  return result;
}

}  // namespace xamu::testing
