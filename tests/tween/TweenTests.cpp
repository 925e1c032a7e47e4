// Single tweens: timing, loops, delay, relative ends, kill and complete, ids, targets, update
// kinds and re-entrant kills.
#include <gtest/gtest.h>

#include <array>

#include "TweenFixture.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

using namespace engine;
using tweentest::TweenFixture;
using Strings = std::vector<std::string>;

namespace
{
// Checks single tweens through their handles and through the global calls that select them by id
// or target. Most tests drive the fixture's m_Value linearly, so the expected value is start plus
// distance times elapsed share, and read the callback order from m_Log. Time comes from engine
// frames, or from Manual when a tween was switched to the manual kind, which frames leave alone.
// Loop shapes and ways of ending a tween are tables of cases run by one parameterized body each.
class TweenTest : public TweenFixture
{
};

TEST_F(TweenTest, FirstAdvanceComesInTheNextTweenPhaseAndPlaysAtOnce)
{
    Tween tween = ValueTo(10.0f, 1.0f);
    // Creating a tween does not write the value; the first write comes with the next frame, which
    // already counts its full 0.25 s.
    EXPECT_EQ(m_Value, 0.0f);
    EXPECT_TRUE(tween.IsPlaying());
    m_Engine.Frame(0.25f);
    EXPECT_NEAR(m_Value, 2.5f, 1e-5f);
    EXPECT_NEAR(tween.Elapsed(), 0.25f, 1e-6f);
}

// No ease is set, so halfway gives 1 - 0.5 * 0.5 = 0.75 where a linear tween would give 0.5.
TEST_F(TweenTest, DefaultEaseIsOutQuadAndCompletionAutoKills)
{
    Tween tween = Tweens::To([this] { return m_Value; }, [this](float i_V) { m_Value = i_V; }, 1.0f, 1.0f)
                      .OnComplete(Note("complete"))
                      .OnKill(Note("kill"));
    tween.SetUpdate(eUpdateType::Manual);
    Manual(0.5f);
    EXPECT_NEAR(m_Value, 0.75f, 1e-5f);
    Manual(0.5f);
    EXPECT_EQ(m_Value, 1.0f);
    EXPECT_EQ(m_Log, (Strings{"complete", "kill"}));
    // The handle outlives its tween and can still be asked; it just reports inactive.
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, StartValueIsReadAfterTheDelayAndRelativeEndAddsToIt)
{
    m_Value = 3.0f;
    Tween tween = ValueTo(2.0f, 1.0f).SetRelative().SetDelay(0.5f).SetUpdate(eUpdateType::Manual);
    Manual(0.25f);
    EXPECT_EQ(m_Value, 3.0f);
    m_Value = 4.0f;  // changed during the delay: the tween starts from here
    Manual(0.25f);
    Manual(0.5f);
    // The delay is used up after two steps of 0.25 s. The tween then runs from 4 to 4 + 2 = 6, so
    // half of its second gives 5.
    EXPECT_NEAR(m_Value, 5.0f, 1e-5f);
    Manual(0.5f);
    EXPECT_NEAR(m_Value, 6.0f, 1e-5f);
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, DelayComesBeforeTheFirstLoopOnly)
{
    Tween tween = ValueTo(10.0f, 1.0f).SetDelay(0.5f).SetLoops(2).SetUpdate(eUpdateType::Manual);
    Manual(1.0f);  // 0.5 s into the first loop
    EXPECT_NEAR(m_Value, 5.0f, 1e-5f);
    Manual(1.0f);  // 0.5 s into the second loop: no second delay
    EXPECT_NEAR(m_Value, 5.0f, 1e-5f);
    EXPECT_TRUE(tween.IsActive());
    // The delay and two loops take 0.5 + 2 * 1 = 2.5 s in total, which this step reaches exactly.
    Manual(0.5f);
    EXPECT_EQ(m_Value, 10.0f);
    EXPECT_FALSE(tween.IsActive());
}

struct LoopCase
{
    // Becomes part of the test name, so it may hold only letters, digits and underscores and must
    // be unique in the table.
    const char* name;
    eLoopType type;
    int loops;
    std::array<float, 4> at;  // values at 0.5 s, 1.25 s, 1.75 s and after the end
};

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class LoopKinds : public TweenFixture, public testing::WithParamInterface<LoopCase>
{
};

TEST_P(LoopKinds, FollowTheirShape)
{
    const LoopCase& c = GetParam();
    m_Value = 2.0f;
    // The returned handle is dropped on purpose of the chain's last call: the tween keeps running
    // without one.
    ValueTo(6.0f, 1.0f).SetLoops(c.loops, c.type).SetUpdate(eUpdateType::Manual);
    // These are increments, not times: they add up to 0.5, 1.25, 1.75 and 6.75 s, the last one
    // past the end of even three loops.
    const std::array<float, 4> steps = {0.5f, 0.75f, 0.5f, 5.0f};
    for (std::size_t i = 0; i < steps.size(); ++i)
    {
        Manual(steps[i]);
        EXPECT_NEAR(m_Value, c.at[i], 1e-4f) << c.name << " sample " << i;
    }
}

// The base tween runs from 2 to 6 in 1 s. At 1.25 s a restarted loop gives 2 + 4 * 0.25 = 3, a
// yoyo on its way back gives 6 - 1 = 5, and an incremental loop, which continues from 6 towards
// 10, gives 7. A yoyo ends at its start after an even number of loops and at its end after an odd
// number.
INSTANTIATE_TEST_SUITE_P(
    Tween, LoopKinds,
    testing::Values(LoopCase{"restart", eLoopType::Restart, 2, {4.0f, 3.0f, 5.0f, 6.0f}},
                    LoopCase{"yoyo_there_and_back", eLoopType::Yoyo, 2, {4.0f, 5.0f, 3.0f, 2.0f}},
                    LoopCase{"yoyo_three", eLoopType::Yoyo, 3, {4.0f, 5.0f, 3.0f, 6.0f}},
                    LoopCase{"incremental", eLoopType::Incremental, 2, {4.0f, 7.0f, 9.0f, 10.0f}}),
    [](const testing::TestParamInfo<LoopCase>& i_Info) { return std::string(i_Info.param.name); });

TEST_F(TweenTest, EndlessLoopsNeverCompleteAndCarryTimeAcrossLoops)
{
    Tween tween =
        ValueTo(1.0f, 0.4f).SetLoops(-1).OnComplete(Note("complete")).SetUpdate(eUpdateType::Manual);
    Manual(10.1f);
    // 10.1 / 0.4 = 25.25, so 25 loops are complete and the value is a quarter of the way. The
    // wider tolerance allows for float rounding over so many loops.
    EXPECT_NEAR(m_Value, 0.25f, 1e-3f);
    EXPECT_TRUE(tween.IsActive());
    // Endless tweens report -1 because they have no total length.
    EXPECT_EQ(tween.Duration(), -1.0f);
    EXPECT_EQ(tween.CompletedLoops(), 25);
    tween.Kill(true);  // endless: no jump to the end, no on-complete
    EXPECT_TRUE(m_Log.empty());
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, ZeroDurationJumpsToTheEndAtTheFirstAdvance)
{
    ValueTo(7.0f, 0.0f).OnComplete(Note("complete"));
    // Even a zero duration does not write at creation; the jump waits for the first advance.
    EXPECT_EQ(m_Value, 0.0f);
    m_Engine.Frame(0.01f);
    EXPECT_EQ(m_Value, 7.0f);
    EXPECT_EQ(m_Log, Strings{"complete"});
}

// One way of ending a tween that is a quarter done, with the value, the exact callback order and
// the handle state expected afterwards.
struct EndCase
{
    const char* name;
    int action;  // 0 Kill(false), 1 Kill(true), 2 Complete(), 3 Complete() without auto-kill
    float value;
    Strings log;
    bool activeAfter;
};

class KillAndComplete : public TweenFixture, public testing::WithParamInterface<EndCase>
{
};

TEST_P(KillAndComplete, RunTheRightCallbacks)
{
    const EndCase& c = GetParam();
    Tween tween = ValueTo(10.0f, 1.0f).OnComplete(Note("complete")).OnKill(Note("kill"));
    // Auto-kill must be off before Complete runs, since completing would otherwise kill the tween
    // at once.
    if (c.action == 3)
    {
        tween.SetAutoKill(false);
    }
    m_Engine.Frame(0.25f);
    switch (c.action)
    {
        case 0:
            tween.Kill();
            break;
        case 1:
            tween.Kill(true);
            break;
        // Actions 2 and 3 share this call; they differ only in the auto-kill setting made above.
        default:
            tween.Complete();
            break;
    }
    EXPECT_NEAR(m_Value, c.value, 1e-5f);
    EXPECT_EQ(m_Log, c.log);
    EXPECT_EQ(tween.IsActive(), c.activeAfter);
    m_Engine.Frame(0.25f);  // nothing more happens
    EXPECT_NEAR(m_Value, c.value, 1e-5f);
    EXPECT_EQ(m_Log, c.log);
}

// The last case completes without a "kill" entry and stays active. The extra frame in the body
// shows that it neither moves on nor completes twice.
INSTANTIATE_TEST_SUITE_P(Tween, KillAndComplete,
                         testing::Values(EndCase{"kill", 0, 2.5f, {"kill"}, false},
                                         EndCase{"kill_completing", 1, 10.0f, {"complete", "kill"}, false},
                                         EndCase{"complete", 2, 10.0f, {"complete", "kill"}, false},
                                         EndCase{"complete_kept", 3, 10.0f, {"complete"}, true}),
                         [](const testing::TestParamInfo<EndCase>& i_Info)
                         { return std::string(i_Info.param.name); });

TEST_F(TweenTest, KillByIdMatchesOnlyTheSameKindAndValue)
{
    // Only the address serves as an id; the value is not used.
    int marker = 0;
    Tween byInt = ValueTo(1.0f, 1.0f).SetId(57);
    Tween byString = ValueTo(1.0f, 1.0f).SetId("57");
    Tween byObject = ValueTo(1.0f, 1.0f).SetId(&marker);
    Tween other = ValueTo(1.0f, 1.0f).SetId(58);
    EXPECT_EQ(Tweens::Kill(57), 1);
    EXPECT_FALSE(byInt.IsActive());
    EXPECT_TRUE(byString.IsActive());
    // The string is built at run time, so it matches by content and not by the address of a
    // literal.
    EXPECT_EQ(Tweens::Kill(std::string("5") + "7"), 1);
    EXPECT_FALSE(byString.IsActive());
    EXPECT_TRUE(Tweens::IsTweening(&marker));
    EXPECT_EQ(Tweens::Kill(&marker), 1);
    EXPECT_FALSE(byObject.IsActive());
    EXPECT_TRUE(other.IsActive());
    // Finding nothing to kill is not an error: the count is simply 0.
    EXPECT_EQ(Tweens::Kill(57), 0);
}

// An object id of a component is its handle: a component made after another was destroyed (in
// the slot, and often at the address, the old one freed) never matches the old one's tweens.
TEST_F(TweenTest, ObjectIdsOfComponentsMatchOnlyThatComponentWhileItLives)
{
    struct Owner : engine::Component
    {
    };
    engine::SceneObject& first = m_Engine.CreateObject("First");
    const Owner* firstOwner = &first.AddComponent<Owner>();
    // Taken while the component is alive, because the pointer must not be used to build an id
    // after the destruction below.
    const TweenId firstId(firstOwner);
    Tween owned = ValueTo(1.0f, 1.0f).SetId(firstOwner);
    EXPECT_EQ(firstId.Kind(), TweenId::eKind::Handle);
    // The cast to const void* hides the component type, so the same address gives an id of another
    // kind.
    EXPECT_NE(firstId, TweenId(static_cast<const void*>(firstOwner))) << "a handle id is not an address id";

    // Immediate destruction frees the slot before the second object is created; a deferred one
    // would leave both alive together.
    m_Engine.DestroyImmediate(first);
    engine::SceneObject& second = m_Engine.CreateObject("Second");
    const Owner* secondOwner = &second.AddComponent<Owner>();
    EXPECT_NE(TweenId(secondOwner), firstId);
    EXPECT_EQ(Tweens::Kill(secondOwner), 0) << "the new component has no tweens";
    // An id is only a label, not a target, so destroying the component does not end the tween.
    EXPECT_TRUE(owned.IsActive());
    EXPECT_EQ(Tweens::Kill(firstId), 1) << "the old id still reaches its own tweens";
}

TEST_F(TweenTest, GlobalCompletePauseAndPlayById)
{
    bool fired = false;
    Tween delayed = Tweens::DelayedCall(5.0f, [&] { fired = true; }).SetId("5757");
    Tween fade = ValueTo(1.0f, 1.0f).SetId("5757");
    Tween other = ValueTo(1.0f, 1.0f).SetId(1);
    // The paused tween drives the same m_Value as the fade, so it must stand still for the check
    // below to mean anything.
    EXPECT_EQ(Tweens::Pause(1), 1);
    m_Engine.Frame(0.25f);
    EXPECT_NEAR(m_Value, 0.25f, 1e-5f);  // only the fade moved m_Value
    EXPECT_FALSE(other.IsPlaying());
    // Both tweens share the id, so both complete. The delayed call runs its callback now, although
    // 4.75 s of its wait remain.
    EXPECT_EQ(Tweens::Complete("5757"), 2);
    EXPECT_TRUE(fired);
    EXPECT_EQ(m_Value, 1.0f);
    EXPECT_FALSE(delayed.IsActive());
    EXPECT_FALSE(fade.IsActive());
    EXPECT_EQ(Tweens::Play(1), 1);
    EXPECT_TRUE(other.IsPlaying());
}

TEST_F(TweenTest, GotoJumpsAndOptionallyKeepsPlaying)
{
    Tween tween = ValueTo(10.0f, 2.0f).SetId(3);
    // Goto works before the first frame and writes the value at once: 1 s of 2 s gives 5. Passing
    // true keeps the tween playing, so the next 0.25 s gives 10 * 1.25 / 2 = 6.25.
    tween.Goto(1.0f, true);
    EXPECT_NEAR(m_Value, 5.0f, 1e-5f);
    EXPECT_TRUE(tween.IsPlaying());
    m_Engine.Frame(0.25f);
    EXPECT_NEAR(m_Value, 6.25f, 1e-5f);
    // Without the flag the tween pauses at the new position, 10 * 0.5 / 2 = 2.5, and the next
    // frame does not move it.
    EXPECT_EQ(Tweens::Goto(3, 0.5f), 1);
    EXPECT_NEAR(m_Value, 2.5f, 1e-5f);
    EXPECT_FALSE(tween.IsPlaying());
    m_Engine.Frame(0.25f);
    EXPECT_NEAR(m_Value, 2.5f, 1e-5f);
}

TEST_F(TweenTest, KillAllSparesTheExclusionList)
{
    Tween rays = ValueTo(1.0f, 1.0f).SetId(-100).OnKill(Note("rays"));
    Tween keep = ValueTo(1.0f, 1.0f).SetId(-90).OnKill(Note("keep"));
    Tween plain = ValueTo(1.0f, 1.0f).OnKill(Note("plain"));
    Tween tagged = ValueTo(1.0f, 1.0f).SetId(-80).OnKill(Note("tagged"));
    const std::array<TweenId, 2> exclusions = {TweenId(-100), TweenId(-90)};
    // The count covers only what was killed; a tween without an id cannot match the list, so it
    // goes too.
    EXPECT_EQ(Tweens::KillAll(false, exclusions), 2);
    EXPECT_EQ(m_Log, (Strings{"plain", "tagged"}));
    EXPECT_TRUE(rays.IsActive());
    EXPECT_TRUE(keep.IsActive());
    EXPECT_FALSE(plain.IsActive());
    EXPECT_FALSE(tagged.IsActive());
    // Without a list nothing is spared, so the two survivors go now.
    EXPECT_EQ(Tweens::KillAll(), 2);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, KillTargetFindsTransformAndKeyedTweens)
{
    SceneObject& object = m_Engine.CreateObject("Label");
    SceneObject& other = m_Engine.CreateObject("Other");
    int component = 0;  // stands in for a component whose colour is tweened
    Tween move = Tweens::LocalMove(object.GetTransform(), Vector3(1.0f), 1.0f);
    // This tween has two handles for KillTarget: the scene object it belongs to and the component
    // address passed last.
    Tween colour = Tweens::To(
        object, [this] { return m_Value; }, [this](float i_V) { m_Value = i_V; }, 1.0f, 1.0f, &component);
    Tween elsewhere = Tweens::Scale(other.GetTransform(), 2.0f, 1.0f);
    EXPECT_TRUE(Tweens::IsTweening(object));
    // The component key reaches only the colour tween. The object, used next, reaches the move
    // made through its transform.
    EXPECT_EQ(Tweens::KillTarget(&component), 1);
    EXPECT_FALSE(colour.IsActive());
    EXPECT_TRUE(move.IsActive());
    EXPECT_EQ(Tweens::KillTarget(object), 1);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(Tweens::IsTweening(object));
    EXPECT_TRUE(elsewhere.IsActive());
}

TEST_F(TweenTest, DestroyedTargetKillsTheTweenWithoutTouchingIt)
{
    SceneObject& object = m_Engine.CreateObject("Coin");
    Tween move = Tweens::Move(object.GetTransform(), Vector3(0.0f, 10.0f, 0.0f), 1.0f)
                     .OnKill(Note("kill"))
                     .OnComplete(Note("complete"));
    m_Engine.Frame(0.25f);
    EXPECT_GT(object.GetTransform().Position().y, 0.0f);
    m_Engine.Destroy(object);
    m_Engine.Frame(0.25f);  // removed at the end of this frame
    m_Engine.Frame(0.25f);  // the tween notices and dies; AddressSanitizer guards the accessor
    EXPECT_FALSE(move.IsActive());
    // Losing the target runs on-kill but not on-complete, as the move never reached its end.
    EXPECT_EQ(m_Log, Strings{"kill"});
}

TEST_F(TweenTest, IndependentTweensRunAtTimeScaleZero)
{
    float independent = 0.0f;
    // The second argument of SetUpdate makes the tween ignore the time scale; the one on m_Value
    // lacks it and must stand still.
    Tweens::To([&] { return independent; }, [&](float i_V) { independent = i_V; }, 1.0f, 1.0f)
        .SetEase(eEase::Linear)
        .SetUpdate(eUpdateType::Normal, true);
    ValueTo(1.0f, 1.0f);
    bool realTimeCall = false;
    bool scaledCall = false;
    Tweens::DelayedCall(
        0.3f, [&] { realTimeCall = true; }, true);
    Tweens::DelayedCall(0.3f, [&] { scaledCall = true; });
    Time::SetTimeScale(0.0f);
    // Two frames give 0.5 s of unscaled time, enough for the 0.3 s real-time call, while scaled
    // time does not move.
    Frames(2, 0.25f);
    EXPECT_NEAR(independent, 0.5f, 1e-5f);
    EXPECT_EQ(m_Value, 0.0f);
    EXPECT_TRUE(realTimeCall);
    EXPECT_FALSE(scaledCall);
}

TEST_F(TweenTest, EachUpdateKindAdvancesInItsOwnPhase)
{
    float fixed = 0.0f;
    float late = 0.0f;
    float manual = 0.0f;
    // The lambdas capture the float behind i_Target by reference, so it must outlive the tween's
    // last advance. The three locals above do, as nothing advances after the checks.
    auto make = [](float& i_Target, eUpdateType i_Type)
    {
        return Tweens::To([&i_Target] { return i_Target; }, [&i_Target](float i_V) { i_Target = i_V; }, 1.0f,
                          1.0f)
            .SetEase(eEase::Linear)
            .SetUpdate(i_Type);
    };
    make(fixed, eUpdateType::Fixed);
    make(late, eUpdateType::Late);
    make(manual, eUpdateType::Manual);
    m_Engine.Frame(0.05f);  // two whole physics steps of 0.02 s, 0.01 s carried
    EXPECT_NEAR(fixed, 0.04f, 1e-5f);
    EXPECT_NEAR(late, 0.05f, 1e-5f);
    // A frame does not advance manual tweens; only the ManualUpdate call below does.
    EXPECT_EQ(manual, 0.0f);
    m_Tweens.ManualUpdate(0.3f, 0.3f);
    EXPECT_NEAR(manual, 0.3f, 1e-5f);
}

TEST_F(TweenTest, KillFromInsideCallbacksIsSafe)
{
    Tween victim = ValueTo(1.0f, 1.0f).OnKill(Note("victim killed"));
    // An empty handle, declared first so that the setter below can capture it by reference.
    Tween self;
    int updates = 0;
    self = Tweens::DelayedCall(0.0f, [] {});
    Tween killer = Tweens::To([] { return 0.0f; },
                              [&](float)
                              {
                                  ++updates;
                                  victim.Kill();
                                  self.Kill();
                                  // KillAll runs from inside the setter, so it also ends the tween
                                  // that is being advanced at that moment.
                                  Tweens::KillAll();
                              },
                              1.0f, 1.0f)
                       .OnKill(Note("killer killed"));
    Frames(3, 0.1f);
    // Three frames ran but the setter only once, so the killed tween was not advanced again. The
    // log shows each on-kill once, although victim was also within reach of KillAll.
    EXPECT_EQ(updates, 1);
    EXPECT_FALSE(victim.IsActive());
    EXPECT_FALSE(killer.IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    EXPECT_EQ(m_Log, (Strings{"victim killed", "killer killed"}));
    // Freed slots are reused; old handles stay dead.
    Tween fresh = ValueTo(1.0f, 1.0f);
    EXPECT_TRUE(fresh.IsActive());
    EXPECT_FALSE(victim.IsActive());
    EXPECT_FALSE(killer == fresh);
}

TEST_F(TweenTest, TransformHelpersDriveTheirProperty)
{
    SceneObject& object = m_Engine.CreateObject("Box");
    Transform& t = object.GetTransform();
    t.SetLocalPosition(Vector3(1.0f, 2.0f, 3.0f));
    // All three need the explicit Linear, since the default OutQuad would be at 0.75, not 0.5,
    // after half the time.
    Tweens::MoveY(t, 6.0f, 1.0f).SetEase(eEase::Linear);
    Tweens::Scale(t, 3.0f, 1.0f).SetEase(eEase::Linear);
    Tweens::LocalRotate(t, Vector3(0.0f, 90.0f, 0.0f), 1.0f).SetEase(eEase::Linear);
    m_Engine.Frame(0.25f);
    m_Engine.Frame(0.25f);
    // After 0.5 s of 1 s, y is halfway from 2 to 6, the scale halfway from 1 to 3 and the angle
    // halfway to 90. x must keep its 1, as MoveY drives one axis only.
    EXPECT_NEAR(t.Position().y, 4.0f, 1e-4f);
    EXPECT_NEAR(t.Position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(t.LocalScale().z, 2.0f, 1e-4f);
    EXPECT_NEAR(t.LocalEulerAngles().y, 45.0f, 1e-2f);
}
}  // namespace
