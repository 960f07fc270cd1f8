// The allocator wrappers behind heap_count.hpp: every allocation of the process is counted
// by its usable size.
#include "heap_count.hpp"

#include <cerrno>
#include <cstdlib>
#include <malloc.h>

extern "C" {
// These are glibc's own entry points; the wrappers below call them because calling malloc there
// would recurse.
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
}

namespace bench_heap {

std::atomic<long long> live{0};
std::atomic<long long> peak{0};

namespace {

// Adds or removes a block's usable size, then raises the peak if the new total beats it. A failed
// exchange reloads high, so the loop also ends once another thread has stored a higher peak. Null
// counts as nothing.
void count(void* p, long long sign) {
    if (p == nullptr) return;
    const long long now = live += sign * static_cast<long long>(malloc_usable_size(p));
    long long high = peak.load(std::memory_order_relaxed);
    while (now > high && !peak.compare_exchange_weak(high, now)) {
    }
}

} // namespace
} // namespace bench_heap

using bench_heap::count;

extern "C" {
void* malloc(std::size_t n) {
    void* p = __libc_malloc(n);
    count(p, 1);
    return p;
}
void free(void* p) {
    // Counted before the release, as the size can only be asked of a live block.
    count(p, -1);
    __libc_free(p);
}
void* calloc(std::size_t n, std::size_t size) {
    void* p = __libc_calloc(n, size);
    count(p, 1);
    return p;
}
void* realloc(void* old, std::size_t n) {
    // The old block must be measured before the call, which may free it. If the call fails with n
    // above 0, the old block still exists and is counted back in.
    count(old, -1);
    void* p = __libc_realloc(old, n);
    count(p != nullptr ? p : (n != 0 ? old : nullptr), 1);
    return p;
}
void* memalign(std::size_t alignment, std::size_t n) {
    void* p = __libc_memalign(alignment, n);
    count(p, 1);
    return p;
}
void* aligned_alloc(std::size_t alignment, std::size_t n) {
    // The memalign wrapper does the counting; another count here would double it.
    return memalign(alignment, n);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t n) {
    *out = memalign(alignment, n);
    return *out != nullptr ? 0 : ENOMEM;
}
}
