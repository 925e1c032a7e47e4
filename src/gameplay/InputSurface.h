#pragma once
// The full-screen surface through which the finger reaches the input manager: pointer down and up
// on it become InputManager.InputDown and InputUp. Needs a raycast-target graphic on its object.
#include "platform/core/Component.h"
#include "platform/ui/EventHandlers.h"

namespace TorvinSDKSlim
{
class InputSurface : public engine::Component,
                     public engine::IPointerDownHandler,
                     public engine::IPointerUpHandler
{
  public:
    void OnPointerDown(const engine::PointerEventData& i_Event) override;
    void OnPointerUp(const engine::PointerEventData& i_Event) override;
};
}  // namespace TorvinSDKSlim
