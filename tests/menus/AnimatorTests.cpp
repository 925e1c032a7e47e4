// The small animators: start time, restart of a running pop, the game reset and tween ids.
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "hud/Animators.h"
#include "platform/core/Transform.h"

namespace
{
using namespace menutest;
using TorvinSDKSlim::AnimatorBase;
using TorvinSDKSlim::DOTWeenIDsBase;
using TorvinSDKSlim::Mover;
using TorvinSDKSlim::Scaler;

class AnimatorTest : public ::testing::Test
{
  protected:
    // The build callback fills the pointers declared above world. They must stay above it: members
    // are initialised in order of declaration, so if world came first their null initialisers
    // would wipe what the callback had stored.
    AnimatorTest()
        : world(
              [this](engine::Engine& i_Engine, engine::SceneObject& i_Canvas)
              {
                  scaler = &i_Engine.CreateObject("Pop", &i_Canvas.GetTransform()).AddComponent<Scaler>();
                  kept = &MakeMover(i_Engine, i_Canvas, "Kept");
                  plain = &MakeMover(i_Engine, i_Canvas, "Plain");
              })
    {
        world.Frame();
    }

    // Two movers with the same settings, so a test can change one and use the other for
    // comparison.
    static Mover& MakeMover(engine::Engine& i_Engine, engine::SceneObject& i_Parent, const char* i_Name)
    {
        Mover& mover = i_Engine.CreateObject(i_Name, &i_Parent.GetTransform()).AddComponent<Mover>();
        mover.IsLocal = true;
        mover.FinalPosition = {100.0f, 0.0f, 0.0f};
        mover.Duration = 1.0f;
        mover.LoopCount = -1;
        mover.LoopType = engine::eLoopType::Yoyo;
        return mover;
    }

    Scaler* scaler = nullptr;
    Mover* kept = nullptr;
    Mover* plain = nullptr;
    MenuWorld world;
};

TEST_F(AnimatorTest, AStartTimeBetweenZeroAndOneStartsTheTweenThatFarIn)
{
    scaler->StartTime = 0.5f;
    scaler->Duration = 2.0f;
    scaler->FinalScale = {3.0f, 3.0f, 3.0f};
    scaler->StartAnimation();
    // StartTime is a share of the duration, not seconds: 0.5 of 2.0 s puts the tween at 1.0 s.
    // That leaves 1.0 s, so the 1.05 s run below is enough to end it, while a full-length tween
    // would still be active.
    EXPECT_NEAR(scaler->Tween.Elapsed(), 1.0f, 1e-4f);
    EXPECT_TRUE(scaler->Tween.IsPlaying());
    world.Run(1.05f);
    EXPECT_FALSE(scaler->Tween.IsActive()) << "the second half only was left to play";
}

TEST_F(AnimatorTest, RestartingARunningPopCompletesItFirstThenStartsFromTheInitialScale)
{
    scaler->Duration = 1.0f;
    scaler->FinalScale = {2.0f, 2.0f, 2.0f};
    scaler->SetInitialScaleStart = true;
    scaler->InitialScale = {0.5f, 0.5f, 0.5f};
    scaler->StartAnimation();
    world.Run(0.5f);
    // Keeps its own handle to the first tween, since the restart puts a new one in scaler->Tween
    // and the old could no longer be asked about.
    engine::Tween first = scaler->Tween;
    int completions = 0;
    first.OnComplete([&] { ++completions; });
    scaler->StopAnimation();
    scaler->StartAnimation();
    EXPECT_EQ(completions, 1) << "the running pop jumped to its end";
    EXPECT_FALSE(first.IsActive());
    // No frame has run since the restart, so the initial scale must be written by StartAnimation
    // itself. The completed pop would have left 2.0 here.
    EXPECT_EQ(scaler->GetTransform().LocalScale(), engine::Vector3(0.5f));
    EXPECT_TRUE(scaler->m_IsPlaying);
}

TEST_F(AnimatorTest, AGameResetReturnsAnimatorsToTheirRecordedValuesExceptProtectedOnes)
{
    kept->UseDotweenID = true;
    kept->DoTweenID = DOTWeenIDsBase::NoKillOnReset;
    kept->StartAnimation();
    plain->StartAnimation();
    world.Run(0.5f);
    // Both movers are half a second into a one-second move when the reset comes, so the plain one
    // has really left its start and its return can be seen.
    world.Game().ResetGame();
    world.Frame();
    EXPECT_TRUE(kept->Tween.IsPlaying()) << "NoKillOnReset keeps running through the reset";
    // The move goes from 0 to 100, so an x above 40 shows that the protected mover kept its
    // progress and was not put back and started again.
    EXPECT_GT(kept->GetTransform().LocalPosition().x, 40.0f);
    EXPECT_FALSE(plain->m_IsPlaying);
    EXPECT_EQ(plain->GetTransform().LocalPosition(), plain->m_InitialPosition);
}

TEST_F(AnimatorTest, OnlyAnAnimatorWithAnIdTagsItsTween)
{
    plain->StartAnimation();
    EXPECT_TRUE(plain->Tween.Id().IsNone()) << "Id -9999 means no id";
    kept->Id = 42;
    kept->StartAnimation();
    EXPECT_EQ(kept->Tween.Id(), engine::TweenId(42));
    // Id is still 42 here, so this also shows which one wins: with UseDotweenID on, the tag comes
    // from DoTweenID, which this test leaves at its initial value.
    kept->UseDotweenID = true;
    kept->StartAnimation();
    EXPECT_EQ(kept->Tween.Id(), engine::TweenId(DOTWeenIDsBase::Default));
}
}  // namespace
