// The program's command line: every flag lands in its field, and bad input is refused with a
// message naming the flag.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "Options.h"

namespace app
{
namespace
{
// Checks how a list of argument strings becomes either a filled Options value or an error text.
// The tests hand their arguments to ParseOptions, mostly through a helper whose vector parameter
// allows a braced list at the call, then read the options or the error from the result. The list
// starts with the first flag, with no program name before it. Refusals are matched by a fragment
// of the message, so the wording around that fragment may change but the fragment itself may not.
ParseResult Parse(std::vector<std::string_view> i_Arguments)
{
    return ParseOptions(i_Arguments);
}

TEST(Options, EveryFlagFillsItsField)
{
    // Mixes both spellings on purpose of coverage: a value as the next argument (--width 300) and
    // one joined by an equals sign (--height=400).
    const ParseResult r = Parse({"--headless",
                                 "--frames",
                                 "12",
                                 "--screenshot",
                                 "out.png",
                                 "--width",
                                 "300",
                                 "--height=400",
                                 "--data",
                                 "/tmp/d",
                                 "--config=cfg",
                                 "--skip-loader",
                                 "--autoplay",
                                 "--levels",
                                 "3",
                                 "--seed",
                                 "18446744073709551615",
                                 "--log",
                                 "warning",
                                 "--report-startup"});
    ASSERT_TRUE(r.Ok()) << r.error;
    const Options& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 12);
    EXPECT_EQ(o.screenshot, "out.png");
    EXPECT_EQ(o.width, 300);
    EXPECT_EQ(o.height, 400);
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.configDir, "cfg");
    EXPECT_TRUE(o.skipLoader);
    EXPECT_TRUE(o.autoplay);
    EXPECT_EQ(o.levels, 3);
    ASSERT_TRUE(o.seed.has_value());
    // This is 2^64 - 1, the largest seed a 64-bit unsigned value holds. A parser going through a
    // signed or floating type would lose it.
    EXPECT_EQ(*o.seed, 18446744073709551615ull);
    EXPECT_EQ(o.log, eLogChoice::Warning);
    EXPECT_TRUE(o.reportStartup);

    // Needs a command line of its own, because --bench-frames is refused together with --autoplay,
    // --frames and --screenshot, which are used above.
    const ParseResult bench = Parse({"--bench-frames=50", "--sample"});
    ASSERT_TRUE(bench.Ok()) << bench.error;
    EXPECT_EQ(bench.options.benchFrames, 50);
    EXPECT_TRUE(bench.options.sample);
}

TEST(Options, SizeSetsWidthAndHeight)
{
    struct Case
    {
        std::string_view text;
        int width;
        int height;
    };
    // The separator may be a small or a capital X, and the limits 16 and 8192 are themselves
    // accepted.
    for (const Case& c :
         {Case{"1080x2400", 1080, 2400}, Case{"1536X2048", 1536, 2048}, Case{"16x8192", 16, 8192}})
    {
        const std::vector<std::string_view> arguments = {"--size", c.text};
        const ParseResult r = ParseOptions(arguments);
        ASSERT_TRUE(r.Ok()) << c.text << ": " << r.error;
        EXPECT_EQ(r.options.width, c.width) << c.text;
        EXPECT_EQ(r.options.height, c.height) << c.text;
    }
    // Covers a missing half, one step below the minimum (15), a value above the maximum (9000), a
    // third part, a sign and plain letters. All of them must give the same message about the
    // expected form, including those that are only out of range.
    for (std::string_view bad :
         {"1080", "x2400", "1080x", "15x960", "540x9000", "540x960x2", "-540x960", "axb"})
    {
        const std::vector<std::string_view> arguments = {"--size", bad};
        const ParseResult r = ParseOptions(arguments);
        // If a bad size were accepted, the error would lack this text, so the search also catches
        // a missing refusal.
        EXPECT_NE(r.error.find("--size expects WIDTHxHEIGHT"), std::string::npos)
            << bad << " gave: " << r.error;
    }
}

TEST(Options, LogLevelsByName)
{
    EXPECT_EQ(ParseLogChoice("debug"), eLogChoice::Debug);
    EXPECT_EQ(ParseLogChoice("error"), eLogChoice::Error);
    EXPECT_EQ(ParseLogChoice("off"), eLogChoice::Off);
    // Names are matched with their case, so a capital letter makes a known level unknown. The
    // result is an empty optional, not a fallback level.
    EXPECT_EQ(ParseLogChoice("Info"), std::nullopt);
    EXPECT_EQ(ParseLogChoice(""), std::nullopt);
    EXPECT_NE(Parse({"--log", "verbose"}).error.find("--log expects debug, info, warning, error or off"),
              std::string::npos);
}

