#pragma once

#include <cstddef>

// The process's resident memory as the kernel counts it.
namespace xamu::platform {

std::size_t ResidentBytes();
// The high-water mark since the start, or since the last reset.
std::size_t PeakResidentBytes();
// Sets the high-water mark back to the present resident size; false where the kernel does
// not allow it.
bool ResetPeakResident();

// Asks the kernel to back the 2 MiB-aligned inside of a large buffer with huge pages, before
// it is first written: megabytes of fresh memory then cost a few page faults instead of
// thousands. Nothing for a small buffer, and a refusal changes nothing but the speed.
void PreferHugePages(const void* data, std::size_t size);

}  // namespace xamu::platform
