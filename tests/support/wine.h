#pragma once

namespace xamu::testing {

// Whether the tests run under Wine rather than on Windows itself or on Linux: a test that
// meets a fault of Wine's own, not of ours, is skipped there alone. For the tests of both
// systems; those of Windows alone ask under_wine_win.h.
bool RunsUnderWine();

}  // namespace xamu::testing
