// The main-thread queue under concurrent posting; this program also runs under ThreadSanitizer.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "platform/core/Engine.h"

using namespace engine;

// Four threads post 500 numbered closures apiece while the main thread keeps running frames. The
// closures write to the vectors only when a frame runs them on the main thread, so those vectors
// need no lock.
TEST(MainThreadQueueTest, PostsFromManyThreadsAllArriveInEachThreadsOrder)
{
    Engine engine;
    constexpr int k_Threads = 4;
    constexpr int k_PerThread = 500;
    std::vector<std::vector<int>> seen(k_Threads);
    std::vector<std::thread> threads;
    for (int t = 0; t < k_Threads; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                for (int i = 0; i < k_PerThread; ++i)
                {
                    // The thread and item numbers are captured by value, because the loop moves on
                    // before the closure runs.
                    engine.Queue().Post([&, t, i] { seen[t].push_back(i); });
                }
            });
    }
    // The first pass joins the threads; further passes run only while posts are pending.
    while (engine.Queue().Pending() > 0 ||
           std::any_of(threads.begin(), threads.end(), [](auto& th) { return th.joinable(); }))
    {
        engine.Frame(0.016f);
        for (auto& th : threads)
        {
            if (th.joinable())
            {
                th.join();
            }
        }
    }
    engine.Frame(0.016f);
    for (int t = 0; t < k_Threads; ++t)
    {
        ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(k_PerThread));
        EXPECT_TRUE(std::is_sorted(seen[t].begin(), seen[t].end()));
    }
}
