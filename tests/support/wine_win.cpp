/*
 * On Windows, asks whether the ntdll in use is Wine's, through UnderWine.
 */
#include "support/under_wine_win.h"
#include "support/wine.h"

namespace xamu::testing {

bool RunsUnderWine() {
  return UnderWine();
}

}  // namespace xamu::testing
