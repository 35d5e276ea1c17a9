/*
 * Linux side of the process-memory calls: sizes come from the kernel's text in /proc/self/status,
 * the peak is reset by writing to /proc/self/clear_refs, and every buffer hint goes through
 * AdviseInside, which rounds the buffer inward to whole blocks of a given alignment before handing
 * them to madvise. The large-block threshold is one mallopt setting for the whole process.
 */
#include "platform/process_memory.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

namespace xamu::platform {
namespace {

// A field of /proc/self/status, in bytes.
std::size_t StatusBytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::size_t length = std::strlen(field);
  while (std::getline(status, line)) {
    if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':') {
      // The status fields end in " kB", where stoull stops reading: "VmRSS:    2048 kB" gives 2048
      // * 1024 = 2097152.
      return std::stoull(line.substr(length + 1)) * 1024;
    }
  }
  return 0;
}

// `advice` for the pages of `alignment` that lie wholly inside the buffer. Advice only: a
// kernel that refuses it leaves the buffer working as before.
void AdviseInside(const void* data, std::size_t size, std::uintptr_t alignment, int advice) {
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  // Start is rounded up and end rounded down, which needs a power-of-two alignment: with 4096-byte
  // pages, start 0x1010 and size 0x3000 give first 0x2000 and last 0x4000, two whole pages.
  const std::uintptr_t first = (start + alignment - 1) & ~(alignment - 1);
  const std::uintptr_t last = (start + size) & ~(alignment - 1);
  if (data == nullptr || last <= first) return;
  (void)madvise(reinterpret_cast<void*>(first), last - first, advice);
}

}  // namespace

std::size_t ResidentBytes() {
  return StatusBytes("VmRSS");
}

std::size_t PeakResidentBytes() {
  return StatusBytes("VmHWM");
}

bool ResetPeakResident() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.close();
  // Writing "5" asks the kernel to reset the high-water mark; the second test reports false when
  // the peak has not come down to within 1 MiB of the present size.
  return clear.good() && PeakResidentBytes() <= ResidentBytes() + (std::size_t{1} << 20);
}

void PreferHugePages(const void* data, std::size_t size) {
  AdviseInside(data, size, std::uintptr_t{2} << 20, MADV_HUGEPAGE);
}

void MapPagesNow(const void* data, std::size_t size) {
  AdviseInside(data, size, static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE)), MADV_POPULATE_WRITE);
}

void ReleasePages(const void* data, std::size_t size) {
  AdviseInside(data, size, static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE)), MADV_DONTNEED);
}

void ReturnLargeBlocksToTheSystem() {
  (void)mallopt(M_MMAP_THRESHOLD, static_cast<int>(kOwnMappingFrom));
}

}  // namespace xamu::platform
