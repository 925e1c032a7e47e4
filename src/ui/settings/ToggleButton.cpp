/*
 * Drives a switch whose knob moves between two markers. State changes all pass through SetState: a
 * tap asks for a slide, while OnEnable and Set place the knob at once. The slide carries this
 * component's address as its tween id, which is how StopSlide finds it again. OnToggle is raised
 * on every SetState call, even when the state stays the same, so subscribers must tolerate
 * repeats.
 */
#include "ui/settings/ToggleButton.h"

#include "framework/Utils.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTweens.h"

namespace TorvinSDKSlim
{
void ToggleButton::Awake()
{
    m_Button = GetComponentInChildren<engine::Button>(true);
    const engine::Transform& root = GetTransform();
    m_Title = ExtensionMethods::FindDeepChild<engine::Text>(root, "Title");
    m_ToggleImage = GetComponentInChildren<ImageToggle>(true);
    m_OffPosition = ExtensionMethods::FindDeepChild<engine::SceneObject>(root, "offPosition");
    m_OnPosition = ExtensionMethods::FindDeepChild<engine::SceneObject>(root, "onPosition");
}

void ToggleButton::OnEnable()
{
    if (engine::Button* button = m_Button.Get())
    {
        const engine::Ref<ToggleButton> self(this);
        m_ClickToken = button->AddClickListener(
            [self]
            {
                if (ToggleButton* toggle = self.Get())
                {
                    toggle->OnButtonDown();
                }
            });
    }
    // Puts the knob back on its marker, as OnDisable may have stopped a slide halfway.
    SetState(m_isOn, false);
}

void ToggleButton::OnDisable()
{
    StopSlide();
    if (engine::Button* button = m_Button.Get())
    {
        button->RemoveAllClickListeners();
    }
}

void ToggleButton::StopSlide()
{
    engine::Tweens::Kill(engine::TweenId(static_cast<const void*>(this)));
}

void ToggleButton::SetState(bool i_SetTrue, bool i_Animate)
{
    // Ends the earlier slide first; otherwise it would keep pulling the knob towards the old
    // marker after a jump or during the new slide.
    StopSlide();
    engine::SceneObject* marker = i_SetTrue ? m_OnPosition.Get() : m_OffPosition.Get();
    ImageToggle* knob = m_ToggleImage.Get();
    if (knob != nullptr && marker != nullptr)
    {
        auto* knobRect = knob->GetComponent<engine::RectTransform>();
        auto* markerRect = marker->GetComponent<engine::RectTransform>();
        if (knobRect != nullptr && markerRect != nullptr)
        {
            if (i_Animate && IsLive())
            {
                engine::UiTweens::AnchoredPosition(*knobRect, markerRect->AnchoredPosition(), k_SlideDuration)
                    .SetEase(engine::eEase::OutCirc)
                    .SetId(engine::TweenId(static_cast<const void*>(this)));
            }
            else
            {
                knobRect->SetAnchoredPosition(markerRect->AnchoredPosition());
            }
        }
        else
        {
            // Without a RectTransform on both sides there is no anchored position to tween, so the
            // knob jumps even when animation was asked for.
            knob->GetTransform().SetLocalPosition(marker->GetTransform().LocalPosition());
        }
    }
    if (knob != nullptr)
    {
        knob->Set(i_SetTrue);
    }
    // Written before the event is raised, so a subscriber that calls IsOn() sees the new state.
    m_isOn = i_SetTrue;
    OnToggle.Raise(i_SetTrue);
}

void ToggleButton::OnButtonDown()
{
    StopSlide();
    SetState(!m_isOn, true);
}

void ToggleButton::Set(std::string_view i_Title, bool i_State, ToggleCallback i_Callback)
{
    if (engine::Text* title = m_Title.Get())
    {
        title->SetText(i_Title);
    }
    SetState(i_State, false);
    // The token belongs to this switch's own callback, so other subscribers stay. An empty
    // i_Callback just removes the previous one.
    OnToggle.Unsubscribe(m_CallbackToken);
    if (i_Callback)
    {
        OnToggle.Subscribe(m_CallbackToken, std::move(i_Callback));
    }
}
}  // namespace TorvinSDKSlim
