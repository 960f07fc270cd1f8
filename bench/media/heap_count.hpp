#pragma once
// Peak heap of a piece of work, counted by wrapping the C allocator of the whole process, so
// it covers libraries, Qt and the C++ runtime alike (heap_count.cpp holds the wrappers).
#include <atomic>

namespace bench_heap {

extern std::atomic<long long> live;
extern std::atomic<long long> peak;

// Runs work and returns the highest amount of live heap above the level before it.
template <typename Work> long long peak_rise(Work&& work) {
    const long long before = live.load();
    peak = before;
    work();
    return peak.load() - before;
}

} // namespace bench_heap
