// The music loop: a bouncy four-chord groove (drums, bass, off-beat chords, a lead in the second
// half) rendered note by note into one buffer. Notes that ring past the end are wrapped to the
// start, so the loop's last sample leads into its first exactly as any two neighbours do.
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <vector>

#include "platform/audio/Synth.h"
#include "platform/core/Random.h"
#include "scene/sound/SoundRecipes.h"

namespace scene
{
namespace
{
using engine::Adsr;
using engine::AudioClip;
using engine::eGlide;
using engine::eWave;
using engine::Synth;

// Buffer positions are counted at this rate. LoopBuffer does not resample, so the clips mixed in
// have to use it too.
constexpr int k_Rate = AudioClip::k_DefaultSampleRate;
constexpr float k_Bpm = 118.0f;
constexpr int k_Bars = 8;
// Seconds per beat: 60 / 118 is about 0.508, so the 32 beats of the loop last about 16.3 seconds.
constexpr float k_Beat = 60.0f / k_Bpm;

// Equal temperament around A at note 69: note 81 is twelve semitones up and gives 880 Hz, note 60
// gives about 261.6 Hz.
float Midi(int i_Note)
{
    return 440.0f * std::pow(2.0f, static_cast<float>(i_Note - 69) / 12.0f);
}

// A circular mixing buffer: clips are summed onto what is already there, so they may overlap and
// be added in any order. It needs at least one frame, since positions are taken modulo its size.
class LoopBuffer
{
  public:
    explicit LoopBuffer(std::size_t i_Frames) : m_Samples(i_Frames, 0.0f) {}

    // Adds a clip at a time in beats, wrapping around the end.
    void Add(const AudioClip& i_Clip, float i_Beat, float i_Gain)
    {
        // Each position is computed from the beat directly, so rounding errors do not build up
        // over the loop. The beat must not be negative, because the result becomes unsigned.
        const auto start =
            static_cast<std::size_t>(std::llround(static_cast<double>(i_Beat) * k_Beat * k_Rate));
        const auto samples = i_Clip.Samples();
        std::size_t at = start % m_Samples.size();
        for (const float sample : samples)
        {
            m_Samples[at] += i_Gain * sample;
            // Wrapping is done per sample, so even a clip longer than the loop would fold around
            // correctly.
            if (++at == m_Samples.size())
            {
                at = 0;
            }
        }
    }
    std::vector<float>& Samples() { return m_Samples; }

