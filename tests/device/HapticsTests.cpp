// The haptics services: the recording one keeps a bounded record, and the desktop one rumbles a
// controller (SDL's virtual controller stands in for a real one), pulse by pulse on the engine's
// clock, and copes with the controller being unplugged and plugged in again.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/device/Haptics.h"
#include "platform/device/SdlHaptics.h"

using namespace engine;

namespace
{
TEST(RecordingHaptics, CountsEveryRequestAndKeepsTheLatestInABoundedRing)
{
    RecordingHaptics recorder;
    for (int i = 0; i < 200; ++i)
    {
        recorder.Play(HapticRequest{static_cast<eHapticPattern>(i % 10), i % 2 == 0, true});
    }
    EXPECT_EQ(recorder.Total(), 200);
    EXPECT_EQ(recorder.CountOf(eHapticPattern::Failure), 20);
    EXPECT_EQ(recorder.Latest(0).pattern, eHapticPattern::None);  // 199 % 10
    EXPECT_EQ(recorder.Latest(1).pattern, eHapticPattern::SoftImpact);
    EXPECT_TRUE(recorder.Latest(1).defaultToRegularVibrate);

    RecordingHaptics installed;
    Haptics::SetService(&installed);
    Haptics::Service().Play(HapticRequest{eHapticPattern::Success});
    Haptics::SetService(nullptr);
    EXPECT_EQ(installed.Total(), 1);
    EXPECT_EQ(&Haptics::Service(), &Haptics::BuiltInRecorder());
}

struct Rumble
{
    Uint16 low;
    Uint16 high;
};
std::vector<Rumble> g_Rumbles;

int SDLCALL RecordRumble(void*, Uint16 i_Low, Uint16 i_High)
{
    if (i_Low != 0 || i_High != 0)
    {
        g_Rumbles.push_back({i_Low, i_High});
    }
    return 0;
}

int AttachVirtualController()
{
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = 6;
    desc.nbuttons = 15;
    desc.name = "test pad";
    desc.Rumble = &RecordRumble;
    return SDL_JoystickAttachVirtualEx(&desc);
}

TEST(SdlHaptics, StartsControllerSupportOnlyOnceTheFirstFrameIsDone)
{
    Engine engine;
    SdlHaptics haptics(engine);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u) << "the first frame does not look for controllers";
    engine.Frame(1.0f / 60.0f);
    EXPECT_TRUE(haptics.IsStarted()) << SDL_GetError();
    EXPECT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
}

TEST(SdlHaptics, PlaysPatternsPulseByPulseOnAControllerThatMayComeAndGo)
{
    Engine engine;
    SdlHaptics haptics(engine);
    g_Rumbles.clear();
    haptics.Play(HapticRequest{eHapticPattern::HeavyImpact});  // no controller yet: dropped
    EXPECT_FALSE(haptics.HasDevice());

    const int index = AttachVirtualController();
    ASSERT_GE(index, 0) << SDL_GetError();
    for (int i = 0; i < 70; ++i)
    {
        engine.Frame(1.0f / 60.0f);  // past the one-second wait between searches
    }
    haptics.Play(HapticRequest{eHapticPattern::HeavyImpact});
    ASSERT_TRUE(haptics.HasDevice());
    ASSERT_EQ(g_Rumbles.size(), 1u);
    EXPECT_EQ(g_Rumbles[0].low, 65535);

    // Success is two pulses 105 ms apart: the second comes from the frames, not at once.
    g_Rumbles.clear();
    haptics.Play(HapticRequest{eHapticPattern::Success});
    EXPECT_EQ(g_Rumbles.size(), 1u);
    for (int i = 0; i < 3; ++i)
    {
        engine.Frame(1.0f / 60.0f);
    }
    EXPECT_EQ(g_Rumbles.size(), 1u) << "not yet";
    for (int i = 0; i < 6; ++i)
    {
        engine.Frame(1.0f / 60.0f);
    }
    ASSERT_EQ(g_Rumbles.size(), 2u);
    EXPECT_GT(g_Rumbles[1].low, g_Rumbles[0].low) << "the second pulse is the stronger";

    haptics.Play(HapticRequest{eHapticPattern::None});
    EXPECT_EQ(g_Rumbles.size(), 2u) << "None plays nothing";

    // Unplugged mid-run: let go of it, drop patterns, and find the next one.
    SDL_JoystickDetachVirtual(index);
    SDL_JoystickUpdate();
    engine.Frame(1.0f / 60.0f);
    EXPECT_FALSE(haptics.HasDevice());
    haptics.Play(HapticRequest{eHapticPattern::LightImpact});
    ASSERT_GE(AttachVirtualController(), 0) << SDL_GetError();
    for (int i = 0; i < 70; ++i)
    {
        engine.Frame(1.0f / 60.0f);
    }
    g_Rumbles.clear();
    haptics.Play(HapticRequest{eHapticPattern::LightImpact});
    EXPECT_TRUE(haptics.HasDevice());
    EXPECT_EQ(g_Rumbles.size(), 1u);
}
}  // namespace
