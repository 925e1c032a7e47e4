#pragma once
// Holds the game while the application is away: sent to the background on a phone, minimised or
// out of focus on the desktop (the platform reports all of these as the application pause). A
// level in play goes through the game manager's pause path (PauseGame, OnGamePause) and time
// stops, so nothing runs on and no level is lost unseen; the preference store saves on the same
// notification and the mixer pauses the audio device. On return the level goes on where it
// stood: UnPauseGame and the time scale it had.
//
// A game the player paused in some other way stays as it is: only a pause this component made is
// undone by it. Leaving the scene while held gives the time scale back.
#include "platform/core/Component.h"

namespace TorvinSDKSlim
{
class BackgroundPause : public engine::Component
{
  public:
    void OnApplicationPause(bool i_Paused) override;
    void OnDisable() override;

    // True between a pause notification and the resume that ends it.
    bool IsHolding() const { return m_Holding; }

  private:
    void Hold();
    void Release();

    bool m_Holding = false;
    bool m_PausedLevel = false;
    float m_TimeScale = 1.0f;
};
}  // namespace TorvinSDKSlim
