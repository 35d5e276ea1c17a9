// The run log's lines and its rotation, the same on every system; the file itself is the
// system's (log_file.h).
#include "platform/run_log.h"

#include <cstdio>
#include <mutex>

#include "platform/local_time.h"
#include "platform/log_file.h"
#include "platform/processes.h"

namespace xamu::platform {
namespace {

constexpr std::uint64_t kRotateAt = 1 << 20;
constexpr const char* kOlderCopySuffix = ".1";
// What a line quotes beyond this (a fault's text of megabytes) is cut, and the cut said.
constexpr std::size_t kLongestText = 4096;

struct Log {
  std::mutex mutex;
  std::string path;
  LogFile file;
};

Log& TheLog() {
  static Log log;
  return log;
}

// Opens the log at its path, first moving a full one aside: between runs only.
void Reopen(Log& log) {
  log.file.Close();
  MoveFullLogAside(log.path, log.path + kOlderCopySuffix, kRotateAt);
  log.file.Open(log.path);
}

// `text` cut to kLongestText bytes, never inside a UTF-8 character, with how much was cut.
std::string_view Cut(std::string_view text, std::string& said) {
  if (text.size() <= kLongestText) return text;
  std::size_t keep = kLongestText;
  while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) --keep;
  said = " [" + std::to_string(text.size() - keep) + " more bytes cut]";
  return text.substr(0, keep);
}

std::string Escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\n') {
      out += "\\n";
    } else if (u < 0x20 || u == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", u);
      out += hex;
    } else {
      out += c;
    }
  }
  return out;
}

// "2024-05-01 13:45:07.123 [4321] ": the local time and the process id.
std::string Stamp() {
  const LocalDateTime now = FloatDateToLocal(CurrentFloatDate());
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d.%03d [%d] ", now.year,
                now.month, now.day, now.hour, now.minute, now.second, now.millisecond,
                CurrentProcessId());
  return stamp;
}

}  // namespace

void OpenRunLog(const std::string& path) {
  Log& log = TheLog();
  const std::lock_guard lock(log.mutex);
  log.path = path;
  if (path.empty()) return;
  CreateLogFolders(path);
  Reopen(log);
}

void CloseRunLog() {
  Log& log = TheLog();
  const std::lock_guard lock(log.mutex);
  log.file.Close();
  log.path.clear();
}

void LogLine(std::string_view text) {
  Log& log = TheLog();
  const std::lock_guard lock(log.mutex);
  if (!log.file.IsOpen()) return;
  std::string cut;
  const std::string line = Stamp() + Escaped(Cut(text, cut)) + cut + "\n";
  // Never rotated here: a run's lines stay together, in one file.
  log.file.Append(line);
}

}  // namespace xamu::platform
