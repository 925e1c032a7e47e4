// Command-line parsing: a table of flags, each with the field it fills and its limits.
#include "Options.h"

#include <charconv>
#include <functional>
#include <limits>
#include <vector>

namespace app
{
namespace
{
struct Flag
{
    std::string_view name;
    bool takesValue;
    std::function<std::string(Options&, std::string_view)> apply;  // returns an error or ""
};

template <class T>
std::string ParseNumber(std::string_view i_Flag, std::string_view i_Text, T i_Min, T i_Max, T& o_Value)
{
    T value{};
    const char* end = i_Text.data() + i_Text.size();
    const auto [ptr, ec] = std::from_chars(i_Text.data(), end, value);
    if (i_Text.empty() || ec != std::errc() || ptr != end)
    {
        return std::string(i_Flag) + " expects a whole number, got '" + std::string(i_Text) + "'";
    }
    if (value < i_Min || value > i_Max)
    {
        return std::string(i_Flag) + " expects a number from " + std::to_string(i_Min) + " to " +
               std::to_string(i_Max) + ", got " + std::string(i_Text);
    }
    o_Value = value;
    return {};
}

std::string NonEmpty(std::string_view i_Flag, std::string_view i_Text, std::string& o_Value)
{
    if (i_Text.empty())
    {
        return std::string(i_Flag) + " expects a path";
    }
    o_Value = std::string(i_Text);
    return {};
}

const std::vector<Flag>& Flags()
{
    constexpr int k_MaxFrames = std::numeric_limits<int>::max();
    static const std::vector<Flag> s_Flags = {
        {"--headless", false,
         [](Options& o, std::string_view)
         {
             o.headless = true;
             return std::string();
         }},
        {"--frames", true,
         [](Options& o, std::string_view v) { return ParseNumber("--frames", v, 1, k_MaxFrames, o.frames); }},
        {"--screenshot", true,
         [](Options& o, std::string_view v) { return NonEmpty("--screenshot", v, o.screenshot); }},
        {"--bench-frames", true,
         [](Options& o, std::string_view v)
         { return ParseNumber("--bench-frames", v, 1, 1000000, o.benchFrames); }},
        {"--width", true,
         [](Options& o, std::string_view v) { return ParseNumber("--width", v, 16, 8192, o.width); }},
        {"--height", true,
         [](Options& o, std::string_view v) { return ParseNumber("--height", v, 16, 8192, o.height); }},
        {"--data", true, [](Options& o, std::string_view v) { return NonEmpty("--data", v, o.dataDir); }},
        {"--config", true,
         [](Options& o, std::string_view v) { return NonEmpty("--config", v, o.configDir); }},
        {"--ads-scenario", true,
         [](Options& o, std::string_view v) { return NonEmpty("--ads-scenario", v, o.adsScenario); }},
        {"--sample", false,
         [](Options& o, std::string_view)
         {
             o.sample = true;
             return std::string();
         }},
        {"--skip-loader", false,
         [](Options& o, std::string_view)
         {
             o.skipLoader = true;
             return std::string();
         }},
        {"--autoplay", false,
         [](Options& o, std::string_view)
         {
             o.autoplay = true;
             return std::string();
         }},
        {"--levels", true,
         [](Options& o, std::string_view v) { return ParseNumber("--levels", v, 1, 1000000, o.levels); }},
        {"--seed", true,
         [](Options& o, std::string_view v)
         {
             uint64_t seed = 0;
             std::string error =
                 ParseNumber<uint64_t>("--seed", v, 0, std::numeric_limits<uint64_t>::max(), seed);
             if (error.empty())
             {
                 o.seed = seed;
             }
             return error;
         }},
        {"--report-startup", false,
         [](Options& o, std::string_view)
         {
             o.reportStartup = true;
             return std::string();
         }},
        {"--help", false,
         [](Options& o, std::string_view)
         {
             o.help = true;
             return std::string();
         }},
    };
    return s_Flags;
}
}  // namespace

ParseResult ParseOptions(std::span<const std::string_view> i_Arguments)
{
    ParseResult result;
    for (std::size_t i = 0; i < i_Arguments.size(); ++i)
    {
        std::string_view argument = i_Arguments[i];
        std::string_view name = argument;
        std::optional<std::string_view> inlineValue;
        if (const std::size_t eq = argument.find('=');
            eq != std::string_view::npos && argument.starts_with("--"))
        {
            name = argument.substr(0, eq);
            inlineValue = argument.substr(eq + 1);
        }
        if (name == "-h")
        {
            name = "--help";
        }
        const Flag* flag = nullptr;
        for (const Flag& f : Flags())
        {
            if (f.name == name)
            {
                flag = &f;
            }
        }
        if (flag == nullptr)
        {
            result.error = "unknown option '" + std::string(argument) + "'";
            return result;
        }
        std::string_view value;
        if (flag->takesValue)
        {
            if (inlineValue)
            {
                value = *inlineValue;
            }
            else if (i + 1 < i_Arguments.size())
            {
                value = i_Arguments[++i];
            }
            else
            {
                result.error = std::string(name) + " needs a value";
                return result;
            }
        }
        else if (inlineValue)
        {
            result.error = std::string(name) + " takes no value";
            return result;
        }
        result.error = flag->apply(result.options, value);
        if (!result.error.empty())
        {
            return result;
        }
    }
    return result;
}

std::string Usage()
{
    return "usage: game [options]\n"
           "  --headless          no window and no audio (an offscreen context only for --screenshot or a "
           "bench)\n"
           "  --frames N          run N frames, then exit\n"
           "  --screenshot FILE   after the frames, write the last frame as PNG\n"
           "  --bench-frames N    render N frames offscreen and print the CPU time per frame\n"
           "  --width W, --height H   window or offscreen size in pixels (default 540 x 960)\n"
           "  --data DIR          folder for preferences and downloads\n"
           "  --config DIR        configuration files to use instead of the built-in ones\n"
           "  --ads-scenario FILE how the simulated ad network behaves (JSON; default: built in)\n"
           "  --skip-loader       start without the loading screen\n"
           "  --sample            show the engine's sample scene instead of the game\n"
           "  --autoplay          a bot plays\n"
           "  --levels N          levels the bot plays before exiting\n"
           "  --seed S            seed of the engine's random source\n"
           "  --report-startup    print the time from process start to the first rendered frame\n";
}
}  // namespace app
