// The video player in a running engine: preparing on its worker, showing frames at the clip's
// rate into the texture its image draws, looping or stopping at the end, and staying idle with one
// log line for sources it cannot play.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "VideoTestClips.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/video/VideoCodecLoader.h"
#include "platform/video/VideoPlayer.h"

using namespace videotest;
using engine::VideoPlayer;

namespace
{
constexpr float k_Frame = 1.0f / 60.0f;

class VideoPlayerTest : public ::testing::Test
{
  protected:
    VideoPlayerTest()
    {
        engine::SceneObject& object = engine.CreateObject("PromoVideo");
        object.AddComponent<engine::RectTransform>();
        image = &object.AddComponent<engine::Image>();
        player = &object.AddComponent<VideoPlayer>();
        player->SetTargetImage(image);
        engine::Log::SetEnabled(true);
        engine::Log::SetSink([this](engine::eLogLevel, const std::string& i_Line)
                             { logLines.push_back(i_Line); });
    }
    ~VideoPlayerTest() override { engine::Log::SetSink({}); }

    static VideoPlayer::eState Idle() { return VideoPlayer::eState::Idle; }

    engine::VideoClip Clip(std::vector<uint8_t> i_Bytes)
    {
        return engine::VideoClip{"test", std::make_shared<const std::vector<uint8_t>>(std::move(i_Bytes))};
    }

    // Frames of fixed length until the worker has answered (prepared or failed): the worker runs in
    // real time, so this waits for it, up to a bound.
    bool FramesUntilSettled()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (player->State() == VideoPlayer::eState::Preparing &&
               std::chrono::steady_clock::now() < deadline)
        {
            engine.Frame(k_Frame);
            std::this_thread::yield();
        }
        return player->State() != VideoPlayer::eState::Preparing;
    }
    // One game second at 60 frames, each given time for the worker to refill the ring.
    void PlaySeconds(double i_Seconds)
    {
        for (int i = 0; i < static_cast<int>(i_Seconds * 60.0 + 0.5); ++i)
        {
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2);
            while (std::chrono::steady_clock::now() < until)
            {
                std::this_thread::yield();
            }
            engine.Frame(k_Frame);
        }
    }
    eHue Hue() const
    {
        return HueAtCentre(player->Texture().rgba, player->Texture().width, player->Texture().height);
    }

    engine::Engine engine;
    engine::Image* image = nullptr;
    VideoPlayer* player = nullptr;
    std::vector<std::string> logLines;
};

TEST_F(VideoPlayerTest, PreparesOnItsWorkerThenShowsFramesAtTheClipsRateAndLoops)
{
    player->SetClip(Clip(MakeClip(10, 10)));  // one second: red half, blue half
    int prepared = 0;
    player->OnPrepareCompleted().Subscribe(engine::EventToken::Make(), [&] { ++prepared; });
    player->Prepare();
    EXPECT_EQ(player->State(), VideoPlayer::eState::Preparing) << "opening happens off the frame";
    ASSERT_TRUE(FramesUntilSettled());
    ASSERT_TRUE(player->IsPrepared()) << (logLines.empty() ? "" : logLines.back());
    EXPECT_EQ(prepared, 1);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(player->Texture().width, 32);
    EXPECT_EQ(image->GetSprite().texture, &player->Texture()) << "the image shows the video's texture";
    EXPECT_EQ(Hue(), eHue::Red) << "the first frame is shown once prepared";
    const uint32_t preparedVersion = player->Texture().version;

    player->Play();
    PlaySeconds(0.7);
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_EQ(Hue(), eHue::Blue) << "0.7 s in, the second half shows";
    EXPECT_NE(player->Texture().version, preparedVersion) << "each new frame asks for a new upload";
    EXPECT_NEAR(static_cast<double>(player->FramesShown()), 8.0, 2.0) << "10 frames a second, not 60";

    PlaySeconds(0.5);
    EXPECT_TRUE(player->IsPlaying()) << "a looping clip goes on";
    EXPECT_EQ(Hue(), eHue::Red) << "1.2 s in, the loop shows the first half again";
    EXPECT_TRUE(logLines.empty());
}

TEST_F(VideoPlayerTest, AClipThatDoesNotLoopStopsOnItsLastFrameAndCanPlayAgain)
{
    player->SetClip(Clip(MakeClip(4, 10)));
    player->isLooping = false;
    int ends = 0;
    player->OnLoopPointReached().Subscribe(engine::EventToken::Make(), [&] { ++ends; });
    player->Play();
    ASSERT_TRUE(FramesUntilSettled());
    PlaySeconds(1.0);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_TRUE(player->IsPrepared());
    EXPECT_EQ(Hue(), eHue::Blue) << "the last frame stays";
    EXPECT_EQ(player->FramesShown(), 4);

    player->Play();
    ASSERT_TRUE(FramesUntilSettled());
    PlaySeconds(0.1);
    EXPECT_TRUE(player->IsPlaying()) << "playing again starts over";
    EXPECT_EQ(Hue(), eHue::Red);
}

