#pragma once
// Work posted from any thread and run on the main thread, in posting order, during the frame.
// An optional delay is counted in real seconds from the moment of posting.
#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace engine
{
class MainThreadQueue
{
  public:
    using Work = std::function<void()>;

    // Any thread.
    void Post(Work i_Work, float i_DelaySeconds = 0.0f);

    // Main thread: runs every item that is due at i_RealNow. Items posted while running wait
    // for the next call.
    void Run(double i_RealNow);
    // Main thread: publishes the clock other threads stamp their posts with.
    void PublishTime(double i_RealNow) { m_RealNow.store(i_RealNow, std::memory_order_relaxed); }
    std::size_t Pending() const;

  private:
    struct Item
    {
        Work work;
        double dueAt;
    };
    mutable std::mutex m_Mutex;
    std::vector<Item> m_Items;
    std::vector<Item> m_Running;
    std::atomic<double> m_RealNow{0.0};
};
}  // namespace engine
