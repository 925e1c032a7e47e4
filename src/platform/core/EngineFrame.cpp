// The engine: the frame (Frame, in the order written down in Engine.h) and the hook passes it runs.
#include "platform/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <exception>

#include "platform/core/EngineInternal.h"
#include "platform/core/Log.h"

namespace engine
{
// ---------------------------------------------------------------------------------------------
// Passes

void Engine::MergePendingAdds()
{
    // Nulled entries are erased here instead of at the moment a component leaves, because RunPass
    // walks these lists by index. Frame calls this between passes, when shifting positions
    // disturbs no walk. The flag spares the scan of all three lists when nothing was nulled.
    if (m_ListsNeedCompaction)
    {
        auto compact = [](std::vector<ListEntry>& i_List)
        {
            i_List.erase(std::remove_if(i_List.begin(), i_List.end(),
                                        [](const ListEntry& e) { return e.component == nullptr; }),
                         i_List.end());
        };
        compact(m_UpdateList);
        compact(m_FixedList);
        compact(m_LateList);
        m_ListsNeedCompaction = false;
    }
    if (m_PendingAdds.empty())
    {
        return;
    }
    for (Component* component : m_PendingAdds)
    {
        // A component disabled while it waited for this merge is no longer live, so it gets no
        // entry.
        if (component->m_ListState != Component::eListState::PendingAdd || !component->m_Live)
        {
            continue;
        }
        component->m_ListState = Component::eListState::InList;
        // The entry holds its own copy of the sort key, so ordering the list does not read the
        // component behind each entry.
        const ListEntry entry{component->m_Type->executionOrder, component->m_Sequence, component};
        auto insert = [&](std::vector<ListEntry>& i_List)
        {
            // The lists stay sorted by EntryLess, which this binary search relies on. For example,
            // a new entry with order 0 and sequence 7 lands after (0, 5) and before (10, 2).
            auto it = std::upper_bound(i_List.begin(), i_List.end(), entry,
                                       [](const ListEntry& a, const ListEntry& b)
                                       { return EntryLess(a.order, a.sequence, b.order, b.sequence); });
            i_List.insert(it, entry);
        };
        const uint32_t hooks = component->m_Type->hooks;
        if ((hooks & k_HookUpdate) != 0u)
        {
            insert(m_UpdateList);
        }
        if ((hooks & k_HookFixedUpdate) != 0u)
        {
            insert(m_FixedList);
        }
        if ((hooks & k_HookLateUpdate) != 0u)
        {
            insert(m_LateList);
        }
    }
    m_PendingAdds.clear();
}

void Engine::RunPendingStarts()
{
    // Starts may create components with starts of their own; they run in this same phase.
    for (int round = 0; round < 64 && !m_PendingStarts.empty(); ++round)
    {
        // Swapping leaves m_PendingStarts empty to collect starts queued by the hooks below, which
        // the next round takes. If 64 rounds are not enough, the rest stay queued for the next
        // call.
        m_StartScratch.swap(m_PendingStarts);
        std::stable_sort(m_StartScratch.begin(), m_StartScratch.end(),
                         [](const Component* a, const Component* b) {
                             return EntryLess(a->m_Type->executionOrder, a->m_Sequence,
                                              b->m_Type->executionOrder, b->m_Sequence);
                         });
        for (std::size_t i = 0; i < m_StartScratch.size(); ++i)
        {
            Component* component = m_StartScratch[i];
            if (component == nullptr || !component->m_PendingStart)
            {
                continue;
            }
            if (!component->m_Live)
            {
                // Waits for the component to become live again.
                component->m_PendingStart = false;
                continue;
            }
            // Both flags and the list request are settled before Start runs, so whatever Start
            // does to this component sees it as already started. If Start disables it,
            // MergePendingAdds drops the request.
            component->m_PendingStart = false;
            component->m_Started = true;
            // A component with none of the three frame hooks gets its Start but no list entry.
            if ((component->m_Type->hooks & (k_HookUpdate | k_HookFixedUpdate | k_HookLateUpdate)) != 0u &&
                component->m_ListState == Component::eListState::None)
            {
                component->m_ListState = Component::eListState::PendingAdd;
                m_PendingAdds.push_back(component);
            }
            SafeHook(*component, "Start", [&] { component->Start(); });
        }
        m_StartScratch.clear();
    }
    // Merging after the starts lets a component take part in the very pass that follows its Start.
    MergePendingAdds();
}

void Engine::RunPass(std::vector<ListEntry>& i_List, void (Component::*i_Hook)(), const char* i_HookName)
{
    // Size fixed at the start: additions wait in m_PendingAdds until the next pass.
    const std::size_t count = i_List.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        Component* component = i_List[i].component;
        if (component == nullptr)
        {
            continue;
        }
        try
        {
            (component->*i_Hook)();
        }
        catch (const std::exception& e)
        {
            LOG_ERROR(component->Name(), i_HookName, "threw: ", e.what());
        }
        catch (...)
        {
            LOG_ERROR(component->Name(), i_HookName, "threw an unknown exception");
        }
    }
}

