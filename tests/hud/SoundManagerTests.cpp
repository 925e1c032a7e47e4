// The sound manager's sources and mutes, heard through the mixer, and the vibration switches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "SoundFixture.h"
#include "platform/core/Log.h"

using namespace TorvinSDKSlim;
using soundtest::SoundScene;

namespace
{
// Takes the largest absolute value, so a negative swing counts as much as a positive one. An empty
// buffer gives 0, the same as silence.
float Peak(const std::vector<float>& i_Samples)
{
    float peak = 0.0f;
    for (const float s : i_Samples)
    {
        peak = std::max(peak, std::fabs(s));
    }
    return peak;
}

TEST(SoundManager, MutesFollowTheStoredSettingsAndMusicIsIndependentOfEffects)
{
    SoundScene scene("mutes");
    SoundManager& sound = scene.Sound();
    ASSERT_NE(sound.MusicSource.Get(), nullptr);
    EXPECT_TRUE(sound.MusicSource->IsPlaying()) << "the music starts on the first frame";
    EXPECT_FALSE(sound.IsMusicMuted()) << "a fresh install plays music";
    EXPECT_FALSE(sound.IsSFXMuted());

    struct Case
    {
        bool music;
        bool sfx;
    };
    // The order makes the cases tell the two mutes apart: the first mutes music alone, the second
    // flips both at once, the third mutes both. The last one unmutes both, which the rendering
    // below relies on to hear the music.
    for (const Case c : {Case{true, false}, Case{false, true}, Case{true, true}, Case{false, false}})
    {
        sound.SetMusicMute(c.music);
        sound.SetSFXMute(c.sfx);
        EXPECT_EQ(sound.MusicSource->Mute(), c.music);
        EXPECT_EQ(sound.SFXGameAudioSource->Mute(), c.sfx) << "both effect sources together";
        EXPECT_EQ(sound.SFXUIAudioSource->Mute(), c.sfx);
        // The fallback of -1 is neither stored value, so a key that was never written fails the
        // check instead of passing as "not muted".
        EXPECT_EQ(scene.Store().GetInt("IsMusicMuted", -1), c.music ? 1 : 0) << "persisted at once";
        EXPECT_EQ(scene.Store().GetInt("IsSFXMuted", -1), c.sfx ? 1 : 0);
    }

    // Heard at once: the music fades out within the mixer's ramp.
    scene.Mixer().RenderOffline(4800);
    EXPECT_GT(Peak(scene.Mixer().RenderOffline(4800)), 0.01f) << "music plays";
    sound.ToggleMusicMute();
    EXPECT_TRUE(sound.IsMusicMuted());
    // The ramp is rendered and thrown away first. The samples after it must then be exactly 0,
    // which they would not be if the tail of the fade were part of the measured block.
    scene.Mixer().RenderOffline(engine::Mixer::k_RampFrames);
    EXPECT_EQ(Peak(scene.Mixer().RenderOffline(4800)), 0.0f);
    sound.ToggleMusicMute();
    EXPECT_FALSE(sound.MusicSource->Mute());
}

TEST(SoundManager, TogglesHammeredEndOnTheStateTheyShow)
{
    SoundScene scene("hammer");
    SoundManager& sound = scene.Sound();
    // An odd number of toggles from the unmuted start must end muted: 101 flips leave one over. A
    // frame runs at i = 0, 10, ... 100, so toggles arrive both several to a frame and right around
    // one.
    for (int i = 0; i < 101; ++i)
    {
        sound.ToggleSFXMute();
        sound.ToggleMusicMute();
        if (i % 10 == 0)
        {
            scene.Frame();
        }
    }
    EXPECT_TRUE(sound.IsSFXMuted());
    EXPECT_TRUE(sound.SFXGameAudioSource->Mute());
    EXPECT_TRUE(sound.MusicSource->Mute());
    EXPECT_EQ(scene.Store().GetInt("IsSFXMuted"), 1);
}

// The UI source is optional. A missing one must not stop SetSFXMute before it reaches the game
// source, nor make the click sound fail.
TEST(SoundManager, MutingEffectsWithoutAUiSourceStillMutesTheGameEffects)
{
    SoundScene scene("no-ui", {.withUiSource = false});
    scene.Sound().SetSFXMute(true);
    EXPECT_TRUE(scene.Sound().SFXGameAudioSource->Mute());
    scene.Sound().PlayUIClickSound();  // nothing to play it on: ignored
}

TEST(SoundManager, PlaySfxWithNoVolumeLeavesTheSourceAlone)
{
    SoundScene scene("sfx");
    SoundManager& sound = scene.Sound();
    const engine::AudioClipPtr clip = scene.Effects().Clips.Miss;
    // Zero and a negative scale are both tried, since a check for exactly zero would let -1
    // through. They come before the audible call, because once the source is playing IsPlaying
    // could no longer show that they were ignored.
    for (const float scale : {0.0f, -1.0f})
    {
        sound.PlaySFX(clip, scale);
        EXPECT_FALSE(sound.SFXGameAudioSource->IsPlaying()) << scale;
    }
    sound.PlaySFX(clip, 0.5f);
    EXPECT_TRUE(sound.SFXGameAudioSource->IsPlaying());
    EXPECT_FALSE(sound.SFXUIAudioSource->IsPlaying()) << "game effects have their own source";
    sound.PlayUIClickSound();
    EXPECT_TRUE(sound.SFXUIAudioSource->IsPlaying());
}

TEST(HapticManager, VibratesOnlyWhenTheRegistryAndBothSwitchesAllow)
{
    struct Case
    {
        bool registry;
        bool hapticEnabled;
        bool vibrationOn;
        bool vibrates;
    };
    // The first row allows everything; each of the others takes away one condition, so a failure
    // points at the one that was not honoured. In the last row hapticEnabled has no effect, as
    // there is no registry to set it on.
    const Case cases[] = {
        {true, true, true, true},
        {true, false, true, false},
        {true, true, false, false},
        {false, true, true, false},
    };
    for (const Case& c : cases)
    {
        // A new scene for each row, so no switch carries over from the row before and the recorder
        // starts empty.
        SoundScene scene("haptics", {.withRegistry = c.registry});
        if (c.registry)
        {
            Managers::Instance().IsHapticEnabled = c.hapticEnabled;
        }
        scene.Storage().SetIsVibrationOn(c.vibrationOn);
        scene.Haptics()->Haptic(eHapticKind::HeavyImpact, true, false);
        scene.Haptics()->Haptic(HapticTypes::Selection);
        // Both the long and the short form are sent once, so a permitted row records exactly 2 and
        // a blocked one 0. It must be an ASSERT: the lines below read back entries that exist only
        // if both were recorded.
        ASSERT_EQ(scene.Vibrations().Total(), c.vibrates ? 2 : 0)
            << c.registry << c.hapticEnabled << c.vibrationOn;
        if (c.vibrates)
        {
            // Latest counts back from the newest request: 0 is the Selection sent last, 1 the
            // HeavyImpact sent before it.
            const engine::HapticRequest& heavy = scene.Vibrations().Latest(1);
            EXPECT_EQ(heavy.pattern, engine::eHapticPattern::HeavyImpact);
            EXPECT_TRUE(heavy.defaultToRegularVibrate) << "flags passed on";
            EXPECT_FALSE(heavy.allowVibrationOnLegacyDevices);
            const engine::HapticRequest& selection = scene.Vibrations().Latest(0);
            EXPECT_EQ(selection.pattern, engine::eHapticPattern::Selection);
            EXPECT_FALSE(selection.defaultToRegularVibrate) << "the short form: fallback off";
            EXPECT_TRUE(selection.allowVibrationOnLegacyDevices);
        }
        EXPECT_TRUE(Managers::IsInstanceNull() == !c.registry) << "asking never creates a registry";
    }
}

TEST(HapticManager, ShortFormOutsideItsRangePlaysSuccessAndEveryKindReachesTheService)
{
    SoundScene scene("kinds");
    // One value above and one below the range of the short form, so both ends of the check are
    // covered; each must add one Success.
    scene.Haptics()->Haptic(static_cast<HapticTypes>(7));
    scene.Haptics()->Haptic(static_cast<HapticTypes>(-1));
    EXPECT_EQ(scene.Vibrations().CountOf(engine::eHapticPattern::Success), 2);
    // Walks the kinds by number and expects the same number to arrive, so eHapticKind and
    // engine::eHapticPattern must keep their values in step. Reordering one enum alone breaks this
    // test.
    for (int kind = 0; kind <= 9; ++kind)
    {
        scene.Haptics()->Haptic(static_cast<eHapticKind>(kind), false, true);
        EXPECT_EQ(static_cast<int>(scene.Vibrations().Latest().pattern), kind);
        const bool silent = kind == static_cast<int>(eHapticKind::None);
        EXPECT_EQ(engine::ShapeOf(static_cast<engine::eHapticPattern>(kind)).count == 0, silent)
            << "every kind but None has a desktop pattern";
    }
}
}  // namespace

