/*
 * Forwards the static time calls to the clock of the current engine, which C() fetches anew each
 * time. Values therefore follow a change of the current engine, and one must exist before any
 * call. Getters return the stored fields as they are, while the setters for step lengths and scale
 * check their input first.
 */
#include "platform/core/Time.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace engine
{
namespace
{
Clock& C()
{
    return Engine::Current().GetClock();
}
}  // namespace

float Time::DeltaTime()
{
    return C().deltaTime;
}
float Time::UnscaledDeltaTime()
{
    return C().unscaledDeltaTime;
}
float Time::FixedDeltaTime()
{
    return C().fixedDeltaTime;
}
void Time::SetFixedDeltaTime(float i_Seconds)
{
    // Zero, negative and NaN values fail this test and are ignored without a log.
    if (i_Seconds > 0.0f)
    {
        C().fixedDeltaTime = i_Seconds;
    }
}
float Time::TimeScale()
{
    return C().timeScale;
}
void Time::SetTimeScale(float i_Scale)
{
    // Written as a negation so that NaN is refused too; zero passes.
    if (!(i_Scale >= 0.0f))
    {
        LOG_ERROR("Time", "SetTimeScale", "refused a negative time scale ", i_Scale);
        return;
    }
    C().timeScale = i_Scale;
}
float Time::MaximumDeltaTime()
{
    return C().maximumDeltaTime;
}
void Time::SetMaximumDeltaTime(float i_Seconds)
{
    if (i_Seconds > 0.0f)
    {
        C().maximumDeltaTime = i_Seconds;
    }
}
double Time::Elapsed()
{
    return C().time;
}
double Time::UnscaledElapsed()
{
    return C().unscaledTime;
}
double Time::RealtimeSinceStartup()
{
    return C().realtimeSinceStartup;
}
int64_t Time::FrameCount()
{
    return C().frameCount;
}
int Time::TargetFrameRate()
{
    return C().targetFrameRate;
}
void Time::SetTargetFrameRate(int i_Fps)
{
    C().targetFrameRate = i_Fps;
}
bool Time::Lockstep()
{
    return C().lockstep;
}
void Time::SetLockstep(bool i_On)
{
    C().lockstep = i_On;
}
}  // namespace engine
