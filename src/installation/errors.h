#pragma once

#include "platform/errors.h"

// The installation's routines raise nothing of their own and catch the platform's one
// error (a replacement that fails): each answers as a value. Placing a file returns a
// PlacementOutcome (whether it was written, as a platform::Outcome, and whether it is fresh
// and dated), the checks and the verified copy a Boolean, the staged set and the staged
// install a platform::Outcome about the file that failed.
namespace xamu {}  // namespace xamu
