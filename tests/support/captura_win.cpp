#include "support/captura_win.h"

#include <cstdlib>
#include <thread>

#include "support/linux_program_win.h"

namespace xamu::testing {

bool SaveScreenshot(HWND window, const std::string& folder, const std::string& name) {
  const char* framebuffer = std::getenv("XAMU_XVFB_FRAMEBUFFER");
  if (framebuffer == nullptr || *framebuffer == '\0') return false;
  // The pointer, which the screen shows, out of the picture.
  SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
  RedrawWindow(window, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
  // Wine draws through the X server on its own time.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  RECT r;
  if (!GetWindowRect(window, &r)) return false;
  // Wine's virtual desktop fills the screen from its corner, so the window's place on the
  // desktop is its place on the screen.
  const std::string cut = " -left " + std::to_string(r.left) + " -top " + std::to_string(r.top) +
                          " -width " + std::to_string(r.right - r.left) + " -height " +
                          std::to_string(r.bottom - r.top);
  const CommandResult converted =
      RunLinuxProgram({"/bin/sh", "-c",
                       "xwdtopnm -quiet " + ShellWord(framebuffer) + " | pnmcut" + cut +
                           " | pnmtopng -quiet > " + ShellWord(folder + "/" + name + ".png")},
                      {}, std::chrono::seconds(30));
  return converted.exit_code == 0;
}

}  // namespace xamu::testing
