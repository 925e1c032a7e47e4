// The whole game played through the pointer by the autoplay bot and by simpler players: winning,
// losing by never pressing, the stun of holding through an unbreakable object, progress kept
// across launches and repeatable runs; the densest shipped level is winnable, and the human-like
// player loses only through its own errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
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
#include "platform/core/Engine.h"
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

using scenariotest::FreshDir;
using scenariotest::k_FramesPerLevel;
using scenariotest::Launch;

// Counts in the level the spawner holds at the time of the call. The tests call it after playing,
// so they rely on the objects of the level just played still being listed, smashed ones included.
int UnbreakableCount()
{
    int count = 0;
    for (const auto& ref : ObjectSpawner::Instance().ObjectHandlers())
    {
        count += ref->ObjectType == eObjectType::UnBreakable ? 1 : 0;
    }
    return count;
}
}  // namespace

TEST(AutoplayTest, TheBotWinsLevelOneSmashingEveryBreakableObject)
{
    Launch launch(FreshDir("autoplay-win"));
    ASSERT_NE(launch.session, nullptr);
    const std::vector<scene::LevelResult> results = launch.Play(scene::ePlayerKind::Good);
    ASSERT_EQ(results.size(), 1u);
    const scene::LevelResult& level = results[0];
    EXPECT_EQ(level.level, 1);
    EXPECT_TRUE(level.won);
    EXPECT_EQ(level.objects, static_cast<int>(ObjectSpawner::Instance().ObjectHandlers().size()));
    // With no misses and no unbreakable hits as well, the three figures account for the whole
    // level: 20 objects with 4 unbreakable ones must give exactly 16 smashed.
    EXPECT_EQ(level.smashed, level.objects - UnbreakableCount());
    EXPECT_EQ(level.missed, 0);
    EXPECT_EQ(level.unbreakableHits, 0);
    EXPECT_GE(level.multiplier, 2);
    EXPECT_EQ(GameManager::Instance().GameState, eGameState::Finished);
    // The stored level has already moved on although the game still stands in the Finished state,
    // so the step does not wait for the next level to start.
    EXPECT_EQ(TorvinSDKSlim::StorageManager::Instance().CurrentLevel(), 2);
}

// Asks for two levels and gets level 1 twice, because a lost level does not advance the stored
// progress.
TEST(AutoplayTest, APlayerWhoNeverPressesLosesAtTheFirstMissAndRetriesTheSameLevel)
{
    Launch launch(FreshDir("autoplay-idle"));
    ASSERT_NE(launch.session, nullptr);
    const std::vector<scene::LevelResult> results = launch.Play(scene::ePlayerKind::NeverPress, 2);
    ASSERT_EQ(results.size(), 2u);
    for (const scene::LevelResult& level : results)
    {
        // Starting at x1 with two steps, one miss of three steps empties the multiplier.
        EXPECT_EQ(level.level, 1) << scene::FormatLevel(level);
        EXPECT_FALSE(level.won);
        EXPECT_EQ(level.smashed, 0);
        // Exactly one miss: the level ends there, and the breakable objects further along are no
        // longer counted.
        EXPECT_EQ(level.missed, 1);
        EXPECT_EQ(level.multiplier, 0);
    }
    // The first breakable object went past unbroken and shows it.
    const ObjectHandler& first = *ObjectSpawner::Instance().ObjectHandlers().front();
    EXPECT_TRUE(first.IsDone());
    EXPECT_FALSE(first.IsDestroyed);
    // The run was lost without a revive left to decline: the revive offer is up.
    EXPECT_EQ(GameManager::Instance().GameState, eGameState::GamePreOver);
    EXPECT_EQ(TorvinSDKSlim::StorageManager::Instance().CurrentLevel(), 1);
}

