// Mixer: snapshot publishing and device handling on the main thread, mixing on the audio side.
#include "platform/audio/Mixer.h"

#include <SDL.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"

namespace engine
{
namespace
{
Mixer* s_Current = nullptr;

constexpr uint8_t k_FreshBit = 0x4;
constexpr uint8_t k_IndexMask = 0x3;
// The audio side follows its own clock; it jumps to the main thread's position only when the two
// disagree by more than this (a stalled device, a long frame).
constexpr double k_ResyncSeconds = 0.2;
// A stopped sound stays in the snapshots this long (and for this many of them), which covers a
// device block plus the fade.
constexpr double k_FadeKeepSeconds = 0.08;
constexpr int k_FadeKeepPublishes = 3;
// The limiter recovers with this time constant once the peaks have passed.
constexpr double k_LimiterReleaseSeconds = 0.12;
constexpr float k_MaxGainStep = 1.0f / static_cast<float>(Mixer::k_RampFrames);

// One frame of a gain ramp; lands exactly on the target (a held output needs a gain of 0).
float Approach(float i_Value, float i_Target)
{
    if (std::fabs(i_Target - i_Value) <= k_MaxGainStep * 1.01f)
    {
        return i_Target;
    }
    return i_Value < i_Target ? i_Value + k_MaxGainStep : i_Value - k_MaxGainStep;
}
}  // namespace

Mixer::Mixer(Engine& i_Engine, const MixerSettings& i_Settings)
    : m_Engine(i_Engine),
      m_SampleRate(std::max(i_Settings.sampleRate, 8000)),
      m_MasterVolume(std::clamp(i_Settings.masterVolume, 0.0f, 1.0f))
{
    m_Sources.reserve(128);
    m_Previous = s_Current;
    s_Current = this;
    m_DeviceBufferFrames = std::clamp(i_Settings.deviceBufferFrames, 128, 8192);
    m_LimiterRelease = static_cast<float>(1.0 - std::exp(-1.0 / (k_LimiterReleaseSeconds * m_SampleRate)));

    m_WantDevice = i_Settings.openDevice;
    if (m_WantDevice && i_Settings.openDeviceAfterFirstFrame)
    {
        m_DeviceDeferred = true;
    }
    else if (m_WantDevice)
    {
        StartAudio();
    }
    else
    {
        LOG_INFO("Mixer", "Mixer", "no audio device: running silent (no device was asked for)");
        m_SaidSilent = true;
    }

    i_Engine.AddService(*this);
    i_Engine.ForEachObject(
        [this](SceneObject& i_Object)
        {
            std::vector<AudioSource*> sources;
            i_Object.GetComponents<AudioSource>(sources);
            for (AudioSource* source : sources)
            {
                if (source->IsLive() && source->m_Mixer == nullptr)
                {
                    Register(*source);
                }
            }
            return true;
        },
        false);
}

Mixer::~Mixer()
{
    if (m_SdlAudioStarted)
    {
        SDL_DelEventWatch(&Mixer::EventWatch, this);
    }
    CloseDevice();
    if (m_SdlAudioStarted)
    {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    for (AudioSource* source : m_Sources)
    {
        source->m_Mixer = nullptr;
    }
    if (s_Current == this)
    {
        s_Current = m_Previous;
    }
}

Mixer* Mixer::Current()
{
    return s_Current;
}

void Mixer::StartAudio()
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        LOG_INFO("Mixer", "StartAudio", "no audio device: running silent (", SDL_GetError(), ")");
        m_SaidSilent = true;
        m_WantDevice = false;
        return;
    }
    m_SdlAudioStarted = true;
    SDL_AddEventWatch(&Mixer::EventWatch, this);
    OpenDevice();
}

bool Mixer::OpenDevice()
{
    SDL_AudioSpec want{};
    want.freq = m_SampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = k_OutputChannels;
    want.samples = static_cast<Uint16>(m_DeviceBufferFrames);
    want.callback = &Mixer::DeviceCallback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts to whatever the hardware wants.
    m_Device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (m_Device == 0)
    {
        // Said once per silent stretch, however many devices come and fail.
        if (!m_SaidSilent)
        {
            LOG_INFO("Mixer", "OpenDevice", "no audio device: running silent (", SDL_GetError(), ")");
            m_SaidSilent = true;
        }
        return false;
    }
    m_SaidSilent = false;
    LOG_INFO("Mixer", "OpenDevice", "audio device open: ", m_SampleRate, " Hz stereo");
    SDL_PauseAudioDevice(m_Device, 0);
    return true;
}

void Mixer::CloseDevice()
{
    if (m_Device != 0)
    {
        SDL_CloseAudioDevice(m_Device);
        m_Device = 0;
    }
}

