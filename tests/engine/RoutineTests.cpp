// Routines: start runs at once, waits end on frame boundaries, scaled waits freeze at time scale
// 0, stopping destroys the frame, deactivation stops, disabling does not.
#include <gtest/gtest.h>

#include <memory>

#include "Recorder.h"

using namespace engine;

namespace
{
// Runs coroutines on a component and checks, frame by frame, when a wait ends and when the
// coroutine is destroyed. The routine bodies report through pointers to locals of the test: a log
// or counter shows how far a body got, and a FrameGuard inside it shows whether its coroutine
// frame still exists. The two are checked separately because a routine can be stopped at a wait
// without reaching its end.
class Host : public Component
{
};

// Counts live coroutine frames through a guard object in each routine.
struct FrameGuard
{
    // Not owned. The guard must be a local of the coroutine, so that its destructor runs both when
    // the body finishes and when a suspended frame is destroyed.
    int* live;
    explicit FrameGuard(int* i_Live) : live(i_Live) { ++*live; }
    ~FrameGuard() { --*live; }
};

// The pointers are copied into the coroutine frame, so what they point to has to outlive the
// routine. Every entry after "begin" marks the end of one wait.
Routine Steps(std::vector<std::string>* o_Log, int* o_Live)
{
    FrameGuard guard(o_Live);
    o_Log->push_back("begin");
    co_await WaitForNextFrame{};
    o_Log->push_back("frame");
    co_await WaitForSeconds{0.5f};
    o_Log->push_back("scaled");
    co_await WaitForSecondsRealtime{0.5f};
    o_Log->push_back("real");
}

Routine WaitScaled(float i_Seconds, int* o_Done)
{
    co_await WaitForSeconds{i_Seconds};
    ++*o_Done;
}

Routine WaitReal(float i_Seconds, int* o_Done)
{
    co_await WaitForSecondsRealtime{i_Seconds};
    ++*o_Done;
}

// Has no end of its own: it ticks once on starting and once per frame after that, until something
// stops it.
Routine Forever(int* o_Ticks, int* o_Live)
{
    FrameGuard guard(o_Live);
    while (true)
    {
        ++*o_Ticks;
        co_await WaitForNextFrame{};
    }
}

class RoutineTest : public ::testing::Test
{
  protected:
    Engine engine;
    // Declared after engine because its initializer uses it, and members are initialized in
    // declaration order.
    Host& host = engine.CreateObject("Host").AddComponent<Host>();
};

TEST_F(RoutineTest, StartRunsTheBodyAtOnceAndEachWaitEndsOnAFrameBoundary)
{
    std::vector<std::string> log;
    int live = 0;
    RoutineHandle handle = host.StartRoutine(Steps(&log, &live));
    EXPECT_EQ(log, (std::vector<std::string>{"begin"}));
    EXPECT_TRUE(handle.IsRunning());
    engine.Frame(0.1f);
    EXPECT_EQ(log.back(), "frame");
    // The scaled wait begins when the first frame resumes the body, so that frame does not count
    // towards it. These four frames give 0.4 s, and the next one completes the 0.5 s.
    for (int i = 0; i < 4; ++i)
    {
        engine.Frame(0.1f);
    }
    EXPECT_EQ(log.back(), "frame") << "0.4 s of 0.5";
    engine.Frame(0.1f);
    EXPECT_EQ(log.back(), "scaled");
    for (int i = 0; i < 5; ++i)
    {
        engine.Frame(0.1f);
    }
    EXPECT_EQ(log.back(), "real");
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(live, 0) << "the finished routine's frame is destroyed";
}

TEST_F(RoutineTest, AShortWaitAtLowFrameRateTakesOneFrame)
{
    int done = 0;
    host.StartRoutine(WaitScaled(0.01f, &done));
    engine.Frame(0.1f);
    EXPECT_EQ(done, 1);
}

TEST_F(RoutineTest, ScaledWaitsFreezeAtTimeScaleZeroWhileRealTimeWaitsRun)
{
    int scaled = 0;
    int real = 0;
    Time::SetTimeScale(0.0f);
    host.StartRoutine(WaitScaled(1.0f, &scaled));
    host.StartRoutine(WaitReal(1.0f, &real));
    // Twenty frames of 0.1 make 2 s of real time, enough for the real wait of 1 s, while the
    // scaled one has not advanced.
    for (int i = 0; i < 20; ++i)
    {
        engine.Frame(0.1f);
    }
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(real, 1);
    Time::SetTimeScale(1.0f);
    // The frozen wait still needs its full second, which these ten frames supply.
    for (int i = 0; i < 10; ++i)
    {
        engine.Frame(0.1f);
    }
    EXPECT_EQ(scaled, 1);
}

TEST_F(RoutineTest, DeactivationStopsAndDestroysButDisablingTheComponentDoesNot)
{
    int ticks = 0;
    int live = 0;
    host.StartRoutine(Forever(&ticks, &live));
    host.SetEnabled(false);
    engine.Frame(0.016f);
    // One tick comes from the start and one from the frame.
    EXPECT_EQ(ticks, 2) << "still running on a disabled component";
    host.Object().SetActive(false);
    EXPECT_EQ(live, 0) << "deactivation destroys the coroutine frame at once";
    host.Object().SetActive(true);
    engine.Frame(0.016f);
    EXPECT_EQ(ticks, 2) << "a stopped routine never resumes";
}

TEST_F(RoutineTest, DestroyingTheObjectStopsItsRoutines)
{
    int ticks = 0;
    int live = 0;
    host.StartRoutine(Forever(&ticks, &live));
    engine.Destroy(host.Object());
    // Destroy takes effect at the end of a frame. After this the fixture's host reference is dead
    // and must not be used.
    engine.Frame(0.016f);
    EXPECT_EQ(live, 0);
}

TEST_F(RoutineTest, StopThroughTheHandleOrStopAllOrFromInside)
{
    int ticks = 0;
    int live = 0;
    RoutineHandle a = host.StartRoutine(Forever(&ticks, &live));
    host.StartRoutine(Forever(&ticks, &live));
    EXPECT_EQ(live, 2);
    host.StopRoutine(a);
    EXPECT_EQ(live, 1);
    host.StopAllRoutines();
    EXPECT_EQ(live, 0);

    // A routine that stops itself keeps going to its next wait, then is destroyed.
    std::shared_ptr<RoutineHandle> self = std::make_shared<RoutineHandle>();
    int after = 0;
    // The values are passed as parameters because those are copied into the coroutine frame;
    // captures would stay in the lambda object.
    auto selfStopping = [](Host* i_Host, std::shared_ptr<RoutineHandle> i_Self, int* o_After,
                           int* o_Live) -> Routine
    {
        FrameGuard guard(o_Live);
        // Starting runs the body up to its first wait before StartRoutine returns, so the handle
        // is not yet assigned. This wait puts off reading it until the next frame.
        co_await WaitForNextFrame{};
        i_Host->StopRoutine(*i_Self);
        ++*o_After;
        co_await WaitForNextFrame{};
        ++*o_After;
    };
    *self = host.StartRoutine(selfStopping(&host, self, &after, &live));
    engine.Frame(0.016f);
    // Would raise after to 2 if the routine had survived its second wait.
    engine.Frame(0.016f);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(live, 0);
}

TEST_F(RoutineTest, WaitForFixedUpdateResumesInsidePhysicsSteps)
{
    int steps = 0;
    auto fixed = [](int* o_Steps) -> Routine
    {
        while (true)
        {
            // A frame of 0.05 holds two steps of 0.02, so the body resumes twice within it. At
            // time scale 0 no step runs and the wait stays open.
            co_await WaitForFixedUpdate{};
            ++*o_Steps;
        }
    };
    host.StartRoutine(fixed(&steps));
    engine.Frame(0.05f);  // two physics steps
    EXPECT_EQ(steps, 2);
    Time::SetTimeScale(0.0f);
    engine.Frame(0.05f);
    EXPECT_EQ(steps, 2);
}

TEST_F(RoutineTest, WaitUntilAndWaitForAnotherRoutine)
{
    bool flag = false;
    int done = 0;
    auto until = [](bool* i_Flag, int* o_Done) -> Routine
    {
        co_await WaitUntil([i_Flag] { return *i_Flag; });
        ++*o_Done;
    };
    host.StartRoutine(until(&flag, &done));
    engine.Frame(0.016f);
    EXPECT_EQ(done, 0);
    // Setting the flag resumes nothing by itself; the condition is seen as true in the next frame.
    flag = true;
    engine.Frame(0.016f);
    EXPECT_EQ(done, 1);

    int inner = 0;
    RoutineHandle innerHandle = host.StartRoutine(WaitScaled(0.05f, &inner));
    std::vector<int> order;
    auto outer = [](RoutineHandle i_Inner, int* i_InnerDone, std::vector<int>* o_Order) -> Routine
    {
        co_await WaitForRoutine{i_Inner};
        o_Order->push_back(*i_InnerDone);
    };
    host.StartRoutine(outer(innerHandle, &inner, &order));
    // The inner wait of 0.05 is at 0.048 after three frames and ends in the fourth, at 0.064. The
    // fifth leaves room for the outer routine to resume.
    for (int i = 0; i < 5; ++i)
    {
        engine.Frame(0.016f);
    }
    EXPECT_EQ(order, (std::vector<int>{1})) << "the outer routine resumed once, after the inner one finished";
}

TEST_F(RoutineTest, RoutinesOnAnInactiveObjectAreRefused)
{
    int ticks = 0;
    int live = 0;
    host.Object().SetActive(false);
    RoutineHandle h = host.StartRoutine(Forever(&ticks, &live));
    // Both counters stay 0 as well: calling Forever creates the coroutine without running its
    // body, and the refused start never enters it.
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(live, 0);
    EXPECT_EQ(ticks, 0);
}
}  // namespace
