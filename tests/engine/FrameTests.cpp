// The frame: time values, the physics-step accumulator, phase order and the main-thread queue.
#include <gtest/gtest.h>

#include "Recorder.h"

using namespace engine;
using enginetest::Take;
using Strings = std::vector<std::string>;

namespace
{
// Feeds Engine::Frame chosen frame lengths and checks what follows: the number of physics steps,
// the values Time reports, the order of the phases and the moment queued work runs. A component
// counts its fixed updates, while a service writes its phases into the log that Recorder
// components also use, so that both kinds of call can be compared in one sequence. That log
// outlives a single test, so Take has to empty it before the frame under test.
class StepCounter : public Component
{
  public:
    int steps = 0;
    float deltaInStep = -1.0f;
    void FixedUpdate() override
    {
        ++steps;
        deltaInStep = Time::DeltaTime();
    }
};

class PhaseService : public EngineService
{
  public:
    void PollPlatform() override { enginetest::Log().push_back("service.Poll"); }
    void BeforePhysicsStep(float) override { enginetest::Log().push_back("service.BeforeStep"); }
    void PhysicsStep(float) override { enginetest::Log().push_back("service.Step"); }
    void AfterUpdate(float, float) override { enginetest::Log().push_back("service.AfterUpdate"); }
    void AfterLateUpdate(float, float) override { enginetest::Log().push_back("service.AfterLate"); }
    void EndOfFrame() override { enginetest::Log().push_back("service.EndOfFrame"); }
    void Render() override { enginetest::Log().push_back("service.Render"); }
};
}  // namespace

struct StepCase
{
    const char* name;
    float timeScale;
    std::vector<float> frames;
    // Needs one entry per element of frames, because the test indexes both with the same counter.
    std::vector<int> expectedSteps;  // cumulative physics steps after each frame
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case name instead of
// the raw bytes of the struct.
void PrintTo(const StepCase& i_Case, std::ostream* o_Stream)
{
    *o_Stream << i_Case.name;
}

class FixedStepTest : public ::testing::TestWithParam<StepCase>
{
};

TEST_P(FixedStepTest, AccumulatorRunsOneStepPerWholeFixedDeltaAndCarriesTheRest)
{
    Engine engine;
    Time::SetTimeScale(GetParam().timeScale);
    auto& counter = engine.CreateObject("Counter").AddComponent<StepCounter>();
    for (std::size_t i = 0; i < GetParam().frames.size(); ++i)
    {
        engine.Frame(GetParam().frames[i]);
        EXPECT_EQ(counter.steps, GetParam().expectedSteps[i]) << "after frame " << i;
    }
}

// With a fixed delta of 0.02, frames of 0.01 add up to 0.01, 0.02, 0.03 and 0.04, giving 0, 1, 1
// and 2 steps. A frame of 1.0 is cut to 1/3 first, and 0.333 / 0.02 leaves 16 whole steps. At
// scale 0.5 a frame of 0.04 adds 0.02, one step. At 1/60 the first frame stays below 0.02 and the
// sixth reaches 0.1, the fifth step.
INSTANTIATE_TEST_SUITE_P(
    Frames, FixedStepTest,
    ::testing::Values(StepCase{"LeftoverCarries", 1.0f, {0.01f, 0.01f, 0.01f, 0.01f}, {0, 1, 1, 2}},
                      StepCase{"SeveralPerFrame", 1.0f, {0.05f}, {2}},
                      StepCase{"CappedAtMaximumDelta", 1.0f, {1.0f}, {16}},
                      StepCase{"NoneAtTimeScaleZero", 0.0f, {0.1f, 0.1f}, {0, 0}},
                      StepCase{"ScaledTimeAccumulates", 0.5f, {0.04f, 0.04f}, {1, 2}},
                      StepCase{"SixtyFramesPerSecond",
                               1.0f,
                               {1.0f / 60, 1.0f / 60, 1.0f / 60, 1.0f / 60, 1.0f / 60, 1.0f / 60},
                               {0, 1, 2, 3, 4, 5}}),
    [](const ::testing::TestParamInfo<StepCase>& i_Info) { return std::string(i_Info.param.name); });

TEST(FrameTest, TimeValuesFollowTheRules)
{
    Engine engine;
    auto& counter = engine.CreateObject("Counter").AddComponent<StepCounter>();
    Time::SetTimeScale(2.0f);
    // The frame delta is capped at 1/3 and then scaled by 2, giving 2/3. The realtime clock takes
    // the uncapped 0.5.
    engine.Frame(0.5f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 2.0f / 3.0f);
    EXPECT_DOUBLE_EQ(Time::RealtimeSinceStartup(), 0.5);
    EXPECT_NEAR(Time::Elapsed(), 2.0 / 3.0, 1e-6);
    EXPECT_EQ(Time::FrameCount(), 1);
    EXPECT_FLOAT_EQ(counter.deltaInStep, 0.02f) << "inside a step deltaTime reads fixedDeltaTime";

    Time::SetTimeScale(-1.0f);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 2.0f) << "negative time scale refused";
}

TEST(FrameTest, PhasesRunInTheWrittenOrder)
{
    Engine engine;
    PhaseService service;
    engine.AddService(service);
    enginetest::MakeRecorded(engine, "C");
    // A frame of 0.02 holds exactly one physics step. This first frame also contains C.Start, so
    // it is drained and the next one is compared.
    engine.Frame(0.02f);
    Take();
    engine.Frame(0.02f);
    EXPECT_EQ(Take(), (Strings{"service.Poll", "C.FixedUpdate", "service.BeforeStep", "service.Step",
                               "C.Update", "service.AfterUpdate", "C.LateUpdate", "service.AfterLate",
                               "service.EndOfFrame", "service.Render"}));
}

TEST(MainThreadQueueTest, PostedWorkRunsInPostingOrderAndDelaysCountRealTime)
{
    Engine engine;
    std::vector<int> ran;
    Time::SetTimeScale(0.0f);
    engine.Queue().Post([&] { ran.push_back(1); });
    // Real time reaches 0.1, 0.4 and then 0.51 over the three frames, so this entry falls due in
    // the third. It does not hold back the one posted after it.
    engine.Queue().Post([&] { ran.push_back(2); }, 0.5f);
    engine.Queue().Post([&] { ran.push_back(3); });
    engine.Frame(0.1f);
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
    engine.Frame(0.3f);
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
    engine.Frame(0.11f);
    EXPECT_EQ(ran, (std::vector<int>{1, 3, 2})) << "real time runs while the time scale is 0";
}

TEST(FrameTest, AServiceDestroyedBeforeTheEngineLeavesIt)
{
    Engine engine;
    {
        // The inner scope ends the service while the engine lives on. Were it still registered,
        // the second frame would call into a destroyed object.
        PhaseService service;
        engine.AddService(service);
        engine.Frame(0.01f);
    }
    Take();
    engine.Frame(0.01f);
    EXPECT_TRUE(Take().empty());
}
