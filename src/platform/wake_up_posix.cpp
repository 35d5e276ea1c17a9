#include "platform/wake_up.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace xamu::platform {

WakeUp::WakeUp() : descriptor_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

WakeUp::~WakeUp() {
  if (descriptor_ >= 0) close(descriptor_);
}

void WakeUp::Wake() {
  const std::uint64_t one = 1;
  // A full counter is already readable: nothing is lost when the write fails.
  (void)!write(descriptor_, &one, sizeof one);
}

void WakeUp::Clear() {
  std::uint64_t count = 0;
  (void)!read(descriptor_, &count, sizeof count);
}

}  // namespace xamu::platform