void Mixer::SetMasterVolume(float i_Volume)
{
    m_MasterVolume = std::clamp(i_Volume, 0.0f, 1.0f);
}

void Mixer::SetSuspended(eSuspendReason i_Reason, bool i_Suspended)
{
    const auto bit = static_cast<uint8_t>(i_Reason);
    m_SuspendReasons = i_Suspended ? static_cast<uint8_t>(m_SuspendReasons | bit)
                                   : static_cast<uint8_t>(m_SuspendReasons & ~bit);
    m_Suspended.store(m_SuspendReasons != 0, std::memory_order_release);
}

void Mixer::OnApplicationPause(bool i_Paused)
{
    SetSuspended(eSuspendReason::Paused, i_Paused);
}

void Mixer::OnApplicationFocus(bool i_Focused)
{
    SetSuspended(eSuspendReason::Unfocused, !i_Focused);
}

int Mixer::EventWatch(void* i_User, SDL_Event* i_Event)
{
    static_cast<Mixer*>(i_User)->HandleDeviceEvent(*i_Event);
    return 1;
}

void Mixer::HandleDeviceEvent(const SDL_Event& i_Event)
{
    if ((i_Event.type != SDL_AUDIODEVICEREMOVED && i_Event.type != SDL_AUDIODEVICEADDED) ||
        i_Event.adevice.iscapture != 0)
    {
        return;
    }
    if (i_Event.type == SDL_AUDIODEVICEREMOVED)
    {
        // Removal is reported for opened devices only, by their id.
        m_LostDevice.store(i_Event.adevice.which, std::memory_order_release);
    }
    else
    {
        m_DeviceArrived.store(true, std::memory_order_release);
    }
}

void Mixer::PollPlatform()
{
    if (!m_WantDevice)
    {
        return;
    }
    if (m_DeviceDeferred)
    {
        // Polled at the start of a frame: a frame count above 0 means the first one is done.
        if (m_Engine.GetClock().frameCount > 0)
        {
            m_DeviceDeferred = false;
            StartAudio();
        }
        return;
    }
    const uint32_t lost = m_LostDevice.exchange(0, std::memory_order_acq_rel);
    // A disconnected device also reads as stopped, in case its report was missed.
    if (m_Device != 0 && (lost == m_Device || SDL_GetAudioDeviceStatus(m_Device) == SDL_AUDIO_STOPPED))
    {
        CloseDevice();
        LOG_INFO("Mixer", "PollPlatform",
                 "the audio device went away: running silent until another one comes");
        m_SaidSilent = true;
    }
    if (m_DeviceArrived.exchange(false, std::memory_order_acq_rel) && m_Device == 0)
    {
        OpenDevice();
    }
}

void Mixer::Register(AudioSource& i_Source)
{
    if (std::find(m_Sources.begin(), m_Sources.end(), &i_Source) == m_Sources.end())
    {
        m_Sources.push_back(&i_Source);
    }
    i_Source.m_Mixer = this;
}

void Mixer::Unregister(AudioSource& i_Source)
{
    auto it = std::find(m_Sources.begin(), m_Sources.end(), &i_Source);
    if (it != m_Sources.end())
    {
        m_Sources.erase(it);
    }
    i_Source.m_Mixer = nullptr;
}

void Mixer::EndOfFrame()
{
    Publish();
}

