#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>

#include "platform/console.h"
#include "platform/wide_text_win.h"
#include "platform/windows_api_win.h"
// after windows.h
#include <shellapi.h>

namespace xamu::platform {
namespace {

bool IsBlank(wchar_t c) {
  return c == L' ' || c == L'\t';
}

bool StartsWithIgnoringCase(std::wstring_view text, std::wstring_view start) {
  return text.size() >= start.size() &&
         CompareStringOrdinal(text.data(), static_cast<int>(start.size()), start.data(),
                              static_cast<int>(start.size()), TRUE) == CSTR_EQUAL;
}

// Where the program's path ends on its command line: at its closing quote; else after the
// program's own path or, for a line that names it otherwise (relative, through a link), after
// its file name, whichever first ends at a blank; else at the first blank.
std::size_t LengthOfProgramPath(std::wstring_view line) {
  if (!line.empty() && line.front() == L'"') {
    const std::size_t close = line.find(L'"', 1);
    return close == std::wstring_view::npos ? line.size() : close + 1;
  }
  std::wstring own(32768, L'\0');
  own.resize(GetModuleFileNameW(nullptr, own.data(), static_cast<DWORD>(own.size())));
  const auto ends_at_blank = [&](std::size_t at) {
    return at == line.size() || (at < line.size() && IsBlank(line[at]));
  };
  if (!own.empty() && StartsWithIgnoringCase(line, own) && ends_at_blank(own.size())) {
    return own.size();
  }
  const std::wstring_view name = std::wstring_view(own).substr(own.find_last_of(L"\\/") + 1);
  for (std::size_t at = 0; !name.empty() && at + name.size() <= line.size(); ++at) {
    if (StartsWithIgnoringCase(line.substr(at), name) && ends_at_blank(at + name.size())) {
      return at + name.size();
    }
  }
  const std::size_t blank = line.find_first_of(L" \t");
  return blank == std::wstring_view::npos ? line.size() : blank;
}

}  // namespace

std::vector<char*> Utf8Arguments(int argc, char** argv) {
  // Read once and kept for the life of the process, as the C runtime keeps argv.
  static std::vector<std::string> texts = [] {
    std::vector<std::string> read;
    int count = 0;
    if (wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
      for (int i = 0; i < count; ++i) read.push_back(Narrow(wide[i]));
      LocalFree(wide);
    }
    return read;
  }();
  if (texts.empty()) return std::vector<char*>(argv, argv + argc);
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  return pointers;
}

std::optional<std::string> ArgumentAfterProgramPath(int /*argc*/, char** /*argv*/) {
  const std::wstring_view line = GetCommandLineW();
  std::size_t end = LengthOfProgramPath(line);
  while (end < line.size() && IsBlank(line[end])) ++end;
  std::size_t last = line.size();
  while (last > end && IsBlank(line[last - 1])) --last;
  if (last == end) return std::nullopt;
  return Narrow(line.substr(end, last - end));
}

void UseStandardStreamsAsBytes() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  // Set before the first output; the runtime flushes it at exit.
  setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
  SetConsoleOutputCP(CP_UTF8);
}

}  // namespace xamu::platform
