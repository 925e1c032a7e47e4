#pragma once
// A video player component: plays the video stream of an MP4 (a clip, or a local file given by
// url) into a texture that a UI image shows, at the clip's own frame rate.
//
// Prepare() hands the source to a worker thread, which reads and opens it and decodes ahead into
// a small ring of frames; the main thread only swaps a due frame into the texture, so a slow
// decode shows a frame late but never holds up the game's frame. Playback time is unscaled:
// the clip keeps its pace when the game's time scale changes.
//
// In lockstep (Time::Lockstep: a capture, a bot's run, a test) the frame waits for the worker
// instead: the first frame is in the texture on the first update after Play or Prepare, and each
// update shows the clip's last frame due by then, so what the video shows depends on the frame
// count alone, never on how fast the worker was.
//
// States: Idle -> Preparing -> Prepared (first frame in the texture) -> Playing, and back to
// Prepared at the end of a clip that does not loop. Any failure (unreadable file, not an MP4, no
// video stream, damaged data) logs one line, raises OnErrorReceived and returns to Idle; nothing
// else happens. Disabling the component stops it. Setting another clip while it is busy starts
// that clip over.
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/render/DrawList.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/video/VideoClip.h"
#include "platform/video/VideoDecoder.h"

namespace engine
{
class Image;

class VideoPlayer : public Component
{
  public:
    enum class eSource
    {
        VideoClip,
        Url,
    };
    enum class eState
    {
        Idle,
        Preparing,
        Prepared,
        Playing,
    };

    static constexpr std::size_t k_RingSize = 4;
    // Files larger than this are refused before they are read.
    static constexpr std::uintmax_t k_MaxFileBytes = 64u * 1024u * 1024u;

    bool isLooping = true;
    bool playOnAwake = false;  // play each time the component becomes live

    eSource Source() const { return m_Source; }
    void SetSource(eSource i_Source) { m_Source = i_Source; }
    const VideoClip& Clip() const { return m_Clip; }
    void SetClip(VideoClip i_Clip);
    // "file://" followed by a path, or a plain path. Other schemes are refused at Prepare.
    const std::string& Url() const { return m_Url; }
    void SetUrl(std::string_view i_Url);

    // The image whose sprite shows the video from the first prepared frame on.
    void SetTargetImage(Image* i_Image);
    Image* TargetImage() const { return m_Target.Get(); }

    void Prepare();
    void Play();  // prepares first when needed
    void Pause();
    void Stop();

    eState State() const { return m_State; }
    bool IsPrepared() const { return m_State == eState::Prepared || m_State == eState::Playing; }
    bool IsPlaying() const { return m_State == eState::Playing; }
    // Seconds of playback since Play, loops included.
    double Time() const { return m_Clock; }
    const VideoInfo& Info() const { return m_Info; }
    int64_t FramesShown() const { return m_FramesShown; }
    const CpuImage& Texture() const { return m_Texture; }
    Sprite TextureSprite() const;

    Event<>& OnPrepareCompleted() { return m_OnPrepareCompleted; }
    Event<>& OnLoopPointReached() { return m_OnLoopPointReached; }
    Event<const std::string&>& OnErrorReceived() { return m_OnErrorReceived; }

    ~VideoPlayer() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    struct Slot
    {
        std::vector<uint8_t> rgba;
        double time = 0.0;
    };
    // What the worker shares with the main thread; guarded by m_Mutex.
    struct Shared
    {
        bool opened = false;
        bool ended = false;  // the clip (not looping) has no more frames
        bool failed = false;
        std::string error;
        VideoInfo info;
        std::array<Slot, k_RingSize> ring;
        std::size_t head = 0;
        std::size_t count = 0;
        bool stop = false;
    };

    void Work(eSource i_Source, VideoClip i_Clip, std::string i_Url);
    // Stops the worker. One still opening its clip (which may first load the video codec) is not
    // waited for: it is told to stop and joined before the next Prepare or at destruction, so
    // hiding a player that has just started never holds up the frame.
    void JoinWorker();
    void JoinRetired();
    void Fail(const std::string& i_Message);
    void ShowFrame(Slot& io_Slot);
    // Takes the frames due by m_Clock from the ring; in lockstep waits for the worker until the
    // next frame is known to lie ahead (or the clip ended or failed). True when a frame was taken.
    bool TakeDueFrames(std::unique_lock<std::mutex>& io_Lock);

    eSource m_Source = eSource::VideoClip;
    VideoClip m_Clip;
    std::string m_Url;
    Ref<Image> m_Target;
    eState m_State = eState::Idle;
    bool m_PlayWhenPrepared = false;
    bool m_Ended = false;
    std::atomic<bool> m_Looping{true};
    double m_Clock = 0.0;
    int64_t m_FramesShown = 0;
    VideoInfo m_Info;
    CpuImage m_Texture;

    std::mutex m_Mutex;
    std::condition_variable m_Wake;     // the worker: stop, or room in the ring
    std::condition_variable m_Decoded;  // the main thread: a frame, the end, or a failure
    Shared m_Shared;
    std::thread m_Worker;
    std::thread m_Retired;  // a stopped worker still finishing its open; publishes nothing

    Event<> m_OnPrepareCompleted;
    Event<> m_OnLoopPointReached;
    Event<const std::string&> m_OnErrorReceived;
};
}  // namespace engine
