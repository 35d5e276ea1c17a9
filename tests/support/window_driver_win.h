#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/run_command.h"

// A windowed program that a Windows test starts and then drives from outside, as a user at
// the screen would: its windows found, their texts read and their buttons pressed by window
// messages, which the system carries between the processes of one session (one Wine server).
namespace xamu::testing {

// A window of another process, by its handle; the empty one when none was found.
struct Window {
  void* handle = nullptr;
  explicit operator bool() const { return handle != nullptr; }
  bool operator==(const Window&) const = default;
};

// The top-level windows of the process, the hidden ones too, in the system's order.
std::vector<Window> TopLevelWindowsOf(int pid);
// Every window inside `window`, its children's children too, each after its parent; siblings
// in the order they were created in.
std::vector<Window> ControlsOf(Window window);
// The first control inside `window` with that control id, or the empty window.
Window ControlWithId(Window window, int id);
// The first control inside `window` of the window class, or the empty window.
Window ControlOfClass(Window window, const std::string& window_class);

std::string ClassOf(Window window);
// The window's text (WM_GETTEXT), as UTF-8.
std::string TextOf(Window window);
int ControlIdOf(Window window);
Window ParentOf(Window window);
// Whether it shows: it and every window it is in are visible.
bool IsShown(Window window);
bool IsEnabled(Window window);
bool IsRadioButton(Window window);
bool IsChecked(Window window);
// A progress bar's position (PBM_GETPOS); -1 when its process did not answer.
int ProgressPosition(Window window);
// Whether the window's thread takes a message (WM_NULL) within that time, as Windows asks
// before it calls a window "Not Responding".
bool Answers(Window window, std::chrono::milliseconds within);
// Presses the button (BM_CLICK) without waiting for what the press does.
void Click(Window window);
// Every window of the process with its class, id, text and state, one a line, for the
// message of a test that did not find what it waited for.
std::string DescribeWindowsOf(int pid);

// Calls `found` every few milliseconds until it answers true or the time is up; whether it did.
bool WaitUntil(const std::function<bool()>& found, std::chrono::milliseconds limit);

// The program started with its standard output and error on pipes that are read while it
// runs (a program it starts and hands them to writes there too), standard input empty, and
// the extra environment entries ("NAME=value"; a bare "NAME" removes the variable). Killed
// when the object goes, if it still runs. The first one makes the session's desktop first, so
// that the desktop's process does not keep the pipes of the program whose window made it.
class DrivenProgram {
 public:
  DrivenProgram(const std::vector<std::string>& argv, const std::vector<std::string>& extra_env);
  ~DrivenProgram();
  DrivenProgram(const DrivenProgram&) = delete;
  DrivenProgram& operator=(const DrivenProgram&) = delete;

  int Pid() const;
  bool Running() const;
  // Waits for the program to end and its pipes to close (every program that holds them has
  // ended too); the exit code is -1 when that takes longer than `limit`, and the program is
  // then killed.
  CommandResult Wait(std::chrono::milliseconds limit);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace xamu::testing
