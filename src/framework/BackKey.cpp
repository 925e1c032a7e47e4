/*
 * Polls the back keys each update and decides, from the game state and the open menus, what a
 * press does.
 */
#include "framework/BackKey.h"

#include "framework/GameManager.h"
#include "framework/MenuManager.h"
#include "platform/core/Log.h"
#include "platform/device/Application.h"
#include "platform/input/Keyboard.h"

namespace TorvinSDKSlim
{
void BackKey::Update()
{
    const engine::Keyboard& keyboard = engine::Keyboard::Instance();
    for (const std::string_view key : k_Keys)
    {
        if (keyboard.WentDown(key))
        {
            Press();
            // Stops at the first key found, so two keys going down together count as one press.
            return;
        }
    }
}

bool BackKey::Press()
{
    GameManager* game = Singleton<GameManager>::Find();
    // With no game manager the state counts as Idle, so a press that no menu uses quits.
    const eGameState state = game != nullptr ? game->GameState : eGameState::Idle;
    if (state == eGameState::GamePreOver || state == eGameState::GameOver || state == eGameState::Finished)
    {
        return false;
    }
    // Menus are asked before the Idle check; otherwise a press with a popup open on the start
    // screen would quit instead of closing it.
    if (MenuManagerBase* menus = Singleton<MenuManagerBase>::Find();
        menus != nullptr && menus->HandleBackKey())
    {
        return true;
    }
    if (state == eGameState::Idle)
    {
        LOG_INFO(Name(), "Press", "back on the start screen: leaving the game");
        engine::Application::Quit();
        return true;
    }
    return false;
}
}  // namespace TorvinSDKSlim
