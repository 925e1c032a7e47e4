// The animator: clip events at their times (scaled by the state's speed parameter), triggers
// consumed by exactly one transition, exit-time returns, and posing of named children.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"

using namespace engine;

namespace
{
// Writes down the frame of every event it is called for.
class EventSink : public Component
{
  public:
    // Event name and frame number, in the order the calls came. Comparing the whole list therefore
    // checks order, count and timing together.
    std::vector<std::pair<std::string, int64_t>> calls;
    void Impact() { calls.emplace_back("Impact", Engine::Current().GetClock().frameCount); }
    void End() { calls.emplace_back("End", Engine::Current().GetClock().frameCount); }
};

// Idle (looping) --Hit--> Strike (impact at 0.3 s, end at 0.9 s) --exit time--> Idle.
std::shared_ptr<AnimatorController> StrikeController(float i_StrikeSpeed)
{
    auto idle = std::make_shared<AnimationClip>("Idle", 1.0f, true);
    auto strike = std::make_shared<AnimationClip>("Strike", 0.9f, false);
    // The later event is added first, so the tests also cover a clip whose events are not given in
    // time order: Impact must still be called before End.
    strike->AddEvent(0.9f, "End");
    strike->AddEvent(0.3f, "Impact");
    AnimationTrack& hips = strike->AddTrack("Hips");
    // The hips rise 0.9 units in 0.9 s, so their height equals the clip time in seconds and a pose
    // check can read the time straight off y.
    hips.position = {{0.0f, Vector3(0.0f)}, {0.9f, Vector3(0.0f, 0.9f, 0.0f)}};

    auto controller = std::make_shared<AnimatorController>();
    controller->AddTrigger("Hit");
    controller->AddFloat("DamageSpeed", 1.0f);
    const int idleState = controller->AddState("Idle", idle);
    // The strike's playback rate is the product of the fixed state speed and the DamageSpeed
    // parameter, which starts at 1 and so changes nothing until a test sets it.
    const int strikeState = controller->AddState("Strike", strike, i_StrikeSpeed, "DamageSpeed");
    controller->AddTransition(idleState, strikeState).When("Hit");
    // The exit time is a fraction of the clip's length, not seconds: 1.0 is the end of the strike,
    // reached after 0.9 s at normal speed.
    controller->AddTransition(strikeState, idleState).ExitTime(1.0f);
    return controller;
}

// An engine with one animated character. The engine must stay the first member, since the
// initialisers after it create objects in it and it has to outlive them. Hips sits two levels
// down, under Body, so the clip's track has to find its target by name below the direct children.
struct Rig
{
    Engine engine;
    SceneObject& root = engine.CreateObject("Character");
    SceneObject& hips =
        engine.CreateObject("Hips", &engine.CreateObject("Body", &root.GetTransform()).GetTransform());
    Animator& animator;
    EventSink& sink = root.AddComponent<EventSink>();

