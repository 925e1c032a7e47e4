#pragma once
// Base of every screen: a full-screen panel shown exactly when its scene object is active. Open
// and Close run the open and close sequences, which report to the menu manager (the manager
// records the open screens); Reset shows or hides the screen for the start of a level without
// reporting anything. A screen wires its buttons in its enable hook and loses them when disabled.
//
// SetRefs fills the two button lists from the screen's descendants, inactive ones included; it
// runs once, at the screen's creation, before its first enable.
#include <vector>

#include "framework/MenuManager.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace engine
{
class Button;
}

namespace TorvinSDKSlim
{
class ExtendedButton;
}

namespace TorvinSDKSlim::MenuManagerV1
{
class MenuScreenBase : public engine::Component, public IMenuScreen
{
  public:
    bool m_HideOnReset = true;
    // Every button below the screen (extended buttons too) and every extended button.
    std::vector<engine::Ref<engine::Button>> m_AllPlainButtons;
    std::vector<engine::Ref<ExtendedButton>> m_AllExtendedButtons;

    virtual void SetRefs();
    void Awake() override;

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

  private:
    bool m_RefsSet = false;
};
}  // namespace TorvinSDKSlim::MenuManagerV1

namespace TorvinSDKSlim
{
using MenuManagerV1::MenuScreenBase;
}
