#pragma once
// The whole game started headless for a benchmark, skipping the loader, in a data folder of its
// own under the system's temporary folder, emptied first. A game that does not start ends the
// program with the reason: a benchmark of nothing would report figures that mean nothing.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "scene/session/GameSession.h"

namespace benchgame
{
struct HeadlessGame
{
    engine::Engine engine;
    std::unique_ptr<scene::GameSession> session;

    // i_Program names the benchmark in the failure message; i_Adjust may change the options (the
    // data folder exists by then) before the game starts.
    HeadlessGame(const char* i_Program, const std::string& i_Folder, uint64_t i_Seed,
                 const std::function<void(scene::GameSessionOptions&)>& i_Adjust = {})
    {
        const std::filesystem::path data = std::filesystem::temp_directory_path() / i_Folder;
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        engine::Input::Instance().Reset();
        scene::GameSessionOptions options;
        options.dataDir = data;
        options.headless = true;
        options.skipLoader = true;
        options.seed = i_Seed;
        if (i_Adjust)
        {
            i_Adjust(options);
        }
        std::string error;
        session = scene::GameSession::Start(engine, options, error);
        if (session == nullptr)
        {
            std::fprintf(stderr, "%s: the game did not start: %s\n", i_Program, error.c_str());
            std::exit(1);
        }
    }
    ~HeadlessGame() { session.reset(); }
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;
};
}  // namespace benchgame
