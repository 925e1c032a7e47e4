/*
 * Turns presses and pointer positions into drag values. InputDown sets the starting point,
 * FixedUpdate measures travel from it and from the previous sample, and the getters convert on
 * reading.
 */
#include "gameplay/InputManager.h"

#include "gameplay/GameplayAccess.h"
#include "platform/input/Input.h"

namespace TorvinSDKSlim
{
namespace
{
// The pointer with its origin at the bottom-left corner, y up.
engine::Vector2 PointerBottomUp()
{
    const engine::Vector2 pointer = engine::Input::PointerPosition();
    // On a screen 1920 high, a pointer 200 from the top becomes y = 1720.
    return {pointer.x, static_cast<float>(engine::Input::ScreenHeight()) - pointer.y};
}
}  // namespace

void InputManager::OnCreateEvent()
{
    Singleton<InputManager>::OnCreateEvent();
    // Computed once at creation; later samples and conversions use this result.
    m_ScreenData =
        ScreenData::Compute(static_cast<float>(engine::Input::ScreenWidth()),
                            static_cast<float>(engine::Input::ScreenHeight()), engine::Input::ScreenDpi());
}

engine::Vector3 InputManager::m_MousePos() const
{
    const engine::Vector2 pointer = PointerBottomUp() * m_ScreenData.Scaling;
    return {pointer.x, pointer.y, 0.0f};
}

void InputManager::InputDown()
{
    m_IsInputDown = true;
    m_InputDownPos = m_MousePos();
    // Makes the first delta run from the press and not from the previous touch.
    m_LastInputPos = m_InputDownPos;
    ResetValues();
}

void InputManager::InputUp()
{
    m_IsInputDown = false;
    // After release both drags read zero, so no component keeps acting on an old one.
    ResetValues();
}

void InputManager::ResetValues()
{
    m_Drag = engine::Vector2(0.0f);
    m_DeltaDrag = engine::Vector2(0.0f);
}

void InputManager::FixedUpdate()
{
    if (!m_IsInputDown)
    {
        return;
    }
    const engine::Vector3 position = m_MousePos();
    m_Drag = engine::Vector2(position.x - m_InputDownPos.x, position.y - m_InputDownPos.y);
    m_DeltaDrag = engine::Vector2(position.x - m_LastInputPos.x, position.y - m_LastInputPos.y);
    // Updated after the delta is taken; done earlier, the delta would be zero at every step.
    m_LastInputPos = position;
}

engine::Vector2 InputManager::ToInches(const engine::Vector2& i_Pixels) const
{
    // Sensitivity is applied on reading, so a change affects a drag already under way.
    return i_Pixels * GameplayAccess::InputVars().DragSensitivity / m_ScreenData.FinalDPI *
           m_ScreenData.Scaling;
}

engine::Vector2 InputManager::Drag() const
{
    return ToInches(m_Drag);
}

engine::Vector2 InputManager::DeltaDrag() const
{
    return ToInches(m_DeltaDrag);
}
}  // namespace TorvinSDKSlim
