// Faults of the game flow found by playing with random input, each played again here: a tap in the
// frame of a reset, a last object missed at the finish, the end of a level seen from the
// character, a run through the loading scene, and a long run of random input.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GameLaunch.h"
#include "TempFolder.h"
#include "framework/GameManager.h"
#include "framework/StorageManager.h"
#include "gameplay/MultiplierHandler.h"
#include "gameplay/ObjectHandler.h"
#include "gameplay/ObjectSpawner.h"
#include "gameplay/PlayerController.h"
#include "gameplay/PlayerMotor.h"
#include "gameplay/TreadMill.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "scene/bot/Autoplay.h"
#include "scene/session/GameSession.h"

namespace
{
using TorvinSDKSlim::eGameState;
using TorvinSDKSlim::eObjectType;
using TorvinSDKSlim::GameManager;
using TorvinSDKSlim::ObjectHandler;
using TorvinSDKSlim::ObjectSpawner;
using TorvinSDKSlim::PlayerController;
using TorvinSDKSlim::PlayerMotor;

using scenariotest::eLoader;
using scenariotest::FreshDir;
using scenariotest::k_Dt;
using scenariotest::k_FramesPerLevel;
using scenariotest::Launch;

// The player is dereferenced without a check, so this may be called only while a launch with a
// running session exists.
PlayerMotor& Motor()
{
    return *PlayerController::Instance().GetPlayer();
}

// Only queues the touch; it takes effect in the next frame, which gets both the press and the
// release. The point is halfway across and 65 percent down, so (500, 1300) on a screen of 1000 by
// 2000.
void Tap()
{
    const engine::Vector2 point(0.5f * static_cast<float>(engine::Input::ScreenWidth()),
                                0.65f * static_cast<float>(engine::Input::ScreenHeight()));
    engine::Input::Instance().QueueDown(point);
    engine::Input::Instance().QueueUp(point);
}
}  // namespace

TEST(FlowFaultTest, ALevelStartedInTheFrameOfAResetIsOneInWhichTheCharacterWalks)
{
    Launch launch(FreshDir("flow-reset-tap"));
    ASSERT_NE(launch.session, nullptr);
    scene::AutoplayBot bot(launch.engine, *launch.session, launch.Options(scene::ePlayerKind::Good));
    while (!bot.IsDone())
    {
        bot.Step();
    }
    // The resets below must come from a finished level, as they do when the player leaves the
    // result screen.
    ASSERT_EQ(GameManager::Instance().GameState, eGameState::Finished);

    // The result screen resets the game and the finger lands in the same frame, before the next
    // level is laid out: the start screen that the reset brought up holds that tap.
    GameManager::Instance().ResetGame();
    Tap();
    launch.engine.Frame(k_Dt);
    ASSERT_EQ(GameManager::Instance().GameState, eGameState::Idle) << "the start screen held the tap";

    // A start in the frame of the reset itself, before the layout, still gets a level to walk.
    launch.engine.Frame(k_Dt);
    // Reset and start follow each other with no frame between them, so the level has not been laid
    // out when the game is told to start. The frame after them has to sort that out.
    GameManager::Instance().ResetGame();
    GameManager::Instance().StartGame();
    launch.engine.Frame(k_Dt);
    ASSERT_EQ(GameManager::Instance().GameState, eGameState::Playing);
    // Sixty frames are one second of play, time enough to tell walking from standing still.
    for (int frame = 0; frame < 60; ++frame)
    {
        launch.engine.Frame(k_Dt);
    }
    EXPECT_GT(Motor().GetTransform().Position().z, 1.0f) << "the character walks the laid-out level";
    EXPECT_TRUE(PlayerController::Instance().IsInputEnabled());
}

TEST(FlowFaultTest, MissingTheLastObjectAtTheFinishNeitherCostsNorOffersARevive)
{
    Launch launch(FreshDir("flow-last-miss"));
    ASSERT_NE(launch.session, nullptr);
    // The level is laid out during a frame, so the list of objects is read only after one has run.
    launch.engine.Frame(k_Dt);
    const auto& handlers = ObjectSpawner::Instance().ObjectHandlers();
    // With a single object the loop below would mark nothing, and the test would no longer show a
    // level smashed up to its last object.
    ASSERT_GE(handlers.size(), 2u);
    // Every object but the last counts as smashed already; the player never presses.
    for (std::size_t i = 0; i + 1 < handlers.size(); ++i)
    {
        // Sets the flag directly and skips the strike, so no multiplier is earned on the way and
        // it stays at its starting value.
        handlers[i]->IsDestroyed = true;
    }
    // Passing an unbreakable object unhit is no miss, so the case needs a breakable one in the
    // last place.
    ASSERT_EQ(handlers.back()->ObjectType, eObjectType::Breakable);
    // Held apart from the spawner's list, so the check after the finish does not have to find the
    // object there again.
    const engine::Ref<ObjectHandler> last(handlers.back().Get());

    scene::AutoplayBot bot(launch.engine, *launch.session, launch.Options(scene::ePlayerKind::NeverPress));
    bool revived = false;
    int frames = 0;
    while (GameManager::Instance().GameState != eGameState::Finished && frames++ < k_FramesPerLevel)
    {
        bot.Step();
        // Once set, the flag stays set, so an offer that came and went before the finish is still
        // caught.
        revived = revived || GameManager::Instance().GameState == eGameState::GamePreOver;
    }
    ASSERT_EQ(GameManager::Instance().GameState, eGameState::Finished);
    EXPECT_FALSE(revived) << "the revive was offered for a level that was won";
    EXPECT_TRUE(last->IsDone()) << "the slide-out carried the last object past the character";
    // The run starts at x1 and one counted miss would empty that to 0, so a value of 1 or more
    // shows that the last object was not counted as missed.
    EXPECT_GE(Motor().GetMultiplier()->CurrentMultiplier(), 1) << "the slide-out cost nothing";
    ASSERT_EQ(bot.Results().size(), 1u);
    EXPECT_TRUE(bot.Results()[0].won);
}

