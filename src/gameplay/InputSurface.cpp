/*
 * Relays press and release only; event data is ignored because InputManager reads the pointer
 * itself.
 */
#include "gameplay/InputSurface.h"

#include "gameplay/InputManager.h"

namespace TorvinSDKSlim
{
void InputSurface::OnPointerDown(const engine::PointerEventData& /*i_Event*/)
{
    InputManager::Instance().InputDown();
}

void InputSurface::OnPointerUp(const engine::PointerEventData& /*i_Event*/)
{
    InputManager::Instance().InputUp();
}
}  // namespace TorvinSDKSlim
