#pragma once

#include <string>

#include "support/wine_paths_win.h"

namespace xamu::testing {

// The stand-in program that the Windows tests start (child_win_main.cpp), by its Windows
// name: the build names it by its Linux path, from which the tests run under Wine.
inline std::string StandInProgram() {
  return WindowsPathOf(XAMU_TEST_CHILD_PATH);
}

}  // namespace xamu::testing
