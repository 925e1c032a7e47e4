/*
 * Collects work under a mutex and runs what is due outside it. Posts are stamped with the clock
 * last published by the main thread, and Run moves due items to a second list that only it
 * touches.
 */
#include "platform/core/MainThreadQueue.h"

#include <exception>

#include "platform/core/Log.h"

namespace engine
{
void MainThreadQueue::Post(Work i_Work, float i_DelaySeconds)
{
    const double due =
        m_RealNow.load(std::memory_order_relaxed) + (i_DelaySeconds > 0.0f ? i_DelaySeconds : 0.0);
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Items.push_back(Item{std::move(i_Work), due});
}

void MainThreadQueue::Run(double i_RealNow)
{
    // Published before the empty check, so the clock advances for later posts even when nothing is
    // queued.
    PublishTime(i_RealNow);
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Items.empty())
        {
            return;
        }
        // Compacts in place, keeping posting order: with A due, B later and C due, A and C move
        // out and B slides to index 0.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < m_Items.size(); ++i)
        {
            if (m_Items[i].dueAt <= i_RealNow)
            {
                m_Running.push_back(std::move(m_Items[i]));
            }
            else
            {
                if (kept != i)
                {
                    m_Items[kept] = std::move(m_Items[i]);
                }
                ++kept;
            }
        }
        m_Items.resize(kept);
    }
    // Outside the lock: work may post more work.
    for (Item& item : m_Running)
    {
        // Caught per item, so one failure does not cost the items after it their turn.
        try
        {
            if (item.work)
            {
                item.work();
            }
        }
        catch (const std::exception& e)
        {
            LOG_ERROR("MainThreadQueue", "Run", "posted work threw: ", e.what());
        }
        catch (...)
        {
            LOG_ERROR("MainThreadQueue", "Run", "posted work threw");
        }
    }
    m_Running.clear();
}

std::size_t MainThreadQueue::Pending() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Items.size();
}
}  // namespace engine
