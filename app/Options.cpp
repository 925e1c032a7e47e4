// Command-line parsing: one table of flags, each with its value's name, its help line and the
// field it fills with its limits. The usage text is printed from the same table, so it cannot
// drift from what the parser accepts. Combinations that cannot run together are refused after
// every flag was read, so the message does not depend on the order they were given in.
#include "Options.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <functional>
#include <limits>
#include <vector>

#include "scene/bot/Autoplay.h"

namespace app
{
namespace
{
// One row of the flag table. The views do not own their text: the rows are built from string
// literals, which last for the whole run, so a row made from a temporary string would dangle.
struct Flag
{
    std::string_view name;
    std::string_view value;  // the value's name in the usage text; empty: the flag takes no value
    std::string_view help;
    std::function<std::string(Options&, std::string_view)> apply;  // returns an error or ""
};

// These limits are shared by --size, --width and --height, so the three accept the same range; the
// --size message is built from them as well.
constexpr int k_MinSide = 16;
constexpr int k_MaxSide = 8192;

// Reads the whole of i_Text as a T and returns an error message, or "" on success. o_Value is
// written only after both checks pass, so a rejected value leaves the caller's default in place.
// Both limits are inclusive.
template <class T>
std::string ParseNumber(std::string_view i_Flag, std::string_view i_Text, T i_Min, T i_Max, T& o_Value)
{
    T value{};
    // A string_view need not end in a zero byte, so the end is passed explicitly and compared with
    // where parsing stopped.
    const char* end = i_Text.data() + i_Text.size();
    const auto [ptr, ec] = std::from_chars(i_Text.data(), end, value);
    // Requiring ptr == end rejects trailing text: "12px" parses as 12 but stops at the 'p'.
    // Leading spaces and a leading '+' fail too, because from_chars skips neither. A number too
    // large for T sets ec and takes this branch, not the range message below.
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

// Matches exactly, so "Yes" or "1" is an error. The optional keeps "not given" apart from "no",
// which lets Contradiction refuse even "--revive no" without --autoplay.
std::string ParseYesNo(std::string_view i_Flag, std::string_view i_Text, std::optional<bool>& o_Value)
{
    if (i_Text == "yes" || i_Text == "no")
    {
        o_Value = i_Text == "yes";
        return {};
    }
    return std::string(i_Flag) + " expects yes or no, got '" + std::string(i_Text) + "'";
}

// Only emptiness is checked here; whether the path exists is not. An empty text arises from
// "--data=" or an empty argument, and is refused because an empty field means that the flag was
// not given.
std::string NonEmpty(std::string_view i_Flag, std::string_view i_Text, std::string& o_Value)
{
    if (i_Text.empty())
    {
        return std::string(i_Flag) + " expects a path";
    }
    // The copy frees Options from the lifetime of the argument text.
    o_Value = std::string(i_Text);
    return {};
}

// Splits at the first 'x' or 'X' and reads each side with ParseNumber. For "1080x2400" the split
// is at index 4, giving "1080" and "2400". "1x2x3" fails because its second part, "2x3", is not a
// whole number.
std::string ParseSize(std::string_view i_Text, Options& o_Options)
{
    const std::size_t x = i_Text.find_first_of("xX");
    const std::string expected = "--size expects WIDTHxHEIGHT in pixels, each from " +
                                 std::to_string(k_MinSide) + " to " + std::to_string(k_MaxSide) +
                                 " (e.g. 1080x2400), got '" + std::string(i_Text) + "'";
    if (x == std::string_view::npos)
    {
        return expected;
    }
    int width = 0;
    int height = 0;
    // ParseNumber's own messages are dropped in favour of the one that shows the whole
    // WIDTHxHEIGHT form; only their being empty matters. With "1080x" the second substr starts at
    // the very end, which is valid and gives an empty text that ParseNumber refuses.
    if (!ParseNumber("--size", i_Text.substr(0, x), k_MinSide, k_MaxSide, width).empty() ||
        !ParseNumber("--size", i_Text.substr(x + 1), k_MinSide, k_MaxSide, height).empty())
    {
        return expected;
    }
    // Both sides are stored together, so a bad height cannot leave a new width behind. --width and
    // --height write the same fields and the later flag wins: "--size 1080x2400 --width 600" gives
    // 600x2400.
    o_Options.width = width;
    o_Options.height = height;
    return {};
}

// Builds the apply function of a flag without a value from a pointer to the bool member it sets.
// The pointer is captured by value because the function outlives this call inside the table. A
// switch can only turn its field on, and repeating it changes nothing.
std::function<std::string(Options&, std::string_view)> Switch(bool Options::*i_Field)
{
    return [i_Field](Options& o, std::string_view)
    {
        o.*i_Field = true;
        return std::string();
    };
}

// The table is built on the first call and kept until exit, so references and pointers to its rows
// stay valid. Row order is the order of the usage text and has no effect on parsing.
const std::vector<Flag>& Flags()
{
    // Being constexpr and passed by value, this can be used inside the lambda below without a
    // capture.
    constexpr int k_MaxFrames = std::numeric_limits<int>::max();
    static const std::vector<Flag> s_Flags = {
        {"--headless", "", "no window and no audio (an offscreen context only for --screenshot or a bench)",
         Switch(&Options::headless)},
        {"--frames", "N", "run N frames, then exit",
         [](Options& o, std::string_view v) { return ParseNumber("--frames", v, 1, k_MaxFrames, o.frames); }},
        {"--screenshot", "FILE", "write the last frame as PNG (offscreen when headless)",
         [](Options& o, std::string_view v) { return NonEmpty("--screenshot", v, o.screenshot); }},
        {"--size", "WxH", "window or offscreen size in pixels, e.g. 1080x2400 (default 540x960)",
         [](Options& o, std::string_view v) { return ParseSize(v, o); }},
        {"--width", "W", "window or offscreen width in pixels",
         [](Options& o, std::string_view v)
         { return ParseNumber("--width", v, k_MinSide, k_MaxSide, o.width); }},
        {"--height", "H", "window or offscreen height in pixels",
         [](Options& o, std::string_view v)
         { return ParseNumber("--height", v, k_MinSide, k_MaxSide, o.height); }},
        {"--data", "DIR", "folder for preferences and downloads (default: the user's data folder)",
         [](Options& o, std::string_view v) { return NonEmpty("--data", v, o.dataDir); }},
        {"--config", "DIR", "configuration files whose keys override the built-in ones",
         [](Options& o, std::string_view v) { return NonEmpty("--config", v, o.configDir); }},
        {"--ads-scenario", "FILE",
         "how the simulated ad network behaves (JSON; default: the built-in scenario)",
         [](Options& o, std::string_view v) { return NonEmpty("--ads-scenario", v, o.adsScenario); }},
        {"--skip-loader", "", "start in the game scene instead of the loading scene",
         Switch(&Options::skipLoader)},
        {"--autoplay", "", "a bot plays (in a throwaway data folder unless --data is given)",
         Switch(&Options::autoplay)},
        {"--bot", "KIND",
         "the bot's play: perfect (default), human (reaction delay, early and late presses), random "
         "(random input in every state), never, hold",
         [](Options& o, std::string_view v)
         {
             // The parsed kind serves only to validate the text. Options keeps the name itself,
             // and Program::RunAutoplay parses it again when it sets up the bot.
             scene::ePlayerKind kind{};
             if (!scene::ParsePlayerKind(v, kind))
             {
                 return "--bot takes perfect, human, random, never or hold, not '" + std::string(v) + "'";
             }
             o.bot = std::string(v);
             return std::string();
         }},
        {"--revive", "yes|no", "on the revive offer the bot watches the video when one is ready (default no)",
         [](Options& o, std::string_view v) { return ParseYesNo("--revive", v, o.revive); }},
        {"--triple", "yes|no",
         "on the completed screen the bot watches the video that triples the coins when one is ready "
         "(default no)",
         [](Options& o, std::string_view v) { return ParseYesNo("--triple", v, o.triple); }},
        {"--levels", "N", "levels the bot plays before exiting (with --autoplay)",
         [](Options& o, std::string_view v) { return ParseNumber("--levels", v, 1, 1000000, o.levels); }},
        {"--seed", "S", "seed of the engine's random source",
         [](Options& o, std::string_view v)
         {
             // The field is an optional, which ParseNumber cannot fill, so the number goes through
             // a local and the optional stays unset on an error. Any seed that fits 64 bits is
             // accepted, 0 included.
             uint64_t seed = 0;
             // T is spelled out because the literal 0 is an int and the upper limit a uint64_t,
             // which would deduce two different types.
             std::string error =
                 ParseNumber<uint64_t>("--seed", v, 0, std::numeric_limits<uint64_t>::max(), seed);
             if (error.empty())
             {
                 o.seed = seed;
             }
             return error;
         }},
        {"--log", "LEVEL", "game log from LEVEL up: debug, info, warning, error or off (also GAME_LOG)",
         [](Options& o, std::string_view v)
         {
             // An unknown level yields nullopt, which doubles as the failure test on the next
             // line.
             o.log = ParseLogChoice(v);
             return o.log ? std::string()
                          : "--log expects debug, info, warning, error or off, got '" + std::string(v) + "'";
         }},
        {"--sample", "", "show the engine's sample scene instead of the game", Switch(&Options::sample)},
        {"--bench-frames", "N", "render N frames of the sample scene offscreen and print the time per frame",
         [](Options& o, std::string_view v)
         { return ParseNumber("--bench-frames", v, 1, 1000000, o.benchFrames); }},
        {"--report-startup", "",
         "print the time from process start to the first rendered frame and each step's cost",
         Switch(&Options::reportStartup)},
        {"--open", "SCREEN",
         "open a screen by name once the game runs, e.g. Screen_Settings, Screen_GDPR, RateUsPopup, or an "
         "ad: "
         "Banner, Interstitial, InterstitialPreview, RewardedVideo, DummyInterstitial, DummyRewardedVideo, "
         "AdsDebugButtons",
         [](Options& o, std::string_view v) { return NonEmpty("--open", v, o.openScreen); }},
        {"--print-remote", "",
         "start the game, wait for the remote configuration, print each remote value with its source and "
         "exit",
         Switch(&Options::printRemote)},
        {"--version", "", "print the version and exit", Switch(&Options::version)},
        {"--licences", "", "print the licence of the embedded font and exit", Switch(&Options::licences)},
        {"--write-icon", "FILE", "write the game's icon (256x256 PNG) to FILE and exit",
         [](Options& o, std::string_view v) { return NonEmpty("--write-icon", v, o.writeIcon); }},
        {"--help", "", "print this help and exit (also -h)", Switch(&Options::help)},
    };
    return s_Flags;
}

// Flags that belong to the game and mean nothing to the sample scene or the render bench.
std::string GameOnlyFlag(const Options& i_Options)
{
    // The first match in this fixed order is named, whatever the order on the command line:
    // "--skip-loader --autoplay" reports --autoplay. An empty result means that none of these was
    // given.
    if (i_Options.autoplay)
    {
        return "--autoplay";
    }
    if (i_Options.skipLoader)
    {
        return "--skip-loader";
    }
    if (!i_Options.configDir.empty())
    {
        return "--config";
    }
    if (!i_Options.adsScenario.empty())
    {
        return "--ads-scenario";
    }
    return {};
}

// Returns the first conflict found, or "" when there is none. It relies on defaults to tell what
// was given: the counts tested here accept no value below 1, so 0 means that the flag was absent.
std::string Contradiction(const Options& i_Options)
{
    // The benchmark is checked before --sample, so its message wins when both are given. The two
    // together are no conflict, since both draw the sample scene.
    if (i_Options.benchFrames > 0)
    {
        if (const std::string flag = GameOnlyFlag(i_Options); !flag.empty())
        {
            return "--bench-frames measures the engine's sample scene and cannot run with " + flag;
        }
        // When both flags are present only --frames is named.
        if (i_Options.frames > 0 || !i_Options.screenshot.empty())
        {
            return std::string("--bench-frames renders its own frames and cannot run with ") +
                   (i_Options.frames > 0 ? "--frames" : "--screenshot");
        }
    }
    if (i_Options.sample)
    {
        if (const std::string flag = GameOnlyFlag(i_Options); !flag.empty())
        {
            return "--sample shows the engine's sample scene, not the game, and cannot run with " + flag;
        }
    }
    if (i_Options.levels > 0 && !i_Options.autoplay)
    {
        return "--levels counts the levels the bot plays and needs --autoplay";
    }
    // This tests whether the optionals hold a value, not whether the answer is yes.
    if ((i_Options.revive || i_Options.triple) && !i_Options.autoplay)
    {
        return std::string(i_Options.revive ? "--revive" : "--triple") +
               " chooses how the bot answers a screen and needs --autoplay";
    }
    // The comparison is with the default name, so an explicit "--bot perfect" looks the same as no
    // --bot and passes without --autoplay.
    if (i_Options.bot != "perfect" && !i_Options.autoplay)
    {
        return "--bot chooses how the bot plays and needs --autoplay";
    }
    return {};
}
}  // namespace

// The match is exact and case-sensitive: "info" is found, while "Info" and an empty text give
// nullopt.
std::optional<eLogChoice> ParseLogChoice(std::string_view i_Text)
{
    static constexpr std::array<std::pair<std::string_view, eLogChoice>, 5> k_Names = {{
        {"debug", eLogChoice::Debug},
        {"info", eLogChoice::Info},
        {"warning", eLogChoice::Warning},
        {"error", eLogChoice::Error},
        {"off", eLogChoice::Off},
    }};
    for (const auto& [name, choice] : k_Names)
    {
        if (name == i_Text)
        {
            return choice;
        }
    }
    return std::nullopt;
}

// Applies the flags from left to right, so a repeated value flag keeps its last value. The first
// error ends the parsing, and the options then hold only what was applied before it; callers must
// check Ok() before using them.
ParseResult ParseOptions(std::span<const std::string_view> i_Arguments)
{
    ParseResult result;
    for (std::size_t i = 0; i < i_Arguments.size(); ++i)
    {
        std::string_view argument = i_Arguments[i];
        std::string_view name = argument;
        // An optional separates "--data=", which has an empty value, from "--data", whose value is
        // the next argument.
        std::optional<std::string_view> inlineValue;
        // Only the first '=' splits, so "--data=a=b" gives the value "a=b". An argument without
        // the leading "--" is left whole.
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
        if (!flag->value.empty())
        {
            if (inlineValue)
            {
                value = *inlineValue;
            }
            else if (i + 1 < i_Arguments.size())
            {
                // The next argument is consumed whatever it looks like: in "--frames --headless"
                // the second word becomes the value and fails as a number. Advancing i keeps the
                // loop from reading the value as a flag.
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
    // Flags that print or write something and exit skip the check for conflicts, so "--levels 3
    // --help" still shows the help. Errors from the loop above have already returned, so "--help"
    // does not excuse an unknown option.
    if (!result.options.help && !result.options.version && !result.options.licences &&
        result.options.writeIcon.empty())
    {
        result.error = Contradiction(result.options);
    }
    return result;
}

std::string Usage()
{
    constexpr std::size_t k_Column = 22;
    std::string text = "usage: game [options]\n";
    for (const Flag& flag : Flags())
    {
        std::string left = "  " + std::string(flag.name);
        if (!flag.value.empty())
        {
            left += " " + std::string(flag.value);
        }
        // Pads to the help column but leaves at least one space after a longer entry. "
        // --headless" has 12 characters and grows to 22; "  --ads-scenario FILE" has 21, so a
        // single space follows it. An entry of 22 or more would push its help text to the right,
        // not be cut.
        left.resize(std::max(left.size() + 1, k_Column), ' ');
        text += left + std::string(flag.help) + "\n";
    }
    return text;
}
}  // namespace app
