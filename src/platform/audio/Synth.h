#pragma once
// Sound synthesis for clips made at start-up: oscillators (sine, square, triangle, saw), white
// noise from a seeded generator of its own (the same seed gives the same samples), pitch glides,
// ADSR envelopes, a one-pole low-pass, mixing, concatenation and normalising to a peak. Every
// function is pure: clips in, a new clip out, so recipes read as expressions.
#include <cstdint>
#include <initializer_list>

#include "platform/audio/AudioClip.h"

namespace engine
{
enum class eWave
{
    Sine,
    Square,
    Triangle,
    Saw,
    Noise,
};

// How the frequency moves from the start to the end frequency over a tone.
enum class eGlide
{
    None,         // stays at the start frequency
    Linear,       // straight line in Hz
    Exponential,  // constant ratio per second (even steps in pitch)
};

struct ToneDesc
{
    eWave wave = eWave::Sine;
    float seconds = 0.1f;
    float frequency = 440.0f;     // Hz at the start
    float endFrequency = 440.0f;  // Hz at the end (used when glide is not None)
    eGlide glide = eGlide::None;
    float amplitude = 1.0f;  // peak of the raw wave
    uint64_t seed = 1;       // noise only
    int sampleRate = AudioClip::k_DefaultSampleRate;
};

// Attack rises 0 → 1, decay falls to the sustain level, the sustain holds, and the release falls
// to 0 over the clip's last seconds. Phases that do not fit the clip are shortened from the
// sustain first, then proportionally.
struct Adsr
{
    float attack = 0.005f;
    float decay = 0.05f;
    float sustain = 0.7f;  // level, 0..1
    float release = 0.05f;
};

class Synth
{
  public:
    // A mono tone. Non-positive lengths give an empty clip; frequencies are clamped to
    // [1 Hz, Nyquist].
    static AudioClip Tone(const ToneDesc& i_Desc);
    static AudioClip Wave(eWave i_Wave, float i_Frequency, float i_Seconds, float i_Amplitude = 1.0f);
    static AudioClip Sweep(eWave i_Wave, float i_From, float i_To, eGlide i_Glide, float i_Seconds,
                           float i_Amplitude = 1.0f);
    static AudioClip Noise(float i_Seconds, uint64_t i_Seed, float i_Amplitude = 1.0f);

    static AudioClip Envelope(const AudioClip& i_Clip, const Adsr& i_Adsr);
    // Multiplies every sample by i_Gain.
    static AudioClip Gain(const AudioClip& i_Clip, float i_Gain);
    // Scales so the largest absolute sample is i_Peak (a silent clip stays silent).
    static AudioClip Normalize(const AudioClip& i_Clip, float i_Peak);
    // One-pole low-pass at i_CutoffHz (softens noise into thuds and whooshes).
    static AudioClip LowPass(const AudioClip& i_Clip, float i_CutoffHz);

    // Sums clips sample by sample; the result is as long as the longest and stereo if any input
    // is (mono inputs go to both channels). Inputs must share one sample rate.
    static AudioClip Mix(std::initializer_list<const AudioClip*> i_Clips);
    // Adds i_Other into a copy of i_Base starting at i_AtSeconds, growing it as needed.
    static AudioClip Overlay(const AudioClip& i_Base, const AudioClip& i_Other, float i_AtSeconds,
                             float i_Gain = 1.0f);
    // Plays the clips one after another (same sample rate; stereo if any input is).
    static AudioClip Concatenate(std::initializer_list<const AudioClip*> i_Clips);
};
}  // namespace engine
