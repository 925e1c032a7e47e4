#pragma once
// Starts the level when the player taps the game view while the game is idle (a click: down and
// up on the same full-screen element), so the finger that started the level is already up.
#include "platform/core/Component.h"
#include "platform/ui/EventHandlers.h"

namespace TorvinSDKSlim
{
class TapToStart : public engine::Component, public engine::IPointerClickHandler
{
  public:
    // Starts the level when idle; true when it did.
    bool Tap();

    void OnPointerClick(const engine::PointerEventData& i_Event) override;
};
}  // namespace TorvinSDKSlim
