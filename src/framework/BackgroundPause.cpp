/*
 * Stops time and pauses a running level when the application goes away, and undoes exactly that
 * when it returns or the component is disabled.
 */
#include "framework/BackgroundPause.h"

#include "framework/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace TorvinSDKSlim
{
void BackgroundPause::OnApplicationPause(bool i_Paused)
{
    if (i_Paused)
    {
        Hold();
    }
    else
    {
        Release();
    }
}

void BackgroundPause::OnDisable()
{
    Release();
}

void BackgroundPause::Hold()
{
    // A second pause notification must not get further: it would save the already stopped time
    // scale of 0, and Release would then restore 0.
    if (m_Holding)
    {
        return;
    }
    m_Holding = true;
    GameManager* manager = Singleton<GameManager>::Find();
    m_PausedLevel = manager != nullptr && manager->GameState == eGameState::Playing;
    if (m_PausedLevel)
    {
        manager->PauseGame();
    }
    // Every state stops, not only play: a revive countdown or a coin flight would run on as well.
    m_TimeScale = engine::Time::TimeScale();
    engine::Time::SetTimeScale(0.0f);
    LOG_INFO(Name(), "OnApplicationPause", "the game is away: time stopped",
             m_PausedLevel ? ", the level paused" : "");
}

void BackgroundPause::Release()
{
    // Makes the call from OnDisable harmless when nothing is held, so a time scale set elsewhere
    // is not overwritten.
    if (!m_Holding)
    {
        return;
    }
    m_Holding = false;
    engine::Time::SetTimeScale(m_TimeScale);
    GameManager* manager = Singleton<GameManager>::Find();
    // The level is resumed only if Hold paused it and it is still Paused; a state changed in the
    // meantime is left alone.
    if (m_PausedLevel && manager != nullptr && manager->GameState == eGameState::Paused)
    {
        manager->UnPauseGame();
    }
    LOG_INFO(Name(), "OnApplicationPause", "the game is back: time runs",
             m_PausedLevel ? ", the level goes on" : "");
    m_PausedLevel = false;
}
}  // namespace TorvinSDKSlim
