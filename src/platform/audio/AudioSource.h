#pragma once
// A component that plays sounds: one main clip (Play/Stop, optionally looping) plus short
// one-shots that overlap whatever plays. A source plays only while live; disabling it (or
// deactivating its object) stops everything on it. Mute silences without pausing: the play
// position keeps advancing, so unmuting resumes where the sound would be by then.
//
// Positions follow the engine's unscaled clock (time scale never slows sounds), so IsPlaying
// ends on time whether or not an audio device exists. The mixer (Mixer.h) reads the sources'
// state once per frame and hands it to the audio thread.
#include <array>
#include <cmath>
#include <cstdint>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace engine
{
class Mixer;

class AudioSource : public Component
{
  public:
    // One-shots beyond this many at once replace the one that started first.
    static constexpr std::size_t k_MaxOneShots = 8;

    AudioSource() = default;
    ~AudioSource() override;

    const AudioClipPtr& Clip() const { return m_Clip; }
    // Changing the clip stops the main clip (one-shots go on).
    void SetClip(AudioClipPtr i_Clip);
    float Volume() const { return m_Volume; }
    // Clamped to [0, 1].
    void SetVolume(float i_Volume);
    bool Mute() const { return m_Mute; }
    void SetMute(bool i_Mute) { m_Mute = i_Mute; }
    bool Loop() const { return m_Loop; }
    void SetLoop(bool i_Loop) { m_Loop = i_Loop; }
    // When set, the main clip starts each time the source becomes live. Off by default.
    bool PlayOnAwake() const { return m_PlayOnAwake; }
    void SetPlayOnAwake(bool i_Play) { m_PlayOnAwake = i_Play; }

    // Starts the main clip from its beginning (restarting it if it plays). Does nothing without a
    // clip; on a source that is not live it logs a warning and does nothing.
    void Play();
    // Stops the main clip and every one-shot.
    void Stop();
    // Plays i_Clip once at Volume() × i_VolumeScale, overlapping the main clip and other
    // one-shots. Ignored without a clip or on a source that is not live (with a warning).
    // i_Pitch plays it faster and higher (2 = an octave up, half as long), clamped to
    // [k_MinPitch, k_MaxPitch].
    void PlayOneShot(AudioClipPtr i_Clip, float i_VolumeScale = 1.0f, float i_Pitch = 1.0f);
    static constexpr float k_MinPitch = 0.25f;
    static constexpr float k_MaxPitch = 4.0f;

    // True while the main clip or any one-shot plays (muted or not).
    bool IsPlaying() const;
    // Position of the main clip in seconds (0 when it does not play).
    float Time() const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class Mixer;

    // The playing sounds as the mixer sees them, at the engine's current unscaled time.
    struct VoiceState
    {
        uint64_t key = 0;  // unique per started sound in this run
        const AudioClip* clip = nullptr;
        const AudioClipPtr* owner = nullptr;  // the shared pointer that keeps clip alive
        double position = 0.0;                // in clip frames
        float gain = 0.0f;                    // 0 when muted
        float pitch = 1.0f;
        bool loop = false;
    };
    // Calls i_Visit(const VoiceState&) for each sound still playing; forgets finished ones.
    template <class F>
    void ForEachVoice(F&& i_Visit);

    struct Voice
    {
        AudioClipPtr clip;
        double startTime = 0.0;  // engine unscaled time at which it started
        float scale = 1.0f;
        float pitch = 1.0f;
        uint32_t serial = 0;
        bool active = false;
    };

    double Now() const;
    double Elapsed(const Voice& i_Voice) const { return Now() - i_Voice.startTime; }
    bool IsOver(const Voice& i_Voice, bool i_Loop) const;
    uint64_t KeyOf(const Voice& i_Voice) const;
    void StartVoice(Voice& o_Voice, AudioClipPtr i_Clip, float i_Scale, float i_Pitch = 1.0f);

    AudioClipPtr m_Clip;
    float m_Volume = 1.0f;
    bool m_Mute = false;
    bool m_Loop = false;
    bool m_PlayOnAwake = false;
    Voice m_Main;
    std::array<Voice, k_MaxOneShots> m_OneShots;
    uint32_t m_NextSerial = 1;
    Mixer* m_Mixer = nullptr;  // the mixer this source is registered with while live
};

template <class F>
void AudioSource::ForEachVoice(F&& i_Visit)
{
    const double now = Now();
    const float baseGain = m_Mute ? 0.0f : m_Volume;
    auto visit = [&](Voice& i_Voice, bool i_Loop)
    {
        if (!i_Voice.active)
        {
            return;
        }
        if (IsOver(i_Voice, i_Loop))
        {
            i_Voice.active = false;
            i_Voice.clip.reset();
            return;
        }
        VoiceState state;
        state.key = KeyOf(i_Voice);
        state.clip = i_Voice.clip.get();
        state.owner = &i_Voice.clip;
        const double frames = (now - i_Voice.startTime) * static_cast<double>(i_Voice.clip->SampleRate()) *
                              static_cast<double>(i_Voice.pitch);
        const double length = static_cast<double>(i_Voice.clip->FrameCount());
        state.position = i_Loop && length > 0.0 ? std::fmod(frames, length) : frames;
        state.gain = baseGain * i_Voice.scale;
        state.pitch = i_Voice.pitch;
        state.loop = i_Loop;
        i_Visit(static_cast<const VoiceState&>(state));
    };
    visit(m_Main, m_Loop);
    for (Voice& oneShot : m_OneShots)
    {
        visit(oneShot, false);
    }
}
}  // namespace engine