    explicit Rig(float i_StrikeSpeed = 1.0f)
        : animator(root.AddComponent<Animator>(StrikeController(i_StrikeSpeed)))
    {
        animator.BindEvent("Impact", sink, &EventSink::Impact);
        animator.BindEvent("End", sink, &EventSink::End);
    }
};

TEST(AnimatorEventTest, EventsFireOnceEachAtTheirTimesScaledByTheSpeedParameter)
{
    // A frame length that divides none of the event times evenly in the cases below, so float
    // rounding cannot move an event into the neighbouring frame.
    constexpr float k_Frame = 0.035f;
    struct Case
    {
        float stateSpeed;
        float parameter;
    };
    for (const Case& c : {Case{1.0f, 1.0f}, Case{1.0f, 2.0f}, Case{1.0f, 0.5f}, Case{2.0f, 1.3f}})
    {
        SCOPED_TRACE(testing::Message() << "speed " << c.stateSpeed << " × " << c.parameter);
        Rig rig(c.stateSpeed);
        rig.animator.SetFloat("DamageSpeed", c.parameter);
        rig.engine.Frame(k_Frame);  // Idle
        rig.animator.SetTrigger("Hit");
        const int64_t entered = rig.engine.GetClock().frameCount + 1;  // the strike starts next frame
        // 120 frames are 4.2 s. The slowest case, at half speed, needs 1.8 s for the strike, so
        // each one has time to finish and return to Idle.
        for (int i = 0; i < 120; ++i)
        {
            rig.engine.Frame(k_Frame);
        }
        const float perFrame = k_Frame * c.stateSpeed * c.parameter;
        // Gives the first frame whose clip time reaches i_Time. At speed 1, 0.3 / 0.035 is 8.57,
        // rounded up to 9 advances. One is taken off because the entering frame already advances
        // the clip, so Impact falls on entered + 8 and End on entered + 25.
        const auto frameOf = [&](float i_Time)
        { return entered + static_cast<int64_t>(std::ceil(i_Time / perFrame)) - 1; };
        const std::vector<std::pair<std::string, int64_t>> expected = {{"Impact", frameOf(0.3f)},
                                                                       {"End", frameOf(0.9f)}};
        EXPECT_EQ(rig.sink.calls, expected);
        EXPECT_TRUE(rig.animator.IsInState("Idle"));
    }
}

TEST(AnimatorEventTest, LoopingClipFiresItsEventOncePerCycleAndGoneReceiversAreSkipped)
{
    Engine engine;
    SceneObject& root = engine.CreateObject("Dancer");
    auto loop = std::make_shared<AnimationClip>("Twerk", 0.5f, true);
    loop->AddEvent(0.25f, "Impact");
    auto controller = std::make_shared<AnimatorController>();
    controller->AddState("Twerk", loop);
    auto& animator = root.AddComponent<Animator>(controller);
    auto& sink = root.AddComponent<EventSink>();
    SceneObject& other = engine.CreateObject("Gone");
    auto& goneSink = other.AddComponent<EventSink>();
    animator.BindEvent("Impact", sink, &EventSink::Impact);
    // The same event is bound to two receivers, and the second is destroyed before the first
    // frame. The live one must still get each call; goneSink is a dangling reference from then on.
    animator.BindEvent("Impact", goneSink, &EventSink::Impact);
    engine.DestroyImmediate(other);

    for (int i = 0; i < 20; ++i)
    {
        engine.Frame(0.1f);  // 2 s: four cycles
    }
    // Stops the test here if calls are missing, as the next lines index into the list.
    ASSERT_EQ(sink.calls.size(), 4u);
    EXPECT_EQ(sink.calls[0].second, 3);  // 0.3 s passes 0.25
    EXPECT_EQ(sink.calls[1].second, 8);  // 0.8 s passes 0.75
}

// Each frame takes at most one transition, checked before the clip advances. This is what the
// frame counts below rest on.
TEST(AnimatorTriggerTest, ATriggerIsConsumedByOneTransitionAndWaitsUntilOneCanTakeIt)
{
    Rig rig;
    rig.engine.Frame(0.1f);
    ASSERT_TRUE(rig.animator.IsInState("Idle"));

    rig.animator.SetTrigger("Hit");
    rig.engine.Frame(0.1f);
    EXPECT_TRUE(rig.animator.IsInState("Strike"));
    EXPECT_FALSE(rig.animator.GetTrigger("Hit"));

    // Set again during the strike: no transition from Strike reads it, so it stays set...
    rig.animator.SetTrigger("Hit");
    // The entering frame brought the clip to 0.1 s, and eight more bring it to 0.9 s. The strike
    // is still the current state then, because its exit is only taken at the start of the next
    // frame.
    for (int i = 0; i < 8; ++i)
    {
        rig.engine.Frame(0.1f);
        ASSERT_TRUE(rig.animator.IsInState("Strike")) << "frame " << i;
        EXPECT_TRUE(rig.animator.GetTrigger("Hit"));
    }
    // ...the strike ends (0.9 s), Idle is entered, and the waiting trigger starts one more strike.
    rig.engine.Frame(0.1f);
    // Idle lasts one whole frame although the trigger is already set, since the return to Idle
    // used up this frame's transition.
    EXPECT_TRUE(rig.animator.IsInState("Idle"));
    rig.engine.Frame(0.1f);
    EXPECT_TRUE(rig.animator.IsInState("Strike"));
    EXPECT_FALSE(rig.animator.GetTrigger("Hit"));
    // Two seconds are enough for the second strike to end, and with the trigger consumed no third
    // one follows.
    for (int i = 0; i < 20; ++i)
    {
        rig.engine.Frame(0.1f);
    }
    EXPECT_TRUE(rig.animator.IsInState("Idle"));
    EXPECT_EQ(rig.sink.calls.size(), 4u);  // two strikes, each Impact and End once
}

// If SetBool wrote through to the trigger of the same name, the first frame would already enter
// Strike; the second frame catches a late start.
TEST(AnimatorTriggerTest, UnknownOrMistypedParametersChangeNothing)
{
    Rig rig;
    rig.animator.SetBool("Hit", true);       // a trigger, not a bool
    rig.animator.SetTrigger("NoSuchThing");  // unknown
    rig.engine.Frame(0.1f);
    rig.engine.Frame(0.1f);
    EXPECT_TRUE(rig.animator.IsInState("Idle"));
    EXPECT_FALSE(rig.animator.GetTrigger("Hit"));
}

TEST(AnimatorPoseTest, KeyframesAndFunctionsDriveNamedChildren)
{
    Rig rig;
    rig.animator.SetTrigger("Hit");
    for (int i = 0; i < 5; ++i)
    {
        rig.engine.Frame(0.1f);  // the strike is entered in frame 1 and advances 0.1 s a frame
    }
    // Five frames of 0.1 s put the clip at 0.5 s, and the hips' height equals that time.
    EXPECT_NEAR(rig.hips.GetTransform().LocalPosition().y, 0.5f, 1e-5f);
    // The strike is left in the tenth frame. Idle has no tracks, so nothing moves the hips from
    // the last keyframe's 0.9 afterwards.
    for (int i = 0; i < 6; ++i)
    {
        rig.engine.Frame(0.1f);  // past the end: the last pose holds
    }
    EXPECT_TRUE(rig.animator.IsInState("Idle"));
    EXPECT_NEAR(rig.hips.GetTransform().LocalPosition().y, 0.9f, 1e-5f);

    Engine& engine = rig.engine;
    SceneObject& tail = engine.CreateObject("Tail", &rig.root.GetTransform());
    auto wag = std::make_shared<AnimationClip>("Wag", 2.0f, true);
    // The function receives the time as a fraction of the clip, so 1 s of 2 s gives 0.5 and a
    // scale of 1.5. The track's path starts below the animator's own object.
    wag->AddProceduralTrack("Character/Tail", [](Transform& i_Target, float i_T)
                            { i_Target.SetLocalScale(Vector3(1.0f + i_T)); });
    auto controller = std::make_shared<AnimatorController>();
    controller->AddState("Wag", wag);
    SceneObject& outer = engine.CreateObject("Outer");
    // Puts Character under Outer, so that the path Character/Tail can be followed from the
    // animator added to Outer.
    rig.root.GetTransform().SetParent(&outer.GetTransform());
    auto& animator = outer.AddComponent<Animator>(controller);
    for (int i = 0; i < 4; ++i)
    {
        engine.Frame(0.25f);  // 1 s of 2: half way
    }
    EXPECT_NEAR(tail.GetTransform().LocalScale().x, 1.5f, 1e-5f);
    EXPECT_TRUE(animator.IsInState("Wag"));
}
}  // namespace