// Runs in three stages with one bot: until play starts, until the first unbreakable object is hit,
// and until the bot has filed its result. The stages share one frame budget, so a hang in any of
// them ends the loop and fails the check behind it.
TEST(AutoplayTest, HoldingTheWholeLevelStunsTheCharacterAtTheFirstUnbreakableObject)
{
    Launch launch(FreshDir("autoplay-hold"));
    ASSERT_NE(launch.session, nullptr);
    scene::AutoplayBot bot(launch.engine, *launch.session, launch.Options(scene::ePlayerKind::AlwaysHold));
    int frames = 0;
    while (GameManager::Instance().GameState != eGameState::Playing && frames++ < k_FramesPerLevel)
    {
        bot.Step();
    }
    ASSERT_EQ(GameManager::Instance().GameState, eGameState::Playing);
    const ObjectHandler* firstUnbreakable = nullptr;
    // The nearest object is found by its position and not by its place in the list, so the test
    // does not depend on the spawner's order. The character walks towards +z, which makes the
    // smallest z the first one met.
    for (const auto& ref : ObjectSpawner::Instance().ObjectHandlers())
    {
        if (ref->ObjectType == eObjectType::UnBreakable &&
            (firstUnbreakable == nullptr ||
             ref->GetTransform().Position().z < firstUnbreakable->GetTransform().Position().z))
        {
            firstUnbreakable = ref.Get();
        }
    }
    ASSERT_NE(firstUnbreakable, nullptr) << "this seed's first level must hold an unbreakable object";

    // On an unbreakable object IsDestroyed is the sign that the strike landed on it, even though
    // the object may stay on the belt.
    while (!firstUnbreakable->IsDestroyed && frames++ < k_FramesPerLevel)
    {
        bot.Step();
    }
    ASSERT_TRUE(firstUnbreakable->IsDestroyed);
    // The finger is still down at the hit, which shows that the stun came from one unbroken hold.
    EXPECT_TRUE(bot.IsFingerDown());
    const TorvinSDKSlim::PlayerMotor& motor = *TorvinSDKSlim::PlayerController::Instance().GetPlayer();
    EXPECT_TRUE(motor.HasBeenStunned());
    // How much the hold had earned before the hit decides the outcome, so two pairs are accepted:
    // a multiplier of 1 with play going on, or 0 with the run lost. A mixed pair, such as 0 while
    // still playing, fails.
    const int multiplier = motor.GetMultiplier()->CurrentMultiplier();
    const eGameState state = GameManager::Instance().GameState;
    EXPECT_TRUE((multiplier == 1 && state == eGameState::Playing) ||
                (multiplier == 0 && state == eGameState::GamePreOver))
        << "multiplier " << multiplier << ", state " << static_cast<int>(state);
    // Everything before it was smashed on the way.
    for (const auto& ref : ObjectSpawner::Instance().ObjectHandlers())
    {
        if (ref->GetTransform().Position().z < firstUnbreakable->GetTransform().Position().z)
        {
            EXPECT_TRUE(ref->IsDestroyed);
        }
    }

    // The bot adds the level to its results at the end of the level, so it has to play on, or
    // lose, before they can be read.
    while (!bot.IsDone() && frames++ < k_FramesPerLevel)
    {
        bot.Step();
    }
    ASSERT_EQ(bot.Results().size(), 1u);
    // At least one and not exactly one, because a character who survives the first hit keeps
    // holding and may strike further unbreakable objects.
    EXPECT_GE(bot.Results()[0].unbreakableHits, 1);
}

// The two launches share nothing but the data folder, so the second can learn of the won level
// only from what the first one stored.
TEST(AutoplayTest, ASecondLaunchOnTheSameDataGoesOnFromTheStoredLevel)
{
    const std::filesystem::path data = FreshDir("autoplay-relaunch");
    {
        // The inner block destroys the first launch before the second is made; the game's managers
        // are reached through global instances, and two live sessions would mix.
        Launch first(data);
        ASSERT_NE(first.session, nullptr);
        const std::vector<scene::LevelResult> results = first.Play(scene::ePlayerKind::Good);
        ASSERT_EQ(results.size(), 1u);
        // Without a win here level 2 would never be stored, and the check on the second launch
        // would fail for the wrong reason.
        ASSERT_TRUE(results[0].won);
    }
    Launch second(data);
    ASSERT_NE(second.session, nullptr);
    const std::vector<scene::LevelResult> results = second.Play(scene::ePlayerKind::Good);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].level, 2);
    EXPECT_TRUE(results[0].won);
}

TEST(AutoplayTest, TheSameSeedGivesTheSameReportTwice)
{
    std::string reports[2];
    for (int run = 0; run < 2; ++run)
    {
        // Both runs get the same seed but a folder of their own. In a shared folder the second run
        // would go on from the stored level and its report would differ.
        Launch launch(FreshDir("autoplay-repeat-" + std::to_string(run)), 12345);
        ASSERT_NE(launch.session, nullptr);
        std::ostringstream out;
        EXPECT_EQ(scene::RunAutoplay(launch.engine, *launch.session,
                                     launch.Options(scene::ePlayerKind::Good, 2), out),
                  0);
        // Everything but the processor time.
        reports[run] = out.str().substr(0, out.str().find(" cpu_seconds="));
    }
    // The compared text reaches into the summary with its frame count, so the runs must agree in
    // simulated length and not just in who won.
    EXPECT_EQ(reports[0], reports[1]);
    std::istringstream lines(reports[0]);
    std::string line;
    for (const char* prefix :
         {"level 1 won objects=", "level 2 won objects=", "summary levels=2 won=2 lost=0 frames="})
    {
        ASSERT_TRUE(std::getline(lines, line));
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether the line begins with the prefix.
        EXPECT_EQ(line.rfind(prefix, 0), 0u) << line;
    }
}

