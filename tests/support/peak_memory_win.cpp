#include "support/peak_memory.h"

// Windows keeps a peak of the working set that cannot be set back, so no operation's own peak
// can be told apart: the memory bounds are measured on Linux.
namespace xamu::testing {

bool MemoryIsMeasurable() {
  return false;
}

std::optional<std::size_t> PeakMemoryOf(const std::function<void()>& operation) {
  operation();
  return std::nullopt;
}

}  // namespace xamu::testing
