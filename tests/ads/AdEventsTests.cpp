// The ad event holders and the error record.
#include <gtest/gtest.h>

#include "framework/AdEvents.h"

namespace
{
using namespace TorvinSDKSlim;
using Strings = std::vector<std::string>;

// Each ResetCallbacks call rebuilds the handlers from the global ones, so the first close is heard
// by two listeners and the second by the global one alone.
TEST(AdEventsTest, ResetCallbacksCopiesTheGlobalListenersAddsTheGivenOnesAndKeepsThePlacementOnNone)
{
    Strings heard;
    RewardVideoEvents global;
    global.CloseEvent.Add([&](const std::string& p, bool s)
                          { heard.push_back("global " + p + (s ? "+" : "-")); });

    RewardVideoEvents request;
    // Of the handlers passed here only the fourth is set, and it lands on the close event, behind
    // the global listener.
    request.ResetCallbacks(
        global, {}, {}, [&](const std::string& p, bool) { heard.push_back("caller " + p); }, {},
        "LevelCompleted_ClaimRV");
    request.OnClosed(true);
    // A later request without placement keeps the previous one, and drops the previous caller.
    request.ResetCallbacks(global, {}, {}, {}, {}, "None");
    // The false flag gives the "-" suffix, and the line still carries the first placement because
    // "None" did not replace it.
    request.OnClosed(false);

    EXPECT_EQ(heard, (Strings{"global LevelCompleted_ClaimRV+", "caller LevelCompleted_ClaimRV",
                              "global LevelCompleted_ClaimRV-"}));
}

TEST(AdEventsTest, InjectReplacesOrAppendsAfterTheHoldersOwnHandlers)
{
    Strings heard;
    InterstitialEvents source;
    source.OpenEvent.Add([&](const std::string&) { heard.push_back("source"); });
    InterstitialEvents holder;
    holder.OpenEvent.Add([&](const std::string&) { heard.push_back("own"); });

    // The replacing case works on a copy, so the holder still has its own handler for the
    // appending case below.
    InterstitialEvents replaced = holder;
    replaced.InjectCallBacks(source, false);
    replaced.OnOpened();
    EXPECT_EQ(heard, (Strings{"source"}));

    heard.clear();
    holder.InjectCallBacks(source, true);
    holder.OnOpened();
    EXPECT_EQ(heard, (Strings{"own", "source"}));
}

// A handler that removes itself must not make the event skip the one after it. The first handler
// runs 1 + 0 + 1 times and the second 1 + 1 + 1 times over the two holder calls and the copy's
// call.
TEST(AdEventsTest, AHandlerMayRemoveItselfWhileTheEventRunsAndCopiesStayIndependent)
{
    BannerEvents holder;
    int first = 0;
    int second = 0;
    // Declared ahead and captured by reference, because Add returns the id only after the handler
    // has been built.
    AdCallbackId self = 0;
    self = holder.ShownEvent.Add(
        [&](const std::string&)
        {
            ++first;
            holder.ShownEvent.Remove(self);
        });
    holder.ShownEvent.Add([&](const std::string&) { ++second; });
    // Taken while both handlers are registered. When the copy runs, its first handler removes the
    // id from the holder once more, where it is already gone, so the holder's count stays 1 and
    // the copy's 2.
    const BannerEvents copy = holder;

    holder.OnShown();
    holder.OnShown();
    copy.OnShown();

    EXPECT_EQ(first, 2);  // once through the holder, once through the copy taken before the removal
    EXPECT_EQ(second, 3);
    EXPECT_EQ(holder.ShownEvent.Count(), 1u);
    EXPECT_EQ(copy.ShownEvent.Count(), 2u);
}

// Text that is not a number as a whole gives 0: "12x" is not read as 12, and 99999999999, beyond a
// 32-bit int, is not clipped to the maximum.
TEST(AdEventsTest, ErrorCodesFromTextParseWholeDecimalIntsOnly)
{
    const struct
    {
        const char* text;
        int code;
    } k_Cases[] = {{"100", 100}, {"-5", -5}, {"+7", 7}, {"abc", 0}, {"12x", 0}, {"", 0}, {"99999999999", 0}};
    for (const auto& c : k_Cases)
    {
        EXPECT_EQ(IAdNetworkError(std::string_view(c.text), "unit").getCode(), c.code) << c.text;
    }
    // Unreadable code text does not spoil the record: the code falls back to 0 and the second
    // argument is kept as the description.
    const IAdNetworkError error(std::string_view("abc"), "test-rewarded-ios");
    EXPECT_EQ(error.ToString(), "0 : test-rewarded-ios");
    EXPECT_EQ(error.getErrorCode(), error.getCode());
    EXPECT_EQ(error.getDescription(), "test-rewarded-ios");
}
}  // namespace
