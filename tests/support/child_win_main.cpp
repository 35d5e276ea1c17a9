// A stand-in program for the Windows tests, told what to do by XAMU_TEST_CHILD, since its
// command line is the one under test:
//   "report:FILE"  writes its command line and its current folder, one a line, to FILE (UTF-8),
//                  by a rename once complete;
//   "probe:FOLDER" probes FOLDER for writing until it is killed;
//   "sleep"        waits ten seconds.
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
    const std::string text =
        xamu::platform::Narrow(GetCommandLineW()) + "\n" + xamu::platform::Narrow(folder) + "\n";
    xamu::platform::ReplaceFileAtomically(
        what.substr(7), {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    return 0;
  }
  if (what.starts_with("probe:")) {
    for (;;) (void)xamu::platform::CanCreateFileIn(what.substr(6));
  }
  if (what == "sleep") {
    Sleep(10'000);
    return 0;
  }
  return 3;
}
