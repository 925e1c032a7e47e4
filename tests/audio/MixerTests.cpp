// The mixer's own sound handling: fades instead of clicks, the limiter, pitch, the pause and
// focus hold, and an audio device that goes away and comes back.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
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
// Largest change between neighbouring left samples.
float LargestStep(const std::vector<float>& i_Interleaved, float i_Before)
{
    // The first sample is compared with the last one of the render before, so a click at the seam
    // between two buffers counts as well. The buffer must hold at least one sample.
    float step = std::fabs(i_Interleaved[0] - i_Before);
    // The mix is interleaved stereo, so a left sample is followed by the next left one two places
    // on.
    for (std::size_t i = 2; i < i_Interleaved.size(); i += 2)
    {
        step = std::max(step, std::fabs(i_Interleaved[i] - i_Interleaved[i - 2]));
    }
    return step;
}

// Looks at both channels and gives 0 for an empty buffer, so a result of exactly 0 means silence
// throughout.
float Peak(const std::vector<float>& i_Samples)
{
    float peak = 0.0f;
    for (const float s : i_Samples)
    {
        peak = std::max(peak, std::fabs(s));
    }
    return peak;
}

// Runs the mixer without a device, so a test pulls the sound itself with RenderOffline and can
// check it frame by frame.
class MixerTest : public ::testing::Test
{
  protected:
    // A null clip is accepted, for sources that play nothing but one-shots. The source lives on an
    // object of the engine, so the reference is good until that object is destroyed.
    AudioSource& MakeSource(const AudioClipPtr& i_Clip, bool i_Loop = false)
    {
        AudioSource& source = engine.CreateObject("Speaker").AddComponent<AudioSource>();
        source.SetClip(i_Clip);
        source.SetLoop(i_Loop);
        return source;
    }

    // Declared before the mixer, which takes a reference to it: members are destroyed in reverse
    // order, so the mixer goes first.
    Engine engine;
    Mixer mixer{engine, MixerSettings{.openDevice = false}};
};

TEST_F(MixerTest, StoppingAndMutingFadeOutInsteadOfCutting)
{
    struct Case
    {
        const char* name;
        void (*silence)(AudioSource&);
    };
    const Case cases[] = {
        {"stop", [](AudioSource& s) { s.Stop(); }},
        {"mute", [](AudioSource& s) { s.SetMute(true); }},
        {"disable", [](AudioSource& s) { s.SetEnabled(false); }},
        {"new clip", [](AudioSource& s) { s.SetClip(nullptr); }},
    };
    for (const Case& c : cases)
    {
        // Looping keeps the clip from ending by itself, so the silence checked below can come from
        // nothing but the call under test.
        AudioSource& source = MakeSource(Constant(0.5f, 2.0f), true);
        source.Play();
        const std::vector<float> before = mixer.RenderOffline(64);
        ASSERT_FLOAT_EQ(before.back(), 0.5f) << c.name;

        c.silence(source);
        const std::vector<float> fade = mixer.RenderOffline(Mixer::k_RampFrames);
        // A straight fade from 0.5 to 0 over k_RampFrames frames falls by 0.5 / k_RampFrames a
        // frame; the extra 1e-5 allows for float rounding. A hard cut would show up as one step of
        // 0.5.
        EXPECT_LE(LargestStep(fade, before.back()), 0.5f / Mixer::k_RampFrames + 1e-5f) << c.name;
        EXPECT_GT(fade[0], 0.45f) << c.name << ": the fade starts where the sound was";
        EXPECT_EQ(Peak(mixer.RenderOffline(32)), 0.0f) << c.name << ": silent after the fade";
        // The source has to be gone before the next case, whose opening check for exactly 0.5
        // would fail if any of this sound were still in the mix.
        engine.DestroyImmediate(source.Object());
        engine.Frame(k_Dt);
    }
}

TEST_F(MixerTest, ASoundPickedUpAfterItsStartFadesInAndOneFromItsStartDoesNot)
{
    AudioSource& early = MakeSource(Constant(0.25f, 4.0f));
    early.Play();
    engine.Frame(k_Dt);  // the audio side first hears it 0.125 s in
    const std::vector<float> late = mixer.RenderOffline(Mixer::k_RampFrames);
    EXPECT_LT(late[0], 0.01f);
    // Cutting in at full level would be a step of 0.25. A gain rising from 0 to 1 over the ramp
    // moves this clip by 0.25 / k_RampFrames a frame, well inside the bound.
    EXPECT_LE(LargestStep(late, 0.0f), 1.0f / Mixer::k_RampFrames + 1e-5f);
    // The second to last sample is the left one of the last frame, where the fade has reached full
    // level.
    EXPECT_FLOAT_EQ(late[late.size() - 2], 0.25f);

    AudioSource& fresh = MakeSource(Constant(0.25f, 4.0f));
    fresh.Play();
    // The early sound still gives 0.25 and the new one adds its full 0.25 in its very first frame.
    // Had it faded in, the sum would be close to 0.25.
    EXPECT_FLOAT_EQ(mixer.RenderOffline(1)[0], 0.5f)
        << "a new sound starts at once (its clip has its attack)";
}

