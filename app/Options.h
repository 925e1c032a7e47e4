#pragma once
// The program's command line. Every flag is parsed and checked here, so the rest of the program
// reads a plain struct; unknown flags, malformed or out-of-range values and combinations that
// contradict each other are errors that name the flags and what was expected.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace app
{
// What --log asks of the engine's logger; Off keeps only the faults that lose progress or stop play.
enum class eLogChoice
{
    Debug,
    Info,
    Warning,
    Error,
    Off,
};

struct Options
{
    bool headless = false;   // no window, no audio device
    int frames = 0;          // frames to run before exiting; 0 runs until quit
    std::string screenshot;  // PNG of the last frame, written after the frames
    int benchFrames = 0;     // frames of the offscreen render benchmark; 0: no benchmark
    int width = 540;
    int height = 960;
    std::string dataDir;      // preferences and downloads; empty: the platform's folder
    std::string configDir;    // configuration files overriding the built-in ones
    std::string adsScenario;  // behaviour of the simulated ad network; empty: the built-in one
    bool skipLoader = false;
    bool sample = false;  // the engine's sample scene instead of the game
    bool autoplay = false;
    int levels = 0;               // levels the autoplay bot plays; 0: no limit
    std::string bot = "perfect";  // the autoplay player: perfect, human, random, never, hold
    std::optional<bool> revive;   // the bot watches the revive video when one is ready
    std::optional<bool> triple;   // the bot watches the video that triples the level's coins
    std::optional<uint64_t> seed;
    std::optional<eLogChoice> log;  // unset: the game's own logging (off once the framework starts)
    bool reportStartup = false;     // print the time from process start to the first rendered frame
    std::string openScreen;         // a screen (or "RateUsPopup") opened as soon as the game has it
    bool printRemote = false;  // print the remote values with their sources once the update notification came
    bool help = false;
    bool version = false;
    bool licences = false;  // print the licences of what the binary embeds and exit
    std::string writeIcon;  // write the game's icon as PNG to this file and exit
};

struct ParseResult
{
    Options options;
    std::string error;  // empty when the command line was good
    bool Ok() const { return error.empty(); }
};

// i_Arguments excludes the program name. Flags take their value as the next argument or after '='.
ParseResult ParseOptions(std::span<const std::string_view> i_Arguments);
// "debug", "info", "warning", "error" or "off" (as --log and GAME_LOG take them); nullopt otherwise.
std::optional<eLogChoice> ParseLogChoice(std::string_view i_Text);
// The flags with their values and what they do, one line each, from the same table the parser reads.
std::string Usage();
}  // namespace app
