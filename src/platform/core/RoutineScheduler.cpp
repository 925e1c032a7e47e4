/*
 * Runs coroutines as entries in a slot table and decides when each one resumes. Start links a
 * routine to its component and runs it to its first wait; the wait calls Suspend, which queues the
 * entry on the frame, physics-step or waiter list. The two phase methods walk their lists and
 * resume what is ready, while DestroyEntry wakes those waiting for the routine that ended. Entries
 * are named by index and generation, so a queued ref to a reused slot can be told apart. Resuming
 * may grow the table, so no reference into it may be kept across a resume.
 */
#include "platform/core/RoutineScheduler.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <new>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace engine
{
namespace
{
// Coroutine frames come from size-class free lists, so starting routines in steady play
// allocates nothing once the classes are warm. Main thread only.
class FramePool
{
  public:
    static constexpr std::size_t k_ClassSize = 64;
    static constexpr std::size_t k_Classes = 32;  // frames up to 2 KiB are pooled

    void* Allocate(std::size_t i_Size)
    {
        // Rounds up to whole 64-byte classes: a frame of 100 bytes lands in class 2 and gets 128
        // bytes.
        const std::size_t cls = (i_Size + k_ClassSize - 1) / k_ClassSize;
        // Larger frames use the global heap. Free repeats this test on the same size, so memory
        // goes back to where it came from.
        if (cls >= k_Classes)
        {
            return ::operator new(i_Size);
        }
        if (m_Free[cls] == nullptr)
        {
            Grow(cls);
        }
        Node* node = m_Free[cls];
        m_Free[cls] = node->next;
        return node;
    }

    void Free(void* i_Pointer, std::size_t i_Size)
    {
        const std::size_t cls = (i_Size + k_ClassSize - 1) / k_ClassSize;
        if (cls >= k_Classes)
        {
            ::operator delete(i_Pointer);
            return;
        }
        // The link is written into the freed frame itself, so the free list needs no memory of its
        // own.
        auto* node = static_cast<Node*>(i_Pointer);
        node->next = m_Free[cls];
        m_Free[cls] = node;
    }

    ~FramePool()
    {
        // Pooled frames lie inside the blocks, so releasing the blocks releases them all; the free
        // lists are not walked.
        while (m_Blocks != nullptr)
        {
            Block* next = m_Blocks->next;
            ::operator delete(m_Blocks);
            m_Blocks = next;
        }
    }

  private:
    struct Node
    {
        Node* next;
    };
    // Frames of a class come a block of about 4 KiB at a time: a new peak of routines alive at
    // once (more objects in flight than ever before) then costs one allocation per block, not one
    // per frame.
    static constexpr std::size_t k_BlockBytes = 4096;
    struct Block
    {
        Block* next;
    };
    static constexpr std::size_t k_BlockHeader = k_ClassSize;  // keeps every frame 64-byte aligned

    void Grow(std::size_t i_Class)
    {
        const std::size_t frameSize = i_Class * k_ClassSize;
        // Class 2 has 128-byte frames, so one block yields 32 of them.
        const std::size_t frames = std::max<std::size_t>(2, k_BlockBytes / frameSize);
        auto* raw = static_cast<unsigned char*>(::operator new(k_BlockHeader + frameSize * frames));
        auto* block = reinterpret_cast<Block*>(raw);
        block->next = m_Blocks;
        m_Blocks = block;
        for (std::size_t i = 0; i < frames; ++i)
        {
            auto* node = reinterpret_cast<Node*>(raw + k_BlockHeader + i * frameSize);
            node->next = m_Free[i_Class];
            m_Free[i_Class] = node;
        }
    }

    Node* m_Free[k_Classes] = {};
    Block* m_Blocks = nullptr;
};

FramePool& Pool()
{
    static FramePool s_Pool;
    return s_Pool;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t i_Size)
{
    return Pool().Allocate(i_Size);
}
void Routine::promise_type::operator delete(void* i_Pointer, std::size_t i_Size)
{
    Pool().Free(i_Pointer, i_Size);
}

// Rethrows the current exception to learn its type and log it. Once this returns, the coroutine
// goes on to its final suspend, so a routine that threw ends like one that finished.
void Routine::promise_type::unhandled_exception()
{
    try
    {
        throw;
    }
    catch (const std::exception& e)
    {
        LOG_ERROR("Routine", "Resume", "threw: ", e.what());
    }
    catch (...)
    {
        LOG_ERROR("Routine", "Resume", "threw an unknown exception");
    }
}

// Only marks the entry as finished. The frame stays suspended at its end until Resume, which is
// still on the call stack, destroys it.
void Routine::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> i_Handle) noexcept
{
    if (RoutineScheduler* scheduler = RoutineScheduler::Current())
    {
        scheduler->Finished(i_Handle.promise().entry);
    }
}

bool RoutineHandle::IsRunning() const
{
    RoutineScheduler* scheduler = RoutineScheduler::Current();
    return scheduler != nullptr && scheduler->IsRunning(*this);
}

void detail::SuspendOn(uint32_t i_Entry, eWaitKind i_Kind, double i_Seconds, bool (*i_Check)(void*),
                       void* i_Context, RoutineHandle i_Other)
{
    if (RoutineScheduler* scheduler = RoutineScheduler::Current())
    {
        scheduler->Suspend(i_Entry, i_Kind, i_Seconds, i_Check, i_Context, i_Other);
    }
}

// Gives nullptr when no engine is current; the coroutine hooks above then do nothing, and handles
// read as not running.
RoutineScheduler* RoutineScheduler::Current()
{
    return Engine::HasCurrent() ? &Engine::Current().Routines() : nullptr;
}

RoutineScheduler::RoutineScheduler(const Clock& i_Clock) : m_Clock(i_Clock)
{
    m_Entries.reserve(1024);
    m_Entries.push_back(Entry{});  // index 0 is the null handle
    m_FrameList.reserve(1024);
    m_FrameScratch.reserve(1024);
    m_FixedList.reserve(64);
    m_FixedScratch.reserve(64);
    m_RoutineWaiters.reserve(16);
}

RoutineScheduler::~RoutineScheduler()
{
    // Destroys the remaining frames directly, without unlinking them from their owners or waking
    // waiters. Slot 0 never holds a coroutine.
    for (uint32_t i = 1; i < m_Entries.size(); ++i)
    {
        if (m_Entries[i].active && m_Entries[i].coroutine)
        {
            m_Entries[i].coroutine.destroy();
        }
    }
}

uint32_t RoutineScheduler::Allocate()
{
    uint32_t index = m_FreeHead;
    if (index != 0)
    {
        m_FreeHead = m_Entries[index].nextFree;
    }
    else
    {
        index = static_cast<uint32_t>(m_Entries.size());
        m_Entries.push_back(Entry{});
    }
    Entry& e = m_Entries[index];
    // The generation outlives the reset; starting it over would let handles from the slot's
    // earlier use match again.
    const uint32_t generation = e.generation;
    e = Entry{};
    e.generation = generation;
    e.active = true;
    ++m_Active;
    return index;
}

RoutineHandle RoutineScheduler::Start(Component& i_Owner, Routine i_Routine)
{
    // From here on this method owns the frame, so each way out must either destroy it or store it
    // in an entry.
    Routine::Handle coroutine = i_Routine.Release();
    if (!coroutine)
    {
        return {};
    }
    // The coroutine is still at its initial suspend here, so a refused routine is destroyed
    // without its body having run.
    if (!i_Owner.Object().ActiveInHierarchy() || i_Owner.IsPendingDestroy())
    {
        LOG_WARNING(i_Owner.Name(), "StartRoutine", "refused: the object is not active in the hierarchy");
        coroutine.destroy();
        return {};
    }
    const uint32_t index = Allocate();
    Entry& e = m_Entries[index];
    e.coroutine = coroutine;
    e.owner = &i_Owner;
    // Must be set before the first resume, because the awaiters read it from the promise to tell
    // Suspend which entry is waiting.
    coroutine.promise().entry = index;
    // Link into the owner's list.
    e.ownerNext = i_Owner.m_RoutineHead;
    // New routines go to the front of the list. An ownerPrev of 0 marks the head, which tells
    // DestroyEntry to move m_RoutineHead instead of a neighbour's link.
    if (i_Owner.m_RoutineHead != 0)
    {
        m_Entries[i_Owner.m_RoutineHead].ownerPrev = index;
    }
    i_Owner.m_RoutineHead = index;
    // Taken before Resume: the body may start more routines and move m_Entries, leaving e
    // dangling.
    const RoutineHandle handle{index, e.generation};
    Resume(index);
    // A body that ended or stopped itself before its first wait has already been cleaned up, so
    // the caller gets a null handle.
    return IsRunning(handle) ? handle : RoutineHandle{};
}

// A finished routine reads as not running even while its entry is still active, between its final
// suspend and its destruction.
bool RoutineScheduler::IsRunning(RoutineHandle i_Handle) const
{
    return i_Handle.index != 0 && i_Handle.index < m_Entries.size() && m_Entries[i_Handle.index].active &&
           !m_Entries[i_Handle.index].finished && m_Entries[i_Handle.index].generation == i_Handle.generation;
}

// Runs the body to its next wait or its end, then carries out a destruction that had to wait until
// the coroutine was suspended.
void RoutineScheduler::Resume(uint32_t i_Index)
{
    Entry* e = &m_Entries[i_Index];
    const uint32_t generation = e->generation;
    e->running = true;
    e->wait = detail::eWaitKind::None;
    e->coroutine.resume();
    e = &m_Entries[i_Index];  // the vector may have grown during the resume
    e->running = false;
    // A slot freed or reused during the resume is no longer this call's to destroy.
    if (!e->active || e->generation != generation)
    {
        return;
    }
    if (e->finished || e->stopRequested)
    {
        DestroyEntry(i_Index);
    }
}

// Records what the routine waits for and queues it on the list that will wake it. It runs from
// inside the coroutine's co_await, so the entry still counts as running here.
void RoutineScheduler::Suspend(uint32_t i_Entry, detail::eWaitKind i_Kind, double i_Seconds,
                               bool (*i_Check)(void*), void* i_Context, RoutineHandle i_Other)
{
    Entry& e = m_Entries[i_Entry];
    e.wait = i_Kind;
    e.check = i_Check;
    e.context = i_Context;
    e.awaited = i_Other;
    // The frame phase compares this with the current frame to keep timed and next-frame waits from
    // ending in the frame they began.
    e.frameQueued = m_Clock.frameCount;
    switch (i_Kind)
    {
        case detail::eWaitKind::ScaledSeconds:
            // Stored as an absolute time: 0.5 seconds requested at 10.0 wakes at 10.5, and a clock
            // that stands still holds the routine.
            e.wakeAt = m_Clock.time + i_Seconds;
            m_FrameList.push_back(Ref{i_Entry, e.generation});
            break;
        case detail::eWaitKind::RealSeconds:
            e.wakeAt = m_Clock.realtimeSinceStartup + i_Seconds;
            m_FrameList.push_back(Ref{i_Entry, e.generation});
            break;
        case detail::eWaitKind::NextFrame:
        case detail::eWaitKind::Condition:
            m_FrameList.push_back(Ref{i_Entry, e.generation});
            break;
        case detail::eWaitKind::FixedStep:
            m_FixedList.push_back(Ref{i_Entry, e.generation});
            break;
        case detail::eWaitKind::OtherRoutine:
            // Neither phase polls this list; it is searched when an entry is destroyed.
            m_RoutineWaiters.push_back(Ref{i_Entry, e.generation});
            break;
        case detail::eWaitKind::None:
            break;
    }
}

void RoutineScheduler::Finished(uint32_t i_Entry)
{
    if (i_Entry < m_Entries.size())
    {
        m_Entries[i_Entry].finished = true;
    }
}

// Looks once at each routine queued before the call and either resumes it or queues it again.
void RoutineScheduler::RunFramePhase()
{
    if (m_FrameList.empty())
    {
        return;
    }
    // After the swap, routines that wait again land in m_FrameList rather than in the list being
    // walked, so a loop around a wait cannot spin within one phase. Both vectors keep their
    // storage for the next frame.
    m_FrameScratch.swap(m_FrameList);
    for (std::size_t i = 0; i < m_FrameScratch.size(); ++i)
    {
        const Ref ref = m_FrameScratch[i];
        // DestroyEntry leaves queued refs behind; they are dropped here.
        if (!IsLive(ref))
        {
            continue;
        }
        Entry& e = m_Entries[ref.index];
        bool ready = false;
        switch (e.wait)
        {
            case detail::eWaitKind::NextFrame:
                ready = m_Clock.frameCount > e.frameQueued;
                break;
            case detail::eWaitKind::ScaledSeconds:
                // Even a wait of 0 seconds begun in frame 7 resumes in frame 8 at the earliest.
                // The 1e-9 absorbs rounding in the clock sums.
                ready = m_Clock.frameCount > e.frameQueued && m_Clock.time + 1e-9 >= e.wakeAt;
                break;
            case detail::eWaitKind::RealSeconds:
                ready = m_Clock.frameCount > e.frameQueued && m_Clock.realtimeSinceStartup + 1e-9 >= e.wakeAt;
                break;
            case detail::eWaitKind::Condition:
                // There is no frame test, so a condition queued earlier in this frame can already
                // resume now. The context points to the awaiter inside the suspended coroutine's
                // frame.
                ready = e.check(e.context);
                break;
            default:
                continue;  // re-queued under another wait by the time we got here
        }
        if (ready)
        {
            Resume(ref.index);
        }
        else
        {
            // Goes back in walk order, so routines that keep waiting hold their order relative to
            // each other.
            m_FrameList.push_back(ref);
        }
    }
    m_FrameScratch.clear();
}

// Resumes the routines queued for a physics step without testing time or frame number. A routine
// that waits again during the walk goes to the fresh m_FixedList and resumes in the next call,
// even within the same frame.
void RoutineScheduler::RunFixedPhase()
{
    if (m_FixedList.empty())
    {
        return;
    }
    m_FixedScratch.swap(m_FixedList);
    for (std::size_t i = 0; i < m_FixedScratch.size(); ++i)
    {
        const Ref ref = m_FixedScratch[i];
        if (IsLive(ref) && m_Entries[ref.index].wait == detail::eWaitKind::FixedStep)
        {
            Resume(ref.index);
        }
    }
    m_FixedScratch.clear();
}

// A stale handle, or one whose routine has finished, is ignored.
void RoutineScheduler::Stop(RoutineHandle i_Handle)
{
    if (!IsRunning(i_Handle))
    {
        return;
    }
    Entry& e = m_Entries[i_Handle.index];
    // Destroying a coroutine that is not suspended is undefined, so a running one is only flagged
    // and Resume destroys it afterwards.
    if (e.running)
    {
        e.stopRequested = true;  // destroyed when it next suspends
        return;
    }
    DestroyEntry(i_Handle.index);
}

void RoutineScheduler::StopAllOf(Component& i_Owner)
{
    uint32_t index = i_Owner.m_RoutineHead;
    while (index != 0)
    {
        // Read first, because DestroyEntry frees the slot and a woken waiter may start a new
        // routine in it.
        const uint32_t next = m_Entries[index].ownerNext;
        Entry& e = m_Entries[index];
        if (e.running)
        {
            e.stopRequested = true;
        }
        else
        {
            DestroyEntry(index);
        }
        index = next;
    }
}

// Frees the slot, destroys the coroutine and then resumes its waiters before returning, so callers
// must expect other routines to have run. A second call on a freed slot does nothing.
void RoutineScheduler::DestroyEntry(uint32_t i_Index)
{
    Entry& e = m_Entries[i_Index];
    if (!e.active)
    {
        return;
    }
    // Kept for the waiters, which hold the generation from before the increment below.
    const uint32_t generation = e.generation;
    Routine::Handle coroutine = e.coroutine;
    // Unlink from the owner first so the owner never sees a freed entry.
    if (e.owner != nullptr)
    {
        if (e.ownerPrev != 0)
        {
            m_Entries[e.ownerPrev].ownerNext = e.ownerNext;
        }
        else
        {
            e.owner->m_RoutineHead = e.ownerNext;
        }
        if (e.ownerNext != 0)
        {
            m_Entries[e.ownerNext].ownerPrev = e.ownerPrev;
        }
    }
    e.active = false;
    e.coroutine = {};
    ++e.generation;
    e.nextFree = m_FreeHead;
    m_FreeHead = i_Index;
    --m_Active;
    // Comes after the bookkeeping because destroying the frame runs the destructors of its locals.
    // If those call back into the scheduler, they find the entry already released, and e is not
    // used again.
    if (coroutine)
    {
        coroutine.destroy();
    }
    WakeWaitersOf(i_Index, generation);
}

void RoutineScheduler::WakeWaitersOf(uint32_t i_Index, uint32_t i_Generation)
{
    if (m_RoutineWaiters.empty())
    {
        return;
    }
    // Resumes, in waiting order, every routine that waited for the one that just ended.
    std::vector<Ref> ready;
    for (std::size_t i = 0; i < m_RoutineWaiters.size();)
    {
        const Ref ref = m_RoutineWaiters[i];
        if (!IsLive(ref) || m_Entries[ref.index].wait != detail::eWaitKind::OtherRoutine)
        {
            m_RoutineWaiters.erase(m_RoutineWaiters.begin() + static_cast<std::ptrdiff_t>(i));
            // The next element has moved into position i, so i stays put.
            continue;
        }
        const RoutineHandle awaited = m_Entries[ref.index].awaited;
        // When slot 3 at generation 4 ends, waiters for (3, 4) are woken and one for (3, 5) stays
        // queued.
        if (awaited.index == i_Index && awaited.generation == i_Generation)
        {
            ready.push_back(ref);
            m_RoutineWaiters.erase(m_RoutineWaiters.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
    // Resumed in a second pass, since a resumed routine may add to or remove from
    // m_RoutineWaiters.
    for (const Ref& ref : ready)
    {
        // Checked again because a waiter resumed earlier in this loop may have stopped this one.
        if (IsLive(ref) && !m_Entries[ref.index].running)
        {
            Resume(ref.index);
        }
    }
}
}  // namespace engine
