/*
 * Polls the input once per frame and passes a held press to the motor found among the children,
 * which ignores the request while a strike still runs.
 */
#include "gameplay/PlayerController.h"

#include "gameplay/InputManager.h"
#include "gameplay/PlayerMotor.h"

namespace TorvinSDKSlim
{
void PlayerController::OnCreateEvent()
{
    Singleton<PlayerController>::OnCreateEvent();
    m_PlayerMotor = GetComponentInChildren<PlayerMotor>(true);
}

void PlayerController::Update()
{
    if (!m_InputEnabled || !InputManager::Instance().IsInputDown())
    {
        return;
    }
    if (PlayerMotor* motor = m_PlayerMotor.Get())
    {
        motor->AnimateHit();
    }
}
}  // namespace TorvinSDKSlim
