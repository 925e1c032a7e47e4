#pragma once
// The state of the one finger the game is played with. It does not poll presses: the full-screen
// input surface reports down and up. While the finger is down the pointer is sampled every
// physics step: Drag is the travel since the press, DeltaDrag since the previous sample, both
// scaled by the Input group's DragSensitivity and divided by the screen's DPI (inches of travel
// with the defaults). Pointer positions have their origin at the bottom-left corner, y up.
// Runs early in the execution order, before the components that read it.
#include "framework/Singleton.h"
#include "gameplay/ScreenData.h"
#include "platform/core/Math.h"

namespace TorvinSDKSlim
{
class InputManager : public Singleton<InputManager>
{
  public:
    static constexpr int k_ExecutionOrder = -75;

    bool LogScreenData = false;

    void InputDown();
    void InputUp();
    void ResetValues();

    bool IsInputDown() const { return m_IsInputDown; }
    // The current pointer position times Scaling.
    engine::Vector3 m_MousePos() const;
    engine::Vector2 Drag() const;
    engine::Vector2 DeltaDrag() const;
    const ScreenData& GetScreenData() const { return m_ScreenData; }

    void FixedUpdate() override;

  public:
    void OnCreateEvent() override;

  private:
    engine::Vector2 ToInches(const engine::Vector2& i_Pixels) const;

    ScreenData m_ScreenData;
    bool m_IsInputDown = false;
    engine::Vector3 m_InputDownPos{0.0f};
    engine::Vector3 m_LastInputPos{0.0f};
    engine::Vector2 m_DeltaDrag{0.0f};
    engine::Vector2 m_Drag{0.0f};
};
}  // namespace TorvinSDKSlim
