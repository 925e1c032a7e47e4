// The synthesised sounds: every effect starts and ends quietly (no pop), none clips, the music
// loops without a seam, and the bank is made once, also when a worker starts making it while
// others ask for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Engine.h"
#include "scene/sound/SoundRecipes.h"

namespace
{
std::vector<engine::AudioClipPtr> Effects(const scene::SoundBank& i_Bank)
{
    std::vector<engine::AudioClipPtr> clips{
        i_Bank.UIClick,       i_Bank.Game.UnbreakableHit, i_Bank.Game.Miss, i_Bank.Game.FeverStart,
        i_Bank.Game.FeverEnd, i_Bank.Game.Coin,           i_Bank.Game.Win,  i_Bank.Game.Lose};
    for (const auto& family : i_Bank.Game.Smash)
    {
        clips.insert(clips.end(), family.begin(), family.end());
    }
    return clips;
}

TEST(SoundBank, EveryEffectFadesInAndOutAndStaysBelowFullScale)
{
    const scene::SoundBank& bank = scene::GameSoundBank();
    EXPECT_EQ(&bank, &scene::GameSoundBank()) << "made once";
    for (const engine::AudioClipPtr& clip : Effects(bank))
    {
        ASSERT_NE(clip, nullptr);
        ASSERT_FALSE(clip->Empty()) << clip->Name();
        const auto samples = clip->Samples();
        EXPECT_LT(std::fabs(samples.front()), 0.01f) << clip->Name();
        EXPECT_LT(std::fabs(samples.back()), 0.01f) << clip->Name();
        EXPECT_GT(clip->Peak(), 0.3f) << clip->Name() << ": audible";
        EXPECT_LE(clip->Peak(), 0.81f) << clip->Name() << ": leaves room for the others";
        EXPECT_LT(clip->Length(), 2.0f) << clip->Name();
    }
}

TEST(SoundBank, AWorkerStartedBankIsTheOneEveryCallerGets)
{
    // Each test runs in a process of its own, so the bank is not made yet: the worker and the
    // callers race for it.
    scene::PrepareGameSoundBank();
    std::vector<const scene::SoundBank*> seen(4, nullptr);
    std::vector<std::thread> callers;
    for (std::size_t i = 0; i < seen.size(); ++i)
    {
        callers.emplace_back(
            [&seen, i]
            {
                scene::PrepareGameSoundBank();
                seen[i] = &scene::GameSoundBank();
            });
    }
    for (std::thread& caller : callers)
    {
        caller.join();
    }
    const scene::SoundBank& bank = scene::GameSoundBank();
    for (const scene::SoundBank* other : seen)
    {
        EXPECT_EQ(other, &bank);
    }
    ASSERT_NE(bank.Music, nullptr);
    EXPECT_GT(bank.Music->Length(), 8.0f);
    EXPECT_EQ(Effects(bank).size(), 8u + 3u * bank.Game.Smash.size());
}

// A run that nobody hears makes only the sounds it plays, when it first plays them.
TEST(SoundBank, NoSoundIsMadeBeforeItsFirstUse)
{
    const scene::SoundBank& bank = scene::GameSoundBank();
    EXPECT_FALSE(bank.Music->IsMade());
    for (const engine::AudioClipPtr& clip : Effects(bank))
    {
        EXPECT_FALSE(clip->IsMade()) << clip->Name();
    }

    engine::Engine engine;
    engine::Mixer mixer{engine, engine::MixerSettings{.openDevice = false}};
    engine::AudioSource& source = engine.CreateObject("SFX").AddComponent<engine::AudioSource>();
    source.PlayOneShot(bank.Game.Coin, 1.0f);
    EXPECT_TRUE(bank.Game.Coin->IsMade());
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_EQ(bank.Game.Coin->Name(), "coin");
    EXPECT_FALSE(bank.Game.Win->IsMade());
    EXPECT_FALSE(bank.Music->IsMade());
}

TEST(SoundBank, MusicLoopsWithoutAStepAtItsSeam)
{
    const engine::AudioClipPtr& music = scene::GameSoundBank().Music;
    ASSERT_NE(music, nullptr);
    const auto samples = music->Samples();
    ASSERT_GT(music->Length(), 8.0f);
    std::vector<float> steps;
    steps.reserve(samples.size());
    for (std::size_t i = 1; i < samples.size(); ++i)
    {
        steps.push_back(std::fabs(samples[i] - samples[i - 1]));
    }
    std::sort(steps.begin(), steps.end());
    const float typical = steps[steps.size() * 99 / 100];  // what 99 % of neighbours stay within
    const float seam = std::fabs(samples.front() - samples.back());
    EXPECT_LE(seam, typical) << "the end runs into the start like any two neighbours";
    EXPECT_GT(music->Peak(), 0.3f);
}
}  // namespace
