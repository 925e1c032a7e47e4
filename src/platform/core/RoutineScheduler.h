#pragma once
// Runs the routines of one engine. Entries live in a slot vector with generations; the wait
// lists hold (index, generation) pairs and are swapped with reused buffers each pass, so a
// steady stream of waits allocates nothing. Routines of one component are linked through their
// entries so that stopping them all costs only their number.
#include <cstdint>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

namespace engine
{
class Component;
struct Clock;

class RoutineScheduler
{
  public:
    explicit RoutineScheduler(const Clock& i_Clock);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle Start(Component& i_Owner, Routine i_Routine);
    void Stop(RoutineHandle i_Handle);
    void StopAllOf(Component& i_Owner);
    bool IsRunning(RoutineHandle i_Handle) const;

    // Frame phase: routines waiting one frame, seconds or a condition.
    void RunFramePhase();
    // Inside each physics step, after the physics-step hooks.
    void RunFixedPhase();

    std::size_t ActiveCount() const { return m_Active; }

    // Internal, called from awaiters and the final awaiter.
    void Suspend(uint32_t i_Entry, detail::eWaitKind i_Kind, double i_Seconds, bool (*i_Check)(void*),
                 void* i_Context, RoutineHandle i_Other);
    void Finished(uint32_t i_Entry);
    static RoutineScheduler* Current();

  private:
    struct Entry
    {
        Routine::Handle coroutine;
        uint32_t generation = 1;
        bool active = false;
        bool running = false;
        bool stopRequested = false;
        bool finished = false;
        detail::eWaitKind wait = detail::eWaitKind::None;
        double wakeAt = 0.0;
        int64_t frameQueued = 0;
        bool (*check)(void*) = nullptr;
        void* context = nullptr;
        RoutineHandle awaited;
        Component* owner = nullptr;
        uint32_t ownerPrev = 0;
        uint32_t ownerNext = 0;
        uint32_t nextFree = 0;
    };
    struct Ref
    {
        uint32_t index;
        uint32_t generation;
    };

    uint32_t Allocate();
    void Resume(uint32_t i_Index);
    void Release(uint32_t i_Index);
    void DestroyEntry(uint32_t i_Index);
    void WakeWaitersOf(uint32_t i_Index, uint32_t i_Generation);
    bool IsLive(const Ref& i_Ref) const
    {
        return i_Ref.index < m_Entries.size() && m_Entries[i_Ref.index].active &&
               m_Entries[i_Ref.index].generation == i_Ref.generation;
    }

    const Clock& m_Clock;
    std::vector<Entry> m_Entries;
    uint32_t m_FreeHead = 0;
    std::size_t m_Active = 0;
    std::vector<Ref> m_FrameList;
    std::vector<Ref> m_FrameScratch;
    std::vector<Ref> m_FixedList;
    std::vector<Ref> m_FixedScratch;
    std::vector<Ref> m_RoutineWaiters;
};
}  // namespace engine
