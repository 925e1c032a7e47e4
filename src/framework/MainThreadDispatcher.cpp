/*
 * Collects work from any thread in one static queue and lets the single registered dispatcher
 * start it as routines in Update. Because the queue is static, work pushed before a dispatcher
 * exists waits for the first one. Further dispatchers stay idle, but take over at a scene load if
 * the registered one is gone.
 */
#include "framework/MainThreadDispatcher.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace TorvinSDKSlim
{
namespace
{
engine::Routine RunThenWaitFrame(std::function<void()> i_Callback)
{
    i_Callback();
    co_await engine::WaitForNextFrame{};
}

// The callback is taken by value because the routine outlives the call that starts it; a reference
// would dangle during the wait.
engine::Routine WaitRealThenRun(float i_Delay, std::function<void()> i_Callback)
{
    co_await engine::WaitForSecondsRealtime{i_Delay};
    i_Callback();
}
}  // namespace

MainThreadDispatcher* MainThreadDispatcher::Instance()
{
    MainThreadDispatcher* dispatcher = _instance.Get();
    if (dispatcher == nullptr)
    {
        LOG_ERROR(
            "MainThreadDispatcher", "Instance",
            "no MainThreadDispatcher is registered; add one to the scene (it is never created on demand)");
    }
    return dispatcher;
}

bool MainThreadDispatcher::Exists()
{
    return _instance.Get() != nullptr;
}

void MainThreadDispatcher::Push(std::function<void(MainThreadDispatcher&)> i_Work)
{
    const std::lock_guard<std::mutex> lock(s_QueueLock);
    _executionQueue.push_back(std::move(i_Work));
}

void MainThreadDispatcher::Enqueue(RoutineFactory i_Routine)
{
    // The factory is called here, not in Enqueue, so the routine object is created on the main
    // thread.
    Push([routine = std::move(i_Routine)](MainThreadDispatcher& i_Dispatcher)
         { i_Dispatcher.StartRoutine(routine()); });
}

void MainThreadDispatcher::Enqueue(Callback i_Callback)
{
    Push([callback = std::move(i_Callback)](MainThreadDispatcher& i_Dispatcher) mutable
         { i_Dispatcher.StartRoutine(RunThenWaitFrame(std::move(callback))); });
}

void MainThreadDispatcher::Enqueue(Callback i_Callback, float i_Delay)
{
    Push([callback = std::move(i_Callback), i_Delay](MainThreadDispatcher& i_Dispatcher) mutable
         { i_Dispatcher.StartRoutine(WaitRealThenRun(i_Delay, std::move(callback))); });
}

std::size_t MainThreadDispatcher::PendingCount()
{
    const std::lock_guard<std::mutex> lock(s_QueueLock);
    // Work already taken by Update is not counted: with three items queued, the first one to run
    // sees 0.
    return _executionQueue.size();
}

void MainThreadDispatcher::Awake()
{
    if (_instance.Get() == nullptr)
    {
        _instance = this;
        if (Object().Parent() == nullptr)
        {
            engine::DontDestroyOnLoad(Object());
        }
    }
    // Subscribed even when another dispatcher is registered, since OnSceneLoaded is how this one
    // can take its place.
    Object().GetEngine().SceneLoaded.Subscribe<&MainThreadDispatcher::OnSceneLoaded>(this);
    m_Subscribed = true;
}

void MainThreadDispatcher::OnSceneLoaded(engine::Scene&)
{
    if (_instance.Get() == nullptr)
    {
        _instance = this;
    }
}

void MainThreadDispatcher::Update()
{
    if (_instance.Get() != this)
    {
        return;  // only the registered dispatcher drains the queue
    }
    {
        const std::lock_guard<std::mutex> lock(s_QueueLock);
        // m_Running was drained last frame, so the swap leaves an empty queue and the lock is held
        // only briefly.
        m_Running.swap(_executionQueue);
    }
    while (!m_Running.empty())
    {
        auto work = std::move(m_Running.front());
        m_Running.pop_front();
        work(*this);
    }
}

void MainThreadDispatcher::OnDestroy()
{
    if (m_Subscribed)
    {
        Object().GetEngine().SceneLoaded.Unsubscribe<&MainThreadDispatcher::OnSceneLoaded>(this);
    }
}
}  // namespace TorvinSDKSlim
