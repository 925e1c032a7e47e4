// Effect recipes: each a few layers of tones and filtered noise under envelopes.
#include "scene/sound/SoundRecipes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <future>
#include <initializer_list>

#include "platform/core/Random.h"

#include "platform/audio/Synth.h"

namespace scene
{
namespace
{
using engine::Adsr;
using engine::AudioClip;
using engine::eGlide;
using engine::eWave;
using engine::Synth;

// Every effect ends on a fade of at least this long and starts with one of at least k_MinAttack.
constexpr float k_MinAttack = 0.002f;
// At the 48000 samples a second that the wobbles below count with, this is 576 samples, against 96
// for the attack.
constexpr float k_MinRelease = 0.012f;

// Builds an envelope but raises an attack or release that is too short to the minimum: the many
// recipes that ask for an attack of 0.001 get 0.002. Decay and sustain pass through unchanged.
Adsr Env(float i_Attack, float i_Decay, float i_Sustain, float i_Release)
{
    return Adsr{std::max(i_Attack, k_MinAttack), i_Decay, i_Sustain, std::max(i_Release, k_MinRelease)};
}

AudioClip Shaped(AudioClip i_Clip, const Adsr& i_Env)
{
    return Synth::Envelope(i_Clip, i_Env);
}

// Noise with its lows taken out: the noise minus its own low-passed copy.
AudioClip HighPassedNoise(float i_Seconds, uint64_t i_Seed, float i_CutoffHz)
{
    // The same noise clip has to feed both the mix and the filter. Noise from another seed would
    // not cancel the lows, it would add to them.
    const AudioClip noise = Synth::Noise(i_Seconds, i_Seed);
    const AudioClip low = Synth::Gain(Synth::LowPass(noise, i_CutoffHz), -1.0f);
    return Synth::Mix({&noise, &low});
}

// Last step of the effect recipes: fades, levels and names the mixed layers. The name given here
// repeats the one that DeferredBank gives to the waiting clip, so the two should be changed
// together.
AudioClip Finish(const AudioClip& i_Clip, const char* i_Name, float i_Peak)
{
    // A last short fade at both ends whatever the layers did, then the level of the effect.
    AudioClip out = Synth::Envelope(i_Clip, Adsr{k_MinAttack, 0.0f, 1.0f, k_MinRelease});
    // Levelling follows the fade, so that the peak is measured on the samples that will be heard
    // and not on a spike which the fade takes away.
    out = Synth::Normalize(out, i_Peak);
    out.SetName(i_Name);
    return out;
}

// A dull noise burst and a falling low thump start together, and a falling squelch joins 12 ms
// later. The pitch scales the filter and the start of each sweep, but the thump always lands on 55
// Hz: at 0.93 it falls from 139.5 Hz to 55.
AudioClip Juicy(float i_Pitch, uint64_t i_Seed)
{
    const AudioClip splat = Shaped(Synth::LowPass(Synth::Noise(0.22f, i_Seed), 1600.0f * i_Pitch),
                                   Env(0.002f, 0.06f, 0.25f, 0.12f));
    const AudioClip thump =
        Shaped(Synth::Sweep(eWave::Sine, 150.0f * i_Pitch, 55.0f, eGlide::Exponential, 0.12f),
               Env(0.002f, 0.04f, 0.4f, 0.06f));
    const AudioClip squelch = Shaped(
        Synth::Sweep(eWave::Triangle, 720.0f * i_Pitch, 210.0f * i_Pitch, eGlide::Exponential, 0.09f, 0.5f),
        Env(0.004f, 0.03f, 0.4f, 0.04f));
    return Finish(Synth::Overlay(Synth::Mix({&splat, &thump}), squelch, 0.012f), "smash juicy", 0.8f);
}

// High-passed noise for the break, three sines for the ring and one late sine for a flying shard.
// The sines are not whole multiples of each other (3370 / 2150 is about 1.57), which makes them
// ring like a struck object and not like a musical note. The higher ones are shorter, so the
// brightness fades first.
AudioClip Ceramic(float i_Pitch, uint64_t i_Seed)
{
    const AudioClip crash =
        Shaped(HighPassedNoise(0.32f, i_Seed, 2200.0f * i_Pitch), Env(0.001f, 0.05f, 0.3f, 0.22f));
    AudioClip clink = Synth::Wave(eWave::Sine, 2150.0f * i_Pitch, 0.25f, 0.5f);
    const AudioClip p2 = Synth::Wave(eWave::Sine, 3370.0f * i_Pitch, 0.18f, 0.35f);
    const AudioClip p3 = Synth::Wave(eWave::Sine, 4810.0f * i_Pitch, 0.12f, 0.25f);
    clink = Shaped(Synth::Mix({&clink, &p2, &p3}), Env(0.001f, 0.03f, 0.35f, 0.18f));
    const AudioClip shard =
        Shaped(Synth::Wave(eWave::Sine, 2740.0f * i_Pitch, 0.14f, 0.3f), Env(0.001f, 0.02f, 0.3f, 0.1f));
    AudioClip out = Synth::Mix({&crash, &clink});
    // The shard comes 45 ms after the crash, so it is heard as a separate piece.
    out = Synth::Overlay(out, shard, 0.045f);
    return Finish(out, "smash ceramic", 0.7f);
}

// Noise chopped into uneven bursts over a short, dull square-wave body. The order matters: the
// bursts are cut first, then smoothed, and the envelope is laid over the result.
AudioClip Hard(float i_Pitch, uint64_t i_Seed)
{
    AudioClip crunch = Synth::LowPass(Synth::Noise(0.2f, i_Seed), 3800.0f * i_Pitch);
    // Crackle: the noise gated in short random bursts.
    {
        // The gate has its own generator, seeded from the clip's seed (100 gives 703, 101 gives
        // 710), so the crackle differs between variants and yet repeats exactly for the same seed.
        engine::Random gate(i_Seed * 7 + 3);
        auto samples = crunch.MutableSamples();
        // At 48000 samples a second a burst of 480 samples lasts 10 ms.
        const std::size_t grain = 480;
        for (std::size_t start = 0; start < samples.size(); start += grain)
        {
            const float level = gate.RangeFloat(0.25f, 1.0f);
            // The bound keeps the last burst inside the clip when its length is not a multiple of
            // the grain.
            for (std::size_t i = start; i < std::min(start + grain, samples.size()); ++i)
            {
                samples[i] *= level;
            }
        }
        // The level jumps from one burst to the next. This second filter rounds those steps off,
        // which would otherwise click.
        crunch = Synth::LowPass(crunch, 6000.0f);
    }
    crunch = Shaped(crunch, Env(0.001f, 0.05f, 0.35f, 0.12f));
    // A square wave is rich in overtones; the 900 Hz filter leaves mostly its low knock.
    const AudioClip body = Shaped(
        Synth::LowPass(Synth::Sweep(eWave::Square, 110.0f * i_Pitch, 70.0f, eGlide::Exponential, 0.11f, 0.6f),
                       900.0f),
        Env(0.002f, 0.04f, 0.3f, 0.06f));
    return Finish(Synth::Mix({&crunch, &body}), "smash hard", 0.75f);
}

// Softer than the other smashes: the noise is filtered lower, at 850 Hz times the pitch, and takes
// 12 ms to rise where Juicy takes 2.
AudioClip Creamy(float i_Pitch, uint64_t i_Seed)
{
    const AudioClip squish =
        Shaped(Synth::LowPass(Synth::Noise(0.2f, i_Seed), 850.0f * i_Pitch), Env(0.012f, 0.05f, 0.5f, 0.12f));
    const AudioClip plop =
        Shaped(Synth::Sweep(eWave::Sine, 260.0f * i_Pitch, 120.0f, eGlide::Exponential, 0.13f),
               Env(0.006f, 0.04f, 0.5f, 0.07f));
    return Finish(Synth::Mix({&squish, &plop}), "smash creamy", 0.75f);
}

AudioClip Squeaky(float i_Pitch, uint64_t i_Seed)
{
    // A rubber squeak: up, then down, with a fast wobble.
    const AudioClip up =
        Synth::Sweep(eWave::Triangle, 820.0f * i_Pitch, 1450.0f * i_Pitch, eGlide::Exponential, 0.07f);
    // Starts on the frequency where the rise ended, so the pitch does not jump at the join. A
    // change to one of the two 1450 values needs the same change to the other.
    const AudioClip down =
        Synth::Sweep(eWave::Triangle, 1450.0f * i_Pitch, 760.0f * i_Pitch, eGlide::Exponential, 0.11f);
    AudioClip squeak = Synth::Concatenate({&up, &down});
    {
        auto samples = squeak.MutableSamples();
        for (std::size_t i = 0; i < samples.size(); ++i)
        {
            // Dividing the index by 48000 turns it into seconds. The factor swings between 0.5 and
            // 1.0, 38 times a second, so it never raises a sample or turns its sign.
            samples[i] *=
                0.75f + 0.25f * std::sin(2.0f * 3.14159265f * 38.0f * static_cast<float>(i) / 48000.0f);
        }
    }
    // The envelope is laid over the joined clip, so rise and fall share one attack and one
    // release, with no dip between them.
    squeak = Shaped(squeak, Env(0.004f, 0.05f, 0.6f, 0.06f));
    // The pop takes its noise from the seed but ignores the pitch, so its filter is the same in
    // all variants.
    const AudioClip pop =
        Shaped(Synth::LowPass(Synth::Noise(0.05f, i_Seed), 2500.0f), Env(0.001f, 0.01f, 0.3f, 0.03f));
    return Finish(Synth::Mix({&squeak, &pop}), "smash squeaky", 0.6f);
}

// Takes neither pitch nor seed: the noise seed is fixed, so there is a single version of this
// sound.
AudioClip Clank()
{
    // A struck metal bar: inharmonic partials with their own decays, a thud and a click.
    AudioClip ring = Synth::Wave(eWave::Sine, 523.0f, 0.45f, 0.6f);
    const AudioClip r2 = Synth::Wave(eWave::Sine, 1288.0f, 0.3f, 0.45f);
    const AudioClip r3 = Synth::Wave(eWave::Sine, 2131.0f, 0.2f, 0.3f);
    const AudioClip r4 = Synth::Wave(eWave::Sine, 3420.0f, 0.12f, 0.2f);
    // The partials share this envelope; their own decays come from their lengths, 0.45 seconds for
    // the lowest down to 0.12 for the highest.
    ring = Shaped(Synth::Mix({&ring, &r2, &r3, &r4}), Env(0.001f, 0.06f, 0.3f, 0.35f));
    const AudioClip thud = Shaped(Synth::Sweep(eWave::Sine, 120.0f, 60.0f, eGlide::Exponential, 0.15f),
                                  Env(0.001f, 0.05f, 0.4f, 0.08f));
    const AudioClip click = Shaped(HighPassedNoise(0.03f, 91, 3000.0f), Env(0.001f, 0.01f, 0.2f, 0.015f));
    // A softer second knock, falling from 420 to 150 Hz and laid in 60 ms after the strike.
    const AudioClip bonk =
        Shaped(Synth::Sweep(eWave::Triangle, 420.0f, 150.0f, eGlide::Exponential, 0.25f, 0.6f),
               Env(0.004f, 0.05f, 0.5f, 0.12f));
    AudioClip out = Synth::Mix({&ring, &thud, &click});
    out = Synth::Overlay(out, bonk, 0.06f);
    return Finish(out, "unbreakable clank", 0.8f);
}

// A falling triangle tone with a breath of dull noise. The noise rises in 20 ms and the tone in 8,
// so the tone leads.
AudioClip Miss()
{
    const AudioClip whomp = Shaped(Synth::Sweep(eWave::Triangle, 330.0f, 150.0f, eGlide::Exponential, 0.26f),
                                   Env(0.008f, 0.06f, 0.6f, 0.12f));
    const AudioClip air =
        Shaped(Synth::LowPass(Synth::Noise(0.2f, 17), 700.0f), Env(0.02f, 0.05f, 0.4f, 0.1f));
    return Finish(Synth::Mix({&whomp, &air}), "miss", 0.55f);
}

// Twelve steps double the frequency: 12 gives 880 Hz, 3 gives about 523 Hz, and negative steps go
// below 440.
float Note(int i_Semitones)
{
    // Semitones from A4.
    return 440.0f * std::pow(2.0f, static_cast<float>(i_Semitones) / 12.0f);
}

// Short plucked notes one after another (each i_Step seconds), every one ringing for i_Ring.
AudioClip Arpeggio(std::initializer_list<int> i_Notes, float i_Step, float i_Ring, eWave i_Wave, float i_Amp)
{
    AudioClip out;
    float at = 0.0f;
    for (const int note : i_Notes)
    {
        AudioClip tone = Synth::Wave(i_Wave, Note(note), i_Ring, i_Amp);
        if (i_Wave == eWave::Square || i_Wave == eWave::Saw)
        {
            // Square and saw waves carry strong overtones; the filter takes the edge off them.
            // Other waves pass unfiltered.
            tone = Synth::LowPass(tone, 3500.0f);
        }
        tone = Shaped(tone, Env(0.003f, 0.05f, 0.5f, i_Ring * 0.6f));
        // The first note is laid on a fresh empty clip and each later one on the result so far.
        // Where i_Ring is longer than i_Step the notes overlap: with 0.06 and 0.18, five notes
        // start at 0 to 0.24 seconds and the last ends at 0.42.
        out = out.Empty() ? Synth::Overlay(AudioClip("arp", {}, 1), tone, at) : Synth::Overlay(out, tone, at);
        at += i_Step;
    }
    return out;
}

AudioClip FeverStart()
{
    // C5 E5 G5 C6 E6 rising quickly over a noise riser.
    const AudioClip arp = Arpeggio({3, 7, 10, 15, 19}, 0.06f, 0.18f, eWave::Square, 0.5f);
    // The attack of 0.25 seconds brings the noise to its full level just after the last note
    // starts at 0.24, so the riser leads up to the top of the run.
    const AudioClip riser =
        Synth::Gain(Shaped(HighPassedNoise(0.34f, 23, 1500.0f), Env(0.25f, 0.0f, 1.0f, 0.08f)), 0.35f);
    return Finish(Synth::Mix({&arp, &riser}), "fever start", 0.7f);
}

// The notes of the start without the highest one, played downwards and on the softer triangle
// wave.
AudioClip FeverEnd()
{
    const AudioClip arp = Arpeggio({15, 10, 7, 3}, 0.07f, 0.2f, eWave::Triangle, 0.6f);
    return Finish(arp, "fever end", 0.55f);
}

AudioClip Coin()
{
    // The classic two-step ding: B5 then E6, bright and short.
    const AudioClip first = Shaped(Synth::LowPass(Synth::Wave(eWave::Square, Note(14), 0.07f, 0.5f), 5000.0f),
                                   Env(0.002f, 0.02f, 0.7f, 0.015f));
    AudioClip second = Synth::LowPass(Synth::Wave(eWave::Square, Note(19), 0.26f, 0.5f), 5000.0f);
    second = Shaped(second, Env(0.002f, 0.05f, 0.45f, 0.2f));
    // The first note lasts 0.07 seconds and the second enters at 0.06, so they overlap by 10 ms
    // and leave no gap.
    return Finish(Synth::Overlay(first, second, 0.06f), "coin", 0.5f);
}

// A very short falling sine gives the click its body; a quieter burst of high noise sharpens its
// start.
AudioClip Click()
{
    const AudioClip tick = Shaped(Synth::Sweep(eWave::Sine, 1250.0f, 650.0f, eGlide::Exponential, 0.035f),
                                  Env(0.001f, 0.01f, 0.4f, 0.02f));
    const AudioClip snap =
        Synth::Gain(Shaped(HighPassedNoise(0.012f, 5, 4000.0f), Env(0.001f, 0.002f, 0.3f, 0.008f)), 0.4f);
    return Finish(Synth::Mix({&tick, &snap}), "ui click", 0.45f);
}

AudioClip Win()
{
    // A fanfare up to a held major chord.
    const AudioClip run = Arpeggio({3, 7, 10, 15}, 0.1f, 0.22f, eWave::Square, 0.45f);
    AudioClip chord;
    for (const int note : {3, 7, 10, 15})
    {
        AudioClip voice = Synth::Wave(eWave::Triangle, Note(note), 0.9f, 0.35f);
        // A saw tuned 0.3 percent higher than the voice. The two drift in and out of step, about
        // 1.6 times a second on the lowest note, which makes the chord shimmer.
        const AudioClip shine =
            Synth::LowPass(Synth::Wave(eWave::Saw, Note(note) * 1.003f, 0.9f, 0.12f), 2500.0f);
        voice = Shaped(Synth::Mix({&voice, &shine}), Env(0.01f, 0.2f, 0.6f, 0.45f));
        // The first voice becomes the chord itself, as there is nothing yet to mix it with.
        chord = chord.Empty() ? voice : Synth::Mix({&chord, &voice});
    }
    // The last note of the run starts at 0.3 seconds and rings until 0.52; the chord comes in at
    // 0.42, under its tail.
    return Finish(Synth::Overlay(run, chord, 0.42f), "win", 0.75f);
}

AudioClip Lose()
{
    // Four falling "wah" notes, the last one long, with a slow wobble.
    AudioClip out;
    const int notes[] = {-2, -3, -4, -5};
    float at = 0.0f;
    for (int i = 0; i < 4; ++i)
    {
        // The short notes are a little shorter than the 0.28 seconds between starts, which leaves
        // 20 ms of silence after each. The last starts at 0.84 and ends at 1.59.
        const float length = i == 3 ? 0.75f : 0.26f;
        AudioClip tone = Synth::LowPass(Synth::Wave(eWave::Saw, Note(notes[i]), length, 0.5f), 1400.0f);
        const AudioClip body = Synth::Wave(eWave::Triangle, Note(notes[i]), length, 0.5f);
        tone = Synth::Mix({&tone, &body});
        if (i == 3)
        {
            auto samples = tone.MutableSamples();
            for (std::size_t s = 0; s < samples.size(); ++s)
            {
                // Swings the level between 0.6 and 1.0, 5.5 times a second, on the held note only.
                samples[s] *=
                    0.8f + 0.2f * std::sin(2.0f * 3.14159265f * 5.5f * static_cast<float>(s) / 48000.0f);
            }
        }
        tone = Shaped(tone, Env(0.01f, 0.08f, 0.7f, i == 3 ? 0.4f : 0.06f));
        out =
            out.Empty() ? Synth::Overlay(AudioClip("lose", {}, 1), tone, at) : Synth::Overlay(out, tone, at);
        at += 0.28f;
    }
    return Finish(out, "lose", 0.7f);
}

// Wraps a recipe without running it. It may run much later and on another thread, so it must own
// what it needs and hold no reference to a local.
engine::AudioClipPtr Deferred(const char* i_Name, std::function<AudioClip()> i_Recipe)
{
    return engine::Share(AudioClip::Deferred(i_Name, std::move(i_Recipe)));
}

// Every clip of the bank waits for its first use; each follows from its own recipe and seed
// alone, so it is the same whenever and on whichever thread it is made.
SoundBank DeferredBank()
{
    SoundBank bank;
    bank.Music = Deferred("music", MakeMusicLoop);
    bank.UIClick = Deferred("ui click", Click);
    TorvinSDKSlim::GameSoundClips& game = bank.Game;
    // One variant slightly lower, one as written and one slightly higher. The seeds 100 to 102
    // change the noise along with the pitch, so the variants differ in more than tuning.
    const float pitches[] = {0.93f, 1.0f, 1.08f};
    for (int variant = 0; variant < 3; ++variant)
    {
        const float pitch = pitches[variant];
        const auto seed = static_cast<uint64_t>(100 + variant);
        auto smash = [&](TorvinSDKSlim::eSmashFamily i_Family, const char* i_Name,
                         AudioClip (*i_Recipe)(float, uint64_t))
        {
            // Copies the recipe, pitch and seed into the closure, since these locals are gone by
            // the time the clip is made. A capture by reference would dangle. Each family receives
            // its variants in the order of the pitches.
            game.Smash[static_cast<std::size_t>(i_Family)].push_back(
                Deferred(i_Name, [=] { return i_Recipe(pitch, seed); }));
        };
        using F = TorvinSDKSlim::eSmashFamily;
        smash(F::Juicy, "smash juicy", Juicy);
        smash(F::Ceramic, "smash ceramic", Ceramic);
        smash(F::Hard, "smash hard", Hard);
        smash(F::Creamy, "smash creamy", Creamy);
        smash(F::Squeaky, "smash squeaky", Squeaky);
    }
    game.UnbreakableHit = Deferred("unbreakable clank", Clank);
    game.Miss = Deferred("miss", Miss);
    game.FeverStart = Deferred("fever start", FeverStart);
    game.FeverEnd = Deferred("fever end", FeverEnd);
    game.Coin = Deferred("coin", Coin);
    game.Win = Deferred("win", Win);
    game.Lose = Deferred("lose", Lose);
    return bank;
}

// The workers that make the whole bank ahead of its use: the music loop, the larger part of the
// work, on one; the effects on the other. They hold the clips they make, and the process waits
// for them at exit.
class BankMaking
{
  public:
    // The frame counts themselves are dropped: asking for one forces a deferred clip to be made.
    // The async policy starts a thread at once, where the deferred policy would wait until someone
    // asked the future.
    explicit BankMaking(const SoundBank& i_Bank)
        : m_Music(std::async(std::launch::async, [music = i_Bank.Music] { music->FrameCount(); })),
          m_Effects(std::async(std::launch::async,
                               [bank = i_Bank]
                               {
                                   bank.UIClick->FrameCount();
                                   const TorvinSDKSlim::GameSoundClips& game = bank.Game;
                                   for (const auto& family : game.Smash)
                                   {
                                       for (const engine::AudioClipPtr& clip : family)
                                       {
                                           clip->FrameCount();
                                       }
                                   }
                                   for (const engine::AudioClipPtr* clip :
                                        {&game.UnbreakableHit, &game.Miss, &game.FeverStart, &game.FeverEnd,
                                         &game.Coin, &game.Win, &game.Lose})
                                   {
                                       (*clip)->FrameCount();
                                   }
                               }))
    {
    }

  private:
    // A future from std::async waits in its destructor until the task is finished. That wait is
    // what holds up the exit, so these must stay members.
    std::future<void> m_Music;
    std::future<void> m_Effects;
};
}  // namespace

const SoundBank& GameSoundBank()
{
    // Built on the first call; the language makes other threads wait if they call meanwhile. This
    // builds only the deferred clips, so it is quick.
    static const SoundBank s_Bank = DeferredBank();
    return s_Bank;
}

// Returns while the workers are still running.
void PrepareGameSoundBank()
{
    // Made after the bank, so destroyed (its workers waited for) before it.
    static const BankMaking s_Making(GameSoundBank());
}
}  // namespace scene
