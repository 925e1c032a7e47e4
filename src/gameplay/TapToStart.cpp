/*
 * Forwards clicks to Tap, which starts the game only from Idle, so taps in any other state change
 * nothing.
 */
#include "gameplay/TapToStart.h"

#include "framework/GameManager.h"

namespace TorvinSDKSlim
{
bool TapToStart::Tap()
{
    GameManager& manager = GameManager::Instance();
    if (manager.GameState != eGameState::Idle)
    {
        return false;
    }
    manager.StartGame();
    return true;
}

void TapToStart::OnPointerClick(const engine::PointerEventData& /*i_Event*/)
{
    Tap();
}
}  // namespace TorvinSDKSlim
