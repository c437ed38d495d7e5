/*
 * Asks the kernel to back the whole 2 MiB pages inside a buffer with huge pages.
 */
#include "sppv_huge_pages.h"

#include <cstdint>
#include <sys/mman.h>

namespace {
constexpr uintptr_t k_huge_page = uintptr_t{2} << 20;
}

void sppv_advise_huge_pages(void* buffer, size_t bytes)
{
#ifdef MADV_HUGEPAGE
    // 5 MiB starting at address 1 MiB are advised from 2 MiB to 6 MiB.
    const uintptr_t start = (reinterpret_cast<uintptr_t>(buffer) + k_huge_page - 1) & ~(k_huge_page - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(buffer) + bytes) & ~(k_huge_page - 1);
    if (end > start)
        ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#else
    (void)buffer;
    (void)bytes;
#endif
}
