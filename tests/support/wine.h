#pragma once

namespace xamu::testing {

// Whether the tests run under Wine rather than on Windows itself or on Linux: a test that
// meets a fault of Wine's own, not of ours, is skipped there alone.
bool RunsUnderWine();

}  // namespace xamu::testing
