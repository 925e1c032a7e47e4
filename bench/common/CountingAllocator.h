#pragma once
// A global operator new that counts calls, for benchmarks that report allocations per frame.
// Calls on the thread that runs the frames (the program's main thread) are counted
// apart from those of background threads (the preference writer, the audio device), which
// allocate on their own schedule. Include in exactly one source file of a benchmark program.
//
// To find where a frame allocates, a benchmark opens a benchalloc::TraceScope around the frames it
// measures; with BENCH_ALLOC_TRACE=1 in the environment every frame-thread allocation inside it
// prints its call stack to stderr (addresses as "binary(+offset)", for addr2line -f -C -e binary).
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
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
inline long long Count()
{
    return g_Allocations.load(std::memory_order_relaxed);
}
inline long long BackgroundCount()
{
    return g_BackgroundAllocations.load(std::memory_order_relaxed);
}

inline const bool g_TraceWanted = []
{
    const char* value = std::getenv("BENCH_ALLOC_TRACE");
    return value != nullptr && value[0] == '1';
}();
inline bool g_Tracing = false;
inline thread_local bool g_InTrace = false;

// Frame-thread allocations while one is open print their call stack (when BENCH_ALLOC_TRACE=1).
struct TraceScope
{
    explicit TraceScope(bool i_On = true)
    {
        if (g_TraceWanted && i_On)
        {
            // The unwinder loads on its first use and allocates then: do that before tracing.
            void* frames[2];
            backtrace(frames, 2);
            g_Tracing = true;
        }
    }
    ~TraceScope() { g_Tracing = false; }
    TraceScope(const TraceScope&) = delete;
    TraceScope& operator=(const TraceScope&) = delete;
};

inline void TraceAllocation(std::size_t i_Size)
{
    if (g_InTrace)
    {
        return;
    }
    g_InTrace = true;
    char header[64];
    const int length = std::snprintf(header, sizeof header, "--- allocation of %zu bytes\n", i_Size);
    if (length > 0)
    {
        (void)!write(STDERR_FILENO, header, static_cast<std::size_t>(length));
    }
    void* frames[24];
    const int count = backtrace(frames, 24);
    backtrace_symbols_fd(frames, count, STDERR_FILENO);
    g_InTrace = false;
}
}  // namespace benchalloc

void* operator new(std::size_t i_Size)
{
    const bool frameThread = std::this_thread::get_id() == benchalloc::g_FrameThread;
    (frameThread ? benchalloc::g_Allocations : benchalloc::g_BackgroundAllocations)
        .fetch_add(1, std::memory_order_relaxed);
    if (frameThread && benchalloc::g_Tracing)
    {
        benchalloc::TraceAllocation(i_Size);
    }
    if (void* p = std::malloc(i_Size == 0 ? 1 : i_Size))
    {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t i_Size)
{
    return operator new(i_Size);
}
void operator delete(void* i_Pointer) noexcept
{
    std::free(i_Pointer);
}
void operator delete[](void* i_Pointer) noexcept
{
    std::free(i_Pointer);
}
void operator delete(void* i_Pointer, std::size_t) noexcept
{
    std::free(i_Pointer);
}
void operator delete[](void* i_Pointer, std::size_t) noexcept
{
    std::free(i_Pointer);
}