// The debug log names every sound as it starts, and whether the player muted it.
TEST(SoundManager, TheDebugLogNamesEachSoundThatStarts)
{
    SoundScene scene("log");
    SoundManager& sound = scene.Sound();
    std::vector<std::string> lines;
    engine::Log::Pin(engine::eLogLevel::Debug);
    // The sink holds a reference to the local vector, so it has to be removed before this test
    // returns.
    engine::Log::SetSink([&](engine::eLogLevel, const std::string& i_Line) { lines.push_back(i_Line); });
    const engine::AudioClipPtr miss = scene.Effects().Clips.Miss;
    sound.PlaySFX(miss, 1.0f);
    sound.PlaySFX(miss, 0.0f);  // not played: not logged
    sound.SetSFXMute(true);
    sound.PlayUIClickSound();
    sound.SetMusicMute(true);
    sound.PlayMusic();
    // Restored before the ASSERT lines below, since a failing ASSERT leaves the function at once
    // and would otherwise leave a sink that points to a dead vector.
    engine::Log::SetSink({});
    engine::Log::Unpin();

    ASSERT_FALSE(miss->Name().empty());
    ASSERT_FALSE(sound.UIClickSFX->Name().empty());
    // Five sound calls and mute changes besides the zero-volume one give three lines: the two mute
    // calls log nothing themselves. The whole list is compared, so an extra line fails as well as
    // a missing or reordered one.
    const std::vector<std::string> expected = {
        "SoundManager : PlaySFX() " + miss->Name(),
        "SoundManager : PlayUIClickSound() " + sound.UIClickSFX->Name() + " (muted)",
        "SoundManager : PlayMusic() " + sound.MusicSource->Clip()->Name() + " (muted)",
    };
    EXPECT_EQ(lines, expected);
}