void Engine::Frame(float i_RealDelta)
{
    // While this is set, LoadScene records the name instead of switching scenes under a running
    // pass.
    m_InFrame = true;
    if (i_RealDelta < 0.0f)
    {
        i_RealDelta = 0.0f;
    }

    // 1. Platform events.
    for (std::size_t i = 0; i < m_Services.size(); ++i)
    {
        m_Services[i]->PollPlatform();
    }

    // 2. Time.
    m_Clock.realtimeSinceStartup += i_RealDelta;
    // Real time keeps the whole delta while game time is capped. With a cap of 0.1 and a time
    // scale of 0.5, a real delta of 0.5 gives an unscaled delta of 0.1 and a scaled delta of 0.05.
    m_Clock.unscaledDeltaTime = std::min(i_RealDelta, m_Clock.maximumDeltaTime);
    m_Clock.deltaTime = m_Clock.unscaledDeltaTime * m_Clock.timeScale;
    m_Clock.time += m_Clock.deltaTime;
    m_Clock.unscaledTime += m_Clock.unscaledDeltaTime;
    ++m_Clock.frameCount;
    m_Queue.PublishTime(m_Clock.realtimeSinceStartup);

    // 3. Physics steps.
    m_FixedAccumulator += m_Clock.deltaTime;
    const double fixedDelta = m_Clock.fixedDeltaTime;
    const float frameDelta = m_Clock.deltaTime;
    // Whole steps are taken and the remainder carries over: with a step of 0.02, an accumulator of
    // 0.05 runs two steps and keeps 0.01. The 1e-7 tolerance keeps rounding from delaying a due
    // step by a frame. A zero or negative step length skips physics, where the loop would
    // otherwise not end.
    while (fixedDelta > 0.0 && m_FixedAccumulator + 1e-7 >= fixedDelta)
    {
        m_FixedAccumulator -= fixedDelta;
        m_Clock.inFixedStep = true;
        // During a step deltaTime reads as the step length, so shared code works in both kinds of
        // update. The frame's value is put back below before Update needs it.
        m_Clock.deltaTime = m_Clock.fixedDeltaTime;
        m_Clock.fixedTime += fixedDelta;
        RunPendingStarts();
        RunPass(m_FixedList, &Component::FixedUpdate, "FixedUpdate");
        m_Routines.RunFixedPhase();
        // Two separate loops, so every service has finished its preparation before the first one
        // steps.
        for (std::size_t i = 0; i < m_Services.size(); ++i)
        {
            m_Services[i]->BeforePhysicsStep(m_Clock.fixedDeltaTime);
        }
        for (std::size_t i = 0; i < m_Services.size(); ++i)
        {
            m_Services[i]->PhysicsStep(m_Clock.fixedDeltaTime);
        }
        m_Clock.deltaTime = frameDelta;
        m_Clock.inFixedStep = false;
    }
    // The tolerance can take a step slightly early and leave a tiny negative remainder, which is
    // dropped here.
    if (m_FixedAccumulator < 0.0)
    {
        m_FixedAccumulator = 0.0;
    }

    // 4. Update.
    RunPendingStarts();
    RunPass(m_UpdateList, &Component::Update, "Update");

    // 5. Routines.
    m_Routines.RunFramePhase();

    // 6. Normal tweens.
    for (std::size_t i = 0; i < m_Services.size(); ++i)
    {
        m_Services[i]->AfterUpdate(m_Clock.deltaTime, m_Clock.unscaledDeltaTime);
    }

    // 7. LateUpdate and late tweens.
    RunPendingStarts();
    RunPass(m_LateList, &Component::LateUpdate, "LateUpdate");
    for (std::size_t i = 0; i < m_Services.size(); ++i)
    {
        m_Services[i]->AfterLateUpdate(m_Clock.deltaTime, m_Clock.unscaledDeltaTime);
    }

    // 8. Posted work.
    m_Queue.Run(m_Clock.realtimeSinceStartup);

    // 9. End of frame.
    ProcessDestroys();
    ProcessSceneLoads();
    // The hooks run by a scene load can queue destroys too. This second call handles them before
    // EndOfFrame and Render.
    ProcessDestroys();
    for (std::size_t i = 0; i < m_Services.size(); ++i)
    {
        m_Services[i]->EndOfFrame();
    }
    for (std::size_t i = 0; i < m_Services.size(); ++i)
    {
        m_Services[i]->Render();
    }
    m_InFrame = false;
}

}  // namespace engine