void Mixer::Publish()
{
    Snapshot& back = m_Slots[m_Back];
    std::size_t count = 0;
    bool overflow = false;
    for (AudioSource* source : m_Sources)
    {
        source->ForEachVoice(
            [&](const AudioSource::VoiceState& i_Voice)
            {
                if (count == k_MaxVoices)
                {
                    overflow = true;
                    return;
                }
                SnapshotVoice& out = back.voices[count++];
                out.key = i_Voice.key;
                out.clip = *i_Voice.owner;
                out.position = i_Voice.position;
                out.gain = i_Voice.gain;
                out.pitch = i_Voice.pitch;
                out.loop = i_Voice.loop;
                out.fading = false;
            });
    }
    const std::size_t live = count;

    // Sounds heard in the last snapshot and gone from this one fade out; those that simply ran to
    // their end need no fade (the audio side has reached it too).
    const double now = m_Engine.GetClock().unscaledTime;
    for (std::size_t i = 0; i < m_LastPublishedCount; ++i)
    {
        SnapshotVoice& last = m_LastPublished[i];
        const bool stillThere =
            std::any_of(back.voices.begin(), back.voices.begin() + static_cast<std::ptrdiff_t>(live),
                        [&](const SnapshotVoice& v) { return v.key == last.key; });
        const double heardUntil = last.position + (now - m_LastPublishTime) * last.clip->SampleRate() *
                                                      static_cast<double>(last.pitch);
        const bool ranOut = !last.loop && heardUntil >= static_cast<double>(last.clip->FrameCount()) - 1.0;
        if (!stillThere && !ranOut && last.gain > 0.0f && m_FadingCount < m_Fading.size())
        {
            FadingVoice& fading = m_Fading[m_FadingCount++];
            fading.voice = last;
            fading.voice.gain = 0.0f;
            fading.voice.fading = true;
            fading.expires = now + k_FadeKeepSeconds;
            fading.publishesLeft = k_FadeKeepPublishes;
        }
    }
    std::size_t keep = 0;
    for (std::size_t i = 0; i < m_FadingCount; ++i)
    {
        FadingVoice& fading = m_Fading[i];
        if (fading.publishesLeft <= 0 && now >= fading.expires)
        {
            fading.voice.clip.reset();
            continue;
        }
        --fading.publishesLeft;
        if (count < k_MaxVoices)
        {
            back.voices[count++] = fading.voice;
        }
        if (keep != i)
        {
            m_Fading[keep] = std::move(fading);
        }
        ++keep;
    }
    m_FadingCount = keep;

    for (std::size_t i = 0; i < live; ++i)
    {
        m_LastPublished[i] = back.voices[i];
    }
    for (std::size_t i = live; i < m_LastPublishedCount; ++i)
    {
        m_LastPublished[i].clip.reset();
    }
    m_LastPublishedCount = live;
    m_LastPublishTime = now;

    // Slots beyond the count release their clips here, on the main thread.
    for (std::size_t i = count; i < back.count; ++i)
    {
        back.voices[i].clip.reset();
    }
    back.count = count;
    back.masterVolume = m_MasterVolume;
    m_PublishedCount = live;
    if (overflow && !m_WarnedOverflow)
    {
        m_WarnedOverflow = true;
        LOG_WARNING("Mixer", "Publish", "more than ", k_MaxVoices,
                    " sounds at once: the extra ones are not heard");
    }
    const uint8_t previous =
        m_Middle.exchange(static_cast<uint8_t>(m_Back | k_FreshBit), std::memory_order_acq_rel);
    m_Back = previous & k_IndexMask;
}

void Mixer::TakeNewestSnapshot()
{
    if ((m_Middle.load(std::memory_order_acquire) & k_FreshBit) == 0)
    {
        return;
    }
    const uint8_t previous = m_Middle.exchange(m_Front, std::memory_order_acq_rel);
    m_Front = previous & k_IndexMask;
    const Snapshot& snapshot = m_Slots[m_Front];
    m_PlayingMaster = snapshot.masterVolume;

    // Rebuild the playing list in snapshot order, keeping the positions and gains of known sounds.
    std::array<PlayingVoice, k_MaxVoices> next;
    std::size_t nextCount = 0;
    for (std::size_t i = 0; i < snapshot.count; ++i)
    {
        const SnapshotVoice& voice = snapshot.voices[i];
        PlayingVoice playing;
        playing.key = voice.key;
        playing.clip = voice.clip.get();
        playing.position = voice.position;
        playing.targetGain = voice.gain;
        playing.step = static_cast<double>(voice.clip->SampleRate()) / static_cast<double>(m_SampleRate) *
                       static_cast<double>(voice.pitch);
        playing.loop = voice.loop;
        // A sound heard from its first frame starts at full gain (its clip has its own attack);
        // one picked up later than that fades in.
        playing.gain = voice.position < 1.0 ? voice.gain : 0.0f;
        bool known = false;
        for (std::size_t j = 0; j < m_PlayingCount; ++j)
        {
            const PlayingVoice& heard = m_Playing[j];
            if (heard.key != voice.key)
            {
                continue;
            }
            known = true;
            if (heard.done)
            {
                playing.done = true;
                break;
            }
            const double frames = static_cast<double>(voice.clip->FrameCount());
            double drift = std::fabs(heard.position - voice.position);
            if (voice.loop && frames > 0.0)
            {
                drift = std::min(drift, frames - drift);
            }
            if (drift <= k_ResyncSeconds * voice.clip->SampleRate() * voice.pitch)
            {
                playing.position = heard.position;
            }
            playing.gain = heard.gain;  // ramp from what was heard to the new gain
            break;
        }
        if (!known && voice.fading)
        {
            // A fading sound the audio side never heard: nothing to fade.
            playing.done = true;
        }
        next[nextCount++] = playing;
    }
    m_Playing = next;
    m_PlayingCount = nextCount;
}

