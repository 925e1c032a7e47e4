#pragma once
// How the bot answers the game's screens: like a player, by tapping a button it can see. It finds
// the screen that is shown, picks the button its policy asks for, and gives back the point to tap
// — the centre of that button's rectangle on screen, and only when a tap there would reach the
// button (it is the top-most thing under that point and can be tapped now).
//
// The completed and revive screens are answered once their no-thanks button has faded in, the
// moment a player sees both choices: the video button when the policy wants it and a video is
// ready, the no-thanks button otherwise.
#include <string_view>

#include "platform/core/Math.h"

namespace engine
{
class Component;
}

namespace scene
{
struct ScreenPolicy
{
    bool revive = false;  // watch the revive video when one is ready
    bool triple = false;  // watch the video that triples the coins when one is ready
};

struct ScreenAnswer
{
    engine::Vector2 point{0.0f};
    std::string_view screen;  // the screen's name, e.g. "Screen_LevelCompleted"
    std::string_view answer;  // "start", "collect", "triple", "revive", "declined", "restart"
};

// The answer to the screen shown now, or false when no screen waits for one (or its buttons
// cannot be tapped yet).
bool AnswerShownScreen(const ScreenPolicy& i_Policy, ScreenAnswer& o_Answer);

// Any one button of the shown screen that a tap would reach now (the random player's answer);
// i_Pick chooses among them (0..1). Without i_IncludeVideos the rewarded-video buttons are left
// out.
bool AnyButtonOfShownScreen(float i_Pick, bool i_IncludeVideos, ScreenAnswer& o_Answer);

// Whether a tap at the screen point would reach this component's object (or a child of it).
bool TapReaches(const engine::Component& i_Button, engine::Vector2 i_Point);
}  // namespace scene
