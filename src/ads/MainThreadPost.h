#pragma once
// Hands work from an SDK thread to the main thread: the target is held by handle and looked up
// there, so work for a component destroyed in between is dropped instead of touching freed
// memory. Callable from any thread; the handle is copied, never dereferenced, off the main thread.
#include <utility>

#include "framework/MainThreadDispatcher.h"
#include "platform/core/Ref.h"

namespace TorvinSDKSlim
{
template <class T, class F>
void PostToMainThread(engine::Ref<T> i_Target, F i_Work, float i_DelaySeconds = 0.0f)
{
    auto run = [i_Target, work = std::move(i_Work)]() mutable
    {
        if (T* target = i_Target.Get())
        {
            work(*target);
        }
    };
    if (i_DelaySeconds > 0.0f)
    {
        MainThreadDispatcher::Enqueue(MainThreadDispatcher::Callback(std::move(run)), i_DelaySeconds);
    }
    else
    {
        MainThreadDispatcher::Enqueue(MainThreadDispatcher::Callback(std::move(run)));
    }
}
}  // namespace TorvinSDKSlim
