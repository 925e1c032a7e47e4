// The video components that bring a base64 clip to the data folder: a good clip is written under
// its fixed name and played; bad text, a bad clip or an oversized answer leaves the player idle
// with one log line and the data folder exactly as it was.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

#include "../video/VideoTestClips.h"
#include "DevServer.h"
#include "ads/promo/VideoAdPlayer.h"
#include "platform/core/Base64.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Application.h"
#include "platform/device/WebRequest.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/video/VideoPlayer.h"

using namespace videotest;
using TorvinSDKSlim::VideoAdPlayer;
using TorvinSDKSlim::VideoAdPlayerChunks;

namespace
{
using Folder = std::map<std::string, std::vector<uint8_t>>;

// Maps file names to contents, so comparing two snapshots reveals a file that was added, removed
// or altered in between.
Folder Snapshot(const std::filesystem::path& i_Folder)
{
    Folder files;
    for (const auto& entry : std::filesystem::directory_iterator(i_Folder))
    {
        files[entry.path().filename().string()] = ReadFile(entry.path());
    }
    return files;
}

// Points the process-wide data folder and log at members of the fixture for the length of one test
// and puts them back afterwards. Tests build a component with Build, feed it an answer or an
// address, and then look at the player, the folder and the collected log lines.
class VideoAdPlayerTest : public ::testing::Test
{
  protected:
    // The old folder is read in the initializer, before the body replaces it, so the destructor
    // can restore it.
    VideoAdPlayerTest() : previousData(engine::Application::DataDir())
    {
        engine::Application::SetDataDir(data.path);
        engine::Log::SetEnabled(true);
        engine::Log::SetSink([this](engine::eLogLevel, const std::string& i_Line)
                             { logLines.push_back(i_Line); });
    }
    ~VideoAdPlayerTest() override
    {
        // The sink writes into logLines through this, so it is taken away before the members are
        // destroyed.
        engine::Log::SetSink({});
        engine::Application::SetDataDir(previousData);
    }

    // The component on an inactive holder, authored, then activated: "PromoVideo" with the video
    // player, and its video image as first child ("Screen", hidden until the clip plays).
    template <class T>
    T& Build()
    {
        engine::SceneObject& holder = engine.CreateObject("Holder");
        holder.SetActive(false);
        engine::SceneObject& root = engine.CreateObject("PromoVideo", &holder.GetTransform());
        // Created before anything else under the root, which makes it the first child, the place
        // where the component's image is expected.
        engine::SceneObject& screen = engine.CreateObject("Screen", &root.GetTransform());
        screen.AddComponent<engine::RectTransform>();
        player = &root.AddComponent<engine::VideoPlayer>();
        player->SetTargetImage(&screen.AddComponent<engine::Image>());
        screen.SetActive(false);
        T& component = root.AddComponent<T>();
        // Set while the holder is still off, so the component already has its player when it
        // wakes.
        component.VideoPlayer = player;
        holder.SetActive(true);
        screenObject = &screen;
        return component;
    }

    // Returns nothing, and after 30 seconds it simply stops waiting, so callers check the
    // condition again themselves.
    void FramesUntil(const std::function<bool()>& i_Done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!i_Done() && std::chrono::steady_clock::now() < deadline)
        {
            engine.Frame(1.0f / 60.0f);
            std::this_thread::yield();
        }
    }

    // Declared before the engine and therefore destroyed after it, so the folder is still there
    // while the engine shuts down.
    TempDir data;
    std::filesystem::path previousData;
    engine::Engine engine;
    // This and screenObject refer to the component built last; another Build redirects both.
    engine::VideoPlayer* player = nullptr;
    engine::SceneObject* screenObject = nullptr;
    std::vector<std::string> logLines;
};

TEST_F(VideoAdPlayerTest, ADownloadedClipIsWrittenUnderItsFixedNameThenPreparedAndPlayed)
{
    VideoAdPlayer& ad = Build<VideoAdPlayer>();
    const std::vector<uint8_t> clip = MakeClip(6, 10);
    // Hands the answer straight to the component, so no server or request takes part. The file is
    // in place as soon as the call returns.
    ASSERT_TRUE(ad.OnVideoDownloaded(engine::EncodeBase64(clip)));
    EXPECT_EQ(ReadFile(data.path / "VideoAd.mp4"), clip);
    EXPECT_EQ(player->Url(), "file://" + std::filesystem::absolute(data.path / "VideoAd.mp4").string());
    FramesUntil([&] { return player->IsPlaying(); });
    EXPECT_TRUE(player->IsPlaying()) << (logLines.empty() ? "" : logLines.back());
    EXPECT_TRUE(screenObject->ActiveSelf()) << "the video's image shows once it plays";
    // A leftover would mean that the clip was written under a temporary name and not moved into
    // place or cleaned up.
    for (const auto& [name, bytes] : Snapshot(data.path))
    {
        EXPECT_FALSE(name.ends_with(".tmp")) << "no temporary is left: " << name;
    }
}

