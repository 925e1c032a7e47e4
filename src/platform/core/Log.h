#pragma once
// The engine's one logger. Lines read "<object name> : <Operation>() <message>". Logging can be
// switched off as a whole; the macros test the switch before anything is formatted, so a
// switched-off logger costs one branch.
//
// Two things outrank the switch: Fault lines (progress lost, play stopped) are always written,
// and a level pinned by the developer (the program's --log) holds from then on, whatever the
// game later switches.
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace engine
{
enum class eLogLevel
{
    Debug = 0,
    Info = 1,
    Warning = 2,
    Error = 3,
    Fault = 4,  // progress lost or play stopped: written even with the log switched off
};

class Log
{
  public:
    using Sink = std::function<void(eLogLevel, const std::string&)>;

    static bool IsEnabled() { return s_Enabled; }
    static void SetEnabled(bool i_Enabled) { s_Enabled = i_Enabled; }
    static eLogLevel MinimumLevel() { return s_MinimumLevel; }
    // Ignored while a level is pinned.
    static void SetMinimumLevel(eLogLevel i_Level)
    {
        if (!s_Pinned)
        {
            s_MinimumLevel = i_Level;
        }
    }
    // Lines from i_Level up are written from now on, even after SetEnabled(false); Fault keeps
    // only the faults. Unpin hands the switch back to the game.
    static void Pin(eLogLevel i_Level)
    {
        s_Pinned = true;
        s_MinimumLevel = i_Level;
    }
    static void Unpin()
    {
        s_Pinned = false;
        s_MinimumLevel = eLogLevel::Info;
    }
    static bool IsPinned() { return s_Pinned; }
    static bool Wants(eLogLevel i_Level)
    {
        return i_Level >= eLogLevel::Fault || ((s_Enabled || s_Pinned) && i_Level >= s_MinimumLevel);
    }

    // Replaces where lines go (stderr by default); an empty sink restores the default.
    static void SetSink(Sink i_Sink);

    static std::string FormatLine(std::string_view i_ObjectName, std::string_view i_Operation,
                                  std::string_view i_Message);
    static void Write(eLogLevel i_Level, std::string_view i_ObjectName, std::string_view i_Operation,
                      std::string_view i_Message);

    template <class... Args>
    static std::string Concat(const Args&... i_Args)
    {
        std::ostringstream stream;
        (stream << ... << i_Args);
        return stream.str();
    }

  private:
    static inline bool s_Enabled = true;
    static inline bool s_Pinned = false;
    static inline eLogLevel s_MinimumLevel = eLogLevel::Info;
};
}  // namespace engine

#define GAME_LOG(level, objectName, operation, ...)                                                 \
    do                                                                                              \
    {                                                                                               \
        if (::engine::Log::Wants(level))                                                            \
        {                                                                                           \
            ::engine::Log::Write(level, objectName, operation, ::engine::Log::Concat(__VA_ARGS__)); \
        }                                                                                           \
    } while (false)

#define LOG_DEBUG(objectName, operation, ...) \
    GAME_LOG(::engine::eLogLevel::Debug, objectName, operation, __VA_ARGS__)
#define LOG_INFO(objectName, operation, ...) \
    GAME_LOG(::engine::eLogLevel::Info, objectName, operation, __VA_ARGS__)
#define LOG_WARNING(objectName, operation, ...) \
    GAME_LOG(::engine::eLogLevel::Warning, objectName, operation, __VA_ARGS__)
#define LOG_ERROR(objectName, operation, ...) \
    GAME_LOG(::engine::eLogLevel::Error, objectName, operation, __VA_ARGS__)
#define LOG_FAULT(objectName, operation, ...) \
    GAME_LOG(::engine::eLogLevel::Fault, objectName, operation, __VA_ARGS__)
