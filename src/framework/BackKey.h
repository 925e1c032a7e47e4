#pragma once
// The phone's back key, Esc on the desktop ("AC Back" is how SDL names Android's): it closes the
// latest screen opened (a popup, the settings), and on the start screen it leaves the game. While
// a level's result is pending (a revive offer, a failed or completed level) the key does nothing:
// those screens are the player's decision, and a stray key must not skip a reward or a revive.
// During play it does nothing either.
#include <string_view>

#include "platform/core/Component.h"

namespace TorvinSDKSlim
{
class BackKey : public engine::Component
{
  public:
    static constexpr std::string_view k_Keys[] = {"Escape", "AC Back"};

    void Update() override;
    // What one press does now; true when it was used (also callable without a keyboard).
    bool Press();
};
}  // namespace TorvinSDKSlim
