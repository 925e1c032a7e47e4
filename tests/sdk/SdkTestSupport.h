#pragma once
// The developer's server on a loopback port for a test, and a frame loop that waits for the
// SDK stand-ins' threads (a transfer on loopback takes milliseconds).
#include <chrono>
#include <memory>
#include <thread>

#include "DevServer.h"
#include "DeviceTestSupport.h"
#include "platform/core/MainThreadQueue.h"

namespace sdktest
{
// Runs the main-thread queue until i_Done holds or the limit passes.
template <class F>
bool PumpUntil(engine::MainThreadQueue& i_Queue, F i_Done,
               std::chrono::milliseconds i_Limit = std::chrono::seconds(20))
{
    static const auto s_Epoch = std::chrono::steady_clock::now();
    const auto start = std::chrono::steady_clock::now();
    auto run = [&]
    { i_Queue.Run(std::chrono::duration<double>(std::chrono::steady_clock::now() - s_Epoch).count()); };
    while (!i_Done() && std::chrono::steady_clock::now() - start < i_Limit)
    {
        run();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    run();
    return i_Done();
}
}  // namespace sdktest
