// A stand-in program for the Windows tests, told what to do by XAMU_TEST_CHILD, since its
// command line is the one under test:
//   "report:FILE"  writes its command line, its current folder and its own path, one a line,
//                  to FILE (UTF-8), by a rename once complete;
//   "probe:FOLDER" probes FOLDER for writing until it is killed;
//   "sleep"        waits ten seconds;
//   "hold:MS:FILE" opens FILE without sharing it, as a virus scanner does, writes FILE.held
//                  once it holds it, and lets it go after MS milliseconds.
#include <string>

#include "platform/files.h"
#include "platform/wide_text_win.h"

int wmain() {
  wchar_t mode[4096] = {};
  if (GetEnvironmentVariableW(L"XAMU_TEST_CHILD", mode, 4096) == 0) return 2;
  const std::string what = xamu::platform::Narrow(mode);
  if (what.starts_with("report:")) {
    wchar_t folder[4096] = {};
    GetCurrentDirectoryW(4096, folder);
    wchar_t own[4096] = {};
    GetModuleFileNameW(nullptr, own, 4096);
    const std::string text = xamu::platform::Narrow(GetCommandLineW()) + "\n" +
                             xamu::platform::Narrow(folder) + "\n" + xamu::platform::Narrow(own) +
                             "\n";
    xamu::platform::ReplaceFileAtomically(
        what.substr(7), {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    return 0;
  }
  if (what.starts_with("probe:")) {
    for (;;) (void)xamu::platform::CanCreateFileIn(what.substr(6));
  }
  if (what.starts_with("hold:")) {
    const std::size_t colon = what.find(':', 5);
    const std::string file = what.substr(colon + 1);
    const HANDLE held = CreateFileW(xamu::platform::Wide(file).c_str(), GENERIC_READ, 0, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    if (held == INVALID_HANDLE_VALUE) return 4;
    xamu::platform::ReplaceFileAtomically(file + ".held", std::span<const std::uint8_t>());
    Sleep(static_cast<DWORD>(std::stoul(what.substr(5, colon - 5))));
    CloseHandle(held);
    return 0;
  }
  if (what == "sleep") {
    Sleep(10'000);
    return 0;
  }
  return 3;
}
