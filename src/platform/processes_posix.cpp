/*
 * Linux side of the process calls. RunningProcesses walks the numeric folders of /proc, taking
 * each start time from the stat file and the program from the exe link, else from the first
 * argument in cmdline, else from comm, which is the only source marked as cut. StartProcess sorts
 * the program with KindOfProgram and puts WineProgram's path in front of the arguments for a
 * Windows executable. It then spawns the result in a new session with the descriptors above the
 * standard three closed. SpawnSetup owns the spawn attributes and file actions for that one call.
 */
#include "platform/processes.h"

#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/ascii_text.h"
#include "platform/directory_posix.h"
#include "platform/environment.h"
#include "platform/paths.h"

namespace xamu::platform {
namespace {

constexpr std::string_view kDeletedSuffix = " (deleted)";
// The kernel keeps a process's short name in 16 bytes, its terminating zero included.
constexpr std::size_t kShortNameLength = 15;

bool IsProcessId(const char* name) {
  if (*name == '\0') return false;
  for (; *name != '\0'; ++name) {
    if (!std::isdigit(static_cast<unsigned char>(*name))) return false;
  }
  return true;
}

// What /proc/PID/stat says past the parenthesised name (which may hold anything): the state
// letter, and the start in the kernel's clock ticks (field 22). Nothing once the process is gone.
struct ProcessStat {
  bool zombie = false;
  unsigned long long start = 0;
};

std::optional<ProcessStat> ReadProcessStat(const std::string& process_folder) {
  std::ifstream stat(process_folder + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return std::nullopt;
  // The parenthesised name may itself hold ")" or spaces, so the last ")" is searched for; what
  // follows it starts at field 3.
  const std::size_t close = line.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(line.substr(close + 1));
  std::string field;
  ProcessStat result;
  // Counting starts at 3 because the pid and the name, fields 1 and 2, lie before the cut; a line
  // with fewer than 22 fields leaves start at 0.
  for (int i = 3; i <= 22 && fields >> field; ++i) {
    if (i == 3) result.zombie = field == "Z";
    if (i == 22) result.start = std::strtoull(field.c_str(), nullptr, 10);
  }
  return result;
}

}  // namespace

std::vector<RunningProcess> RunningProcesses() {
  std::vector<RunningProcess> processes;
  const DirectoryHandle proc = OpenDirectory("/proc");
  if (!proc) return processes;
  while (const dirent* entry = readdir(proc.get())) {
    if (!IsProcessId(entry->d_name)) continue;
    const int pid = std::atoi(entry->d_name);
    const std::string base = std::string("/proc/") + entry->d_name;
    char target[4096];
    const std::optional<ProcessStat> stat = ReadProcessStat(base);
    const unsigned long long start = stat ? stat->start : 0;
    // readlink writes no terminating zero, so the path is built from its count n; it fails for
    // another user's process or one that ended after the listing, and the stat read above tells
    // those two apart.
    const ssize_t n = readlink((base + "/exe").c_str(), target, sizeof target - 1);
    if (n > 0) {
      std::string path(target, static_cast<std::size_t>(n));
      // A replaced or deleted executable still names the program that runs.
      if (path.ends_with(kDeletedSuffix)) path.resize(path.size() - kDeletedSuffix.size());
      processes.push_back({pid, std::move(path), false, start});
      continue;
    }
    if (!stat || stat->zombie) continue;  // it has ended; only its exit status remains
    // Another user's process: what it was started as, which any user may read.
    std::ifstream cmdline(base + "/cmdline");
    std::string name;
    // cmdline holds the arguments separated by zero bytes, so reading to the first zero gives the
    // program as started; a kernel thread's cmdline is empty and falls through to comm.
    if (std::getline(cmdline, name, '\0') && !name.empty()) {
      processes.push_back({pid, std::move(name), false, start});
      continue;
    }
    std::ifstream comm(base + "/comm");
    if (std::getline(comm, name) && !name.empty())
      processes.push_back({pid, std::move(name), true, start});
  }
  return processes;
}

bool HasExecutableName(const RunningProcess& process, std::string_view name) {
  const std::string program = FileNamePart(process.program);
  // A cut name is compared with the first 15 characters of `name`, so "averylongprogramname"
  // matches its comm "averylongprogra".
  return EqualsIgnoringCase(program, process.name_cut ? name.substr(0, kShortNameLength) : name);
}

int CurrentProcessId() {
  return static_cast<int>(getpid());
}

namespace {

// posix_spawn's attributes and file actions, released on every path.
struct SpawnSetup {
  SpawnSetup() {
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_init(&actions);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  posix_spawnattr_t attributes;
  posix_spawn_file_actions_t actions;
};

}  // namespace

ProgramKind KindOfProgram(const std::string& program) {
  std::ifstream file(program, std::ios::binary);
  if (!file) return ProgramKind::kMissing;
  char magic[4] = {};
  file.read(magic, sizeof magic);
  const std::string_view start(magic, static_cast<std::size_t>(file.gcount()));
  // Tested before the ELF form: an "MZ" file never counts as native here, whatever its execute
  // bit.
  if (start.starts_with("MZ")) return ProgramKind::kWindows;
  constexpr std::string_view kElf = "\x7F\x45\x4C\x46";  // an ELF object's first bytes
  // Both the form and execute permission for this user are needed; an ELF file without X_OK is
  // kUnstartable.
  const bool program_form = start.starts_with(kElf) || start.starts_with("#!");
  return program_form && access(program.c_str(), X_OK) == 0 ? ProgramKind::kNative
                                                            : ProgramKind::kUnstartable;
}

std::string WineProgram() {
  std::string wine = EnvironmentValue("XAMU_WINE");
  if (wine.empty()) wine = "wine";
  const auto runnable = [](const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           access(path.c_str(), X_OK) == 0;
  };
  // A name holding a slash is a path of its own and is not looked up on PATH, as the shell does.
  if (wine.find('/') != std::string::npos) return runnable(wine) ? wine : std::string();
  const std::string path = EnvironmentValue("PATH");
  // Running while start <= size lets a trailing colon yield one last empty entry: "/usr/bin:"
  // tries /usr/bin, then the current folder; an empty PATH tries only "./wine".
  for (std::size_t start = 0; start <= path.size();) {
    const std::size_t colon = std::min(path.find(':', start), path.size());
    const std::string folder = path.substr(start, colon - start);
    start = colon + 1;
    // An empty entry is the current folder, as the shell reads it.
    const std::string candidate = (folder.empty() ? "." : folder) + "/" + wine;
    if (runnable(candidate)) return candidate;
  }
  return {};
}

bool PathTooLongToStart(const std::string& /*program*/) {
  return false;
}

Outcome StartProcess(const std::string& program, const std::string& argument) {
  // argv[0] is the program itself; for a Windows executable the Wine path goes in front, giving
  // wine, program, argument.
  std::vector<std::string> arguments = {program, argument};
  if (KindOfProgram(program) == ProgramKind::kWindows) {
    const std::string wine = WineProgram();
    if (wine.empty()) {
      return Outcome::Failure(
          program + " is a Windows program, and Wine, which starts it here, is not installed",
          ENOENT);
    }
    arguments.insert(arguments.begin(), wine);
  }
  SpawnSetup setup;
  // A new session detaches the child from the launcher's controlling terminal and process group.
  posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSID);
  // Descriptors from 3 up are closed in the child; 0, 1 and 2 stay inherited.
  posix_spawn_file_actions_addclosefrom_np(&setup.actions, STDERR_FILENO + 1);
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawn does not search PATH, so argv[0] must be a path; it returns the error number
  // itself rather than -1 with errno.
  const int error =
      posix_spawn(&pid, argv[0], &setup.actions, &setup.attributes, argv.data(), environ);
  return error == 0 ? Outcome() : Outcome::FromSystemError(error);
}

std::string HostName() {
  char name[HOST_NAME_MAX + 1] = {};
  // One byte is held back, so the name stays terminated even when gethostname fills the buffer
  // without a zero.
  if (gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

void Sleep(int milliseconds) {
  // A negative count returns at once, as sleep_for does with a duration already past.
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace xamu::platform