TEST_F(MixerTest, ManyLoudSoundsAreLimitedNotClippedAndQuietOnesPassUntouched)
{
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 6; ++i)
    {
        sources.push_back(&MakeSource(nullptr));
    }
    for (int shot = 0; shot < 8; ++shot)
    {
        for (AudioSource* source : sources)
        {
            source->PlayOneShot(Constant(0.5f, 0.5f));  // 48 sounds of 0.5: 24 times full scale
        }
    }
    // 4800 frames are 0.1 s, so all the 0.5 s clips are still sounding and the plain sum would be
    // 48 * 0.5 = 24.
    const std::vector<float> loud = mixer.RenderOffline(4800);
    EXPECT_LE(Peak(loud), Mixer::k_LimiterCeiling + 1e-6f);
    EXPECT_GT(Peak(loud), 0.8f) << "limited, not silenced";

    for (AudioSource* source : sources)
    {
        source->Stop();
    }
    AudioSource& quiet = MakeSource(Constant(0.3f, 4.0f), true);
    quiet.Play();
    // One second of output is thrown away here; the check after it then finds the gain back within
    // 0.001 of the untouched level.
    mixer.RenderOffline(48000);  // the limiter recovers once the peaks are gone
    EXPECT_NEAR(mixer.RenderOffline(1)[0], 0.3f, 1e-3f);
}

TEST_F(MixerTest, PitchPlaysAOneShotFasterAndEndsItSooner)
{
    const std::size_t frames = 4800;
    AudioSource& source = MakeSource(nullptr);
    source.PlayOneShot(Ramp(frames), 1.0f, 2.0f);
    const std::vector<float> mix = mixer.RenderOffline(frames);
    // The left sample of frame 100 is at index 200. The ramp climbs by 1 / 4800 a frame, so clip
    // frame 200 reads about 0.0417, where normal pitch would give about 0.0208.
    EXPECT_NEAR(mix[2 * 100], 200.0f / frames, 1e-5f) << "output frame 100 is clip frame 200";
    EXPECT_EQ(mix[2 * (frames / 2 + 2)], 0.0f) << "over after half its length";

    source.PlayOneShot(Constant(0.5f, 0.25f), 1.0f, 2.0f);
    // Nothing is rendered between the start and the check: the engine's own frame time, 0.125 s,
    // is what ends the sound.
    engine.Frame(k_Dt);
    EXPECT_FALSE(source.IsPlaying()) << "a 0.25 s clip at pitch 2 lasts 0.125 s";

    source.PlayOneShot(Constant(0.5f, 0.25f), 1.0f, 100.0f);  // clamped
    // The clip has 12000 frames and lasts 3000 at pitch 4. At an unclamped 100 it would be over
    // after 120, long before frame 2990, which is checked below.
    const std::vector<float> fast = mixer.RenderOffline(2 * 12000 / 4 + 4);
    EXPECT_GT(fast[2 * (12000 / 4 - 10)], 0.0f) << "clamped to 4: still heard near 3000 frames";
}

TEST_F(MixerTest, PauseAndFocusLossFadeOutHoldThePlaceAndResume)
{
    // On a ramp the value of a sample tells its place in the clip, which is how the resume
    // position is measured at the end.
    const std::size_t frames = 48000;
    AudioSource& source = MakeSource(Ramp(frames), true);
    source.Play();
    mixer.RenderOffline(1000);

    engine.NotifyPause(true);
    EXPECT_TRUE(mixer.IsSuspended());
    const std::vector<float> fade = mixer.RenderOffline(Mixer::k_RampFrames);
    EXPECT_GT(fade[0], 0.0f);
    EXPECT_EQ(fade[fade.size() - 2], 0.0f);
    EXPECT_EQ(Peak(mixer.RenderOffline(5000)), 0.0f) << "silent while paused";

    engine.NotifyFocus(false);  // two reasons now; lifting one keeps it silent
    engine.NotifyPause(false);
    EXPECT_TRUE(mixer.IsSuspended());
    EXPECT_EQ(Peak(mixer.RenderOffline(64)), 0.0f);

    engine.NotifyFocus(true);
    EXPECT_FALSE(mixer.IsSuspended());
    // Renders the fade back in, during which the clip moves on by another k_RampFrames frames.
    mixer.RenderOffline(Mixer::k_RampFrames);
    // Held while silent: it goes on from where the fade began, not 5064 frames later.
    const double expected = 1000 + 2 * Mixer::k_RampFrames;
    // Both fades count as played, the 5000 and 64 silent frames do not. One clip frame is 1 /
    // 48000, about 2.08e-5, so being a single frame off already fails.
    EXPECT_NEAR(mixer.RenderOffline(1)[0], expected / frames, 2e-5);
}

