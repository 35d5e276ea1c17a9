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

void UseStandardStreamsAsBytes() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  SetConsoleOutputCP(CP_UTF8);
}

}  // namespace xamu::platform
