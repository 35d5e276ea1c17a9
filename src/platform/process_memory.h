#pragma once

#include <cstddef>

// The process's resident memory as the system counts it (on Windows, its working set).
namespace xamu::platform {

std::size_t ResidentBytes();
// The high-water mark since the start, or since the last reset.
std::size_t PeakResidentBytes();
// Sets the high-water mark back to the present resident size; false where the system does
// not allow it (always on Windows).
bool ResetPeakResident();

// Asks the system to back the 2 MiB-aligned inside of a large buffer with huge pages, before
// it is first written: megabytes of fresh memory then cost a few page faults instead of
// thousands. Nothing for a small buffer, and a refusal changes nothing but the speed; nothing
// on Windows, whose large pages are a privilege.
void PreferHugePages(const void* data, std::size_t size);
// Maps the pages of a buffer about to be written in one call, instead of one fault each
// (Linux only; on Windows the first write maps them).
void MapPagesNow(const void* data, std::size_t size);

// Blocks of this size or more have a mapping of their own (ReturnLargeBlocksToTheSystem);
// smaller ones come from the heap, mostly already mapped, where MapPagesNow gains nothing.
inline constexpr std::size_t kOwnMappingFrom = std::size_t{1} << 20;

// Makes every block of kOwnMappingFrom or more its own mapping, unmapped when it is freed, for
// the whole process (Windows' heap does so itself). glibc otherwise raises that threshold after the
// first large block is freed, and the later ones then stay in the heap once freed: a worker that
// builds one large table after another kept the memory of the first while it built the second.
void ReturnLargeBlocksToTheSystem();

// Gives the whole pages inside a buffer back to the system while the buffer lives on: for
// data already read that will not be read again. What those bytes hold afterwards is not
// said (zeros on Linux, the old bytes or zeros elsewhere); they stay writable.
void ReleasePages(const void* data, std::size_t size);

}  // namespace xamu::platform