// SDL's dummy output driver stands in for a sound card; the removal and arrival reports are the
// events SDL posts when a device is unplugged or plugged in.
TEST(MixerDevice, ADeviceThatGoesAwayLeavesTheGameSilentUntilANewOneComes)
{
    // Must be set before the mixer starts SDL's audio, since SDL picks its driver at that moment.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::vector<std::string> lines;
    // The sink holds a reference to lines, so it is taken out again before lines goes out of
    // scope, on the skip path too.
    Log::SetSink([&](eLogLevel, const std::string& i_Line) { lines.push_back(i_Line); });
    {
        // The inner block ends the mixer and the engine while the sink is still in place, so what
        // they log on the way out is counted as well.
        Engine engine;
        Mixer mixer(engine, MixerSettings{.openDevice = true});
        if (!mixer.HasDevice())
        {
            Log::SetSink({});
            GTEST_SKIP() << "SDL has no dummy audio driver here";
        }
        AudioSource& music = engine.CreateObject("Music").AddComponent<AudioSource>();
        music.SetClip(Constant(0.25f, 1.0f));
        music.SetLoop(true);
        music.Play();
        engine.Frame(k_Dt);

        SDL_Event removed{};
        removed.type = SDL_AUDIODEVICEREMOVED;
        // In a removal event this is the id of the opened device; in an arrival event it is an
        // index into the device list, hence the plain 0 further down.
        removed.adevice.which = mixer.DeviceId();
        removed.adevice.iscapture = 0;
        ASSERT_EQ(SDL_PushEvent(&removed), 1) << SDL_GetError();
        engine.Frame(k_Dt);
        EXPECT_FALSE(mixer.HasDevice());
        EXPECT_TRUE(music.IsPlaying()) << "the game goes on, silent";
        engine.Frame(k_Dt);

        SDL_Event added{};
        added.type = SDL_AUDIODEVICEADDED;
        added.adevice.which = 0;
        added.adevice.iscapture = 0;
        ASSERT_EQ(SDL_PushEvent(&added), 1) << SDL_GetError();
        engine.Frame(k_Dt);
        EXPECT_TRUE(mixer.HasDevice()) << "a new device is opened when one comes";
        EXPECT_TRUE(music.IsPlaying());
        // SDL's event queue belongs to the whole process, so leftovers would otherwise reach the
        // next test.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    Log::SetSink({});
    const auto lost = std::count_if(lines.begin(), lines.end(),
                                    [](const std::string& i_Line)
                                    { return i_Line.find("audio device went away") != std::string::npos; });
    const auto errors =
        std::count_if(lines.begin(), lines.end(),
                      [](const std::string& i_Line) { return i_Line.find("[error]") != std::string::npos; });
    // More than one frame ran without a device, yet the loss is reported once.
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(errors, 0);
    unsetenv("SDL_AUDIODRIVER");
}

// A device asked for after the first frame: SDL's audio is not even started before that frame has
// ended, and the sound the frame started plays on once the device is there.
TEST(MixerDevice, ADeviceDeferredPastTheFirstFrameOpensAtTheStartOfTheSecond)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    {
        Engine engine;
        Mixer mixer(engine, MixerSettings{.openDevice = true, .openDeviceAfterFirstFrame = true});
        EXPECT_TRUE(mixer.IsDeviceDeferred());
        EXPECT_FALSE(mixer.HasDevice());
        // SDL_WasInit returns those of the asked subsystems that are running, so 0 means audio has
        // not been started.
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the system's devices are not looked at yet";

        AudioSource& music = engine.CreateObject("Music").AddComponent<AudioSource>();
        music.SetClip(Constant(0.25f, 1.0f));
        music.SetLoop(true);
        music.Play();
        engine.Frame(k_Dt);
        EXPECT_FALSE(mixer.HasDevice()) << "the first frame runs without a device";
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
        // The voice is published although no device is there to play it, which lets the sound
        // carry on once one opens.
        EXPECT_EQ(mixer.PublishedVoiceCount(), 1u);

        engine.Frame(k_Dt);
        EXPECT_FALSE(mixer.IsDeviceDeferred());
        if (!mixer.HasDevice())
        {
            unsetenv("SDL_AUDIODRIVER");
            GTEST_SKIP() << "SDL has no dummy audio driver here";
        }
        EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
        EXPECT_TRUE(music.IsPlaying());
        EXPECT_EQ(mixer.PublishedVoiceCount(), 1u);
    }
    // Checked after the block, because it is the mixer's destruction that shuts the audio down.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the mixer stops the audio it started";
    unsetenv("SDL_AUDIODRIVER");
}
}  // namespace