// Frames of fixed length and no time given to the worker: in lockstep what shows depends on the
// frame count alone. Without the wait, the first frames would still be preparing and later ones
// would show whatever the worker had finished.
TEST_F(VideoPlayerTest, InLockstepEachFrameShowsTheClipFrameItsCountCallsFor)
{
    engine::Time::SetLockstep(true);
    player->SetClip(Clip(MakeClip(10, 10)));  // frames 0-4 red, 5-9 blue, one every 0.1 s
    player->Play();
    engine.Frame(k_Frame);
    ASSERT_TRUE(player->IsPlaying()) << "the first update after Play shows the first frame";
    EXPECT_EQ(Hue(), eHue::Red);
    EXPECT_EQ(player->FramesShown(), 1);

    const struct
    {
        int frames;  // played after the first, at 60 a second
        int shown;
        eHue hue;
    } steps[] = {
        {44, 8, eHue::Blue},  // 0.733 s: frames 1-7 came due one at a time
        {30, 13, eHue::Red},  // 1.233 s: 8, 9, then the loop's 0-2
    };
    for (const auto& step : steps)
    {
        for (int i = 0; i < step.frames; ++i)
        {
            engine.Frame(k_Frame);
        }
        EXPECT_EQ(player->FramesShown(), step.shown) << step.frames;
        EXPECT_EQ(Hue(), step.hue) << step.frames;
    }

    // A failure ends the wait: the frame goes on and the player is idle.
    player->SetUrl("file:///nonexistent/clip.mp4");
    player->Stop();
    player->Play();
    engine.Frame(k_Frame);
    EXPECT_EQ(player->State(), Idle());
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("cannot read"), std::string::npos) << logLines[0];
}

TEST_F(VideoPlayerTest, SourcesItCannotPlayLeaveItIdleWithOneLogLine)
{
    TempDir dir;
    const std::vector<uint8_t> clip = MakeClip();
    WriteFile(dir.path / "truncated.mp4", {clip.begin(), clip.begin() + 64});
    WriteFile(dir.path / "text.mp4", {'h', 'e', 'l', 'l', 'o'});
    WriteFile(dir.path / "good.mp4", clip);
    const struct
    {
        const char* url;
        const char* reason;
    } cases[] = {
        {"", "no file is set"},         {"https://example.invalid/clip.mp4", "only local files"},
        {"missing.mp4", "cannot read"}, {"text.mp4", "not an MP4"},
        {"truncated.mp4", ""},
    };
    for (const auto& c : cases)
    {
        logLines.clear();
        std::string url = c.url;
        if (!url.empty() && url.find("://") == std::string::npos)
        {
            url = "file://" + (dir.path / url).string();
        }
        player->SetUrl(url);
        std::string received;
        const engine::EventToken token = engine::EventToken::Make();
        player->OnErrorReceived().Subscribe(token, [&](const std::string& i_Error) { received = i_Error; });
        player->Play();
        ASSERT_TRUE(FramesUntilSettled()) << c.url;
        PlaySeconds(0.05);
        player->OnErrorReceived().Unsubscribe(token);
        EXPECT_EQ(player->State(), Idle()) << c.url;
        ASSERT_EQ(logLines.size(), 1u) << c.url;
        EXPECT_NE(logLines[0].find("PromoVideo : Prepare() cannot play the video"), std::string::npos)
            << logLines[0];
        EXPECT_NE(received.find(c.reason), std::string::npos) << c.url << " -> " << received;
    }
    player->SetUrl("file://" + (dir.path / "good.mp4").string());
    player->Play();
    ASSERT_TRUE(FramesUntilSettled());
    EXPECT_TRUE(player->IsPlaying()) << "after failures the player still plays a good file";
}