TEST_F(VideoAdPlayerTest, BadAnswersLeaveThePlayerIdleWithOneLogLineAndTheDataFolderUntouched)
{
    VideoAdPlayer& ad = Build<VideoAdPlayer>();
    const std::vector<uint8_t> good = MakeClip(4, 10);
    // A good clip is put in place first, so the cases below can show that a bad answer disturbs
    // neither the saved file nor the playback.
    ASSERT_TRUE(ad.OnVideoDownloaded(engine::EncodeBase64(good)));
    FramesUntil([&] { return player->IsPlaying(); });
    // A file the component has nothing to do with, there to show that other contents of the folder
    // survive as well.
    WriteFile(data.path / "other.txt", {'k', 'e', 'e', 'p'});
    const Folder before = Snapshot(data.path);

    const std::string text = engine::EncodeBase64(good);
    // Each case is meant to fail for one reason. The damaged text has characters 40 and 41
    // replaced by two that are not in the base64 alphabet, with the length unchanged. The large
    // answer is 104,857,600 times the letter A, a valid character and a multiple of four, so its
    // size is what gets it refused.
    const struct
    {
        const char* name;
        std::string answer;
        const char* reason;
    } cases[] = {
        {"damaged base64", text.substr(0, 40) + "!*" + text.substr(42), "not usable base64"},
        {"truncated MP4", engine::EncodeBase64(std::vector<uint8_t>(good.begin(), good.begin() + 200)),
         "not a playable clip"},
        {"not a video", engine::EncodeBase64(std::vector<uint8_t>{'<', 'h', 't', 'm', 'l', '>'}),
         "not a playable clip"},
        {"no video stream", engine::EncodeBase64(MovieWithoutTracks()), "no video stream"},
        {"100 MB answer", std::string(100u * 1024u * 1024u, 'A'), "larger than"},
        {"empty answer", "", "not a playable clip"},
    };
    for (const auto& c : cases)
    {
        // Cleared for each case, so the count of one below applies to this answer alone.
        logLines.clear();
        EXPECT_FALSE(ad.OnVideoDownloaded(c.answer)) << c.name;
        ASSERT_EQ(logLines.size(), 1u) << c.name;
        EXPECT_NE(logLines[0].find(c.reason), std::string::npos) << c.name << " -> " << logLines[0];
        EXPECT_EQ(Snapshot(data.path), before) << c.name << ": the data folder is as it was";
        EXPECT_TRUE(player->IsPlaying()) << c.name << ": the clip that played goes on";
    }
}

TEST_F(VideoAdPlayerTest, DownloadsFromTheServerAndFailedDownloadsLeaveItIdleWithOneLogLine)
{
    TempDir served;
    const std::string text = engine::EncodeBase64(MakeClip(4, 10));
    WriteFile(served.path / "clip.b64", std::vector<uint8_t>(text.begin(), text.end()));
    devserver::DevServer server({served.path / "clip.b64", {}, 0});
    ASSERT_TRUE(server.Start());
    engine::WebRequest client(engine.Queue());

    // Faults of the server and the transfer come first and the good download last, so no clip has
    // been saved yet while the faults are checked.
    const struct
    {
        const char* path;
        const char* reason;  // empty: the download plays
    } cases[] = {
        {"/fault/500", "HttpError 500"},
        {"/fault/hang", "Timeout"},
        {"/fault/huge", "TooLarge"},
        {"/fault/midbody", "NetworkError"},
        {"/fault/garbage", "not usable base64"},
        {"/config", ""},
    };
    for (const auto& c : cases)
    {
        logLines.clear();
        const Folder before = Snapshot(data.path);
        // A new component in each round, so no state is carried over from the failure before. The
        // player pointer now means the new one's player.
        VideoAdPlayer& ad = Build<VideoAdPlayer>();
        // Set after activation but before the first frame, which is when the download starts; the
        // check after that frame relies on this.
        ad.VideoAdUrlBase64 = server.Url(c.path);
        // Short only where the server hangs, so a loaded machine still sees the other faults.
        ad.DownloadTimeoutMs = std::string_view(c.path) == "/fault/hang" ? 500 : 20000;
        engine.Frame(1.0f / 60.0f);
        ASSERT_TRUE(ad.IsDownloading()) << c.path;
        // Waits for both the download and the preparation to end. With the download alone, the
        // player could still be preparing and the check for idle would come too early.
        FramesUntil(
            [&] { return !ad.IsDownloading() && player->State() != engine::VideoPlayer::eState::Preparing; });
        if (c.reason[0] == '\0')
        {
            FramesUntil([&] { return player->IsPlaying(); });
            EXPECT_TRUE(player->IsPlaying()) << (logLines.empty() ? "" : logLines.back());
            // Making the clip a second time has to give the same bytes, which this comparison
            // depends on.
            EXPECT_EQ(ReadFile(data.path / "VideoAd.mp4"), std::vector<uint8_t>(MakeClip(4, 10)));
            continue;
        }
        EXPECT_EQ(player->State(), engine::VideoPlayer::eState::Idle) << c.path;
        // Exactly one line: a failure must be reported, but not a second time by a later step.
        ASSERT_EQ(logLines.size(), 1u) << c.path;
        EXPECT_NE(logLines[0].find(c.reason), std::string::npos) << c.path << " -> " << logLines[0];
        EXPECT_EQ(Snapshot(data.path), before) << c.path << ": nothing in the data folder changed";
    }
    server.Stop();
}

TEST_F(VideoAdPlayerTest, TheEmbeddedVariantUnpacksItsTextAtItsFirstFrameAndPlays)
{
    VideoAdPlayerChunks& chunks = Build<VideoAdPlayerChunks>();
    // Filled in after Build has activated the component. That is early enough, because the text is
    // unpacked at the first frame, which FramesUntil runs.
    chunks.base64video = engine::EncodeBase64(MakeClip(4, 10));
    FramesUntil([&] { return player->IsPlaying(); });
    EXPECT_TRUE(player->IsPlaying());
    // This variant writes its file in lower case, unlike the VideoAd.mp4 of the downloading
    // component, which matters where file names are case-sensitive.
    EXPECT_TRUE(std::filesystem::exists(data.path / "videoad.mp4"));
}
}  // namespace
