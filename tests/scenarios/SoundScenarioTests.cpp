// A level of real play heard through the mixer: the bot plays level 1 of the whole game while
// every frame's sound is rendered offline, as a device would have played it. The render is kept
// as sound_play.wav in the build folder, to be listened to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GameLaunch.h"
#include "TempFolder.h"
#include "framework/GameManager.h"
#include "gameplay/ObjectHandler.h"
#include "hud/sound/SoundManager.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/WavFile.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "scene/bot/Autoplay.h"
#include "scene/session/GameSession.h"

namespace
{
constexpr int k_Rate = 48000;
constexpr int k_FramesPerStep = k_Rate / 60;

struct Render
{
    std::vector<float> samples;  // interleaved stereo
    int strikes = 0;
    bool won = false;
};

Render PlayAndRender(bool i_MuteEffects, const char* i_Dir)
{
    Render render;
    const std::filesystem::path data = testsupport::FreshPath(i_Dir);
    scenariotest::Launch launch(data, 3);
    if (launch.session == nullptr)
    {
        return render;
    }
    engine::Mixer* mixer = engine::Mixer::Current();
    EXPECT_NE(mixer, nullptr);
    engine::EventToken token = engine::EventToken::Make();
    TorvinSDKSlim::ObjectHandler::OnObjectStruck.Subscribe(
        token, [&](const TorvinSDKSlim::ObjectHandler&, bool) { ++render.strikes; });

    scene::AutoplayOptions play;
    play.levels = 1;
    scene::AutoplayBot bot(launch.engine, *launch.session, play);
    std::vector<float> block(2 * k_FramesPerStep);
    bool muted = false;
    // The level, then a second and a half of the completed screen (the win stinger).
    int after = 90;
    while (after > 0)
    {
        if (!muted && i_MuteEffects)
        {
            TorvinSDKSlim::SoundManager::Instance().SetSFXMute(true);
            muted = true;
        }
        bot.Step();
        mixer->RenderOffline(block);
        render.samples.insert(render.samples.end(), block.begin(), block.end());
        if (bot.IsDone())
        {
            --after;
        }
    }
    render.won = !bot.Results().empty() && bot.Results().front().won;
    TorvinSDKSlim::ObjectHandler::OnObjectStruck.Unsubscribe(token);
    launch.session.reset();
    std::filesystem::remove_all(data);
    return render;
}

double Rms(const std::vector<float>& i_Samples, std::size_t i_From, std::size_t i_To)
{
    double sum = 0.0;
    for (std::size_t i = i_From; i < i_To; ++i)
    {
        sum += static_cast<double>(i_Samples[i]) * i_Samples[i];
    }
    return std::sqrt(sum / static_cast<double>(std::max<std::size_t>(i_To - i_From, 1)));
}

TEST(SoundScenario, ALevelOfPlaySoundsNeitherSilentNorClippedAndEffectsStandOutOfTheMusic)
{
    const Render full = PlayAndRender(false, "twerk-sound-play");
    ASSERT_TRUE(full.won);
    ASSERT_GT(full.strikes, 3);
    ASSERT_GT(full.samples.size(), static_cast<std::size_t>(2 * k_Rate * 10)) << "at least ten seconds";
    EXPECT_TRUE(engine::WriteWav("sound_play.wav", full.samples, 2, k_Rate));

    float peak = 0.0f;
    int nearFull = 0;
    for (const float s : full.samples)
    {
        peak = std::max(peak, std::fabs(s));
        nearFull += std::fabs(s) >= 0.999f ? 1 : 0;
    }
    EXPECT_LE(peak, engine::Mixer::k_LimiterCeiling + 1e-4f) << "never clipped";
    EXPECT_EQ(nearFull, 0);
    // Every second of it has sound (the music under everything).
    for (std::size_t second = 0; second + 1 < full.samples.size() / (2 * k_Rate); ++second)
    {
        EXPECT_GT(Rms(full.samples, second * 2 * k_Rate, (second + 1) * 2 * k_Rate), 0.02)
            << "second " << second;
    }
    const double total = Rms(full.samples, 0, full.samples.size());
    EXPECT_GT(total, 0.05);
    EXPECT_LT(total, 0.5) << "loud but not a wall of sound";

    // The same run with the effects muted is the music alone: the effects add a clear share.
    const Render music = PlayAndRender(true, "twerk-sound-play-muted");
    ASSERT_EQ(music.samples.size(), full.samples.size()) << "the same run";
    std::vector<float> effects(full.samples.size());
    for (std::size_t i = 0; i < effects.size(); ++i)
    {
        effects[i] = full.samples[i] - music.samples[i];
    }
    EXPECT_GT(Rms(effects, 0, effects.size()), 0.2 * Rms(music.samples, 0, music.samples.size()));
}

// A twerk is a press on the play area, not on a button: a level of play makes no UI click, while
// the buttons of the screens around it still do.
TEST(SoundScenario, TwerkingMakesNoUiClick)
{
    const std::filesystem::path data = testsupport::FreshPath("twerk-sound-clicks");
    scenariotest::Launch launch(data, 3);
    ASSERT_NE(launch.session, nullptr);

    int clicksInPlay = 0;
    int clicksElsewhere = 0;
    engine::Log::Pin(engine::eLogLevel::Debug);
    engine::Log::SetSink(
        [&](engine::eLogLevel, const std::string& i_Line)
        {
            if (i_Line.find("PlayUIClickSound()") == std::string::npos)
            {
                return;
            }
            const auto* game = TorvinSDKSlim::GameManager::Find();
            ++(game != nullptr && game->GameState == TorvinSDKSlim::eGameState::Playing ? clicksInPlay
                                                                                        : clicksElsewhere);
        });
    int strikes = 0;
    engine::EventToken token = engine::EventToken::Make();
    TorvinSDKSlim::ObjectHandler::OnObjectStruck.Subscribe(
        token, [&](const TorvinSDKSlim::ObjectHandler&, bool) { ++strikes; });
    scene::AutoplayOptions play;
    play.levels = 1;
    scene::AutoplayBot bot(launch.engine, *launch.session, play);
    for (int frame = 0; frame < 60 * 60 && !(bot.IsDone() && bot.IsSettled()); ++frame)
    {
        bot.Step();
    }
    TorvinSDKSlim::ObjectHandler::OnObjectStruck.Unsubscribe(token);
    engine::Log::SetSink({});
    engine::Log::Unpin();

    ASSERT_EQ(bot.Results().size(), 1u);
    ASSERT_TRUE(bot.Results().front().settled) << "the level and its screen were played through";
    EXPECT_GT(strikes, 3) << "the bot twerked";
    EXPECT_EQ(clicksInPlay, 0);
    EXPECT_GE(clicksElsewhere, 2) << "the start tap and the completed screen's button click";
    launch.session.reset();
    std::filesystem::remove_all(data);
}
}  // namespace