void Mixer::Mix(float* o_Interleaved, std::size_t i_Frames)
{
    TakeNewestSnapshot();
    std::fill(o_Interleaved, o_Interleaved + i_Frames * k_OutputChannels, 0.0f);
    const bool suspended = m_Suspended.load(std::memory_order_acquire);
    if (i_Frames == 0 || (suspended && m_SuspendGain == 0.0f))
    {
        // Held: nothing advances until the application comes back.
        return;
    }
    for (std::size_t v = 0; v < m_PlayingCount; ++v)
    {
        PlayingVoice& voice = m_Playing[v];
        if (voice.done || voice.clip == nullptr)
        {
            continue;
        }
        const AudioClip& clip = *voice.clip;
        const std::size_t length = clip.FrameCount();
        const float* data = clip.Samples().data();
        const int channels = clip.Channels();
        const double lengthD = static_cast<double>(length);
        const double step = voice.step;
        const float target = voice.targetGain;
        float gain = voice.gain;
        double position = voice.position;
        for (std::size_t f = 0; f < i_Frames; ++f)
        {
            if (position >= lengthD)
            {
                if (!voice.loop || length == 0)
                {
                    voice.done = true;
                    break;
                }
                position = std::fmod(position, lengthD);
            }
            if (gain != target)
            {
                gain = Approach(gain, target);
            }
            if (gain == 0.0f)
            {
                if (target == 0.0f && !voice.loop)
                {
                    // Faded out for good (a stopped one-shot): skip the rest of the block.
                    position += step * static_cast<double>(i_Frames - f);
                    break;
                }
                position += step;
                continue;
            }
            // Linear interpolation between neighbouring frames (exact when rates match).
            const auto index = static_cast<std::size_t>(position);
            const float fraction = static_cast<float>(position - static_cast<double>(index));
            std::size_t nextIndex = index + 1;
            if (nextIndex >= length)
            {
                nextIndex = voice.loop ? 0 : index;
            }
            float* out = o_Interleaved + f * k_OutputChannels;
            if (channels == 1)
            {
                const float a = data[index];
                const float value = gain * (a + (data[nextIndex] - a) * fraction);
                out[0] += value;
                out[1] += value;
            }
            else
            {
                for (std::size_t c = 0; c < 2; ++c)
                {
                    const float a = data[index * 2 + c];
                    out[c] += gain * (a + (data[nextIndex * 2 + c] - a) * fraction);
                }
            }
            position += step;
        }
        voice.position = position;
        voice.gain = gain;
    }

    // Master bus: volume, the pause fade, then the limiter: it drops its gain at once to keep a
    // peak at the ceiling and recovers smoothly, so loud moments duck rather than clip.
    const float master = m_PlayingMaster;
    const float suspendTarget = suspended ? 0.0f : 1.0f;
    float suspendGain = m_SuspendGain;
    float limiter = m_LimiterGain;
    for (std::size_t f = 0; f < i_Frames; ++f)
    {
        if (suspendGain != suspendTarget)
        {
            suspendGain = Approach(suspendGain, suspendTarget);
        }
        float* out = o_Interleaved + f * k_OutputChannels;
        const float gain = master * suspendGain;
        const float left = out[0] * gain;
        const float right = out[1] * gain;
        const float peak = std::max(std::fabs(left), std::fabs(right));
        limiter += (1.0f - limiter) * m_LimiterRelease;
        if (peak * limiter > k_LimiterCeiling)
        {
            limiter = k_LimiterCeiling / peak;
        }
        out[0] = std::clamp(left * limiter, -1.0f, 1.0f);
        out[1] = std::clamp(right * limiter, -1.0f, 1.0f);
    }
    m_SuspendGain = suspendGain;
    m_LimiterGain = limiter;
}

void Mixer::MixBlock(std::span<float> o_Interleaved)
{
    Mix(o_Interleaved.data(), o_Interleaved.size() / k_OutputChannels);
}

std::vector<float> Mixer::RenderOffline(std::size_t i_Frames)
{
    std::vector<float> out(i_Frames * k_OutputChannels, 0.0f);
    RenderOffline(out);
    return out;
}

void Mixer::RenderOffline(std::span<float> o_Interleaved)
{
    Publish();
    if (m_Device != 0)
    {
        SDL_LockAudioDevice(m_Device);
    }
    Mix(o_Interleaved.data(), o_Interleaved.size() / k_OutputChannels);
    if (m_Device != 0)
    {
        SDL_UnlockAudioDevice(m_Device);
    }
}

void Mixer::DeviceCallback(void* i_User, uint8_t* o_Stream, int i_Bytes)
{
    auto* self = static_cast<Mixer*>(i_User);
    const std::size_t frames = static_cast<std::size_t>(i_Bytes) / (sizeof(float) * k_OutputChannels);
    self->Mix(reinterpret_cast<float*>(o_Stream), frames);
}
}  // namespace engine
