// Audio sources and the mixer, without a device: play state follows the engine's unscaled clock,
// and the offline mix shows what a device would have played.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "AudioTestClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

using namespace engine;
using audio_test::Constant;
using audio_test::k_Dt;
using audio_test::Ramp;

namespace
{
// Takes absolute values, so a negative sample counts as sound too. A result of exactly 0 means
// that every sample is 0; an empty block also gives 0.
float MaxAbs(const std::vector<float>& i_Samples)
{
    float peak = 0.0f;
    for (const float s : i_Samples)
    {
        peak = std::max(peak, std::fabs(s));
    }
    return peak;
}

class AudioSourceTest : public ::testing::Test
{
  protected:
    // Each call makes a new object in the shared engine, and earlier sources stay there, so a test
    // that calls this in a loop must leave each one silent before the next.
    AudioSource& MakeSource(const AudioClipPtr& i_Clip = nullptr)
    {
        AudioSource& source = engine.CreateObject("Speaker").AddComponent<AudioSource>();
        source.SetClip(i_Clip);
        return source;
    }
    void Frames(int i_Count)
    {
        for (int i = 0; i < i_Count; ++i)
        {
            engine.Frame(k_Dt);
        }
    }

    Engine engine;
    // Declared after the engine it refers to, so it is destroyed first. With no device opened,
    // nothing pulls audio in the background and the mix advances only when a test renders it.
    Mixer mixer{engine, MixerSettings{.openDevice = false}};
};

TEST_F(AudioSourceTest, MutedSourceKeepsPlayingSilentlyAndResumesWhereItWouldBe)
{
    const std::size_t length = 48000;
    AudioSource& source = MakeSource(Ramp(length));
    source.SetMute(true);
    source.Play();
    Frames(2);

    EXPECT_TRUE(source.IsPlaying());
    // Two frames of 0.125 s make 0.25 s: being muted does not hold the position back.
    EXPECT_FLOAT_EQ(source.Time(), 2 * k_Dt);
    EXPECT_EQ(MaxAbs(mixer.RenderOffline(64)), 0.0f);

    source.SetMute(false);
    mixer.RenderOffline(Mixer::k_RampFrames);  // the gain ramps up over this block
    const std::vector<float> heard = mixer.RenderOffline(1);
    // The ramp's value is its position, so the sample tells which frame is heard: 2 × 0.125 ×
    // 48000 = 12000 frames from the clock, then the 64 rendered while muted and the ramp block.
    // The tolerance of 1e-5 is less than one frame's step of 1/48000 (about 2.1e-5), so being a
    // single frame off fails.
    const double expectedFrame = 2 * k_Dt * 48000 + 64 + Mixer::k_RampFrames;
    EXPECT_NEAR(heard[0], expectedFrame / length, 1e-5);
    EXPECT_EQ(heard[0], heard[1]) << "a mono clip plays on both channels";
}

TEST_F(AudioSourceTest, StopSilencesAndLoopKeepsPlaying)
{
    struct Case
    {
        bool loop;
        bool playingAfterTwoLengths;
    };
    for (const Case& c : {Case{true, true}, Case{false, false}})
    {
        // The clip lasts 0.25 s and five frames make 0.625 s, so the looping source is in its
        // third pass and the other one has ended.
        AudioSource& source = MakeSource(Constant(0.25f, 2 * k_Dt));
        source.SetLoop(c.loop);
        source.Play();
        Frames(5);  // two and a half lengths
        EXPECT_EQ(source.IsPlaying(), c.playingAfterTwoLengths) << "loop " << c.loop;
        mixer.RenderOffline(Mixer::k_RampFrames);  // first heard mid-clip: it fades in
        EXPECT_FLOAT_EQ(mixer.RenderOffline(8)[0], c.loop ? 0.25f : 0.0f) << "loop " << c.loop;
        if (c.loop)
        {
            // 0.625 s less two whole lengths of 0.25 s leaves 0.125 s, which is one frame. The
            // blocks rendered just before do not move this value: the source's time comes from the
            // engine's frames, not from the mix.
            EXPECT_FLOAT_EQ(source.Time(), k_Dt);
        }

        // Also called on the source that has already ended, where it must change nothing. Stopping
        // the looping one matters for the next case, which renders through the same mixer.
        source.Stop();
        EXPECT_FALSE(source.IsPlaying());
        mixer.RenderOffline(Mixer::k_RampFrames);  // a looping sound fades out
        EXPECT_EQ(MaxAbs(mixer.RenderOffline(8)), 0.0f) << "loop " << c.loop;
    }
}

TEST_F(AudioSourceTest, OneShotsOverlapEachOtherAndTheMainClip)
{
    AudioSource& source = MakeSource(Constant(0.125f, 1.0f));
    source.SetVolume(0.5f);
    source.Play();
    const AudioClipPtr blip = Constant(0.25f, k_Dt);
    source.PlayOneShot(blip, 1.0f);
    // The scale may exceed 1: 0.25 × 2 adds 0.5 before the source's own volume of 0.5, which
    // applies to one-shots as well as to the main clip.
    source.PlayOneShot(blip, 2.0f);
    source.PlayOneShot(Constant(0.5f, 3 * k_Dt), 1.0f);

    // 0.5 × (0.125 + 0.25 + 0.5 + 0.5)
    const std::vector<float> mix = mixer.RenderOffline(16);
    EXPECT_FLOAT_EQ(mix[0], 0.6875f);
    // Index 31 is the right channel of the 16th frame. It equals the first sample because sounds
    // heard from their start do not fade in.
    EXPECT_FLOAT_EQ(mix[31], 0.6875f);

    source.SetClip(nullptr);  // ends the main clip; the one-shots go on
    // The two blips last one frame and end here; the third one-shot lasts three, so it alone keeps
    // the source playing until the two frames below have passed.
    Frames(1);
    EXPECT_TRUE(source.IsPlaying()) << "the long one-shot still plays";
    Frames(2);
    EXPECT_FALSE(source.IsPlaying());
    // The ended sounds must also leave what is handed to the audio side, not merely be reported as
    // finished.
    EXPECT_EQ(mixer.PublishedVoiceCount(), 0u);
}

TEST_F(AudioSourceTest, IsPlayingEndsAfterTheClipLengthOnTheUnscaledClock)
{
    for (const float scale : {1.0f, 0.0f, 3.0f})
    {
        Time::SetTimeScale(scale);
        // The clip lasts 0.5 s, or four frames. On a scaled clock it would never end at scale 0,
        // and at scale 3 it would be over after two frames (0.75 s), so the check after three
        // frames would fail.
        AudioSource& source = MakeSource(Constant(0.5f, 4 * k_Dt));
        source.Play();
        Frames(3);
        EXPECT_TRUE(source.IsPlaying()) << "time scale " << scale;
        // The fourth frame lands exactly on the clip's length, and reaching the length already
        // counts as ended.
        Frames(1);
        EXPECT_FALSE(source.IsPlaying()) << "time scale " << scale;
    }
}

// With no mixer to consume samples, the end can only come from the engine's clock, so game code
// waiting for a sound does not hang.
TEST(AudioSourceWithoutMixer, IsPlayingStillEndsOnTime)
{
    Engine engine;
    AudioSource& source = engine.CreateObject("Speaker").AddComponent<AudioSource>();
    source.SetClip(Constant(0.5f, 2 * k_Dt));
    source.Play();
    engine.Frame(k_Dt);
    EXPECT_TRUE(source.IsPlaying());
    engine.Frame(k_Dt);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTest, NotBeingLiveStopsTheSourceForGood)
{
    // Each case pairs a way to make the source not live with the step that undoes it. The lambdas
    // capture nothing, which lets them be stored as plain function pointers.
    struct Case
    {
        const char* name;
        void (*stop)(AudioSource&, SceneObject& parent);
        void (*resume)(AudioSource&, SceneObject& parent);
    };
    const Case cases[] = {
        {"disable the source", [](AudioSource& s, SceneObject&) { s.SetEnabled(false); },
         [](AudioSource& s, SceneObject&) { s.SetEnabled(true); }},
        {"deactivate its object", [](AudioSource& s, SceneObject&) { s.Object().SetActive(false); },
         [](AudioSource& s, SceneObject&) { s.Object().SetActive(true); }},
        {"deactivate a parent", [](AudioSource&, SceneObject& p) { p.SetActive(false); },
         [](AudioSource&, SceneObject& p) { p.SetActive(true); }},
    };
    for (const Case& c : cases)
    {
        SceneObject& parent = engine.CreateObject("Parent");
        // A child of the parent, so that deactivating the parent reaches the source without
        // touching its own object.
        AudioSource& source =
            engine.CreateObject("Speaker", &parent.GetTransform()).AddComponent<AudioSource>();
        source.SetClip(Constant(0.5f, 1.0f));
        // Looping, so that a source found not playing was stopped and did not simply run out. The
        // one-shot started below checks that one-shots are cut off as well.
        source.SetLoop(true);
        source.Play();
        source.PlayOneShot(Constant(0.5f, 1.0f));
        c.stop(source, parent);
        EXPECT_FALSE(source.IsPlaying()) << c.name;
        mixer.RenderOffline(Mixer::k_RampFrames);  // what was heard fades out
        EXPECT_EQ(MaxAbs(mixer.RenderOffline(8)), 0.0f) << c.name;

        source.Play();  // refused while not live
        EXPECT_FALSE(source.IsPlaying()) << c.name;
        c.resume(source, parent);
        Frames(1);
        EXPECT_FALSE(source.IsPlaying()) << c.name << ": becoming live again does not resume";
        source.Play();
        EXPECT_TRUE(source.IsPlaying()) << c.name;
        // Full level in the first block, as the clip starts from its beginning. A value of 0.5
        // also shows that the earlier one-shot has not come back, since it would add another 0.5.
        EXPECT_FLOAT_EQ(mixer.RenderOffline(8)[0], 0.5f) << c.name << ": re-registered with the mixer";
        // Destroys the source with its parent; otherwise its loop would sound in the next case's
        // mix.
        engine.DestroyImmediate(parent);
    }
}

TEST(MixerSetup, PicksUpLiveSourcesAndSaysOnceThatItIsSilent)
{
    std::vector<std::string> lines;
    // The sink holds a reference to the local list, so it must be removed before the list goes out
    // of scope.
    Log::SetSink([&](eLogLevel, const std::string& i_Line) { lines.push_back(i_Line); });
    {
        Engine engine;
        AudioSource& early = engine.CreateObject("Early").AddComponent<AudioSource>();
        early.SetClip(Constant(0.25f, 1.0f));
        // Playing starts before a mixer exists, so the mixer built below has to find this source
        // by itself.
        early.Play();
        {
            // The inner scope destroys the mixer while the engine and the source live on, which
            // sets up the steps after it.
            Mixer mixer(engine, MixerSettings{.openDevice = false});
            EXPECT_FALSE(mixer.HasDevice());
            // Several frames, so that a notice repeated on each frame would be counted more than
            // once below.
            for (int i = 0; i < 3; ++i)
            {
                engine.Frame(k_Dt);
            }
            // Picked up three frames late, so it fades in.
            mixer.RenderOffline(Mixer::k_RampFrames);
            EXPECT_FLOAT_EQ(mixer.RenderOffline(4)[0], 0.25f);
        }
        engine.Frame(k_Dt);  // the mixer is gone; the source must not reach for it
        early.SetEnabled(false);
    }
    Log::SetSink({});
    const auto silent =
        std::count_if(lines.begin(), lines.end(),
                      [](const std::string& i_Line)
                      { return i_Line.find("no audio device: running silent") != std::string::npos; });
    EXPECT_EQ(silent, 1);
}

TEST_F(AudioSourceTest, ClipsAtOtherRatesPlayAtTheirOwnSpeed)
{
    const std::size_t frames = 240;  // 10 ms at 24 kHz
    AudioSource& source = MakeSource(Ramp(frames, 24000));
    source.Play();
    // 240 frames at half the output rate fill 480 output frames; the 8 extra ones give room to
    // check for silence at frame 484. The output is interleaved stereo, so frame n starts at index
    // 2 × n.
    const std::vector<float> mix = mixer.RenderOffline(2 * frames + 8);
    EXPECT_NEAR(mix[2 * 100], 50.0f / frames, 1e-6);  // output frame 100 = clip frame 50
    EXPECT_NEAR(mix[2 * 101], 50.5f / frames, 1e-6);  // halfway between clip frames
    EXPECT_EQ(mix[2 * (2 * frames + 4)], 0.0f) << "ended after its 10 ms";
}

TEST_F(AudioSourceTest, StereoClipsKeepTheirChannels)
{
    // Samples are interleaved left then right, so this is two frames of 0.25 and -0.5. The
    // opposite signs would expose swapped or blended channels.
    AudioSource& source = MakeSource(Share(AudioClip("stereo", {0.25f, -0.5f, 0.25f, -0.5f}, 2)));
    source.Play();
    const std::vector<float> mix = mixer.RenderOffline(3);
    EXPECT_FLOAT_EQ(mix[0], 0.25f);
    EXPECT_FLOAT_EQ(mix[3], -0.5f);
    EXPECT_EQ(mix[4], 0.0f) << "two frames long";
    EXPECT_EQ(mix[5], 0.0f);
}

// The audio side runs on its own thread while the main thread plays, stops and publishes. Run
// under ThreadSanitizer as well (see CMakeLists.txt).
TEST(MixerThreads, AudioThreadMixesWhileTheMainThreadPublishes)
{
    Engine engine;
    Mixer mixer(engine, MixerSettings{.openDevice = false});
    AudioSource& source = engine.CreateObject("Speaker").AddComponent<AudioSource>();
    // Lasts 0.05 s, or five of the 0.01 s frames below, so sounds both end by themselves and get
    // cut off by the stops.
    source.SetClip(Constant(0.25f, 0.05f));

    std::atomic<bool> stop{false};
    std::atomic<bool> outOfRange{false};
    std::atomic<int> blocks{0};
    std::thread audio(
        [&]
        {
            std::vector<float> block(2 * 256);
            while (!stop.load())
            {
                mixer.MixBlock(block);
                for (const float s : block)
                {
                    // At most the main clip and two one-shots of 0.25 each.
                    if (s < 0.0f || s > 0.75f + 1e-6f)
                    {
                        // Only noted here and checked by the main thread after the join, so the
                        // audio thread itself makes no test assertions.
                        outOfRange = true;
                    }
                }
                blocks.fetch_add(1);
            }
        });
    // The steps 3, 5 and 7 share no factor, so the calls meet in changing combinations; at i = 0
    // the source plays, adds a one-shot and stops within one frame.
    for (int i = 0; i < 400; ++i)
    {
        if (i % 3 == 0)
        {
            source.Play();
        }
        if (i % 5 == 0)
        {
            source.PlayOneShot(source.Clip(), 1.0f);
        }
        if (i % 7 == 0)
        {
            source.Stop();
        }
        engine.Frame(0.01f);
    }
    source.Stop();
    // One more frame after the stop publishes the empty snapshot.
    engine.Frame(0.01f);
    // Once the audio side has seen the final, empty snapshot it plays silence.
    const int seenAt = blocks.load();
    // Two blocks, because the one under way when the counter was read may have started from an
    // older snapshot. If 10 were done, block 11 may be such a one, but block 12 starts after it
    // and sees the empty one.
    while (blocks.load() < seenAt + 2)
    {
        std::this_thread::yield();
    }
    stop = true;
    audio.join();
    EXPECT_FALSE(outOfRange.load());
    std::vector<float> after(2 * 64);
    // Called here only after the join, so two threads never mix at the same time.
    mixer.MixBlock(after);
    EXPECT_EQ(MaxAbs(after), 0.0f);
}

// A recipe that counts its runs: a two-frame stereo clip.
AudioClip CountedRecipe(std::atomic<int>& o_Runs)
{
    // The recipe keeps a reference to the counter, so the counter must live until the clip has
    // been made.
    return AudioClip::Deferred("beep",
                               [&o_Runs]
                               {
                                   ++o_Runs;
                                   // This name is not used: the clip keeps the one given to
                                   // Deferred, as the tests check.
                                   return AudioClip("what the recipe calls it", {0.1f, 0.2f, 0.3f, 0.4f}, 2);
                               });
}

TEST(DeferredClip, IsMadeOnceOnItsFirstReadAndItsCopiesShareWhatWasMade)
{
    std::atomic<int> runs{0};
    const AudioClip clip = CountedRecipe(runs);
    AudioClip copy = clip;
    EXPECT_EQ(clip.Name(), "beep");
    EXPECT_FALSE(clip.IsMade());
    EXPECT_EQ(runs.load(), 0) << "neither its name nor a copy makes it";

    // The frame count depends on the samples, so asking for it runs the recipe, unlike asking for
    // the name.
    EXPECT_EQ(copy.FrameCount(), 2u);
    EXPECT_EQ(runs.load(), 1);
    EXPECT_TRUE(clip.IsMade()) << "made through its copy";
    EXPECT_EQ(clip.Channels(), 2);
    // Frame 1, channel 1 is index 1 × 2 + 1 = 3 in the interleaved samples, which holds 0.4.
    EXPECT_FLOAT_EQ(clip.SampleAt(1, 1), 0.4f);
    // The same address, not just equal values: both clips read one buffer. This has to be checked
    // before the copy is changed below, which gives it samples of its own.
    EXPECT_EQ(clip.Samples().data(), copy.Samples().data());
    EXPECT_EQ(runs.load(), 1);

    // Changing a copy's samples leaves what the others read alone.
    copy.MutableSamples()[0] = 0.9f;
    EXPECT_FLOAT_EQ(copy.SampleAt(0, 0), 0.9f);
    EXPECT_FLOAT_EQ(clip.SampleAt(0, 0), 0.1f);
    EXPECT_EQ(copy.Name(), "beep");
    EXPECT_EQ(runs.load(), 1);
}

// Each clip is heard through a mixer of its own, from its start.
TEST(DeferredClip, IsMadeWhenItStartsAndPlaysAsTheClipItStandsFor)
{
    std::atomic<int> runs{0};
    const AudioClipPtr deferred = Share(AudioClip::Deferred("ramp",
                                                            [&]
                                                            {
                                                                ++runs;
                                                                return AudioClip(*Ramp(64));
                                                            }));
    // Outlives the first engine and mixer, so the result can be compared with that of the second
    // pair.
    std::vector<float> heard;
    {
        Engine engine;
        Mixer mixer(engine, MixerSettings{.openDevice = false});
        AudioSource& source = engine.CreateObject("Speaker").AddComponent<AudioSource>();
        source.SetClip(deferred);
        engine.Frame(k_Dt);
        EXPECT_FALSE(deferred->IsMade()) << "set on a source, not played";
        source.Play();
        EXPECT_TRUE(deferred->IsMade());
        EXPECT_TRUE(source.IsPlaying());
        heard = mixer.RenderOffline(64);
    }
    EXPECT_EQ(runs.load(), 1);

    Engine engine;
    Mixer mixer(engine, MixerSettings{.openDevice = false});
    AudioSource& source = engine.CreateObject("Speaker").AddComponent<AudioSource>();
    source.SetClip(Ramp(64));
    source.Play();
    // Compared exactly, with no tolerance: the same samples played from the same start must give
    // the same mix.
    EXPECT_EQ(mixer.RenderOffline(64), heard);
}

// Many threads read a deferred clip at once (the audio side, a worker, the main thread): one makes
// it, the others wait and read what it made. Run under ThreadSanitizer as well.
TEST(MixerThreads, ADeferredClipReadOnManyThreadsAtOnceIsMadeOnce)
{
    std::atomic<int> runs{0};
    const AudioClipPtr clip = Share(CountedRecipe(runs));
    // Holds the readers back until all of them have been created, so that their first reads are
    // likely to collide.
    std::atomic<bool> go{false};
    // Sized before the threads start and not resized after, and each thread writes only its own
    // element, so no lock is needed.
    std::vector<const float*> seen(4, nullptr);
    std::vector<float> last(seen.size(), 0.0f);
    std::vector<std::thread> readers;
    for (std::size_t i = 0; i < seen.size(); ++i)
    {
        readers.emplace_back(
            [&, i]
            {
                while (!go.load())
                {
                    std::this_thread::yield();
                }
                seen[i] = clip->Samples().data();
                last[i] = clip->Samples().back();
            });
    }
    go = true;
    for (std::thread& reader : readers)
    {
        reader.join();
    }
    EXPECT_EQ(runs.load(), 1);
    for (std::size_t i = 0; i < seen.size(); ++i)
    {
        // All the readers must have been given the one buffer that was made, not equal copies of
        // it.
        EXPECT_EQ(seen[i], clip->Samples().data());
        EXPECT_FLOAT_EQ(last[i], 0.4f);
    }
}
}  // namespace
