// Mixer: snapshot publishing on the main thread, mixing on the audio side.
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
}  // namespace

Mixer::Mixer(Engine& i_Engine, const MixerSettings& i_Settings)
    : m_Engine(i_Engine),
      m_SampleRate(std::max(i_Settings.sampleRate, 8000)),
      m_MasterVolume(std::clamp(i_Settings.masterVolume, 0.0f, 1.0f))
{
    m_Sources.reserve(128);
    m_Previous = s_Current;
    s_Current = this;

    const char* silentReason = "no device was asked for";
    if (i_Settings.openDevice)
    {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        {
            silentReason = SDL_GetError();
        }
        else
        {
            m_SdlAudioStarted = true;
            SDL_AudioSpec want{};
            want.freq = m_SampleRate;
            want.format = AUDIO_F32SYS;
            want.channels = k_OutputChannels;
            want.samples = static_cast<Uint16>(std::clamp(i_Settings.deviceBufferFrames, 128, 8192));
            want.callback = &Mixer::DeviceCallback;
            want.userdata = this;
            SDL_AudioSpec have{};
            // No allowed changes: SDL converts to whatever the hardware wants.
            m_Device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
            if (m_Device == 0)
            {
                silentReason = SDL_GetError();
            }
        }
    }
    if (m_Device != 0)
    {
        LOG_INFO("Mixer", "Mixer", "audio device open: ", m_SampleRate, " Hz stereo");
        SDL_PauseAudioDevice(m_Device, 0);
    }
    else
    {
        LOG_INFO("Mixer", "Mixer", "no audio device: running silent (", silentReason, ")");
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
    if (m_Device != 0)
    {
        SDL_CloseAudioDevice(m_Device);
    }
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

void Mixer::SetMasterVolume(float i_Volume)
{
    m_MasterVolume = std::clamp(i_Volume, 0.0f, 1.0f);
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

void Mixer::OnApplicationPause(bool i_Paused)
{
    if (m_Device != 0)
    {
        SDL_PauseAudioDevice(m_Device, i_Paused ? 1 : 0);
    }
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
                out.loop = i_Voice.loop;
            });
    }
    // Slots beyond the count release their clips here, on the main thread.
    for (std::size_t i = count; i < back.count; ++i)
    {
        back.voices[i].clip.reset();
    }
    back.count = count;
    back.masterVolume = m_MasterVolume;
    m_PublishedCount = count;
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

    // Rebuild the playing list in snapshot order, keeping the positions of known sounds.
    std::array<PlayingVoice, k_MaxVoices> next;
    std::size_t nextCount = 0;
    for (std::size_t i = 0; i < snapshot.count; ++i)
    {
        const SnapshotVoice& voice = snapshot.voices[i];
        PlayingVoice playing;
        playing.key = voice.key;
        playing.clip = voice.clip.get();
        playing.position = voice.position;
        playing.gain = voice.gain;
        playing.targetGain = voice.gain;
        playing.loop = voice.loop;
        for (std::size_t j = 0; j < m_PlayingCount; ++j)
        {
            const PlayingVoice& known = m_Playing[j];
            if (known.key != voice.key)
            {
                continue;
            }
            if (known.done)
            {
                playing.done = true;
                break;
            }
            const double frames = static_cast<double>(voice.clip->FrameCount());
            double drift = std::fabs(known.position - voice.position);
            if (voice.loop && frames > 0.0)
            {
                drift = std::min(drift, frames - drift);
            }
            if (drift <= k_ResyncSeconds * voice.clip->SampleRate())
            {
                playing.position = known.position;
            }
            playing.gain = known.gain;  // ramp from what was heard to the new gain
            break;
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
    if (i_Frames == 0)
    {
        return;
    }
    const float invFrames = 1.0f / static_cast<float>(i_Frames);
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
        const double step = static_cast<double>(clip.SampleRate()) / static_cast<double>(m_SampleRate);
        const float gainStep = (voice.targetGain - voice.gain) * invFrames;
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
            gain += gainStep;
            if (gain == 0.0f)
            {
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
        voice.gain = voice.targetGain;
    }
    const float master = m_PlayingMaster;
    for (std::size_t i = 0; i < i_Frames * k_OutputChannels; ++i)
    {
        o_Interleaved[i] = std::clamp(o_Interleaved[i] * master, -1.0f, 1.0f);
    }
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
