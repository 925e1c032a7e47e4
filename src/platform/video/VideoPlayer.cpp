/*
 * Plays a clip by decoding on a worker thread and showing frames on the thread that calls Update.
 * Prepare starts Work, which opens the source and fills a ring of frames; Update takes those whose
 * time the clock has reached and swaps their pixels into the texture. The ring and the opened,
 * ended, failed and stop flags are shared under m_Mutex: m_Wake tells the worker of a free slot or
 * a stop, m_Decoded tells Update of a frame, an end or a failure. Stop ends the worker and returns
 * to Idle, from where playing begins again at the first frame.
 */
#include "platform/video/VideoPlayer.h"

#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"

namespace engine
{
namespace
{
constexpr std::string_view k_FileScheme = "file://";

// Versions are unique across every texture of the process, so a renderer that caches uploads by
// image address never mistakes a new player's texture for an old one at the same address.
uint32_t NextTextureVersion()
{
    static std::atomic<uint32_t> s_Version{1u << 20};
    // Relaxed order is enough, since only the uniqueness of the number matters.
    return s_Version.fetch_add(1, std::memory_order_relaxed);
}

// Reads a whole local file. The path after the file scheme is used as it stands, with no percent
// decoding. An empty file succeeds here and is refused later by VideoDecoder::Open.
bool ReadSource(const std::string& i_Url, std::vector<uint8_t>& o_Bytes, std::string& o_Error)
{
    std::string_view path = i_Url;
    if (path.starts_with(k_FileScheme))
    {
        path.remove_prefix(k_FileScheme.size());
    }
    else if (path.find("://") != std::string_view::npos)
    {
        o_Error = "only local files can be played: " + i_Url;
        return false;
    }
    if (path.empty())
    {
        o_Error = "no file is set";
        return false;
    }
    const std::filesystem::path file{std::string(path)};
    std::error_code code;
    const std::uintmax_t size = std::filesystem::file_size(file, code);
    if (code)
    {
        o_Error = "cannot read " + file.string() + ": " + code.message();
        return false;
    }
    // Checked before the resize, so an oversized file costs no memory.
    if (size > VideoPlayer::k_MaxFileBytes)
    {
        o_Error = file.string() + " is larger than " + std::to_string(VideoPlayer::k_MaxFileBytes) + " bytes";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    o_Bytes.resize(static_cast<std::size_t>(size));
    // Also fails when the file has become shorter since its size was taken.
    if (!in || !in.read(reinterpret_cast<char*>(o_Bytes.data()), static_cast<std::streamsize>(size)))
    {
        o_Error = "cannot read " + file.string();
        return false;
    }
    return true;
}
}  // namespace

VideoPlayer::~VideoPlayer()
{
    // JoinWorker may only set a worker aside that is still opening, so the retired one is joined
    // as well. Both threads use this object's members and must end before those go.
    JoinWorker();
    JoinRetired();
}

void VideoPlayer::SetClip(VideoClip i_Clip)
{
    // Clips are compared by their shared bytes, so setting the same clip again does not restart
    // it.
    const bool changed = !(i_Clip == m_Clip) || m_Source != eSource::VideoClip;
    m_Clip = std::move(i_Clip);
    m_Source = eSource::VideoClip;
    if (changed && m_State != eState::Idle)
    {
        // A new clip starts over, playing again if the old one was.
        const bool play = IsPlaying() || m_PlayWhenPrepared;
        // Stop clears the wish to play, which is why it was read beforehand.
        Stop();
        if (play)
        {
            Play();
        }
    }
}

void VideoPlayer::SetUrl(std::string_view i_Url)
{
    // Unlike SetClip this leaves a running clip alone; the next Prepare uses the new URL.
    m_Url.assign(i_Url);
    m_Source = eSource::Url;
}

void VideoPlayer::SetTargetImage(Image* i_Image)
{
    m_Target = i_Image;
    if (i_Image != nullptr && IsPrepared())
    {
        i_Image->SetSprite(TextureSprite());
    }
}

Sprite VideoPlayer::TextureSprite() const
{
    Sprite sprite;
    // The sprite points at the player's own texture, so later frames appear through it without a
    // new sprite, and it must not be used after the player is gone.
    sprite.texture = &m_Texture;
    sprite.pixelSize = Vector2(static_cast<float>(m_Texture.width), static_cast<float>(m_Texture.height));
    return sprite;
}

void VideoPlayer::Prepare()
{
    if (m_State != eState::Idle)
    {
        return;
    }
    JoinWorker();
    // The retired worker shares m_Shared, whose stop flag would end a new worker at once; it has
    // to be gone and the state reset before another starts.
    JoinRetired();
    m_State = eState::Preparing;
    m_Clock = 0.0;
    m_Looping.store(isLooping);
    // The thread gets copies of source, clip and URL, so the setters can change the members while
    // it runs.
    m_Worker = std::thread(&VideoPlayer::Work, this, m_Source, m_Clip, m_Url);
}

void VideoPlayer::Play()
{
    // After the end the worker has returned and the ring is empty, so playing again needs a fresh
    // Prepare from Idle.
    if (m_State == eState::Prepared && m_Ended)
    {
        Stop();
    }
    switch (m_State)
    {
        case eState::Idle:
            m_PlayWhenPrepared = true;
            Prepare();
            break;
        case eState::Preparing:
            m_PlayWhenPrepared = true;
            break;
        case eState::Prepared:
            m_State = eState::Playing;
            break;
        case eState::Playing:
            break;
    }
}

void VideoPlayer::Pause()
{
    // Also cancels a Play made while the clip was still preparing.
    m_PlayWhenPrepared = false;
    if (m_State == eState::Playing)
    {
        m_State = eState::Prepared;
    }
}

void VideoPlayer::Stop()
{
    JoinWorker();
    m_State = eState::Idle;
    m_PlayWhenPrepared = false;
    m_Ended = false;
    m_Clock = 0.0;
}

void VideoPlayer::OnEnable()
{
    if (playOnAwake)
    {
        Play();
    }
}

void VideoPlayer::OnDisable()
{
    // Disabling gives up the position: a later Play starts from the first frame.
    Stop();
}

void VideoPlayer::OnDestroy()
{
    Stop();
}

// Stops the worker and resets the shared state. A worker that is still opening its source cannot
// notice the stop until that is done, so it is moved to m_Retired instead of making the caller
// wait; it is joined later by this method or by JoinRetired.
void VideoPlayer::JoinWorker()
{
    if (m_Worker.joinable())
    {
        bool opening = false;
        {
            std::lock_guard lock(m_Mutex);
            m_Shared.stop = true;
            // Read under the same lock that sets stop: the worker has either announced itself as
            // opened already or will see stop before it does.
            opening = !m_Shared.opened && !m_Shared.failed;
        }
        m_Wake.notify_all();
        if (opening && !m_Retired.joinable())
        {
            // The shared state is reset when it is joined: until then it still reads "stop".
            m_Retired = std::move(m_Worker);
            return;
        }
        m_Worker.join();
    }
    JoinRetired();
    std::lock_guard lock(m_Mutex);
    m_Shared.opened = m_Shared.ended = m_Shared.failed = m_Shared.stop = false;
    m_Shared.error.clear();
    m_Shared.head = m_Shared.count = 0;
}

void VideoPlayer::JoinRetired()
{
    if (m_Retired.joinable())
    {
        m_Retired.join();
        std::lock_guard lock(m_Mutex);
        m_Shared.opened = m_Shared.ended = m_Shared.failed = m_Shared.stop = false;
        m_Shared.error.clear();
        m_Shared.head = m_Shared.count = 0;
    }
}

void VideoPlayer::Fail(const std::string& i_Message)
{
    // Takes m_Mutex and clears the shared error, so callers must have released the lock and pass
    // their own copy of the message.
    JoinWorker();
    m_State = eState::Idle;
    m_PlayWhenPrepared = false;
    LOG_WARNING(Object().Name(), "Prepare", "cannot play the video: ", i_Message);
    // Raised last, with the state already Idle, so a handler may start another clip.
    m_OnErrorReceived.Raise(i_Message);
}

void VideoPlayer::ShowFrame(Slot& io_Slot)
{
    // Swapping avoids a copy under the lock, and the slot gets the old buffer to decode into next.
    m_Texture.rgba.swap(io_Slot.rgba);
    m_Texture.version = NextTextureVersion();
    ++m_FramesShown;
}

// Shows the newest due frame and returns whether slots were freed. Called with the lock held. In
// lockstep it waits for the worker, so which frame is shown depends on the clock and not on
// decoding speed.
bool VideoPlayer::TakeDueFrames(std::unique_lock<std::mutex>& io_Lock)
{
    Shared& s = m_Shared;
    const bool lockstep = Time::Lockstep();
    bool taken = false;
    for (;;)
    {
        // Of several due frames only the last is shown; the others give their slots back.
        while (s.count > 0 && s.ring[s.head].time <= m_Clock)
        {
            const std::size_t next = (s.head + 1) % k_RingSize;
            const bool laterAlsoDue = s.count > 1 && s.ring[next].time <= m_Clock;
            if (!laterAlsoDue)
            {
                ShowFrame(s.ring[s.head]);
            }
            s.head = next;
            --s.count;
            taken = true;
        }
        // A frame in the ring lies ahead: everything due is shown. An empty ring may still be
        // missing a due frame the worker is decoding.
        if (!lockstep || s.count > 0 || s.ended || s.failed)
        {
            return taken;
        }
        // The slots just freed must be announced before waiting, or the worker could sleep on a
        // full ring while this thread waits for it.
        m_Wake.notify_one();
        m_Decoded.wait(io_Lock, [&s] { return s.count > 0 || s.ended || s.failed; });
    }
}

void VideoPlayer::Update()
{
    // The worker cannot read isLooping itself, as it is a plain field of this thread; it gets this
    // atomic copy.
    m_Looping.store(isLooping, std::memory_order_relaxed);
    if (m_State == eState::Idle || (m_State == eState::Prepared && m_Ended))
    {
        return;
    }
    std::unique_lock lock(m_Mutex);
    Shared& s = m_Shared;
    if (s.failed)
    {
        // Copied before unlocking, because Fail resets the shared error.
        const std::string error = s.error;
        lock.unlock();
        Fail(error);
        return;
    }
    if (m_State == eState::Preparing)
    {
        if (Time::Lockstep())
        {
            m_Decoded.wait(lock, [&s] { return s.failed || (s.opened && s.count > 0); });
            if (s.failed)
            {
                const std::string error = s.error;
                lock.unlock();
                Fail(error);
                return;
            }
        }
        // Being open is not enough: the clip counts as prepared only when its first frame can be
        // shown.
        if (!s.opened || s.count == 0)
        {
            return;
        }
        m_Info = s.info;
        m_Texture.width = m_Info.width;
        m_Texture.height = m_Info.height;
        // Sized like a decoded frame, so the buffer the slot receives in the swap needs no
        // reallocation.
        m_Texture.rgba.assign(
            static_cast<std::size_t>(m_Info.width) * static_cast<std::size_t>(m_Info.height) * 4, 0);
        Slot& first = s.ring[s.head];
        // The clock starts at the first frame's time, so a clip whose timestamps begin above zero
        // has no initial wait.
        m_Clock = first.time;
        ShowFrame(first);
        s.head = (s.head + 1) % k_RingSize;
        --s.count;
        lock.unlock();
        m_Wake.notify_one();
        m_State = eState::Prepared;
        if (Image* target = m_Target.Get())
        {
            target->SetSprite(TextureSprite());
        }
        m_OnPrepareCompleted.Raise();
        // The state is tested again because a handler may have stopped or started the clip.
        if (m_PlayWhenPrepared && m_State == eState::Prepared)
        {
            m_PlayWhenPrepared = false;
            m_State = eState::Playing;
        }
        return;
    }
    if (m_State != eState::Playing)
    {
        return;
    }
    m_Clock += Time::UnscaledDeltaTime();
    const bool taken = TakeDueFrames(lock);
    // The worker may have failed while TakeDueFrames waited with the lock released.
    if (s.failed)
    {
        const std::string error = s.error;
        lock.unlock();
        Fail(error);
        return;
    }
    // The worker may end while frames are still queued; the clip is over only once those are
    // taken.
    const bool finished = s.ended && s.count == 0;
    lock.unlock();
    if (taken)
    {
        m_Wake.notify_one();
    }
    if (finished)
    {
        // Set before the event, so a handler that calls Play restarts the clip.
        m_Ended = true;
        m_State = eState::Prepared;
        m_OnLoopPointReached.Raise();
    }
}

// The worker thread: opens the source, then decodes into free slots until stopped, failed or, when
// not looping, at the end. It decodes without the lock, so Update is not held up by a slow frame.
void VideoPlayer::Work(eSource i_Source, VideoClip i_Clip, std::string i_Url)
{
    std::string error;
    auto fail = [this, &error]
    {
        {
            std::lock_guard lock(m_Mutex);
            // A stopped worker reports nothing, since nobody waits for its result any more.
            if (m_Shared.stop)
            {
                return;
            }
            m_Shared.failed = true;
            m_Shared.error = error;
        }
        m_Decoded.notify_one();
    };
    std::vector<uint8_t> bytes;
    if (i_Source == eSource::VideoClip)
    {
        if (!i_Clip)
        {
            error = "no clip is set";
            fail();
            return;
        }
        // Copied, because the decoder takes the bytes over while the clip's are shared with other
        // players.
        bytes = *i_Clip.bytes;
    }
    else if (!ReadSource(i_Url, bytes, error))
    {
        fail();
        return;
    }
    VideoDecoder decoder;
    if (!decoder.Open(std::move(bytes), error))
    {
        fail();
        return;
    }
    const VideoInfo info = decoder.Info();
    {
        std::lock_guard lock(m_Mutex);
        if (m_Shared.stop)
        {
            return;
        }
        m_Shared.info = info;
        m_Shared.opened = true;
    }
    double loopStart = 0.0;
    double lastTime = 0.0;
    bool decodedInLoop = false;
    for (;;)
    {
        Slot* slot = nullptr;
        {
            std::unique_lock lock(m_Mutex);
            m_Wake.wait(lock, [this] { return m_Shared.stop || m_Shared.count < k_RingSize; });
            if (m_Shared.stop)
            {
                return;
            }
            // The first slot after the filled ones: in a ring of 4, head 3 and count 2 give slot
            // 1. Taking a frame raises head and lowers count by one, so this stays the right slot
            // while it is being decoded.
            slot = &m_Shared.ring[(m_Shared.head + m_Shared.count) % k_RingSize];
        }
        // Only this thread touches the slots outside the filled range.
        double time = 0.0;
        const VideoDecoder::eResult result = decoder.Next(slot->rgba, time, error);
        if (result == VideoDecoder::eResult::Frame)
        {
            lastTime = time;
            decodedInLoop = true;
            {
                std::lock_guard lock(m_Mutex);
                slot->time = loopStart + time;
                // Publishes the slot; its pixels and time must be complete by now.
                ++m_Shared.count;
            }
            m_Decoded.notify_one();
            continue;
        }
        // An end without any frame in this pass is a failure, otherwise a looping clip would
        // rewind forever.
        if (result == VideoDecoder::eResult::Error || !decodedInLoop)
        {
            if (result != VideoDecoder::eResult::Error)
            {
                error = "the video stream has no decodable frame";
            }
            fail();
            return;
        }
        if (!m_Looping.load(std::memory_order_relaxed))
        {
            {
                std::lock_guard lock(m_Mutex);
                m_Shared.ended = true;
            }
            m_Decoded.notify_one();
            return;
        }
        if (!decoder.Rewind())
        {
            error = "the clip cannot be rewound to loop";
            fail();
            return;
        }
        // Keeps times rising across loops, as the clock never goes back: at 20 frames per second
        // with a last frame at 0.95, the second pass starts at 1.00.
        loopStart += lastTime + 1.0 / info.frameRate;
        decodedInLoop = false;
    }
}
}  // namespace engine
