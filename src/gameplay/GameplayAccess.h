#pragma once
// The few framework values the gameplay components read at each use: the current level, the
// tuning groups and the vibration entry. Kept in one place so every component reads them the
// same way (never cached).
#include "framework/GameConfig.h"
#include "framework/HapticTypes.h"

#include <string_view>

namespace engine
{
class Transform;
}

namespace TorvinSDKSlim::GameplayAccess
{
int CurrentLevel();
const GamePlayVariablesEditor& GamePlay();
const LevelsVariablesEditor& Levels();
const InputVariablesEditor& InputVars();
// Plays a vibration through the registry's haptic manager, regular-vibration fallback off, legacy
// devices allowed (the manager checks the switches).
void Haptic(eHapticKind i_Kind);
// One physics step of sliding back along the object's own -z, as belt objects and the belt do:
// at the exit speed, or at the character's speed.
void SlideBackOneStep(engine::Transform& io_Transform, bool i_UseExitSpeed);
// The first descendant named i_Name (direct children before grandchildren), or nullptr.
engine::Transform* FindChild(engine::Transform& i_Parent, std::string_view i_Name);
}  // namespace TorvinSDKSlim::GameplayAccess
