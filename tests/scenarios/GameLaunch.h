#pragma once
// The whole game launched headless on a data folder, for the scenario tests that play it frame
// by frame at a fixed step, and the frame budget of a level that those tests give the bot.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "scene/bot/Autoplay.h"
#include "scene/session/GameSession.h"

namespace scenariotest
{
constexpr float k_Dt = 1.0f / 60.0f;
// Level 1 has 8 objects 3 apart: about 12 s of walking and 2.5 s of ending at 60 frames a second.
constexpr int k_FramesPerLevel = 60 * 40;

// A path in the test process's own temporary folder that does not exist yet.
inline std::filesystem::path FreshDir(const std::string& i_Name)
{
    return testsupport::FreshPath(i_Name);
}

enum class eLoader
{
    Skip,  // straight into the game scene
    Run,   // through the loading scene, as a player's launch
};

// One launch of the game on a data folder.
struct Launch
{
    engine::Engine engine;
    std::unique_ptr<scene::GameSession> session;

    explicit Launch(const std::filesystem::path& i_Data, uint64_t i_Seed = 7,
                    eLoader i_Loader = eLoader::Skip)
    {
        engine::Input::Instance().Reset();
        scene::GameSessionOptions options;
        options.dataDir = i_Data;
        options.headless = true;
        options.skipLoader = i_Loader == eLoader::Skip;
        options.seed = i_Seed;
        std::string error;
        session = scene::GameSession::Start(engine, options, error);
        EXPECT_NE(session, nullptr) << error;
    }
    ~Launch() { session.reset(); }
    Launch(const Launch&) = delete;
    Launch& operator=(const Launch&) = delete;

    scene::AutoplayOptions Options(scene::ePlayerKind i_Player, int i_Levels = 1) const
    {
        scene::AutoplayOptions options;
        options.levels = i_Levels;
        options.player = i_Player;
        options.maxFramesPerLevel = k_FramesPerLevel;
        return options;
    }

    // Plays the levels to their end; the results of each.
    std::vector<scene::LevelResult> Play(scene::ePlayerKind i_Player, int i_Levels = 1)
    {
        scene::AutoplayBot bot(engine, *session, Options(i_Player, i_Levels));
        while (!bot.IsDone())
        {
            bot.Step();
        }
        EXPECT_FALSE(bot.IsStuck());
        return bot.Results();
    }
};
}  // namespace scenariotest
