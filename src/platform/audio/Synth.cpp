// Synth: oscillators, envelopes and clip arithmetic.
#include "platform/audio/Synth.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

#include "platform/core/Random.h"

namespace engine
{
namespace
{
std::size_t FramesFor(float i_Seconds, int i_SampleRate)
{
    // Written as a negated comparison so that NaN, as well as zero and negative lengths, gives 0
    // frames. Other lengths round to the nearest frame: 0.1 s at 48000 Hz is 4800.
    if (!(i_Seconds > 0.0f))
    {
        return 0;
    }
    return static_cast<std::size_t>(std::llround(static_cast<double>(i_Seconds) * i_SampleRate));
}

// One period of a wave at phase in [0, 1), peak 1.
float WaveAt(eWave i_Wave, double i_Phase)
{
    // The callers' phase must already be wrapped into [0, 1), since no case here wraps it. All
    // shapes but the square start at 0, and the square starts at its peak.
    const auto phase = static_cast<float>(i_Phase);
    switch (i_Wave)
    {
        case eWave::Sine:
            return std::sin(2.0f * std::numbers::pi_v<float> * phase);
        case eWave::Square:
            return phase < 0.5f ? 1.0f : -1.0f;
        case eWave::Triangle:
            // Starts at 0 rising, like the sine: 0 → 1 → -1 → 0.
            if (phase < 0.25f)
            {
                return 4.0f * phase;
            }
            if (phase < 0.75f)
            {
                return 2.0f - 4.0f * phase;
            }
            return 4.0f * phase - 4.0f;
        case eWave::Saw:
            // Rises 0 → 1 over the first half, jumps to -1 at 0.5 and climbs back to 0. The jump
            // sits mid-period so that the wave starts at 0 like the sine: phase 0.25 gives 0.5,
            // phase 0.75 gives -0.5.
            return phase < 0.5f ? 2.0f * phase : 2.0f * phase - 2.0f;
        case eWave::Noise:
            break;
    }
    return 0.0f;
}

// Declared ahead because Mix and Overlay call it before its definition in the second unnamed
// namespace block, which is the same namespace within this file.
AudioClip OverlayAt(const AudioClip& i_Base, const AudioClip& i_Other, std::size_t i_Offset, float i_Gain);

AudioClip Copy(const AudioClip& i_Clip, std::string i_Name)
{
    const auto samples = i_Clip.Samples();
    return AudioClip(std::move(i_Name), std::vector<float>(samples.begin(), samples.end()), i_Clip.Channels(),
                     i_Clip.SampleRate());
}
}  // namespace

AudioClip Synth::Tone(const ToneDesc& i_Desc)
{
    const int rate = std::max(i_Desc.sampleRate, 1);
    const std::size_t frames = FramesFor(i_Desc.seconds, rate);
    std::vector<float> samples(frames);
    const char* name = "tone";
    // Noise returns early and ignores the frequencies and the glide. The generator is local and
    // seeded from the description, so no earlier call can change the samples.
    if (i_Desc.wave == eWave::Noise)
    {
        name = "noise";
        Random random(i_Desc.seed);
        for (float& sample : samples)
        {
            sample = i_Desc.amplitude * random.RangeFloat(-1.0f, 1.0f);
        }
        return AudioClip(name, std::move(samples), 1, rate);
    }

    const double nyquist = rate * 0.5;
    // The lower bound of 1 Hz also keeps the ratio to / from in the exponential glide finite and
    // positive.
    const double from = std::clamp(static_cast<double>(i_Desc.frequency), 1.0, nyquist);
    const double to = std::clamp(static_cast<double>(i_Desc.endFrequency), 1.0, nyquist);
    const double duration = static_cast<double>(frames) / rate;
    double phase = 0.0;
    for (std::size_t i = 0; i < frames; ++i)
    {
        // The sample is taken before the phase advances, so the tone begins at phase 0 exactly.
        samples[i] = i_Desc.amplitude * WaveAt(i_Desc.wave, phase);
        // Equals i / frames, so t runs from 0 to just under 1 and the end frequency is approached
        // but not quite reached. With 4 frames t is 0, 0.25, 0.5, 0.75. Halfway from 440 to 880 Hz
        // the linear glide is at 660 Hz, the exponential one at about 622 Hz.
        const double t = duration > 0.0 ? static_cast<double>(i) / rate / duration : 0.0;
        double frequency = from;
        switch (i_Desc.glide)
        {
            case eGlide::None:
                break;
            case eGlide::Linear:
                frequency = from + (to - from) * t;
                break;
            case eGlide::Exponential:
                frequency = from * std::pow(to / from, t);
                break;
        }
        // Phase accumulates so a glide stays continuous.
        phase += frequency / rate;
        // Keeps only the fraction: WaveAt needs [0, 1), and a small phase does not lose precision
        // over long tones.
        phase -= std::floor(phase);
    }
    return AudioClip(name, std::move(samples), 1, rate);
}

// Passing eWave::Noise here works but uses the default seed of ToneDesc, so equal lengths and
// amplitudes give identical noise.
AudioClip Synth::Wave(eWave i_Wave, float i_Frequency, float i_Seconds, float i_Amplitude)
{
    ToneDesc desc;
    desc.wave = i_Wave;
    desc.frequency = i_Frequency;
    desc.endFrequency = i_Frequency;
    desc.seconds = i_Seconds;
    desc.amplitude = i_Amplitude;
    return Tone(desc);
}

// With eGlide::None i_To has no effect and the tone stays at i_From.
AudioClip Synth::Sweep(eWave i_Wave, float i_From, float i_To, eGlide i_Glide, float i_Seconds,
                       float i_Amplitude)
{
    ToneDesc desc;
    desc.wave = i_Wave;
    desc.frequency = i_From;
    desc.endFrequency = i_To;
    desc.glide = i_Glide;
    desc.seconds = i_Seconds;
    desc.amplitude = i_Amplitude;
    return Tone(desc);
}

AudioClip Synth::Noise(float i_Seconds, uint64_t i_Seed, float i_Amplitude)
{
    ToneDesc desc;
    desc.wave = eWave::Noise;
    desc.seconds = i_Seconds;
    desc.seed = i_Seed;
    desc.amplitude = i_Amplitude;
    return Tone(desc);
}

// Works out the gain as a function of time and multiplies every channel of a frame by the same
// value, so the stereo balance is kept. The phase lengths are first fitted to the clip, because
// the release is placed by counting back from its end.
AudioClip Synth::Envelope(const AudioClip& i_Clip, const Adsr& i_Adsr)
{
    AudioClip out = Copy(i_Clip, i_Clip.Name());
    const double rate = out.SampleRate();
    const double total = static_cast<double>(out.FrameCount()) / rate;
    double attack = std::max(0.0f, i_Adsr.attack);
    double decay = std::max(0.0f, i_Adsr.decay);
    double release = std::max(0.0f, i_Adsr.release);
    const double sustain = std::clamp(static_cast<double>(i_Adsr.sustain), 0.0, 1.0);
    const double phases = attack + decay + release;
    // The sustain has already shrunk to nothing here, so the three phases share the clip in
    // proportion. Attack, decay and release of 0.1 s each on a 0.15 s clip shrink by half to 0.05
    // s, and the release starts at 0.1 s.
    if (phases > total && phases > 0.0)
    {
        const double shrink = total / phases;
        attack *= shrink;
        decay *= shrink;
        release *= shrink;
    }
    const double releaseStart = total - release;
    auto level = [&](double i_Time)
    {
        double value = sustain;
        // A zero attack or decay never enters its branch, which is what keeps these divisions from
        // dividing by zero. With attack 0.1, decay 0.2 and sustain 0.5, time 0.2 gives 1 - 0.5 ×
        // 0.1 / 0.2 = 0.75.
        if (i_Time < attack)
        {
            value = i_Time / attack;
        }
        else if (i_Time < attack + decay)
        {
            value = 1.0 - (1.0 - sustain) * (i_Time - attack) / decay;
        }
        // Overrides the value above. After the fitting, the release starts no earlier than the
        // decay's end except by rounding, so the start level is normally the sustain level.
        if (i_Time >= releaseStart && release > 0.0)
        {
            // Falls from wherever the envelope is when the release begins.
            const double startLevel =
                releaseStart < attack
                    ? releaseStart / attack
                    : (releaseStart < attack + decay ? 1.0 - (1.0 - sustain) * (releaseStart - attack) / decay
                                                     : sustain);
            // The last frame lies one frame before the end, so it is close to 0 rather than
            // exactly 0.
            value = startLevel * std::max(0.0, (total - i_Time) / release);
        }
        return static_cast<float>(value);
    };
    const int channels = out.Channels();
    auto samples = out.MutableSamples();
    for (std::size_t frame = 0; frame < out.FrameCount(); ++frame)
    {
        const float gain = level(static_cast<double>(frame) / rate);
        for (int c = 0; c < channels; ++c)
        {
            samples[frame * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] *= gain;
        }
    }
    return out;
}

AudioClip Synth::Gain(const AudioClip& i_Clip, float i_Gain)
{
    AudioClip out = Copy(i_Clip, i_Clip.Name());
    for (float& sample : out.MutableSamples())
    {
        sample *= i_Gain;
    }
    return out;
}

AudioClip Synth::Normalize(const AudioClip& i_Clip, float i_Peak)
{
    // A zero peak would divide by zero below, so such a clip is returned as a plain copy.
    // Otherwise a peak of 0.5 brought to 0.8 means a gain of 1.6, and the absolute value keeps a
    // negative i_Peak from flipping the wave.
    const float peak = i_Clip.Peak();
    if (peak <= 0.0f)
    {
        return Copy(i_Clip, i_Clip.Name());
    }
    return Gain(i_Clip, std::fabs(i_Peak) / peak);
}

AudioClip Synth::LowPass(const AudioClip& i_Clip, float i_CutoffHz)
{
    AudioClip out = Copy(i_Clip, i_Clip.Name());
    const double rate = out.SampleRate();
    const double cutoff = std::clamp(static_cast<double>(i_CutoffHz), 1.0, rate * 0.5);
    // The share of the distance to the input that the state covers per frame. A 1000 Hz cutoff at
    // 48000 Hz gives about 0.12; the highest cutoff, half the rate, gives about 0.96, so even that
    // smooths slightly.
    const auto alpha = static_cast<float>(1.0 - std::exp(-2.0 * std::numbers::pi * cutoff / rate));
    const int channels = out.Channels();
    auto samples = out.MutableSamples();
    for (int c = 0; c < channels; ++c)
    {
        // Each channel filters from its own state, otherwise left and right would bleed into each
        // other. Starting at 0 means a clip that opens at a high level is eased in.
        float state = 0.0f;
        for (std::size_t frame = 0; frame < out.FrameCount(); ++frame)
        {
            float& sample = samples[frame * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
            state += alpha * (sample - state);
            sample = state;
        }
    }
    return out;
}

AudioClip Synth::Mix(std::initializer_list<const AudioClip*> i_Clips)
{
    AudioClip out("mix", {}, 1);
    for (const AudioClip* clip : i_Clips)
    {
        if (clip != nullptr)
        {
            // While nothing has been gathered, an empty clip in the incoming layout and rate is
            // the base. OverlayAt keeps the base's name, so the result stays "mix". Null entries
            // are skipped, and with no clips at all the result is an empty mono clip.
            out = OverlayAt(out.Empty() ? AudioClip("mix", {}, clip->Channels(), clip->SampleRate()) : out,
                            *clip, 0, 1.0f);
        }
    }
    return out;
}

AudioClip Synth::Overlay(const AudioClip& i_Base, const AudioClip& i_Other, float i_AtSeconds, float i_Gain)
{
    // The offset is counted in the base's frames; an empty base has no meaningful rate, so the
    // other clip's is used, as in OverlayAt.
    const int rate = i_Base.Empty() ? i_Other.SampleRate() : i_Base.SampleRate();
    return OverlayAt(i_Base, i_Other, FramesFor(std::max(0.0f, i_AtSeconds), rate), i_Gain);
}

namespace
{
AudioClip OverlayAt(const AudioClip& i_Base, const AudioClip& i_Other, std::size_t i_Offset, float i_Gain)
{
    // Nothing here resamples, so frames are added one to one. An empty base is exempt because its
    // rate is not used.
    assert((i_Base.Empty() || i_Base.SampleRate() == i_Other.SampleRate()) &&
           "clips to mix share a sample rate");
    const int channels = std::max(i_Base.Channels(), i_Other.Channels());
    const int rate = i_Base.Empty() ? i_Other.SampleRate() : i_Base.SampleRate();
    const std::size_t offset = i_Offset;
    // Grows only when the other clip reaches past the base: 100 base frames with 50 more at offset
    // 80 give 130. At offset 150 they give 200, and frames 100 to 149 stay at the zeros the vector
    // starts with.
    const std::size_t frames = std::max(i_Base.FrameCount(), offset + i_Other.FrameCount());
    std::vector<float> samples(frames * static_cast<std::size_t>(channels));
    if (i_Base.Channels() == channels && i_Other.Channels() == channels)
    {
        // Same layout: the base's samples, then the other's added in from the offset on. Past the
        // other's end the sum still gets its zero, so the result is the one of the general path
        // to the bit (signed zeros included).
        const auto base = i_Base.Samples();
        std::copy(base.begin(), base.end(), samples.begin());
        const auto other = i_Other.Samples();
        const std::size_t start = offset * static_cast<std::size_t>(channels);
        float* out = samples.data() + start;
        for (std::size_t i = 0; i < other.size(); ++i)
        {
            out[i] += i_Gain * other[i];
        }
        // Carries the sign of the gain: adding +0 turns a -0 sample into +0, while adding -0
        // leaves it alone.
        const float silence = i_Gain * 0.0f;
        for (std::size_t i = start + other.size(); i < samples.size(); ++i)
        {
            samples[i] += silence;
        }
        return AudioClip(i_Base.Name(), std::move(samples), channels, rate);
    }
    // General path for mono mixed with stereo. It reads past the end of the shorter clip and asks
    // a mono clip for channel 1, so it depends on SampleAt answering both.
    for (std::size_t frame = 0; frame < frames; ++frame)
    {
        for (int c = 0; c < channels; ++c)
        {
            float value = i_Base.SampleAt(frame, c);
            if (frame >= offset)
            {
                value += i_Gain * i_Other.SampleAt(frame - offset, c);
            }
            samples[frame * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] = value;
        }
    }
    return AudioClip(i_Base.Name(), std::move(samples), channels, rate);
}
}  // namespace

AudioClip Synth::Concatenate(std::initializer_list<const AudioClip*> i_Clips)
{
    AudioClip out("sequence", {}, 1);
    for (const AudioClip* clip : i_Clips)
    {
        if (clip != nullptr)
        {
            // Held in its own object because its frame count is the offset for the next clip,
            // while out is moved from and then assigned anew. Clips of 4800 and 2400 frames give
            // 7200, the second starting at frame 4800.
            const AudioClip base = out.Empty()
                                       ? AudioClip("sequence", {}, clip->Channels(), clip->SampleRate())
                                       : std::move(out);
            out = OverlayAt(base, *clip, base.FrameCount(), 1.0f);
        }
    }
    return out;
}
}  // namespace engine
