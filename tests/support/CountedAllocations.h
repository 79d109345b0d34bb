#pragma once
// Counts every allocation of a test executable, so that the memory a reader needs can be
// compared with the size of its input. Include this header in exactly ONE source file of an
// executable: it replaces the global operator new and delete.

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace qbtest {
namespace allocations {
std::atomic<long long> liveBytes{0};
std::atomic<long long> peakBytes{0};
std::atomic<unsigned long long> largestRequest{0}; // counted even when it fails

inline void* counted(std::size_t n)
{
    unsigned long long largest = largestRequest.load();
    while (n > largest && !largestRequest.compare_exchange_weak(largest, n)) {
    }
    void* p = std::malloc(n ? n : 1);
    if (!p)
        throw std::bad_alloc();
    long long live = liveBytes += static_cast<long long>(malloc_usable_size(p));
    long long peak = peakBytes.load();
    while (live > peak && !peakBytes.compare_exchange_weak(peak, live)) {
    }
    return p;
}

// Starts a measurement: the peak and the largest request from now on.
inline long long startMeasuring()
{
    const long long before = liveBytes.load();
    peakBytes = before;
    largestRequest = 0;
    return before;
}
} // namespace allocations
} // namespace qbtest

void* operator new(std::size_t n)
{
    return qbtest::allocations::counted(n);
}
void* operator new[](std::size_t n)
{
    return qbtest::allocations::counted(n);
}
void operator delete(void* p) noexcept
{
    if (!p)
        return;
    qbtest::allocations::liveBytes -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    operator delete(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    operator delete(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    operator delete(p);
}
// The non-throwing forms go through the same counter, so that whatever they hand out is freed by
// the matching replacement above (the standard library's temporary buffers use them).
void* operator new(std::size_t n, const std::nothrow_t&) noexcept
{
    try {
        return qbtest::allocations::counted(n);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t& tag) noexcept
{
    return operator new(n, tag);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    operator delete(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    operator delete(p);
}