TEST_F(VideoPlayerTest, DisablingStopsTheWorkerAndDestroyingWhilePreparingIsSafe)
{
    player->SetClip(Clip(MakeClip(10, 10)));
    player->Play();
    ASSERT_TRUE(FramesUntilSettled());
    player->Object().SetActive(false);
    EXPECT_EQ(player->State(), Idle());
    player->Object().SetActive(true);
    player->Play();
    engine.Destroy(player->Object());
    engine.Frame(k_Frame);  // removed at the end of the frame, worker joined, nothing dangles
}
// The real codec behind a gate: its open waits until the test lets it go, as a process's first
// open waits while the codec module loads.
class GatedCodec
{
  public:
    GatedCodec()
    {
        s_Self = this;
        m_Api = engine::video::FfmpegCodec();
        m_Api.open = [](void* i_Decoder, std::vector<uint8_t>& io_Bytes, engine::VideoInfo& o_Info,
                        std::string& o_Error)
        {
            {
                std::unique_lock lock(s_Self->m_Mutex);
                s_Self->m_Entered = true;
                s_Self->m_Changed.notify_all();
                s_Self->m_Changed.wait(lock, [] { return s_Self->m_Open; });
            }
            const bool opened = engine::video::FfmpegCodec().open(i_Decoder, io_Bytes, o_Info, o_Error);
            std::lock_guard lock(s_Self->m_Mutex);
            s_Self->m_Left = true;
            s_Self->m_Changed.notify_all();
            return opened;
        };
        engine::video::RegisterLinkedCodec(m_Api);
    }
    ~GatedCodec()
    {
        Open();
        engine::video::RegisterLinkedCodec(engine::video::FfmpegCodec());
    }
    GatedCodec(const GatedCodec&) = delete;
    GatedCodec& operator=(const GatedCodec&) = delete;

    void Open()
    {
        std::lock_guard lock(m_Mutex);
        m_Open = true;
        m_Changed.notify_all();
    }
    // False when the state was not reached in ten seconds.
    bool WaitEntered()
    {
        return Wait([this] { return m_Entered; });
    }
    bool WaitOpen()
    {
        return Wait([this] { return m_Open; });
    }
    bool WaitLeft()
    {
        return Wait([this] { return m_Left; });
    }
    bool IsOpen()
    {
        std::lock_guard lock(m_Mutex);
        return m_Open;
    }

  private:
    template <class Pred>
    bool Wait(Pred i_Done)
    {
        std::unique_lock lock(m_Mutex);
        return m_Changed.wait_for(lock, std::chrono::seconds(10), i_Done);
    }

    static inline GatedCodec* s_Self = nullptr;
    engine::video::CodecApi m_Api;
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Open = false;
    bool m_Entered = false;
    bool m_Left = false;
};

TEST_F(VideoPlayerTest, StoppingWhileTheClipIsStillOpeningDoesNotWaitAndTheLateOpenShowsNothing)
{
    GatedCodec gate;
    player->SetClip(Clip(MakeClip(10, 10)));
    int prepared = 0;
    int errors = 0;
    player->OnPrepareCompleted().Subscribe(engine::EventToken::Make(), [&] { ++prepared; });
    player->OnErrorReceived().Subscribe(engine::EventToken::Make(), [&](const std::string&) { ++errors; });
    player->Play();
    ASSERT_TRUE(gate.WaitEntered());

    // Were Stop to wait for the worker, only this would end the wait.
    std::thread watchdog(
        [&gate]
        {
            gate.WaitOpen();
            gate.Open();
        });
    player->Stop();
    const bool stoppedWhileOpening = !gate.IsOpen();
    gate.Open();
    watchdog.join();
    EXPECT_TRUE(stoppedWhileOpening) << "Stop waited for the open";
    EXPECT_EQ(player->State(), Idle());

    ASSERT_TRUE(gate.WaitLeft());
    for (int i = 0; i < 5; ++i)
    {
        engine.Frame(k_Frame);
    }
    EXPECT_EQ(player->State(), Idle()) << "the stopped worker's open publishes nothing";
    EXPECT_EQ(prepared, 0);
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(player->FramesShown(), 0);

    player->Play();
    ASSERT_TRUE(FramesUntilSettled());
    EXPECT_TRUE(player->IsPlaying()) << "the next Play starts over with a worker of its own";
    EXPECT_EQ(prepared, 1);
    EXPECT_EQ(Hue(), eHue::Red);
    EXPECT_TRUE(logLines.empty());
    player->Stop();  // its decoder uses the gate's table
}

TEST_F(VideoPlayerTest, APlayerDestroyedWhileAStoppedWorkerIsStillOpeningWaitsForIt)
{
    GatedCodec gate;
    player->SetClip(Clip(MakeClip(10, 10)));
    player->Play();
    ASSERT_TRUE(gate.WaitEntered());
    player->Stop();
    std::thread release(
        [&gate]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            gate.Open();
        });
    engine.Destroy(player->Object());
    engine.Frame(k_Frame);  // the destructor joins the stopped worker; nothing it touches is gone
    release.join();
    EXPECT_TRUE(gate.WaitLeft());
}
}  // namespace
