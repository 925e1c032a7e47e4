// Random ranges and repeatability; the log line format and the off switch.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Random.h"

using namespace engine;

// Ten thousand draws make it practically certain that a wrongly included 5 or a missing 3 would
// show up. The last two checks cover ranges with nothing to pick from: equal bounds and reversed
// bounds both give back the first argument.
TEST(RandomTest, IntRangesExcludeTheUpperBoundFloatRangesIncludeBothEnds)
{
    Random random(7);
    bool sawMin = false;
    for (int i = 0; i < 10000; ++i)
    {
        const int v = random.RangeInt(3, 5);
        ASSERT_TRUE(v == 3 || v == 4);
        // Collects over all turns whether the lower bound ever came up, since the assertion above
        // would also pass if every draw were 4.
        sawMin |= v == 3;
        const float f = random.RangeFloat(-1.0f, 2.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 2.0f);
    }
    EXPECT_TRUE(sawMin);
    EXPECT_EQ(random.RangeInt(4, 4), 4);
    EXPECT_EQ(random.RangeInt(5, 2), 5);
}

// Generators a and b must agree on every draw, while c shows that the seed matters at all.
TEST(RandomTest, TheSameSeedRepeatsTheSameDraws)
{
    Random a(42);
    Random b(42);
    Random c(43);
    int differences = 0;
    for (int i = 0; i < 100; ++i)
    {
        const uint32_t x = a.NextUInt();
        EXPECT_EQ(x, b.NextUInt());
        // Each turn draws once from all three generators, so they stay in step and draw i is
        // compared with draw i.
        differences += x != c.NextUInt() ? 1 : 0;
    }
    // Two unrelated sequences may meet by chance, so a few equal draws out of 100 are tolerated.
    EXPECT_GT(differences, 90);
}

namespace
{
// A log argument that reveals whether it was turned into text: streaming it raises the caller's
// counter through the pointer, which works even though the operator takes it by const reference.
struct CountsFormatting
{
    int* count;
};
std::ostream& operator<<(std::ostream& o_Stream, const CountsFormatting& i_Value)
{
    ++*i_Value.count;
    return o_Stream << "x";
}
}  // namespace

TEST(LogTest, LinesReadObjectOperationMessageAndAnOffLoggerFormatsNothing)
{
    std::vector<std::string> lines;
    Log::SetSink([&](eLogLevel, const std::string& i_Line) { lines.push_back(i_Line); });
    int formatted = 0;
    LOG_INFO("Splash", "OnCreateEvent", "value ", 3, " ", CountsFormatting{&formatted});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Splash : OnCreateEvent() value 3 x");
    EXPECT_EQ(formatted, 1);

    Log::SetEnabled(false);
    // Even an error is dropped while the log is off, and its argument must not reach the stream
    // operator, so the counter stays at 1.
    LOG_ERROR("Splash", "OnCreateEvent", CountsFormatting{&formatted});
    Log::SetEnabled(true);
    // The sink refers to the local vector, so it has to be gone before the test returns.
    Log::SetSink({});
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(formatted, 1) << "a switched-off logger formats nothing";
}

// The game switches its log off at start; faults still get through, and a level the developer
// pinned holds against the game's switch and its minimum level.
TEST(LogTest, FaultsAndAPinnedLevelOutrankTheSwitch)
{
    std::vector<eLogLevel> written;
    Log::SetSink([&](eLogLevel i_Level, const std::string&) { written.push_back(i_Level); });
    // Logs once at each level in rising order and returns a copy of what reached the sink, so a
    // later call that clears the vector cannot change an earlier result.
    auto writeAll = [&]
    {
        written.clear();
        LOG_DEBUG("Storage", "Save", "d");
        LOG_INFO("Storage", "Save", "i");
        LOG_WARNING("Storage", "Save", "w");
        LOG_ERROR("Storage", "Save", "e");
        LOG_FAULT("Storage", "Save", "f");
        return written;
    };
    using L = eLogLevel;
    Log::SetEnabled(false);
    EXPECT_EQ(writeAll(), (std::vector<L>{L::Fault}));
    // The pin sets the threshold to Warning; the two calls after it ask for less and then for more
    // output, and neither may move it.
    Log::Pin(L::Warning);
    Log::SetEnabled(false);
    Log::SetMinimumLevel(L::Debug);
    EXPECT_EQ(writeAll(), (std::vector<L>{L::Warning, L::Error, L::Fault}));
    Log::Pin(L::Debug);
    EXPECT_EQ(writeAll(), (std::vector<L>{L::Debug, L::Info, L::Warning, L::Error, L::Fault}));
    Log::Pin(L::Fault);
    EXPECT_EQ(writeAll(), (std::vector<L>{L::Fault}));
    Log::Unpin();
    EXPECT_EQ(writeAll(), (std::vector<L>{L::Fault})) << "unpinned, the game's switch holds again";
    Log::SetEnabled(true);
    // Debug is absent although SetMinimumLevel asked for it during the pin, so that request has no
    // effect once the pin is lifted.
    EXPECT_EQ(writeAll(), (std::vector<L>{L::Info, L::Warning, L::Error, L::Fault}));
    Log::SetSink({});
}
