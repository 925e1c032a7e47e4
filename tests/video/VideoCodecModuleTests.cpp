// The video codec as the game meets it: a program with no codec linked in opens the module built
// beside the game on its first clip, decodes through it as through the linked codec, and without
// a module refuses every clip with one clear reason instead of failing later or silently.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "VideoTestClips.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/video/VideoCodecLoader.h"
#include "platform/video/VideoDecoder.h"
#include "platform/video/VideoPlayer.h"

using namespace videotest;
namespace video = engine::video;

namespace
{
// Exercises the video codec as a separately loaded module, in a program that has none linked in.
// The first test goes through the decoder and the player, which look for the module themselves,
// find none and must report one lasting reason. The second loads the built module from this path
// and drives its function table directly: create, open, next, rewind, destroy. The last offers the
// loader a path with no file and a file that is no library. The codec state is shared by the whole
// process, so the first test relies on nothing having asked for the codec before it.
const std::filesystem::path k_Module = VIDEO_CODEC_MODULE_PATH;

TEST(VideoCodecModuleTest, WithNoModuleBesideTheProgramEveryClipIsRefusedWithTheReason)
{
    // This program links no codec, and the module is built beside the game, not beside it.
    const std::vector<std::filesystem::path> candidates = video::CodecModuleCandidates();
    ASSERT_EQ(candidates.size(), 2u);
    for (const std::filesystem::path& candidate : candidates)
    {
        // Same file name but a different folder: the search looks for the right module and fails
        // only because of where it looks.
        EXPECT_EQ(candidate.filename(), k_Module.filename());
        EXPECT_FALSE(std::filesystem::exists(candidate)) << candidate;
    }

    engine::VideoDecoder decoder;
    std::string error;
    // Empty input is turned down before the codec is looked for, which is why the state below is
    // still NotLoaded.
    EXPECT_FALSE(decoder.Open({}, error));
    EXPECT_EQ(error, "the file is empty");
    EXPECT_EQ(video::CodecState(), video::eCodecState::NotLoaded) << "an empty file needs no codec to refuse";

    const std::vector<uint8_t> clip = MakeClip();
    // An empty clip would be refused for its emptiness and never reach the codec search under
    // test.
    ASSERT_FALSE(clip.empty());
    EXPECT_FALSE(decoder.Open(clip, error));
    EXPECT_FALSE(decoder.IsOpen());
    EXPECT_NE(error.find(std::string(video::CodecModuleFileName()) + " is not installed"), std::string::npos)
        << error;
    EXPECT_NE(error.find(candidates[0].parent_path().string()), std::string::npos) << "says where it looked";
    EXPECT_EQ(video::CodecState(), video::eCodecState::Missing);
    // The loader keeps the reason it gave the decoder, so later callers can be given the same
    // text.
    EXPECT_EQ(video::CodecError(), error);

    // The answer stands: a second clip is refused the same way.
    std::string again;
    // A fresh decoder gets the identical text, so the answer is held by the process and not by one
    // decoder.
    EXPECT_FALSE(engine::VideoDecoder().Open(clip, again));
    EXPECT_EQ(again, error);

    // A player logs that reason in its one line and goes back to idle.
    std::vector<std::string> lines;
    engine::Log::SetEnabled(true);
    engine::Log::SetSink([&](engine::eLogLevel, const std::string& i_Line) { lines.push_back(i_Line); });
    engine::Engine engine;
    auto& player = engine.CreateObject("PromoVideo").AddComponent<engine::VideoPlayer>();
    player.SetClip(engine::VideoClip{"clip", std::make_shared<const std::vector<uint8_t>>(clip)});
    std::string raised;
    player.OnErrorReceived().Subscribe(engine::EventToken::Make(),
                                       [&](const std::string& i_Error) { raised = i_Error; });
    player.Play();
    // The player prepares on a worker in real time while the frames advance game time by a fixed
    // step, so the wait is bounded by the wall clock and not by a frame count.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (player.State() == engine::VideoPlayer::eState::Preparing &&
           std::chrono::steady_clock::now() < deadline)
    {
        engine.Frame(1.0f / 60.0f);
        std::this_thread::yield();
    }
    // The sink writes to a local vector by reference, so it is removed before that vector goes out
    // of scope.
    engine::Log::SetSink({});
    EXPECT_EQ(player.State(), engine::VideoPlayer::eState::Idle);
    EXPECT_EQ(raised, error);
    // Exactly one line: neither the decoder nor the loader may log the failure a second time
    // beside the player.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(error), std::string::npos) << lines[0];
}

