#pragma once
// The engine's logger is for the main thread; the SDK stand-ins' threads hand their log lines to
// it through the main-thread queue, so a line written off the main thread appears in the frame
// after (and is dropped, like any line, while logging is off).
#include <string>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"

namespace engine::sdk
{
template <class... Args>
void PostLog(MainThreadQueue& i_Queue, eLogLevel i_Level, const char* i_Object, const char* i_Operation,
             const Args&... i_Args)
{
    i_Queue.Post([i_Level, i_Object, i_Operation, message = Log::Concat(i_Args...)]()
                 { Log::Write(i_Level, i_Object, i_Operation, message); });
}
}  // namespace engine::sdk
