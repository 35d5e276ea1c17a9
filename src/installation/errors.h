#pragma once

#include "platform/errors.h"

// The installation's routines raise nothing of their own and catch the platform's one
// error (a replacement that fails): each answers as a value. Placing a file returns a
// PlacementOutcome (written, fresh, dated, and why not), the checks and the verified copy
// a Boolean, the staged install the text of its first failure.
namespace xamu {}  // namespace xamu