TEST(VideoCodecModuleTest, TheModuleBuiltBesideTheGameDecodesEveryFrameAndRewinds)
{
    std::string error;
    const video::CodecApi* codec = video::LoadCodecModule(k_Module, error);
    ASSERT_NE(codec, nullptr) << error;
    // Comparing the pointers shows that a repeated load hands back the existing table instead of
    // making another.
    EXPECT_EQ(video::LoadCodecModule(k_Module, error), codec) << "loaded once, the same table";

    // The decoder is an opaque pointer owned by the caller: it is passed to each call of the table
    // and given back through destroy.
    void* decoder = codec->create();
    ASSERT_NE(decoder, nullptr);
    // Ten frames at 10 a second, 32 by 48 pixels, the first half red and the second blue.
    std::vector<uint8_t> bytes = MakeClip(10, 10, 32, 48);
    engine::VideoInfo info;
    ASSERT_TRUE(codec->open(decoder, bytes, info, error)) << error;
    EXPECT_EQ(info.width, 32);
    EXPECT_EQ(info.height, 48);
    EXPECT_DOUBLE_EQ(info.frameRate, 10.0);
    // Four bytes a pixel, 6144 in all. The table fills a buffer the caller has sized and is told
    // its length.
    std::vector<uint8_t> rgba(32u * 48u * 4u);
    std::vector<eHue> hues;
    double time = 0.0;
    // Both the end of the clip and an error leave this loop, so the count after it tells them
    // apart and prints the error.
    while (codec->next(decoder, rgba.data(), rgba.size(), time, error) ==
           engine::VideoDecoder::eResult::Frame)
    {
        hues.push_back(HueAtCentre(rgba, 32, 48));
    }
    ASSERT_EQ(hues.size(), 10u) << error;
    EXPECT_EQ(hues.front(), eHue::Red);
    EXPECT_EQ(hues.back(), eHue::Blue);
    // Rewinding after the last frame must bring back the first one, red and at time zero, without
    // opening again.
    ASSERT_TRUE(codec->rewind(decoder));
    ASSERT_EQ(codec->next(decoder, rgba.data(), rgba.size(), time, error),
              engine::VideoDecoder::eResult::Frame);
    EXPECT_EQ(HueAtCentre(rgba, 32, 48), eHue::Red);
    EXPECT_DOUBLE_EQ(time, 0.0);
    codec->destroy(decoder);
}

TEST(VideoCodecModuleTest, FilesThatAreNoLoadableModuleAreRefusedWithTheirPath)
{
    TempDir dir;
    const std::filesystem::path text = dir.path / std::string(video::CodecModuleFileName());
    // The file carries the real module name, so it can only be refused for its content.
    WriteFile(text, std::vector<uint8_t>{'n', 'o', 't', ' ', 'E', 'L', 'F'});
    for (const std::filesystem::path& path : {dir.path / "absent.so", text})
    {
        std::string error;
        EXPECT_EQ(video::LoadCodecModule(path, error), nullptr) << path;
        // The path in the message tells a missing or broken module in one folder from one in
        // another.
        EXPECT_NE(error.find("cannot load " + path.string()), std::string::npos) << error;
    }
}
}  // namespace
