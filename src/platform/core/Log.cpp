/*
 * Filters a log line by level, builds its text in one string and delivers it to the installed sink
 * or, without one, to stderr.
 */
#include "platform/core/Log.h"

#include <cstdio>

namespace engine
{
namespace
{
Log::Sink& CurrentSink()
{
    // Built on first use, so a line logged during static initialisation still finds a constructed
    // sink.
    static Log::Sink s_Sink;
    return s_Sink;
}

const char* LevelName(eLogLevel i_Level)
{
    switch (i_Level)
    {
        case eLogLevel::Debug:
            return "debug";
        case eLogLevel::Info:
            return "info";
        case eLogLevel::Warning:
            return "warning";
        case eLogLevel::Error:
            return "error";
        case eLogLevel::Fault:
            return "fault";
    }
    return "?";
}
}  // namespace

void Log::SetSink(Sink i_Sink)
{
    CurrentSink() = std::move(i_Sink);
}

std::string Log::FormatLine(std::string_view i_ObjectName, std::string_view i_Operation,
                            std::string_view i_Message)
{
    std::string line;
    // The separators add 6 characters, so the reserved 8 cover them and the appends need no second
    // allocation.
    line.reserve(i_ObjectName.size() + i_Operation.size() + i_Message.size() + 8);
    line.append(i_ObjectName);
    line.append(" : ");
    line.append(i_Operation);
    line.append("() ");
    line.append(i_Message);
    return line;
}

void Log::Write(eLogLevel i_Level, std::string_view i_ObjectName, std::string_view i_Operation,
                std::string_view i_Message)
{
    if (!Wants(i_Level))
    {
        return;
    }
    const std::string line = FormatLine(i_ObjectName, i_Operation, i_Message);
    if (CurrentSink())
    {
        // The sink gets the level as a value; only the stderr form spells it out in the text.
        CurrentSink()(i_Level, line);
        return;
    }
    std::fprintf(stderr, "[%s] %s\n", LevelName(i_Level), line.c_str());
}
}  // namespace engine
