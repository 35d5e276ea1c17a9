/*
 * On Linux the tests never run under Wine, so this always answers false.
 */
#include "support/wine.h"

namespace xamu::testing {

bool RunsUnderWine() {
  return false;
}

}  // namespace xamu::testing
