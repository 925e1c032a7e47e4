#pragma once
// The engine's clock. Everything that needs time reads it here; nothing reads the wall clock.
// The static accessors read the clock of the current engine.
#include <cstdint>

namespace engine
{
struct Clock
{
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1.0f;
    float maximumDeltaTime = 1.0f / 3.0f;
    double time = 0.0;                  // scaled seconds since start
    double unscaledTime = 0.0;          // unscaled (capped) seconds since start
    double fixedTime = 0.0;             // scaled seconds of the physics steps run so far
    double realtimeSinceStartup = 0.0;  // real seconds, uncapped
    int64_t frameCount = 0;
    int targetFrameRate = 60;
    bool inFixedStep = false;
    bool lockstep = false;
};

class Time
{
  public:
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float i_Seconds);
    static float TimeScale();
    // Negative scales are refused (the call logs and leaves the scale as it is).
    static void SetTimeScale(float i_Scale);
    static float MaximumDeltaTime();
    static void SetMaximumDeltaTime(float i_Seconds);
    static double Elapsed();
    static double UnscaledElapsed();
    static double RealtimeSinceStartup();
    static int64_t FrameCount();
    static int TargetFrameRate();
    static void SetTargetFrameRate(int i_Fps);
    // Lockstep: whoever drives the frames advances them by a fixed delta instead of the wall
    // clock (a capture, a bot's run, a test). Work on other threads whose result a frame shows
    // (the frames of a video) is then waited for by the frame that needs it, so the same inputs
    // give the same pictures on every run. Off by default: a game in real time never waits for
    // a late result.
    static bool Lockstep();
    static void SetLockstep(bool i_On);
};
}  // namespace engine
