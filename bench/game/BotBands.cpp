// How hard the shipped levels are: a bot plays one attempt at every level of a range on several
// seeds, each attempt on a fresh data folder that starts at that level, and the win rate is
// printed per band of ten levels.
//
//   bot_bands [--bot perfect|human] [--from L] [--to L] [--seeds N] [--config DIR]
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "scene/bot/Autoplay.h"
#include "scene/session/GameSession.h"

namespace
{
struct Attempt
{
    bool won = false;
    bool stuck = false;
};

Attempt PlayOnce(int i_Level, uint64_t i_Seed, scene::ePlayerKind i_Player,
                 const std::optional<std::filesystem::path>& i_Config, std::string& o_Error)
{
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("bot-bands-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    std::ofstream(data / "prefs.json") << R"({"version": 1, "int": {"HighScoreLevel": )" << i_Level << "}}\n";

    Attempt attempt;
    {
        engine::Engine engine;
        engine::Input::Instance().Reset();
        scene::GameSessionOptions options;
        options.dataDir = data;
        options.configDir = i_Config;
        options.headless = true;
        options.skipLoader = true;
        options.seed = i_Seed;
        std::unique_ptr<scene::GameSession> session = scene::GameSession::Start(engine, options, o_Error);
        if (session == nullptr)
        {
            return attempt;
        }
        scene::AutoplayOptions play;
        play.levels = 1;
        play.player = i_Player;
        play.seed = i_Seed;
        scene::AutoplayBot bot(engine, *session, play);
        while (!bot.IsDone())
        {
            bot.Step();
        }
        attempt.stuck = bot.IsStuck();
        attempt.won = !bot.Results().empty() && bot.Results().front().won;
    }
    std::filesystem::remove_all(data);
    return attempt;
}

int Number(std::string_view i_Text, int i_Default)
{
    int value = i_Default;
    std::from_chars(i_Text.data(), i_Text.data() + i_Text.size(), value);
    return value;
}
}  // namespace

int main(int argc, char** argv)
{
    scene::ePlayerKind player = scene::ePlayerKind::Human;
    int from = 1;
    int to = 70;
    int seeds = 5;
    std::optional<std::filesystem::path> config;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const std::string_view flag = argv[i];
        const std::string_view value = argv[i + 1];
        if (flag == "--bot" && !scene::ParsePlayerKind(value, player))
        {
            std::fprintf(stderr, "bot_bands: unknown bot '%s'\n", argv[i + 1]);
            return 2;
        }
        if (flag == "--from")
        {
            from = Number(value, from);
        }
        else if (flag == "--to")
        {
            to = Number(value, to);
        }
        else if (flag == "--seeds")
        {
            seeds = Number(value, seeds);
        }
        else if (flag == "--config")
        {
            config = std::filesystem::path(value);
        }
    }

    std::printf("band     attempts  won  win rate\n");
    int bandStart = from;
    int bandAttempts = 0;
    int bandWon = 0;
    int stuck = 0;
    for (int level = from; level <= to; ++level)
    {
        for (int seed = 1; seed <= seeds; ++seed)
        {
            std::string error;
            // Each attempt has a random stream of its own: with the plain seed, neighbouring levels
            // would draw the same layout and the same player errors and count as one sample.
            const uint64_t attemptSeed =
                static_cast<uint64_t>(seed) * 1000003u + static_cast<uint64_t>(level);
            const Attempt attempt = PlayOnce(level, attemptSeed, player, config, error);
            if (!error.empty())
            {
                std::fprintf(stderr, "bot_bands: %s\n", error.c_str());
                return 1;
            }
            ++bandAttempts;
            bandWon += attempt.won ? 1 : 0;
            stuck += attempt.stuck ? 1 : 0;
        }
        if ((level - from + 1) % 10 == 0 || level == to)
        {
            std::printf("%3d-%-3d  %8d  %3d  %7.0f%%\n", bandStart, level, bandAttempts, bandWon,
                        100.0 * bandWon / bandAttempts);
            std::fflush(stdout);
            bandStart = level + 1;
            bandAttempts = 0;
            bandWon = 0;
        }
    }
    if (stuck > 0)
    {
        std::printf("stuck attempts: %d\n", stuck);
        return 1;
    }
    return 0;
}
