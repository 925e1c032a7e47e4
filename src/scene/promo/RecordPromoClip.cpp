// record_promo_clip: plays the game offscreen with the autoplay bot, records a few seconds of the
// level in play, encodes them as an MP4 (MPEG-4 part 2) and writes the clip as base64 text.
//   record_promo_clip OUT.b64 [--mp4 FILE] [--seconds S] [--skip S] [--fps N] [--seed N]
// scripts/make_promo_clip.sh refreshes assets/promo/PromoClip.mp4.b64 with it.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

#include "platform/core/Base64.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/device/AtomicFile.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/ui/Font.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/UiSystem.h"
#include "platform/video/VideoEncoder.h"
#include "scene/bot/Autoplay.h"
#include "scene/session/GameSession.h"

namespace
{
// Parse overwrites only the fields whose options are given, so a bare OUT.b64 records 4 seconds at
// 20 fps, which is 80 frames.
struct Settings
{
    std::string out;
    std::string mp4;
    double seconds = 4.0;
    double skip = 1.0;  // game seconds after the level starts before recording
    int fps = 20;
    uint64_t seed = 3;
};

int Usage()
{
    std::fputs(
        "usage: record_promo_clip OUT.b64 [--mp4 FILE] [--seconds S] [--skip S] [--fps N] [--seed N]\n",
        stderr);
    return 2;
}

// An option counts only when a value follows it: a trailing "--fps" falls through to the last
// branch and fails the parse, as does a second plain argument. atof and atoi turn text they cannot
// read into 0, which the final range check refuses for seconds and fps.
bool Parse(int i_Argc, char** i_Argv, Settings& o_Settings)
{
    for (int i = 1; i < i_Argc; ++i)
    {
        const std::string_view arg = i_Argv[i];
        const bool hasValue = i + 1 < i_Argc;
        if (arg == "--mp4" && hasValue)
        {
            o_Settings.mp4 = i_Argv[++i];
        }
        else if (arg == "--seconds" && hasValue)
        {
            o_Settings.seconds = std::atof(i_Argv[++i]);
        }
        else if (arg == "--skip" && hasValue)
        {
            o_Settings.skip = std::atof(i_Argv[++i]);
        }
        else if (arg == "--fps" && hasValue)
        {
            o_Settings.fps = std::atoi(i_Argv[++i]);
        }
        else if (arg == "--seed" && hasValue)
        {
            o_Settings.seed = std::strtoull(i_Argv[++i], nullptr, 10);
        }
        else if (!arg.starts_with("--") && o_Settings.out.empty())
        {
            o_Settings.out = arg;
        }
        else
        {
            return false;
        }
    }
    // The recording loop captures every (60 / fps)th step, so fps has to divide 60: 20 gives every
    // third step, while 25 is refused because 60 % 25 is 10. Testing fps >= 1 first keeps the
    // modulo from dividing by zero.
    return !o_Settings.out.empty() && o_Settings.seconds > 0.0 && o_Settings.seconds <= 30.0 &&
           o_Settings.fps >= 1 && o_Settings.fps <= 60 && 60 % o_Settings.fps == 0 && o_Settings.skip >= 0.0;
}
}  // namespace

