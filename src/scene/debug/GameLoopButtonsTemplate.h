#pragma once
// The template of the game-loop debug button row "GameLoopButtons": its own canvas over the game,
// at the top right the switch "SwitchButtonsState" ("DEBUG") and "HideButton" ("x"), and under
// them "ButtonsParent" with the seven debug buttons, each object named after its type.
#include "platform/core/Template.h"

namespace scene::debug
{
engine::Template GameLoopButtonsTemplate();
}  // namespace scene::debug
