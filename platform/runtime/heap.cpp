#include "platform/runtime/heap.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23  // Linux 5.14
#endif

namespace rt {

void prefault_heap(std::size_t bytes) {
#if defined(__GLIBC__)
    if (bytes == 0 || bytes > (std::size_t{1} << 30)) return;
    const int limit = static_cast<int>(2 * bytes);
    // The block below comes from the heap's top, and freeing it leaves the
    // top in place for what follows.
    if (mallopt(M_MMAP_THRESHOLD, limit) == 0 || mallopt(M_TRIM_THRESHOLD, limit) == 0) return;
    auto* before = static_cast<char*>(sbrk(0));
    void* volatile block = std::malloc(bytes);  // volatile: the pair must not be elided
    std::free(block);
    auto* after = static_cast<char*>(sbrk(0));
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto from = (reinterpret_cast<std::uintptr_t>(before) + page - 1) & ~(page - 1);
    const auto to = reinterpret_cast<std::uintptr_t>(after) & ~(page - 1);
    // An allocator of its own (a sanitizer's) leaves the break where it was.
    if (after == reinterpret_cast<char*>(-1) || to <= from) return;
    // Refused by kernels before 5.14: the pages then come one by one, as before.
    madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
    (void)bytes;
#endif
}

}  // namespace rt
