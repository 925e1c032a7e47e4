// AudioSource: play state on the main thread, measured against the engine's unscaled clock.
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/audio/Mixer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace engine
{
// Tracks playing sounds by start time rather than by a moving position: StartVoice stamps a voice
// with Now(), and IsOver, Time and IsPlaying derive the rest from the elapsed time. The mixer
// reads the same voices through ForEachVoice, which also clears finished ones. OnEnable registers
// with the current mixer and OnDisable unregisters; the destructor does so too, so that the
// mixer's list keeps no pointer to a destroyed source.
AudioSource::~AudioSource()
{
    if (m_Mixer != nullptr)
    {
        m_Mixer->Unregister(*this);
    }
}

void AudioSource::SetClip(AudioClipPtr i_Clip)
{
    if (i_Clip == m_Clip)
    {
        return;
    }
    m_Clip = std::move(i_Clip);
    m_Main.active = false;
    m_Main.clip.reset();
}

void AudioSource::SetVolume(float i_Volume)
{
    m_Volume = std::clamp(i_Volume, 0.0f, 1.0f);
}

void AudioSource::Play()
{
    if (!IsLive())
    {
        LOG_WARNING(Name(), "Play", "cannot play an audio source that is disabled or inactive");
        return;
    }
    // Empty() makes a deferred clip, so that cost falls on the caller here, before the mixer sees
    // the sound.
    if (m_Clip == nullptr || m_Clip->Empty())
    {
        return;
    }
    StartVoice(m_Main, m_Clip, 1.0f);
}

void AudioSource::Stop()
{
    m_Main.active = false;
    // The mixer's snapshots hold their own references, so a stopped sound can still fade out.
    m_Main.clip.reset();
    for (Voice& oneShot : m_OneShots)
    {
        oneShot.active = false;
        oneShot.clip.reset();
    }
}

void AudioSource::PlayOneShot(AudioClipPtr i_Clip, float i_VolumeScale, float i_Pitch)
{
    if (!IsLive())
    {
        LOG_WARNING(Name(), "PlayOneShot", "cannot play an audio source that is disabled or inactive");
        return;
    }
    if (i_Clip == nullptr || i_Clip->Empty())
    {
        return;
    }
    // A free slot (or one whose sound has ended); otherwise the one that started first.
    Voice* slot = &m_OneShots[0];
    // With every slot busy and starts at 1.0, 0.5 and 2.0 s, the 0.5 one is replaced; on a tie the
    // lower index goes.
    for (Voice& oneShot : m_OneShots)
    {
        if (!oneShot.active || IsOver(oneShot, false))
        {
            slot = &oneShot;
            break;
        }
        if (oneShot.startTime < slot->startTime)
        {
            slot = &oneShot;
        }
    }
    StartVoice(*slot, std::move(i_Clip), std::max(i_VolumeScale, 0.0f),
               std::clamp(i_Pitch, k_MinPitch, k_MaxPitch));
}

bool AudioSource::IsPlaying() const
{
    // Looping is judged by the current setting: a 2 s clip looped for 5 s counts as over once
    // m_Loop is cleared.
    if (m_Main.active && !IsOver(m_Main, m_Loop))
    {
        return true;
    }
    return std::any_of(m_OneShots.begin(), m_OneShots.end(),
                       [this](const Voice& i_Voice) { return i_Voice.active && !IsOver(i_Voice, false); });
}

float AudioSource::Time() const
{
    if (!m_Main.active || IsOver(m_Main, m_Loop))
    {
        return 0.0f;
    }
    const double elapsed = Elapsed(m_Main);
    const double length = static_cast<double>(m_Main.clip->Length());
    return static_cast<float>(m_Loop && length > 0.0 ? std::fmod(elapsed, length) : elapsed);
}

void AudioSource::OnEnable()
{
    // Without a mixer the source still plays by the clock; a mixer created later registers live
    // sources itself.
    if (Mixer* mixer = Mixer::Current(); mixer != nullptr && m_Mixer == nullptr)
    {
        mixer->Register(*this);
    }
    if (m_PlayOnAwake)
    {
        Play();
    }
}

void AudioSource::OnDisable()
{
    Stop();
    if (m_Mixer != nullptr)
    {
        m_Mixer->Unregister(*this);
    }
}

double AudioSource::Now() const
{
    return Object().GetEngine().GetClock().unscaledTime;
}

bool AudioSource::IsOver(const Voice& i_Voice, bool i_Loop) const
{
    if (!i_Voice.active || i_Voice.clip == nullptr)
    {
        return true;
    }
    const double length =
        static_cast<double>(i_Voice.clip->FrameCount()) / static_cast<double>(i_Voice.clip->SampleRate());
    // A 3 s clip at pitch 2 is over after 1.5 s, since 1.5 * 2 >= 3.
    return !i_Loop && Elapsed(i_Voice) * static_cast<double>(i_Voice.pitch) >= length;
}

// Id 5 with serial 2 gives 0x0000000500000002.
uint64_t AudioSource::KeyOf(const Voice& i_Voice) const
{
    // Component instance ids are unique in a run; the serial tells apart the sounds it starts.
    return (static_cast<uint64_t>(static_cast<uint32_t>(InstanceId())) << 32u) | i_Voice.serial;
}

// Overwrites every field, so a reused slot carries nothing over. The new serial changes the key,
// which makes the mixer treat a restart as a new sound.
void AudioSource::StartVoice(Voice& o_Voice, AudioClipPtr i_Clip, float i_Scale, float i_Pitch)
{
    o_Voice.pitch = i_Pitch;
    o_Voice.clip = std::move(i_Clip);
    o_Voice.startTime = Now();
    o_Voice.scale = i_Scale;
    o_Voice.serial = m_NextSerial++;
    // After wrapping, numbering skips 0, the serial of a voice that was never started.
    if (m_NextSerial == 0)
    {
        m_NextSerial = 1;
    }
    o_Voice.active = true;
}
}  // namespace engine
