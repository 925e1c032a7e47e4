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
ParseResult Parse(std::vector<std::string_view> i_Arguments)
{
    return ParseOptions(i_Arguments);
}

TEST(Options, EveryFlagFillsItsField)
{
    const ParseResult r =
        Parse({"--headless", "--frames", "12", "--screenshot", "out.png", "--bench-frames=50", "--width",
               "300", "--height=400", "--data", "/tmp/d", "--config=cfg", "--skip-loader", "--autoplay",
               "--levels", "3", "--seed", "18446744073709551615"});
    ASSERT_TRUE(r.Ok()) << r.error;
    const Options& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 12);
    EXPECT_EQ(o.screenshot, "out.png");
    EXPECT_EQ(o.benchFrames, 50);
    EXPECT_EQ(o.width, 300);
    EXPECT_EQ(o.height, 400);
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.configDir, "cfg");
    EXPECT_TRUE(o.skipLoader);
    EXPECT_TRUE(o.autoplay);
    EXPECT_EQ(o.levels, 3);
    ASSERT_TRUE(o.seed.has_value());
    EXPECT_EQ(*o.seed, 18446744073709551615ull);
}

TEST(Options, DefaultsWithoutFlags)
{
    const ParseResult r = Parse({});
    ASSERT_TRUE(r.Ok());
    EXPECT_FALSE(r.options.headless);
    EXPECT_EQ(r.options.frames, 0);
    EXPECT_EQ(r.options.width, 540);
    EXPECT_EQ(r.options.height, 960);
    EXPECT_FALSE(r.options.seed.has_value());
}

TEST(Options, BadInputIsRefusedWithTheFlagNamed)
{
    struct Case
    {
        std::vector<std::string_view> arguments;
        std::string_view mentions;
    };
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
