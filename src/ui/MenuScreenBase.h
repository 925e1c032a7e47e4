#pragma once
// Base of every screen: a full-screen panel shown exactly when its scene object is active. Open
// and Close run the open and close sequences, which report to the menu manager (the manager
// records the open screens); Reset shows or hides the screen for the start of a level without
// reporting anything. A screen wires its buttons in its enable hook and loses them when disabled.
//
// SetRefs fills the two button lists from the screen's descendants, inactive ones included; it
// runs once, at the screen's creation, before its first enable.
//
// A screen that has just been shown takes no taps for k_TapGuardSeconds (real time): the second
// tap of a double tap on the screen before it, which lands where this one now is, must not act
// on it. Its canvas group holds taps for that long (the buttons look as they are); the taps still
// land on the screen, so nothing below it receives them either. The same holds for a screen that
// comes back to the front: when a shown screen closes, the screens still shown beside it (under
// the same parent) hold taps for as long.
#include <vector>

#include "framework/MenuManager.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace engine
{
class Button;
class CanvasGroup;
}  // namespace engine

namespace TorvinSDKSlim
{
class ExtendedButton;
}

namespace TorvinSDKSlim::MenuManagerV1
{
class MenuScreenBase : public engine::Component, public IMenuScreen
{
  public:
    // Longer than the gap between the two taps of a double tap.
    static constexpr float k_TapGuardSeconds = 0.3f;

    bool m_HideOnReset = true;
    // Every button below the screen (extended buttons too) and every extended button.
    std::vector<engine::Ref<engine::Button>> m_AllPlainButtons;
    std::vector<engine::Ref<ExtendedButton>> m_AllExtendedButtons;

    virtual void SetRefs();
    void Awake() override;
    void OnEnable() override;

    void Reset() override;
    void Open() override;
    virtual void OnScreenOpenStart();
    virtual void OpenAnim();
    virtual void OnScreenOpenEnd();
    void Close() override;
    virtual void OnScreenCloseStart();
    virtual void CloseAnim();
    virtual void OnScreenCloseEnd();
    virtual void SetButtonsInteractivity(bool i_Value);
    virtual void ResetButtonsState();
    // Open and Close for debug tools: they act only while the game runs, which is always here.
    virtual void OpenDebug();
    virtual void CloseDebug();

    bool IsShown() const;
    // Holds taps for k_TapGuardSeconds from now, starting the wait afresh if it holds them already.
    void GuardTaps();

  private:
    engine::Routine OpenTapGuard();
    void GuardScreensBehind();

    bool m_RefsSet = false;
    engine::Ref<engine::CanvasGroup> m_TapGate;
    engine::RoutineHandle m_TapGuard;
    bool m_ClosingFromFront = false;  // shown when its close began
};
}  // namespace TorvinSDKSlim::MenuManagerV1

namespace TorvinSDKSlim
{
using MenuManagerV1::MenuScreenBase;
}
