#pragma once

#include <string>
#include <string_view>

// The launcher's log of its runs, for the people who support its users: one line per event,
// appended. A log of 1 MiB or more is moved aside ("launcher.log.1", in place of an older copy)
// when a run opens it, never during a run, so that a run's lines are always together. Writing
// it never changes what the program does: a log that cannot be written is skipped.
namespace xamu::platform {

// On Windows %LOCALAPPDATA%\Xamu\launcher.log; on Linux $XDG_STATE_HOME/xamu/launcher.log,
// else ~/.local/state/xamu/launcher.log. Empty when no such variable is set.
std::string RunLogPath();

// Starts appending to `path`, creating its folder when it is missing. Without a call, or
// when the file cannot be opened, every line is dropped.
void OpenRunLog(const std::string& path);
void CloseRunLog();

// Appends one line, stamped with the local time and the process id; line breaks and other
// control characters in `text` are written as escapes ("\n", "\x0D"), so that an event stays
// one line; everything else, a backslash of a Windows path too, is written as it is. A text
// of more than 4 KiB is cut there, the line saying how many bytes were cut.
// Safe to call from any thread.
void LogLine(std::string_view text);

}  // namespace xamu::platform
