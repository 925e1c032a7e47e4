#pragma once
// A global operator new that counts calls, for benchmarks that report allocations per frame.
// Include in exactly one source file of a benchmark program.
#include <atomic>
#include <cstdlib>
#include <new>

// The replaced operators pair malloc with free by design.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace benchalloc
{
inline std::atomic<long long> g_Allocations{0};
inline long long Count() { return g_Allocations.load(std::memory_order_relaxed); }
}  // namespace benchalloc

void* operator new(std::size_t i_Size)
{
    benchalloc::g_Allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(i_Size == 0 ? 1 : i_Size))
    {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t i_Size) { return operator new(i_Size); }
void operator delete(void* i_Pointer) noexcept { std::free(i_Pointer); }
void operator delete[](void* i_Pointer) noexcept { std::free(i_Pointer); }
void operator delete(void* i_Pointer, std::size_t) noexcept { std::free(i_Pointer); }
void operator delete[](void* i_Pointer, std::size_t) noexcept { std::free(i_Pointer); }