  private:
    std::vector<float> m_Samples;
};

// A sine falling quickly from 140 to 45 Hz makes the thump; the envelope shortens its tail.
AudioClip Kick()
{
    AudioClip body = Synth::Sweep(eWave::Sine, 140.0f, 45.0f, eGlide::Exponential, 0.28f);
    return Synth::Envelope(body, Adsr{0.002f, 0.08f, 0.35f, 0.16f});
}

// Filtered noise gives the rattle, and a shorter falling triangle gives the drum its pitch.
AudioClip Snare(uint64_t i_Seed)
{
    const AudioClip noise = Synth::Envelope(Synth::LowPass(Synth::Noise(0.18f, i_Seed), 6000.0f),
                                            Adsr{0.001f, 0.04f, 0.25f, 0.12f});
    const AudioClip tone =
        Synth::Envelope(Synth::Sweep(eWave::Triangle, 240.0f, 170.0f, eGlide::Linear, 0.1f, 0.6f),
                        Adsr{0.001f, 0.03f, 0.3f, 0.06f});
    return Synth::Mix({&noise, &tone});
}

// A high-pass made by subtraction: adding the low-passed copy with its sign flipped cancels the
// lows and leaves the hiss above roughly 7000 Hz.
AudioClip Hat(uint64_t i_Seed)
{
    const AudioClip noise = Synth::Noise(0.05f, i_Seed);
    const AudioClip low = Synth::Gain(Synth::LowPass(noise, 7000.0f), -1.0f);
    return Synth::Envelope(Synth::Mix({&noise, &low}), Adsr{0.001f, 0.01f, 0.3f, 0.035f});
}

// The saw is filtered twice for a steeper cut, and the sine restores weight at the same pitch. The
// release scales with the length: 0.45 beats is about 0.229 seconds, with 0.08 of release.
AudioClip Bass(int i_Note, float i_Beats)
{
    const float seconds = i_Beats * k_Beat;
    AudioClip saw = Synth::Wave(eWave::Saw, Midi(i_Note), seconds, 0.7f);
    const AudioClip sub = Synth::Wave(eWave::Sine, Midi(i_Note), seconds, 0.6f);
    saw = Synth::LowPass(Synth::LowPass(saw, 700.0f), 900.0f);
    return Synth::Envelope(Synth::Mix({&saw, &sub}), Adsr{0.004f, 0.06f, 0.6f, seconds * 0.35f});
}

// Each chord tone is a triangle plus a quiet square 0.4 percent sharp, whose slow beating thickens
// the sound. The first voice becomes the chord, and later ones are mixed onto it.
AudioClip Stab(const int (&i_Notes)[3], float i_Seconds)
{
    AudioClip chord;
    for (const int note : i_Notes)
    {
        AudioClip voice = Synth::Wave(eWave::Triangle, Midi(note), i_Seconds, 0.4f);
        const AudioClip buzz =
            Synth::LowPass(Synth::Wave(eWave::Square, Midi(note) * 1.004f, i_Seconds, 0.12f), 2400.0f);
        voice = Synth::Mix({&voice, &buzz});
        chord = chord.Empty() ? voice : Synth::Mix({&chord, &voice});
    }
    return Synth::Envelope(chord, Adsr{0.004f, 0.05f, 0.45f, i_Seconds * 0.5f});
}

AudioClip Lead(int i_Note, float i_Beats)
{
    const float seconds = i_Beats * k_Beat;
    AudioClip tone = Synth::LowPass(Synth::Wave(eWave::Square, Midi(i_Note), seconds, 0.35f), 3200.0f);
    // A gentle vibrato by mixing a slightly detuned copy.
    const AudioClip detuned = Synth::Wave(eWave::Triangle, Midi(i_Note) * 1.002f, seconds, 0.35f);
    // The two pitches drift in and out of phase: at 880 Hz the copy is about 1.8 Hz higher, so the
    // sound swells nearly twice a second.
    tone = Synth::Mix({&tone, &detuned});
    return Synth::Envelope(tone, Adsr{0.006f, 0.08f, 0.55f, seconds * 0.4f});
}
}  // namespace

AudioClip MakeMusicLoop()
{
    // Rounded the same way as in LoopBuffer::Add, so beat 32 would fall exactly on frame 0 again.
    const std::size_t frames =
        static_cast<std::size_t>(std::llround(static_cast<double>(k_Bars) * 4.0 * k_Beat * k_Rate));
    LoopBuffer loop(frames);

    // C, G, A minor, F: roots and chord tones (MIDI).
    const int roots[4] = {36, 43, 45, 41};
    // The chords are inverted to stay between notes 59 and 69, so each voice moves only a few
    // semitones from one chord to the next.
    const int chords[4][3] = {{60, 64, 67}, {59, 62, 67}, {60, 64, 69}, {60, 65, 69}};

    const AudioClip kick = Kick();
    const AudioClip snare = Snare(7);
    // Two seeds give two different hats, which alternate on the eighths.
    const AudioClip hatA = Hat(11);
    const AudioClip hatB = Hat(12);
    // The bars repeat their chords and the bass its notes: each distinct note is rendered once.
    std::map<int, AudioClip> bassNotes;
    std::array<AudioClip, 4> stabs;
    for (int bar = 0; bar < k_Bars; ++bar)
    {
        const float b = static_cast<float>(bar) * 4.0f;
        loop.Add(kick, b + 0.0f, 0.9f);
        loop.Add(kick, b + 2.0f, 0.9f);
        // Every second bar gets a softer extra kick half a beat before the next bar, as a pick-up.
        if (bar % 2 == 1)
        {
            loop.Add(kick, b + 3.5f, 0.6f);
        }
        loop.Add(snare, b + 1.0f, 0.45f);
        loop.Add(snare, b + 3.0f, 0.45f);
        for (int eighth = 0; eighth < 8; ++eighth)
        {
            // The hats between the beats are the louder ones, which gives the groove its bounce.
            loop.Add(eighth % 2 == 0 ? hatA : hatB, b + 0.5f * static_cast<float>(eighth),
                     eighth % 2 == 0 ? 0.12f : 0.2f);
        }

        const int chord = bar % 4;
        // Bass: root, root, octave, root on the eighths of each half bar.
        const int pattern[8] = {0, 0, 12, 0, 0, 7, 12, 0};
        for (int eighth = 0; eighth < 8; ++eighth)
        {
            // The offsets are semitones, 12 for the octave and 7 for the fifth, which appears in
            // the second half. In the G bar, root 43 plays 43, 43, 55, 43, 43, 50, 55, 43.
            const int note = roots[chord] + pattern[eighth];
            auto bass = bassNotes.find(note);
            if (bass == bassNotes.end())
            {
                // The note number alone can be the key because the length is fixed; a varying
                // length would have to join it. At 0.45 beats a note is slightly shorter than the
                // half-beat step.
                bass = bassNotes.emplace(note, Bass(note, 0.45f)).first;
            }
            loop.Add(bass->second, b + 0.5f * static_cast<float>(eighth), 0.5f);
        }
        AudioClip& stab = stabs[static_cast<std::size_t>(chord)];
        // An empty clip means not rendered yet, so bars 4 to 7 reuse the stabs of bars 0 to 3.
        if (stab.Empty())
        {
            stab = Stab(chords[chord], 0.22f);
        }
        for (int beat = 0; beat < 4; ++beat)
        {
            loop.Add(stab, b + static_cast<float>(beat) + 0.5f, 0.3f);
        }
    }

    // The lead: a pentatonic hook over the second four bars.
    struct LeadNote
    {
        // Counted from the start of the loop, not of a bar: beat 16 opens the fifth bar.
        float beat;
        int note;
        float length;
    };
    // The last note starts at 30 and lasts 1.5 beats, leaving half a beat of rest before the loop
    // restarts at 32.
    const LeadNote hook[] = {
        {16.0f, 76, 0.5f}, {16.5f, 79, 0.5f}, {17.0f, 81, 1.0f}, {18.5f, 79, 0.5f}, {19.0f, 76, 1.0f},
        {20.0f, 74, 0.5f}, {20.5f, 76, 0.5f}, {21.0f, 79, 1.0f}, {22.5f, 74, 0.5f}, {23.0f, 71, 1.0f},
        {24.0f, 72, 0.5f}, {24.5f, 76, 0.5f}, {25.0f, 81, 1.0f}, {26.5f, 79, 0.5f}, {27.0f, 76, 1.0f},
        {28.0f, 77, 0.5f}, {28.5f, 76, 0.5f}, {29.0f, 72, 0.5f}, {29.5f, 74, 0.5f}, {30.0f, 72, 1.5f},
    };
    for (const LeadNote& note : hook)
    {
        loop.Add(Lead(note.note, note.length), note.beat, 0.3f);
    }

    // The samples are moved out, so the loop buffer must not be used after this.
    AudioClip music("music", std::move(loop.Samples()), 1, k_Rate);
    // The layers are summed without a limit, so the level is set once at the end. Scaling the
    // finished loop as a whole keeps the balance between parts and the join at the ends.
    return Synth::Normalize(music, 0.6f);
}
}  // namespace scene