// Flags that cannot run together are refused whatever their order, naming both.
TEST(Options, ContradictionsAreRefused)
{
    struct Case
    {
        std::vector<std::string_view> arguments;
        std::string_view mentions;
    };
    // Pairs given in both orders must blame the same flag: --sample with --autoplay ends in
    // "cannot run with --autoplay" either way round. The last row is the opposite kind of rule, a
    // flag refused because its partner is absent.
    const Case refused[] = {
        {{"--sample", "--autoplay"},
         "--sample shows the engine's sample scene, not the game, and cannot run with --autoplay"},
        {{"--autoplay", "--sample"}, "cannot run with --autoplay"},
        {{"--sample", "--config", "cfg"}, "cannot run with --config"},
        {{"--skip-loader", "--sample"}, "cannot run with --skip-loader"},
        {{"--bench-frames", "10", "--autoplay"},
         "--bench-frames measures the engine's sample scene and cannot run with --autoplay"},
        {{"--bench-frames", "10", "--frames", "5"},
         "--bench-frames renders its own frames and cannot run with --frames"},
        {{"--screenshot", "a.png", "--bench-frames", "10"}, "cannot run with --screenshot"},
        {{"--levels", "3"}, "--levels counts the levels the bot plays and needs --autoplay"},
    };
    for (const Case& c : refused)
    {
        const ParseResult r = Parse(c.arguments);
        EXPECT_NE(r.error.find(c.mentions), std::string::npos) << c.mentions << " got: " << r.error;
    }
    // The last two rows hold pairs that are refused above, yet pass because --help or --version is
    // present, even as the last argument.
    const std::vector<std::string_view> accepted[] = {
        {"--autoplay", "--levels", "2", "--screenshot", "end.png"},
        {"--autoplay", "--levels", "2", "--frames", "600", "--screenshot", "end.png"},
        {"--sample", "--frames", "5", "--screenshot", "s.png", "--size", "1080x2400"},
        {"--bench-frames", "10", "--headless", "--seed", "3"},
        {"--sample", "--autoplay", "--help"},
        {"--bench-frames", "10", "--autoplay", "--version"},
    };
    for (const auto& arguments : accepted)
    {
        EXPECT_TRUE(Parse(arguments).Ok()) << arguments.front() << ": " << Parse(arguments).error;
    }
}

TEST(Options, DefaultsWithoutFlags)
{
    const ParseResult r = Parse({});
    ASSERT_TRUE(r.Ok());
    EXPECT_FALSE(r.options.headless);
    // Zero can only mean that the flag was not given, since an explicit "--frames 0" is refused in
    // the next test.
    EXPECT_EQ(r.options.frames, 0);
    EXPECT_EQ(r.options.width, 540);
    EXPECT_EQ(r.options.height, 960);
    // The optional keeps "no seed" apart from a seed of 0.
    EXPECT_FALSE(r.options.seed.has_value());
}

TEST(Options, BadInputIsRefusedWithTheFlagNamed)
{
    struct Case
    {
        std::vector<std::string_view> arguments;
        std::string_view mentions;
    };
    // Text that is not wholly a number ("10x") and a number out of range ("0", "-3") get different
    // messages. A seed of 2^64 is one too large and must be refused, not wrapped to 0. "--frames"
    // has no value at all, while "--screenshot=" has an empty one, so these differ too.
    const Case cases[] = {
        {{"--fullscreen"}, "unknown option '--fullscreen'"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "ten"}, "--frames expects a whole number"},
        {{"--frames", "10x"}, "--frames expects a whole number"},
        {{"--frames", "0"}, "--frames expects a number from 1"},
        {{"--frames", "-3"}, "--frames expects a number from 1"},
        {{"--width", "99999"}, "--width expects a number from 16 to 8192"},
        {{"--seed", "18446744073709551616"}, "--seed expects a whole number"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--screenshot="}, "--screenshot expects a path"},
    };
    for (const Case& c : cases)
    {
        const ParseResult r = Parse(c.arguments);
        EXPECT_FALSE(r.Ok()) << c.mentions;
        EXPECT_NE(r.error.find(c.mentions), std::string::npos) << "got: " << r.error;
    }
}
}  // namespace
}  // namespace app
