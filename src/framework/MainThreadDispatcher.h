#pragma once
// Runs work on the main thread. Enqueue may be called from any thread (the ad SDK stand-ins call
// it from their callback threads); the queue is the only shared state and every access holds its
// lock. Each frame the dispatcher takes the queued work and runs it on the main thread, outside
// the lock (so work may enqueue more; that waits for the next frame).
//  - Enqueue(routine): starts the routine on the dispatcher;
//  - Enqueue(callback): runs the callback, then the routine ends after one frame;
//  - Enqueue(callback, delay): runs the callback after delay seconds of real time, whatever the
//    time scale.
// The dispatcher is never created on demand: Instance() without one logs the error and returns
// nullptr.
#include <deque>
#include <functional>
#include <mutex>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace engine
{
class Scene;
}

namespace TorvinSDKSlim
{
class MainThreadDispatcher : public engine::Component
{
  public:
    using Callback = std::function<void()>;
    using RoutineFactory = std::function<engine::Routine()>;

    static MainThreadDispatcher* Instance();
    static bool Exists();

    // Any thread.
    static void Enqueue(RoutineFactory i_Routine);
    static void Enqueue(Callback i_Callback);
    static void Enqueue(Callback i_Callback, float i_Delay);
    static std::size_t PendingCount();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    static void Push(std::function<void(MainThreadDispatcher&)> i_Work);
    void OnSceneLoaded(engine::Scene& i_Scene);

    static inline std::mutex s_QueueLock;
    static inline std::deque<std::function<void(MainThreadDispatcher&)>> _executionQueue;
    static inline engine::Ref<MainThreadDispatcher> _instance;

    std::deque<std::function<void(MainThreadDispatcher&)>> m_Running;
    bool m_Subscribed = false;
};
}  // namespace TorvinSDKSlim
