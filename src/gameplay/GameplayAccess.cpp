/*
 * Forwards to the framework's singletons and helpers for the gameplay components. Values are
 * looked up at each call, so a changed setting counts from the next use.
 */
#include "gameplay/GameplayAccess.h"

#include "framework/HapticManager.h"
#include "framework/Managers.h"
#include "framework/StorageManager.h"
#include "framework/Utils.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace TorvinSDKSlim::GameplayAccess
{
int CurrentLevel()
{
    return StorageManager::Instance().CurrentLevel();
}

const GamePlayVariablesEditor& GamePlay()
{
    return GameConfig::Instance()->GamePlay;
}

const LevelsVariablesEditor& Levels()
{
    return GameConfig::Instance()->Levels;
}

const InputVariablesEditor& InputVars()
{
    return GameConfig::Instance()->Input;
}

void Haptic(eHapticKind i_Kind)
{
    // Without a haptic manager the request is dropped silently, so callers need no check of their
    // own.
    if (HapticManager* haptics = HapticManager::Find())
    {
        haptics->Haptic(i_Kind, false, true);
    }
}

void SlideBackOneStep(engine::Transform& io_Transform, bool i_UseExitSpeed)
{
    const GamePlayVariablesEditor& gamePlay = GamePlay();
    // Speed times the time step: at speed 5 and a step of 0.02 s the distance is 0.1.
    const float distance =
        (i_UseExitSpeed ? gamePlay.ObjectExitSpeed : gamePlay.CharacterSpeed) * engine::Time::DeltaTime();
    io_Transform.Translate(-io_Transform.Forward() * distance);
}

engine::Transform* FindChild(engine::Transform& i_Parent, std::string_view i_Name)
{
    return ExtensionMethods::FindDeepChild(i_Parent, i_Name);
}
}  // namespace TorvinSDKSlim::GameplayAccess
