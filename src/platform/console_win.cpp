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
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return std::vector<char*>(argv, argv + argc);
  // Kept for the life of the process, as the C runtime keeps argv.
  static std::vector<std::string> texts;
  texts.clear();
  for (int i = 0; i < count; ++i) texts.push_back(Narrow(wide[i]));
  LocalFree(wide);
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
