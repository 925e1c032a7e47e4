#pragma once
// The single holder of the character: while its input is enabled and the finger is down it asks
// the character to strike, every frame (a new strike starts as soon as the previous one ended).
// Input is off until the level builder lets the character walk.
#include "framework/Singleton.h"
#include "gameplay/PlayerMotor.h"
#include "platform/core/Ref.h"

namespace TorvinSDKSlim
{

class PlayerController : public Singleton<PlayerController>
{
  public:
    void EnableInput(bool i_Enabled) { m_InputEnabled = i_Enabled; }
    bool IsInputEnabled() const { return m_InputEnabled; }
    PlayerMotor* GetPlayer() const { return m_PlayerMotor.Get(); }

    void Update() override;

  public:
    void OnCreateEvent() override;

  private:
    engine::Ref<PlayerMotor> m_PlayerMotor;
    bool m_InputEnabled = false;
};
}  // namespace TorvinSDKSlim