int main(int i_Argc, char** i_Argv)
{
    Settings settings;
    if (!Parse(i_Argc, i_Argv, settings))
    {
        return Usage();
    }
    engine::SpriteAtlas::Default();
    engine::Font::Default();
    engine::WindowConfig config;
    config.title = "record_promo_clip";
    config.mode = engine::eWindowMode::Offscreen;
    std::string error;
    std::unique_ptr<engine::Window> window = engine::Window::Create(config, error);
    std::unique_ptr<engine::Renderer> renderer = window ? engine::CreateGlRenderer(*window, error) : nullptr;
    if (renderer == nullptr)
    {
        std::fprintf(stderr, "record_promo_clip: no offscreen renderer: %s\n", error.c_str());
        return 1;
    }

    // The random suffix gives each run its own folder, so runs side by side do not share saved
    // state.
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("promo_clip_" + std::to_string(std::random_device()()));
    // Declared after the renderer and so destroyed before it: the engine holds the renderer as a
    // service.
    engine::Engine engine;
    engine::Random::InitState(settings.seed);
    scene::GameSessionOptions options;
    options.dataDir = data;
    options.skipLoader = true;
    options.headless = true;
    options.seed = settings.seed;
    std::unique_ptr<scene::GameSession> session = scene::GameSession::Start(engine, options, error);
    if (session == nullptr)
    {
        std::fprintf(stderr, "record_promo_clip: %s\n", error.c_str());
        return 1;
    }
    // The renderer is not passed in the session's options, so it gets the session's UI and joins
    // the engine here.
    renderer->SetUiSource(&session->Ui());
    engine.AddService(*renderer);

    scene::AutoplayOptions play;
    play.levels = 100;
    play.seed = settings.seed;
    scene::AutoplayBot bot(engine, *session, play);

    // Without --mp4 the video lies in the run's own folder and is deleted with it at the end.
    const std::string mp4 = settings.mp4.empty() ? (data / "clip.mp4").string() : settings.mp4;
    engine::VideoEncoder encoder;
    engine::VideoEncoderSettings clip;
    clip.frameRate = settings.fps;
    if (!encoder.Open(mp4, clip, error))
    {
        std::fprintf(stderr, "record_promo_clip: %s\n", error.c_str());
        return 1;
    }
    // With the defaults, every is 3, skipFrames is 60 and recordFrames is 80, so the played steps
    // 60, 63, 66 and so on up to 297 are captured.
    const int every = 60 / settings.fps;
    const int skipFrames = static_cast<int>(settings.skip * 60.0);
    const int recordFrames = static_cast<int>(settings.seconds * settings.fps);
    int played = 0;
    engine::CpuImage frame;
    // The cap of 3600 steps, one minute at 60 steps a second, ends a run in which the level never
    // gets built.
    for (int step = 0; step < 60 * 60 && encoder.FrameCount() < recordFrames && !bot.IsDone(); ++step)
    {
        // Once the bot holds a result, playing is true whether or not a level is built, so the
        // count goes on between levels.
        const bool playing = bot.Results().size() > 0 || session->IsLevelBuilt();
        const bool record = playing && played >= skipFrames && (played - skipFrames) % every == 0;
        if (record)
        {
            // The capture is requested before the step that draws the frame and collected after
            // it.
            renderer->CaptureNextFrame();
        }
        bot.Step();
        if (playing)
        {
            ++played;
        }
        if (record && (!renderer->TakeCapture(frame) || !encoder.Add(frame, error)))
        {
            // TakeCapture is not handed the error string, so a missing capture leaves it empty and
            // gets its own wording.
            std::fprintf(stderr, "record_promo_clip: frame %d: %s\n", encoder.FrameCount(),
                         error.empty() ? "no capture" : error.c_str());
            return 1;
        }
    }
    // The file is complete only once the encoder has finished, so it is read back after this.
    if (!encoder.Finish(error))
    {
        std::fprintf(stderr, "record_promo_clip: %s\n", error.c_str());
        return 1;
    }
    std::ifstream in(mp4, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string text = engine::EncodeBase64(bytes);
    // Wraps the text at 76 characters. The stride is 77 because each inserted newline shifts the
    // rest by one: the breaks go in at index 76, then 153, with 76 characters between them.
    for (std::size_t at = 76; at < text.size(); at += 77)
    {
        text.insert(at, "\n");
    }
    text += "\n";
    if (!engine::files::WriteFileAtomically(settings.out, text, error))
    {
        std::fprintf(stderr, "record_promo_clip: %s\n", error.c_str());
        return 1;
    }
    std::printf("record_promo_clip: %d frames at %d fps, %zu bytes of MP4, %zu of text -> %s\n",
                encoder.FrameCount(), settings.fps, bytes.size(), text.size(), settings.out.c_str());
    // The session goes first because its services work in the data folder that is deleted next. A
    // failed deletion is ignored: the clip is already written.
    session.reset();
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
    return 0;
}
