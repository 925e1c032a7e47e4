#pragma once
// A global operator new that counts calls, for benchmarks that report allocations per frame.
// Calls on the thread that runs the frames (the program's main thread) are counted
// apart from those of background threads (the preference writer, the audio device), which
// allocate on their own schedule. Include in exactly one source file of a benchmark program.
#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

// The replaced operators pair malloc with free by design.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace benchalloc
{
inline std::atomic<long long> g_Allocations{0};
inline std::atomic<long long> g_BackgroundAllocations{0};
// The thread that runs the frames: the one that starts the program.
inline const std::thread::id g_FrameThread = std::this_thread::get_id();
// Allocations on the frame thread.
inline long long Count() { return g_Allocations.load(std::memory_order_relaxed); }
inline long long BackgroundCount() { return g_BackgroundAllocations.load(std::memory_order_relaxed); }
}  // namespace benchalloc

void* operator new(std::size_t i_Size)
{
    (std::this_thread::get_id() == benchalloc::g_FrameThread ? benchalloc::g_Allocations
                                                              : benchalloc::g_BackgroundAllocations)
        .fetch_add(1, std::memory_order_relaxed);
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
