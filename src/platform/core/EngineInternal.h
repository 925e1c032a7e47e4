#pragma once
// What the engine's sources share (Engine.cpp, EngineFrame.cpp, EngineScenes.cpp): the order of
// entries in the hook lists and the guard every hook runs in. Not for use outside the engine.
#include <cstdint>
#include <exception>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace engine
{
// Execution order first, then creation sequence.
inline bool EntryLess(int i_OrderA, uint64_t i_SeqA, int i_OrderB, uint64_t i_SeqB)
{
    return i_OrderA != i_OrderB ? i_OrderA < i_OrderB : i_SeqA < i_SeqB;
}

// A hook that throws logs and the frame goes on.
template <class F>
void Engine::SafeHook(Component& i_Component, const char* i_HookName, F&& i_Call)
{
    try
    {
        i_Call();
    }
    catch (const std::exception& e)
    {
        LOG_ERROR(i_Component.Name(), i_HookName, "threw: ", e.what());
    }
    catch (...)
    {
        LOG_ERROR(i_Component.Name(), i_HookName, "threw an unknown exception");
    }
}
}  // namespace engine