TEST(AutoplayTest, ALevelLineNamesTheVideoWatchedOnItsOwnScreen)
{
    Launch launch(FreshDir("autoplay-triple-ads"));
    ASSERT_NE(launch.session, nullptr);
    scene::AutoplayOptions options = launch.Options(scene::ePlayerKind::Good, 2);
    // The bot takes the tripled reward on the completed screen, which is what makes it watch a
    // video after each level.
    options.screens.triple = true;
    std::ostringstream out;
    // A non-zero return fails the test at once and prints the report, since the lines below could
    // not be trusted to be there.
    ASSERT_EQ(scene::RunAutoplay(launch.engine, *launch.session, options, out), 0) << out.str();
    std::istringstream lines(out.str());
    std::string line;
    for (int level = 1; level <= 2; ++level)
    {
        ASSERT_TRUE(std::getline(lines, line));
        SCOPED_TRACE(line);
        ASSERT_NE(line.find("screen=Screen_LevelCompleted:triple"), std::string::npos);
        // Each tripled level saw its own video, once: the first one is not left to the second.
        const std::size_t ads = line.find(" ads=");
        ASSERT_NE(ads, std::string::npos);
        // Cuts out the value between " ads=", five characters long, and the next space. With the
        // match at 40 and the next space at 53, it starts at 45 and has 53 - 40 - 5 = 8
        // characters, "rewarded". The search starts at ads + 1 to step over the space in front of
        // the key.
        const std::string seen = line.substr(ads + 5, line.find(' ', ads + 1) - ads - 5);
        // A banner may appear beside the video, but a second rewarded video on the same line makes
        // the text differ from both forms.
        EXPECT_TRUE(seen == "rewarded" || seen == "banner+rewarded") << seen;
        // The expected figure follows the level number: 270 on the first line and 540 on the
        // second.
        EXPECT_NE(line.find("coins=" + std::to_string(270 * level)), std::string::npos);
    }
}

namespace
{
// Plays with options the caller has altered. The loop has no frame limit of its own and counts on
// the bot to finish or give up, which is why IsStuck is checked afterwards. That check is an
// EXPECT because an ASSERT cannot be used in a function that returns a value.
std::vector<scene::LevelResult> PlayOut(Launch& io_Launch, const scene::AutoplayOptions& i_Options)
{
    scene::AutoplayBot bot(io_Launch.engine, *io_Launch.session, i_Options);
    while (!bot.IsDone())
    {
        bot.Step();
    }
    EXPECT_FALSE(bot.IsStuck());
    return bot.Results();
}

TEST(AutoplayTest, AnExactPlayerClearsTheDensestShippedLevel)
{
    // The shipped levels grow denser and faster to play up to level 70; an exact player must still
    // clear it without a miss, or the late game is not winnable.
    const std::filesystem::path data = FreshDir("autoplay-level-70");
    // An output stream does not create missing folders, so the data folder must exist before the
    // file is opened.
    std::filesystem::create_directories(data);
    // The stream is a temporary, closed and flushed at the end of this statement, so the stored
    // level is on disk before the launch reads it.
    std::ofstream(data / "prefs.json") << R"({"version": 1, "int": {"HighScoreLevel": 70}})" << '\n';
    Launch launch(data);
    ASSERT_NE(launch.session, nullptr);
    const std::vector<scene::LevelResult> results = launch.Play(scene::ePlayerKind::Good);
    ASSERT_EQ(results.size(), 1u);
    const scene::LevelResult& level = results[0];
    EXPECT_EQ(level.level, 70);
    EXPECT_TRUE(level.won) << scene::FormatLevel(level);
    EXPECT_EQ(level.missed, 0) << scene::FormatLevel(level);
    EXPECT_EQ(level.smashed, level.objects - UnbreakableCount());
}

TEST(AutoplayTest, AHumanPlayerWhoOverlooksEveryObjectLosesAtTheFirstMiss)
{
    Launch launch(FreshDir("autoplay-human-lapse"));
    ASSERT_NE(launch.session, nullptr);
    scene::AutoplayOptions options = launch.Options(scene::ePlayerKind::Human);
    // A chance of 1 makes the player overlook each object, so the run must end just as it does for
    // the player who never presses.
    options.lapseChance = 1.0f;
    const std::vector<scene::LevelResult> results = PlayOut(launch, options);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].won);
    EXPECT_EQ(results[0].smashed, 0);
    EXPECT_EQ(results[0].missed, 1);
}

TEST(AutoplayTest, AHumanPlayerWithoutErrorsClearsTheFirstLevelLikeAnExactOne)
{
    // No lapse, no aim or hold error and an exact reaction: the reaction delay alone, anticipated
    // by the aim, costs nothing.
    Launch launch(FreshDir("autoplay-human-exact"));
    ASSERT_NE(launch.session, nullptr);
    scene::AutoplayOptions options = launch.Options(scene::ePlayerKind::Human);
    // With the chances and spreads at zero nothing random is left in this player's timing; the
    // plain reaction delay is not touched and still applies.
    options.lapseChance = 0.0f;
    options.reactionSpreadSeconds = 0.0f;
    options.timingSpreadSeconds = 0.0f;
    options.slipChance = 0.0f;
    options.holdSpreadSeconds = 0.0f;
    const std::vector<scene::LevelResult> results = PlayOut(launch, options);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].won) << scene::FormatLevel(results[0]);
    EXPECT_EQ(results[0].missed, 0);
    EXPECT_EQ(results[0].smashed, results[0].objects - UnbreakableCount());
}
}  // namespace
