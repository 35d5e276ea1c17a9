#include "platform/windows_api_win.h"
// After windows.h, which it needs.
#include <psapi.h>

#include <cstdint>

#include "platform/process_memory.h"

namespace xamu::platform {
namespace {

std::size_t PageSize() {
  static const std::size_t size = [] {
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    return static_cast<std::size_t>(info.dwPageSize);
  }();
  return size;
}

PROCESS_MEMORY_COUNTERS Counters() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return {};
  return counters;
}

}  // namespace

std::size_t ResidentBytes() {
  return Counters().WorkingSetSize;
}

std::size_t PeakResidentBytes() {
  return Counters().PeakWorkingSetSize;
}

// Windows keeps the peak working set for the life of the process.
bool ResetPeakResident() {
  return false;
}

// Large pages want a privilege that users do not hold, and memory of their own
// (VirtualAlloc with MEM_LARGE_PAGES): a buffer that exists already cannot be moved to them.
void PreferHugePages(const void* /*data*/, std::size_t /*size*/) {}

// Windows has no call that maps fresh memory ahead (PrefetchVirtualMemory reads in pages
// whose content lies somewhere, a file's or the page file's): each page is mapped at its
// first write.
void MapPagesNow(const void* /*data*/, std::size_t /*size*/) {}

// The heap of Windows hands large blocks (from about 512 KiB on) straight from the system
// and gives them back when they are freed: nothing to change.
void ReturnLargeBlocksToTheSystem() {}

void ReleasePages(const void* data, std::size_t size) {
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t page = PageSize();
  const std::uintptr_t first = (start + page - 1) & ~(page - 1);
  const std::uintptr_t last = (start + size) & ~(page - 1);
  if (data == nullptr || last <= first) return;
  // The pages stay committed and writable; the system may drop their content instead of
  // writing it out.
  (void)VirtualAlloc(reinterpret_cast<void*>(first), last - first, MEM_RESET, PAGE_READWRITE);
}

}  // namespace xamu::platform
