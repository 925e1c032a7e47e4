// Which effect the game plays on which event, with its pitch, and that sound never touches the
// game's seeded random stream.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "SoundFixture.h"
#include "gameplay/MultiplierHandler.h"
#include "gameplay/ObjectHandler.h"
#include "gameplay/ObjectSpawner.h"
#include "platform/core/Random.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"

using namespace TorvinSDKSlim;
using soundtest::SoundScene;

namespace
{
// A belt object that is never activated: enough to be named in a strike.
ObjectHandler& Object(engine::Engine& i_Engine, eObjectType i_Type, eBreakableObjectTypes i_Kind)
{
    engine::SceneObject& object = i_Engine.CreateObject("Object");
    // Comes before the component is added, so the handler is not woken and needs none of its usual
    // surroundings.
    object.SetActive(false);
    ObjectHandler& handler = object.AddComponent<ObjectHandler>();
    handler.ObjectType = i_Type;
    handler.BreakableObjectType = i_Kind;
    return handler;
}

// Used where the variant is picked at random: any clip of the family is right, so the tests ask
// for membership and not for one clip.
bool Holds(const std::vector<engine::AudioClipPtr>& i_Clips, const engine::AudioClipPtr& i_Clip)
{
    return std::find(i_Clips.begin(), i_Clips.end(), i_Clip) != i_Clips.end();
}

TEST(GameSounds, SmashesSoundByFamilyVaryAndNeverRepeatAVariantTwiceInARow)
{
    SoundScene scene("smash");
    GameSounds& effects = scene.Effects();
    for (int kind = 0; kind < 20; ++kind)
    {
        const auto type = static_cast<eBreakableObjectTypes>(kind);
        const auto& variants = effects.Clips.Smash[static_cast<std::size_t>(SmashFamilyOf(type))];
        // Stops the test when a family has fewer than two clips, since avoiding a repeat is
        // impossible with only one.
        ASSERT_GE(variants.size(), 2u) << "every object family has variants";
        ObjectHandler& object = Object(scene.Engine(), eObjectType::Breakable, type);
        std::set<float> pitches;
        // Starts empty for each kind, so the first strike passes the repeat check; only strikes on
        // the same kind are compared.
        engine::AudioClipPtr previous;
        for (int strike = 0; strike < 12; ++strike)
        {
            ObjectHandler::OnObjectStruck.Raise(object, false);
            EXPECT_TRUE(Holds(variants, effects.LastClip())) << kind;
            EXPECT_NE(effects.LastClip(), previous) << kind << ": the same variant twice in a row";
            // Pitch may differ from 1 by up to the jitter in either direction; the small extra
            // covers float rounding.
            EXPECT_LE(std::fabs(effects.LastPitch() - 1.0f), effects.PitchJitter + 1e-6f);
            previous = effects.LastClip();
            pitches.insert(effects.LastPitch());
        }
        // Twelve strikes must give at least seven different pitches, which leaves room for chance
        // repeats.
        EXPECT_GT(pitches.size(), 6u) << "repeats vary in pitch";
    }
    EXPECT_TRUE(scene.Sound().SFXGameAudioSource->IsPlaying());
    EXPECT_NE(effects.Clips.Smash[0].front(), effects.Clips.Smash[1].front()) << "families sound apart";
}

TEST(GameSounds, UnbreakableStrikesClankUnlessFeverSmashesThem)
{
    SoundScene scene("clank");
    GameSounds& effects = scene.Effects();
    ObjectHandler& knife = Object(scene.Engine(), eObjectType::UnBreakable, eBreakableObjectTypes::Apple);
    // The flag tells whether fever is on. Without it an unbreakable object clanks; with it the
    // same object sounds like a smash of the hard family.
    ObjectHandler::OnObjectStruck.Raise(knife, false);
    EXPECT_EQ(effects.LastClip(), effects.Clips.UnbreakableHit);
    ObjectHandler::OnObjectStruck.Raise(knife, true);
    EXPECT_TRUE(Holds(effects.Clips.Smash[static_cast<std::size_t>(eSmashFamily::Hard)], effects.LastClip()));
    knife.DespawnAtHit = true;  // a bomb goes off even in fever
    ObjectHandler::OnObjectStruck.Raise(knife, true);
    EXPECT_EQ(effects.LastClip(), effects.Clips.UnbreakableHit);

    ObjectSpawner::OnBreakableObjectMissed.Raise(knife);
    EXPECT_EQ(effects.LastClip(), effects.Clips.Miss);
}

TEST(GameSounds, CoinsRiseASemitoneEachWithinAStreakAndStartOverAfterAPause)
{
    SoundScene scene("coins");
    GameSounds& effects = scene.Effects();
    StorageManager& storage = scene.Storage();
    // Twelve equal steps double the pitch, so one step is the twelfth root of 2, about 1.059.
    const float semitone = std::pow(2.0f, 1.0f / 12.0f);
    std::vector<float> pitches;
    for (int coin = 0; coin < 15; ++coin)
    {
        // The sound follows from the stored amount going up. Nine coins added at once count as a
        // single step of the rise.
        storage.SetCoinsAmount(storage.CoinsAmount() + 9);
        EXPECT_EQ(effects.LastClip(), effects.Clips.Coin);
        pitches.push_back(effects.LastPitch());
        // A short gap of 0.1 seconds keeps the streak going.
        scene.Frame(0.1f);
    }
    EXPECT_FLOAT_EQ(pitches[0], 1.0f);
    EXPECT_NEAR(pitches[1], semitone, 1e-4f);
    EXPECT_NEAR(pitches[12], 2.0f, 1e-3f) << "an octave after twelve";
    // Without a limit the fifteenth sound would reach 2^(14/12), about 2.24.
    EXPECT_NEAR(pitches[14], 2.0f, 1e-3f) << "and no higher";

    // Lets enough time pass without coins for the streak to end.
    for (int i = 0; i < 60; ++i)
    {
        scene.Frame();
    }
    storage.SetCoinsAmount(storage.CoinsAmount() + 9);
    EXPECT_FLOAT_EQ(effects.LastPitch(), 1.0f) << "a new streak";

    // Plays another sound first. The last clip would otherwise still be the coin, and a wrong coin
    // sound on spending could not be told apart.
    ObjectSpawner::OnBreakableObjectMissed.Raise(
        Object(scene.Engine(), eObjectType::Breakable, eBreakableObjectTypes::Apple));
    storage.SetCoinsAmount(0);
    EXPECT_EQ(effects.LastClip(), effects.Clips.Miss) << "spending coins plays nothing";
}

TEST(GameSounds, FeverFlowAndButtonsHaveTheirSounds)
{
    SoundScene scene("flow");
    engine::SceneObject& multiplierObject = scene.Engine().CreateObject("Multiplier");
    MultiplierHandler& multiplier = multiplierObject.AddComponent<MultiplierHandler>();
    engine::SceneObject& buttonObject = scene.Engine().CreateObject("Button");
    engine::Button& button = buttonObject.AddComponent<engine::Button>();
    // The sound part was created before the multiplier: it finds it on a later first frame.
    engine::SceneObject& late = scene.Engine().CreateObject("LateSounds");
    GameSounds& effects = late.AddComponent<GameSounds>();
    // Shares the clips of the scene's own sound part, so the second one has something to play and
    // to compare with.
    effects.Clips = scene.Effects().Clips;
    // Leaves only the late part listening, so the sounds checked below come from it alone.
    scene.Effects().SetEnabled(false);
    scene.Frame();

    multiplier.OnFeverEnded.Raise();  // a reset ends fever that never began
    // Still null, so the end of fever was ignored; it sounds only after a start, as the next two
    // events show.
    EXPECT_EQ(effects.LastClip(), nullptr);
    multiplier.OnFeverStarted.Raise();
    EXPECT_EQ(effects.LastClip(), effects.Clips.FeverStart);
    multiplier.OnFeverEnded.Raise();
    EXPECT_EQ(effects.LastClip(), effects.Clips.FeverEnd);
    GameManager::OnLevelCompleted.Raise();
    EXPECT_EQ(effects.LastClip(), effects.Clips.Win);
    GameManager::OnLevelFailed.Raise();
    EXPECT_EQ(effects.LastClip(), effects.Clips.Lose);
    button.Press();
    EXPECT_EQ(effects.LastClip(), scene.Sound().UIClickSFX);
    EXPECT_TRUE(scene.Sound().SFXUIAudioSource->IsPlaying());

    late.SetActive(false);
    // The part is inactive now. The last clip stays the button click, so this event no longer
    // reaches it.
    GameManager::OnLevelCompleted.Raise();
    EXPECT_EQ(effects.LastClip(), scene.Sound().UIClickSFX) << "disabled: no longer listening";
}

// A failure sounds once per run: at the revive offer, then not again when the player declines
// it; after a revive, or with no revive to offer, the failure for good sounds it.
TEST(GameSounds, EveryFailedRunSoundsTheLoseStingerOnce)
{
    SoundScene scene("lose");
    GameSounds& effects = scene.Effects();
    engine::SceneObject& buttonObject = scene.Engine().CreateObject("Button");
    engine::Button& button = buttonObject.AddComponent<engine::Button>();
    // The button was created after the sound part, so a frame runs before the first press to let
    // it be found.
    scene.Frame();
    const struct
    {
        const char* name;
        bool offered;    // the revive offer came first
        bool revived;    // and the player took it
        bool loseAtEnd;  // the failure for good plays the stinger
    } k_Cases[] = {
        {"revive declined", true, false, false},
        {"failed again after a revive", true, true, true},
        {"no revive to offer", false, false, true},
    };
    for (const auto& c : k_Cases)
    {
        SCOPED_TRACE(c.name);
        // Starts a new run and forgets the stinger of the previous case. Without that, the offer
        // in the second case would stay silent after the first.
        GameManager::OnLevelStarted.Raise();
        if (c.offered)
        {
            GameManager::OnLevelFailed.Raise();
            EXPECT_EQ(effects.LastClip(), effects.Clips.Lose);
        }
        if (c.revived)
        {
            // A revive makes the stinger due again, so the next failure in the same run is heard.
            GameManager::OnLevelContinue.Raise();
        }
        button.Press();  // any other sound, to tell whether the stinger comes again
        ASSERT_EQ(effects.LastClip(), scene.Sound().UIClickSFX);
        GameManager::OnLevelFailedNoContinue.Raise();
        // In the first case the offer already sounded, so the click stays the last clip. In the
        // second the revive, and in the third the lack of an offer, leaves the stinger to play
        // here.
        EXPECT_EQ(effects.LastClip(), c.loseAtEnd ? effects.Clips.Lose : scene.Sound().UIClickSFX);
    }
}

TEST(GameSounds, PlayingSoundsLeavesTheSeededRandomStreamAlone)
{
    SoundScene scene("random");
    ObjectHandler& apple = Object(scene.Engine(), eObjectType::Breakable, eBreakableObjectTypes::Apple);
    // A separate generator with the same seed gives the number that the global one must produce
    // first.
    engine::Random reference(42);
    const uint32_t expected = reference.NextUInt();
    engine::Random::InitState(42);
    for (int i = 0; i < 20; ++i)
    {
        // Each strike picks a variant and a pitch. Had any of these come from the global
        // generator, its next number would be a later one of the sequence and the comparison would
        // fail.
        ObjectHandler::OnObjectStruck.Raise(apple, false);
    }
    EXPECT_EQ(engine::Random::Global().NextUInt(), expected);
}
}  // namespace