TEST(FlowFaultTest, TheLevelEndFallsAsConfettiOverTheCharacterWhoStaysOnTheBelt)
{
    Launch launch(FreshDir("flow-level-end"));
    ASSERT_NE(launch.session, nullptr);
    scene::AutoplayBot bot(launch.engine, *launch.session, launch.Options(scene::ePlayerKind::Good));
    TorvinSDKSlim::TreadMill& belt = *ObjectSpawner::Instance().GetTreadMill();
    // Starts far above any real distance, so the first measured gap replaces it.
    float closestBeltEnd = 1e9f;
    int frames = 0;
    // Through the end sequence and a second of the completed screen.
    int afterFinish = 0;
    // Two counters end the loop: sixty frames in the Finished state, or the frame budget if the
    // finish is never reached.
    while (afterFinish < 60 && frames++ < k_FramesPerLevel)
    {
        bot.Step();
        if (ObjectSpawner::Instance().IsFinishReached())
        {
            // Keeps the smallest gap between the belt's far end and the character, measured from
            // the moment the finish is reached. With the end at 42.0 and the character at 41.2 the
            // gap is 0.8; a single frame below 0.5 is enough to fail the test.
            closestBeltEnd = std::min(closestBeltEnd, belt.FarEnd() - Motor().GetTransform().Position().z);
        }
        afterFinish += GameManager::Instance().GameState == eGameState::Finished ? 1 : 0;
    }
    ASSERT_EQ(GameManager::Instance().GameState, eGameState::Finished);
    EXPECT_GE(closestBeltEnd, 0.5f) << "the belt's end slid out from under the character";

    engine::SceneObject* confetti = nullptr;
    launch.engine.ForEachObject(
        [&](engine::SceneObject& i_Object)
        {
            if (i_Object.Name() == "ConfettiFx")
            {
                confetti = &i_Object;
            }
            return true;
        },
        true);
    ASSERT_NE(confetti, nullptr);
    // Finding the object is not enough, since it may exist switched off; it and its parents must
    // be active.
    EXPECT_TRUE(confetti->ActiveInHierarchy());
    EXPECT_NEAR(confetti->GetTransform().Position().z, Motor().GetTransform().Position().z, 0.5f)
        << "the confetti falls where the character stands";
}

TEST(FlowFaultTest, ARunThroughTheLoadingSceneCountsOneLaunch)
{
    Launch launch(FreshDir("flow-loader"), 7, eLoader::Run);
    ASSERT_NE(launch.session, nullptr);
    scene::AutoplayOptions options = launch.Options(scene::ePlayerKind::Good);
    options.maxFramesPerLevel = k_FramesPerLevel + 60 * 5;  // the loading scene takes a few seconds
    scene::AutoplayBot bot(launch.engine, *launch.session, options);
    // No limit here: the bot stops itself when it has its level or runs out of frames, and the
    // IsStuck check tells the two apart.
    while (!bot.IsDone())
    {
        bot.Step();
    }
    EXPECT_FALSE(bot.IsStuck());
    ASSERT_EQ(bot.Results().size(), 1u);
    EXPECT_EQ(TorvinSDKSlim::StorageManager::Instance().GameLaunchCount(), 1);
    // Counts the objects that carry a storage manager. A second one would hold progress of its own
    // beside the real one, so exactly one may exist after the change of scene.
    int storages = 0;
    launch.engine.ForEachObject(
        [&](engine::SceneObject& i_Object)
        {
            storages += i_Object.GetComponent<TorvinSDKSlim::StorageManager>() != nullptr ? 1 : 0;
            return true;
        },
        true);
    EXPECT_EQ(storages, 1) << "looking at the loading scene created a bare storage manager";
}

TEST(FlowFaultTest, RandomInputInEveryStateNeverLeavesTheGameStuck)
{
    Launch launch(FreshDir("flow-random"));
    ASSERT_NE(launch.session, nullptr);
    scene::AutoplayOptions options = launch.Options(scene::ePlayerKind::Random, 24);
    // The fixed seed makes the random input the same on each run, so a failure can be played
    // again.
    options.seed = 3;
    scene::AutoplayBot bot(launch.engine, *launch.session, options);
    while (!bot.IsDone())
    {
        bot.Step();
    }
    EXPECT_FALSE(bot.IsStuck()) << "after " << bot.Results().size() << " levels, " << bot.Resets()
                                << " resets";
    // A bot that gives up early has fewer results than the 24 levels it was asked for, so this
    // backs up the check above.
    EXPECT_EQ(bot.Results().size(), 24u);
    // The lower bounds on resets and pointer events make sure the random player really disturbed
    // the game; a quiet run would pass the earlier checks without testing much.
    EXPECT_GE(bot.Resets(), 10);
    EXPECT_GT(bot.PointerEvents(), 1000);
}
