#pragma once
// A sliding on/off switch: a tap on its button flips it, the knob (the ImageToggle) slides over
// 0.25 s (OutCirc) to the "onPosition" or "offPosition" marker and changes its look, and OnToggle
// hears the new state. A tap during the slide starts a new slide from where the knob is.
//
// Set(title, state, callback) shows the title and the state at once, then makes the callback the
// switch's OnToggle (the previous one still hears that state change). Enabling the switch wires
// its button and reports its current state again; disabling removes every listener of the button.
#include <functional>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "ui/settings/ImageToggle.h"

namespace TorvinSDKSlim
{
using ToggleCallback = std::function<void(bool i_State)>;

class ToggleButton : public engine::Component
{
  public:
    static constexpr float k_SlideDuration = 0.25f;

    engine::Ref<engine::Button> m_Button;
    engine::Ref<engine::Text> m_Title;
    engine::Ref<ImageToggle> m_ToggleImage;
    engine::Ref<engine::SceneObject> m_OffPosition;
    engine::Ref<engine::SceneObject> m_OnPosition;
    // The switch's callback: replaced by Set; others may subscribe as well.
    engine::Event<bool> OnToggle;
    bool m_isOn = false;

    void Set(std::string_view i_Title, bool i_State, ToggleCallback i_Callback);
    void SetState(bool i_SetTrue, bool i_Animate);
    void OnButtonDown();
    bool IsOn() const { return m_isOn; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void StopSlide();

    engine::EventToken m_CallbackToken = engine::EventToken::Make();
    engine::EventToken m_ClickToken;
};
}  // namespace TorvinSDKSlim
