// Synthesis helpers: lengths, peaks, pitch, envelopes and clip arithmetic.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "platform/audio/Synth.h"

using namespace engine;

namespace
{
// Sign changes from negative to non-negative: one per period of a periodic wave.
int RisingCrossings(const AudioClip& i_Clip)
{
    int count = 0;
    const auto samples = i_Clip.Samples();
    // Starts at 1 because each sample is compared with the one before it; a clip of one sample or
    // none gives 0.
    for (std::size_t i = 1; i < samples.size(); ++i)
    {
        // Zero counts as non-negative, so a wave passing exactly through it is counted once: in
        // -0.1, 0, 0.1 the first pair matches and the second does not.
        if (samples[i - 1] < 0.0f && samples[i] >= 0.0f)
        {
            ++count;
        }
    }
    return count;
}

TEST(Synth, EveryWaveHasTheLengthPitchAndPeakAskedFor)
{
    struct Case
    {
        eWave wave;
        float rawPeakMin;  // the raw wave at amplitude 0.5 peaks in [rawPeakMin, 0.5]
    };
    const Case cases[] = {
        {eWave::Sine, 0.4999f}, {eWave::Square, 0.5f}, {eWave::Triangle, 0.499f},
        {eWave::Saw, 0.499f},   {eWave::Noise, 0.45f},
    };
    for (const Case& c : cases)
    {
        const AudioClip raw = Synth::Wave(c.wave, 200.0f, 0.3f, 0.5f);
        SCOPED_TRACE(static_cast<int>(c.wave));
        // 0.3 s at 48000 frames a second.
        EXPECT_EQ(raw.FrameCount(), 14400u);
        EXPECT_FLOAT_EQ(raw.Length(), 0.3f);
        EXPECT_EQ(raw.Channels(), 1);
        EXPECT_GE(raw.Peak(), c.rawPeakMin);
        EXPECT_LE(raw.Peak(), 0.5f);
        // Noise has no period, so its crossings say nothing about a pitch.
        if (c.wave != eWave::Noise)
        {
            // 200 * 0.3 is 60 periods. One is allowed either way because a wave that begins at
            // zero has no negative sample before its first rise.
            EXPECT_NEAR(RisingCrossings(raw), 60, 1) << "200 Hz for 0.3 s";
        }

        const AudioClip loud = Synth::Normalize(raw, 0.8f);
        EXPECT_NEAR(loud.Peak(), 0.8f, 1e-6f);
        EXPECT_EQ(loud.FrameCount(), raw.FrameCount());
    }
}

TEST(Synth, GlidesMoveThePitch)
{
    struct Case
    {
        eGlide glide;
        // The clips last exactly 1 s, so the number of periods counted equals the mean frequency.
        // For the exponential glide that is 600 / 1.386, about 433.
        double meanHz;
    };
    // Over 1 s from 200 to 800 Hz: the linear mean is 500 Hz, the exponential (800 − 200) / ln 4.
    const Case cases[] = {
        {eGlide::None, 200.0},
        {eGlide::Linear, 500.0},
        {eGlide::Exponential, 600.0 / std::log(4.0)},
    };
    for (const Case& c : cases)
    {
        const AudioClip sweep = Synth::Sweep(eWave::Sine, 200.0f, 800.0f, c.glide, 1.0f);
        EXPECT_NEAR(RisingCrossings(sweep), c.meanHz, 2.0) << static_cast<int>(c.glide);
    }
}

TEST(Synth, NoiseRepeatsWithItsSeed)
{
    const AudioClip a = Synth::Noise(0.05f, 42);
    const AudioClip b = Synth::Noise(0.05f, 42);
    const AudioClip other = Synth::Noise(0.05f, 43);
    // Has to hold before the comparisons: this form of std::equal reads as many samples from the
    // second clip as the first one has.
    ASSERT_EQ(a.FrameCount(), 2400u);
    EXPECT_TRUE(std::equal(a.Samples().begin(), a.Samples().end(), b.Samples().begin()));
    EXPECT_FALSE(std::equal(a.Samples().begin(), a.Samples().end(), other.Samples().begin()));
    // The 0.0 makes the sum run in double; with a float start value the rounding would build up
    // over the samples.
    const double mean = std::accumulate(a.Samples().begin(), a.Samples().end(), 0.0) / 2400.0;
    EXPECT_NEAR(mean, 0.0, 0.05) << "white noise is centred";
}

TEST(Synth, EnvelopeFollowsAttackDecaySustainRelease)
{
    // One second of ones, so the shaped samples are the envelope's own levels.
    const AudioClip flat("flat", std::vector<float>(48000, 1.0f));
    // The level rises to 1 at 0.1 s, falls to 0.5 at 0.2 s, holds until 0.8 s and reaches 0 at 1
    // s. At 0.15 s it is halfway down to the sustain level, 0.75; at 0.9 s it is half of 0.5,
    // 0.25.
    const AudioClip shaped =
        Synth::Envelope(flat, Adsr{.attack = 0.1f, .decay = 0.1f, .sustain = 0.5f, .release = 0.2f});
    struct Point
    {
        double seconds;
        float level;
    };
    for (const Point& p : {Point{0.0, 0.0f}, Point{0.05, 0.5f}, Point{0.1, 1.0f}, Point{0.15, 0.75f},
                           Point{0.5, 0.5f}, Point{0.9, 0.25f}})
    {
        // The cast rounds down and may land one frame early. In the attack that shifts the level
        // by 1 / 4800, about 0.0002, which the tolerance covers.
        const auto frame = static_cast<std::size_t>(p.seconds * 48000);
        EXPECT_NEAR(shaped.SampleAt(frame, 0), p.level, 1e-3) << "at " << p.seconds << " s";
    }
    EXPECT_NEAR(shaped.SampleAt(47999, 0), 0.0f, 1e-3) << "ends silent";

    // Phases longer than the clip shrink to fit: the release still brings it to 0 at the end.
    const AudioClip shortClip("short", std::vector<float>(4800, 1.0f));
    // The attack, decay and release add up to 0.4 s, four times the clip's 0.1 s.
    const AudioClip squeezed =
        Synth::Envelope(shortClip, Adsr{.attack = 0.1f, .decay = 0.1f, .sustain = 0.5f, .release = 0.2f});
    EXPECT_NEAR(squeezed.SampleAt(4799, 0), 0.0f, 1e-3);
    EXPECT_LE(squeezed.Peak(), 1.0f);
}

TEST(Synth, MixOverlayAndConcatenateCombineClips)
{
    const AudioClip mono("mono", std::vector<float>(4800, 0.25f));            // 0.1 s
    const AudioClip stereo("stereo", std::vector<float>(2 * 9600, 0.5f), 2);  // 0.2 s
    const AudioClip sequence = Synth::Concatenate({&mono, &stereo});
    EXPECT_EQ(sequence.Channels(), 2);
    EXPECT_EQ(sequence.FrameCount(), 4800u + 9600u);
    EXPECT_EQ(sequence.SampleAt(4799, 1), 0.25f) << "mono goes to both channels";
    EXPECT_EQ(sequence.SampleAt(4800, 0), 0.5f);

    // The mix is as long as its longest clip. Frame 100 has both, 0.25 + 0.5; frame 5000 lies past
    // the mono clip's 4800 and has the stereo one alone.
    const AudioClip mix = Synth::Mix({&mono, &stereo});
    EXPECT_EQ(mix.FrameCount(), 9600u);
    EXPECT_EQ(mix.SampleAt(100, 0), 0.75f);
    EXPECT_EQ(mix.SampleAt(5000, 1), 0.5f);

    // The second copy starts at 0.05 s, frame 2400, at twice its level. Frames 2400 to 4799 hold
    // 0.25 + 0.5, and after that the copy goes on alone at 0.5 up to frame 7199.
    const AudioClip later = Synth::Overlay(mono, mono, 0.05f, 2.0f);
    EXPECT_EQ(later.FrameCount(), 4800u + 2400u);
    EXPECT_EQ(later.SampleAt(2399, 0), 0.25f);
    EXPECT_EQ(later.SampleAt(2400, 0), 0.75f);
    EXPECT_EQ(later.SampleAt(7199, 0), 0.5f);

    // A short clip laid inside a longer one leaves the longer one's ends as they were.
    std::vector<float> ramp(9600);
    // A ramp gives every frame its own value, so samples moved by even one place would be noticed.
    for (std::size_t i = 0; i < ramp.size(); ++i)
    {
        ramp[i] = static_cast<float>(i) / 9600.0f;
    }
    const AudioClip longClip("long", ramp);
    // A gain of -1 subtracts the clip, here over frames 2400 to 7199.
    const AudioClip inside = Synth::Overlay(longClip, mono, 0.05f, -1.0f);
    ASSERT_EQ(inside.FrameCount(), 9600u);
    EXPECT_EQ(inside.SampleAt(2399, 0), ramp[2399]);
    EXPECT_EQ(inside.SampleAt(2400, 0), ramp[2400] - 0.25f);
    EXPECT_EQ(inside.SampleAt(7199, 0), ramp[7199] - 0.25f);
    EXPECT_EQ(inside.SampleAt(7200, 0), ramp[7200]);
    EXPECT_EQ(inside.SampleAt(9599, 0), ramp[9599]);
}

TEST(Synth, DegenerateInputsStayFinite)
{
    EXPECT_TRUE(Synth::Wave(eWave::Sine, 440.0f, 0.0f).Empty());
    EXPECT_TRUE(Synth::Wave(eWave::Sine, 440.0f, -1.0f).Empty());
    // Silence has no peak to scale by, and a plain division by it would give NaN; the clip has to
    // come back silent and at its full length.
    const AudioClip silent = Synth::Normalize(AudioClip::Silence(0.01f), 1.0f);
    EXPECT_EQ(silent.Peak(), 0.0f);
    EXPECT_EQ(silent.FrameCount(), 480u);
    // Above Nyquist the pitch is clamped rather than aliased into nonsense.
    const AudioClip high = Synth::Wave(eWave::Square, 1e6f, 0.01f);
    for (const float s : high.Samples())
    {
        ASSERT_TRUE(std::isfinite(s));
    }
    // Both noises use seed 7 and are therefore identical, so the lower peak is the filter's doing.
    const AudioClip soft = Synth::LowPass(Synth::Noise(0.1f, 7), 500.0f);
    EXPECT_LT(soft.Peak(), Synth::Noise(0.1f, 7).Peak());
}
}  // namespace
