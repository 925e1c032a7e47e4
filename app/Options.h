#pragma once
// The program's command line. Every flag is parsed and checked here, so the rest of the program
// reads a plain struct; unknown flags and malformed or out-of-range numbers are errors that name
// the flag and what was expected.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace app
{
struct Options
{
    bool headless = false;   // no window, no audio device
    int frames = 0;          // frames to run before exiting; 0 runs until quit
    std::string screenshot;  // PNG of the last frame, written after the frames
    int benchFrames = 0;     // frames of the offscreen render benchmark; 0: no benchmark
    int width = 540;
    int height = 960;
    std::string dataDir;    // preferences and downloads; empty: the platform's folder
    std::string configDir;  // configuration files overriding the built-in ones
    std::string adsScenario;  // behaviour of the simulated ad network; empty: the built-in one
    bool skipLoader = false;
    bool sample = false;  // the engine's sample scene instead of the game
    bool autoplay = false;
    int levels = 0;  // levels the autoplay bot plays; 0: no limit
    std::optional<uint64_t> seed;
    bool reportStartup = false;  // print the time from process start to the first rendered frame
    bool help = false;
};

struct ParseResult
{
    Options options;
    std::string error;  // empty when the command line was good
    bool Ok() const { return error.empty(); }
};

// i_Arguments excludes the program name. Flags take their value as the next argument or after '='.
ParseResult ParseOptions(std::span<const std::string_view> i_Arguments);
std::string Usage();
}  // namespace app
