// Sequences: placement of items on the time line, callbacks exactly once in time order, time
// carried from one item into the next, kill and complete, loops, and the start-up splash.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "TweenFixture.h"

using namespace engine;
using tweentest::TweenFixture;
using Strings = std::vector<std::string>;

namespace
{
// Checks sequences by driving two floats, m_Value from the fixture and m_Second from here, so that
// items of one sequence can be told apart. A test builds the time line first, because a started
// sequence refuses changes, then advances it with engine frames or with Manual. It then compares
// the floats with the expected position and m_Log with the expected callback order. Manual steps
// are used where one exact or very large step matters; the splash test samples the clock frame by
// frame instead.
class SequenceTest : public TweenFixture
{
  protected:
    float m_Second = 0.0f;

    Tween SecondTo(float i_End, float i_Duration)
    {
        return Tweens::To([this] { return m_Second; }, [this](float i_V) { m_Second = i_V; }, i_End,
                          i_Duration)
            .SetEase(eEase::Linear);
    }
};

// The start-up splash: a logo and a background fading out, with two timed callbacks.
struct SplashTimeline
{
    // Times are engine clock seconds. An empty optional means the event was not seen, which a
    // plain 0.0 could not express.
    std::optional<double> started;
    std::optional<double> logoFadeBegins;  // last time the logo was fully opaque
    std::optional<double> logoFadeEnds;
    std::optional<double> reclaimed;
    std::optional<double> finished;
    std::optional<double> backgroundFadeBegins;
    std::optional<double> backgroundFadeEnds;
    std::optional<double> hidden;
    // Counted apart from the times, because a second call would only overwrite the time and go
    // unnoticed.
    int startCalls = 0;
    int finishedCalls = 0;
    int hiddenCalls = 0;
};

// Append places an item at the current end, and an inserted callback beyond the end moves that
// end. The callback at 0.025 therefore shifts the delay to 0.025..1.025 and the logo fade to
// 1.025..2.775. The callback at 3.375 then pushes the background fade to 3.375..4.625.
TEST_F(SequenceTest, SplashTimingWithTheDefaultSettings)
{
    constexpr float k_LogoFadeDelay = 1.0f;
    constexpr float k_LogoFadeDuration = 1.75f;
    constexpr float k_BackgroundFadeDelay = 0.0f;
    constexpr float k_BackgroundFadeDuration = 1.25f;
    float logoAlpha = 1.0f;
    float backgroundAlpha = 1.0f;
    SplashTimeline seen;
    auto now = [this] { return m_Engine.GetClock().time; };

    Sequence splash = Tweens::NewSequence();
    splash.InsertCallback(0.025f,
                          [&]
                          {
                              ++seen.startCalls;
                              seen.started = now();
                          });
    splash.AppendInterval(k_LogoFadeDelay);
    splash.Append(
        Tweens::To([&] { return logoAlpha; }, [&](float i_A) { logoAlpha = i_A; }, 0.0f, k_LogoFadeDuration)
            .OnComplete([&] { seen.reclaimed = now(); }));
    splash.AppendInterval(k_BackgroundFadeDelay);
    // The position is 1 + 1.75 + 0 + 0.625 = 3.375, past the end of 2.775. The Append below
    // continues from here, so moving this call after it would start the background fade at 2.775.
    splash.InsertCallback(
        k_LogoFadeDelay + k_LogoFadeDuration + k_BackgroundFadeDelay + 0.5f * k_BackgroundFadeDuration,
        [&]
        {
            ++seen.finishedCalls;
            seen.finished = now();
        });
    splash.Append(Tweens::To([&] { return backgroundAlpha; }, [&](float i_A) { backgroundAlpha = i_A; }, 0.0f,
                             k_BackgroundFadeDuration));
    splash.OnComplete(
        [&]
        {
            ++seen.hiddenCalls;
            seen.hidden = now();
        });
    EXPECT_FLOAT_EQ(splash.Duration(), 4.625f);

    // The cap of 1200 frames is 6 s of game time, more than the 4.625 s needed, so a sequence that
    // never ends fails the test without hanging it.
    for (int frame = 0; frame < 1200 && splash.IsActive(); ++frame)
    {
        m_Engine.Frame(0.005f);
        // Overwritten on each opaque frame, so the last such frame remains. The end times below
        // keep the first match through their empty check.
        if (logoAlpha == 1.0f)
        {
            seen.logoFadeBegins = now();
        }
        if (logoAlpha == 0.0f && !seen.logoFadeEnds)
        {
            seen.logoFadeEnds = now();
        }
        if (backgroundAlpha == 1.0f)
        {
            seen.backgroundFadeBegins = now();
        }
        if (backgroundAlpha == 0.0f && !seen.backgroundFadeEnds)
        {
            seen.backgroundFadeEnds = now();
        }
    }

    // Far smaller than the 0.005 s step, so an event that comes even one frame early or late
    // fails.
    constexpr double k_Frame = 1e-4;
    // A fatal assertion is needed here, because the lines below dereference the optionals.
    ASSERT_TRUE(seen.started && seen.logoFadeBegins && seen.logoFadeEnds && seen.reclaimed && seen.finished &&
                seen.backgroundFadeBegins && seen.backgroundFadeEnds && seen.hidden);
    EXPECT_NEAR(*seen.started, 0.025, k_Frame);
    EXPECT_NEAR(*seen.logoFadeBegins, 1.025, k_Frame);
    EXPECT_NEAR(*seen.logoFadeEnds, 2.775, k_Frame);
    EXPECT_NEAR(*seen.reclaimed, 2.775, k_Frame);
    EXPECT_NEAR(*seen.finished, 3.375, k_Frame);
    EXPECT_NEAR(*seen.backgroundFadeBegins, 3.375, k_Frame);
    EXPECT_NEAR(*seen.backgroundFadeEnds, 4.625, k_Frame);
    EXPECT_NEAR(*seen.hidden, 4.625, k_Frame);
    EXPECT_EQ(seen.startCalls, 1);
    EXPECT_EQ(seen.finishedCalls, 1);
    EXPECT_EQ(seen.hiddenCalls, 1);
}

// The items span 0..3: the first tween 0..1, the second 1..2, and the last callback moves the end
// to 3. "a start" precedes "at 0" although both fall at time 0, because the tween was added first.
TEST_F(SequenceTest, OneLargeStepRunsEveryCallbackOnceInTimeOrder)
{
    Sequence sequence = Tweens::NewSequence();
    sequence.Append(ValueTo(1.0f, 1.0f).OnStart(Note("a start")).OnComplete(Note("a done")));
    sequence.InsertCallback(0.5f, Note("at 0.5"));
    sequence.AppendCallback(Note("at 1"));
    sequence.Append(SecondTo(1.0f, 1.0f).OnComplete(Note("b done")));
    sequence.InsertCallback(0.0f, Note("at 0"));
    sequence.InsertCallback(3.0f, Note("at 3"));
    sequence.OnComplete(Note("sequence done"));
    sequence.SetUpdate(eUpdateType::Manual);
    Manual(10.0f);
    // The second step shows that nothing fires again after the end.
    Manual(10.0f);
    // Items at the same time run in the order they were added.
    EXPECT_EQ(m_Log,
              (Strings{"a start", "at 0", "at 0.5", "a done", "at 1", "b done", "at 3", "sequence done"}));
    EXPECT_EQ(m_Value, 1.0f);
    EXPECT_EQ(m_Second, 1.0f);
}

TEST_F(SequenceTest, CallbacksOnceWhenFramesCrossSeveralItems)
{
    int calls[3] = {0, 0, 0};
    Sequence sequence = Tweens::NewSequence();
    sequence.InsertCallback(0.1f, [&] { ++calls[0]; });
    sequence.InsertCallback(0.1f, [&] { ++calls[1]; });
    // The callbacks at 0.1 have moved the end there, so this interval covers 0.1..0.3, the third
    // callback sits at 0.3 and the sequence ends at 0.8. The first frame of 0.333 s therefore
    // crosses all three callbacks at once.
    sequence.AppendInterval(0.2f).AppendCallback([&] { ++calls[2]; }).AppendInterval(0.5f);
    Frames(4, 1.0f / 3.0f);
    EXPECT_EQ(calls[0], 1);
    EXPECT_EQ(calls[1], 1);
    EXPECT_EQ(calls[2], 1);
    EXPECT_FALSE(sequence.IsActive());
}

TEST_F(SequenceTest, TimeLeftOverWhenAnItemEndsCarriesIntoTheNext)
{
    Sequence sequence = Tweens::NewSequence();
    sequence.Append(ValueTo(1.0f, 1.0f)).Append(SecondTo(1.0f, 1.0f)).SetUpdate(eUpdateType::Manual);
    Manual(0.75f);
    // The total of 1.25 s ends the first item at 1 and leaves 0.25 s for the second. Dropping the
    // remainder would leave m_Second at 0.
    Manual(0.5f);
    EXPECT_EQ(m_Value, 1.0f);
    EXPECT_NEAR(m_Second, 0.25f, 1e-5f);
}

TEST_F(SequenceTest, InsertJoinAndPrependPlaceItemsOnTheTimeLine)
{
    Sequence sequence = Tweens::NewSequence();
    sequence.Append(ValueTo(1.0f, 1.0f));        // 0..1, then 1..2 after the prepend
    sequence.Join(SecondTo(1.0f, 0.5f));         // joins the first item
    sequence.PrependInterval(1.0f);              // moves both by 1
    sequence.Insert(4.0f, ValueTo(5.0f, 1.0f));  // beyond the end: 4..5
    EXPECT_FLOAT_EQ(sequence.Duration(), 5.0f);
    sequence.SetUpdate(eUpdateType::Manual);
    // Both items now start at 1, so each has run 0.25 s: a quarter of the first and half of the
    // 0.5 s one.
    Manual(1.25f);
    EXPECT_NEAR(m_Value, 0.25f, 1e-5f);
    EXPECT_NEAR(m_Second, 0.5f, 1e-5f);
    Manual(3.25f);  // 4.5: the inserted tween starts from the value the first one left
    // Time 4.5 is halfway through 4..5, and halfway from 1 to 5 is 3.
    EXPECT_NEAR(m_Value, 3.0f, 1e-5f);
}

TEST_F(SequenceTest, KillCompletingJumpsToTheEndAndSkipsInnerCallbacks)
{
    Sequence sequence = Tweens::NewSequence();
    sequence.Append(ValueTo(1.0f, 1.0f).OnComplete(Note("inner complete")));
    sequence.AppendCallback(Note("inner callback"));
    sequence.Append(SecondTo(2.0f, 1.0f));
    sequence.OnComplete(Note("complete")).OnKill(Note("kill"));
    m_Engine.Frame(0.25f);
    // Completing moves both floats to their end values, including the tween that had not started,
    // but only the sequence's own callbacks run.
    sequence.Kill(true);
    EXPECT_EQ(m_Value, 1.0f);
    EXPECT_EQ(m_Second, 2.0f);
    EXPECT_EQ(m_Log, (Strings{"complete", "kill"}));
    EXPECT_FALSE(sequence.IsActive());
}

TEST_F(SequenceTest, KillWithoutCompletingStopsWhereItIs)
{
    Sequence sequence = Tweens::NewSequence();
    sequence.Append(ValueTo(1.0f, 1.0f)).AppendCallback(Note("inner callback"));
    sequence.OnComplete(Note("complete")).OnKill(Note("kill")).SetId(-80);
    m_Engine.Frame(0.25f);
    // The id belongs to the sequence, so the count is 1 and does not include its inner tween.
    EXPECT_EQ(Tweens::Kill(-80), 1);
    // This frame would have finished the tween and run the callback if the kill had not held.
    m_Engine.Frame(1.0f);
    EXPECT_NEAR(m_Value, 0.25f, 1e-5f);
    EXPECT_EQ(m_Log, Strings{"kill"});
}

TEST_F(SequenceTest, RestartLoopsRewindItemsAndRerunCallbacks)
{
    Sequence sequence = Tweens::NewSequence();
    sequence.Append(ValueTo(1.0f, 1.0f)).AppendCallback(Note("end of loop"));
    sequence.SetLoops(3).SetUpdate(eUpdateType::Manual);
    // One loop lasts 1 s: the callback fires at its end, then the value rewinds to 0 and the
    // remaining 0.5 s brings it to 0.5.
    Manual(1.5f);
    EXPECT_NEAR(m_Value, 0.5f, 1e-5f);
    EXPECT_EQ(m_Log, Strings{"end of loop"});
    // Only 1.5 s are left to play, so this one step must run both remaining loop ends and then
    // finish.
    Manual(5.0f);
    EXPECT_EQ(m_Log, (Strings{"end of loop", "end of loop", "end of loop"}));
    EXPECT_FALSE(sequence.IsActive());
}

TEST_F(SequenceTest, YoyoSequencePlaysBackToTheStart)
{
    Sequence sequence = Tweens::NewSequence();
    sequence.Append(ValueTo(4.0f, 1.0f)).Append(SecondTo(4.0f, 1.0f));
    sequence.SetLoops(2, eLoopType::Yoyo).SetUpdate(eUpdateType::Manual);
    // One pass lasts 2 s, so 2.5 s is 0.5 s into the way back, at position 1.5: the second tween
    // is halfway and the first still at its end.
    Manual(2.5f);
    EXPECT_EQ(m_Value, 4.0f);
    EXPECT_NEAR(m_Second, 2.0f, 1e-5f);
    // At 3.5 s the position is 0.5, so the second tween is back at its start and the first is
    // halfway.
    Manual(1.0f);
    EXPECT_NEAR(m_Value, 2.0f, 1e-5f);
    EXPECT_EQ(m_Second, 0.0f);
    Manual(1.0f);
    EXPECT_EQ(m_Value, 0.0f);
}

TEST_F(SequenceTest, CannotBeChangedOnceStarted)
{
    Sequence sequence = Tweens::NewSequence();
    sequence.Append(ValueTo(1.0f, 1.0f));
    // The first advance starts the sequence; from here on Append, AppendInterval and SetEase have
    // no effect on it.
    m_Engine.Frame(0.1f);
    Tween late = SecondTo(1.0f, 1.0f);
    sequence.Append(late).AppendInterval(5.0f).SetEase(eEase::InQuad);
    EXPECT_FLOAT_EQ(sequence.Duration(), 1.0f);
    EXPECT_TRUE(late.IsActive());  // refused: it stays a tween of its own
    m_Engine.Frame(0.3f);
    // An accepted InQuad would give 0.4 * 0.4 = 0.16 here.
    EXPECT_NEAR(m_Value, 0.4f, 1e-5f);  // still Linear
    // The late tween was made after the first frame, so it has only the 0.3 s of the second.
    EXPECT_NEAR(m_Second, 0.3f, 1e-5f);
}

TEST_F(SequenceTest, KillFromAnInnerCallbackStopsTheRestOfTheStep)
{
    Sequence sequence = Tweens::NewSequence();
    sequence.AppendCallback(Note("first"));
    sequence.AppendInterval(0.5f);
    sequence.AppendCallback(
        [&]
        {
            m_Log.push_back("killer");
            // The kill lands while the 10 s step is still being played. The next callback shares
            // the time 0.5 and must still be skipped, as must the tween after it.
            sequence.Kill();
        });
    sequence.AppendCallback(Note("never"));
    sequence.Append(ValueTo(1.0f, 1.0f));
    sequence.OnKill(Note("kill"));
    sequence.SetUpdate(eUpdateType::Manual);
    Manual(10.0f);
    EXPECT_EQ(m_Log, (Strings{"first", "killer", "kill"}));
    EXPECT_EQ(m_Value, 0.0f);
    EXPECT_FALSE(sequence.IsActive());
}
}  // namespace
