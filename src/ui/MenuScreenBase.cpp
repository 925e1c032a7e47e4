/*
 * Runs the open and close sequences of a screen and the short tap hold that follows each
 * appearance. Both sequences pass through a chain of virtual steps, so a subclass that replaces
 * one step, such as the animation, must call the next one itself. The scene object is switched in
 * the middle of the chain, so the enable and disable hooks run between the start and end reports
 * to the manager.
 */
#include "ui/MenuScreenBase.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "ui/buttons/ExtendedButton.h"

namespace TorvinSDKSlim::MenuManagerV1
{
void MenuScreenBase::SetRefs()
{
    m_RefsSet = true;
    engine::CanvasGroup* gate = GetComponent<engine::CanvasGroup>();
    // GuardTaps does nothing without a gate, so a screen authored without a canvas group gets one
    // here.
    m_TapGate = gate != nullptr ? gate : &Object().AddComponent<engine::CanvasGroup>();
    std::vector<engine::Button*> buttons;
    Object().GetComponentsInChildren<engine::Button>(buttons, true);
    m_AllPlainButtons.clear();
    m_AllExtendedButtons.clear();
    for (engine::Button* button : buttons)
    {
        // An extended button goes into both lists: SetButtonsInteractivity reaches it twice, and
        // ResetButtonsState disables it before resetting it.
        m_AllPlainButtons.emplace_back(button);
        if (auto* extended = dynamic_cast<ExtendedButton*>(button))
        {
            m_AllExtendedButtons.emplace_back(extended);
        }
    }
}

void MenuScreenBase::Awake()
{
    if (!m_RefsSet)
    {
        SetRefs();
    }
}

void MenuScreenBase::OnEnable()
{
    GuardTaps();
}

void MenuScreenBase::GuardTaps()
{
    if (engine::CanvasGroup* gate = m_TapGate.Get(); gate != nullptr && IsShown())
    {
        gate->SetHoldsTaps(true);
        // The earlier wait must stop first, or its end would release the new hold early. Guarded
        // again after 0.2 s, the screen holds taps until 0.5 s, not 0.3 s.
        StopRoutine(m_TapGuard);
        m_TapGuard = StartRoutine(OpenTapGuard());
    }
}

void MenuScreenBase::GuardScreensBehind()
{
    const engine::Transform* root = GetTransform().Parent();
    if (root == nullptr)
    {
        return;
    }
    for (const engine::Transform* child : root->Children())
    {
        auto* screen = child->Object().GetComponent<MenuScreenBase>();
        if (screen != nullptr && screen != this && screen->IsShown())
        {
            screen->GuardTaps();
        }
    }
}

engine::Routine MenuScreenBase::OpenTapGuard()
{
    co_await engine::WaitForSecondsRealtime{k_TapGuardSeconds};
    if (engine::CanvasGroup* gate = m_TapGate.Get())
    {
        gate->SetHoldsTaps(false);
    }
}

bool MenuScreenBase::IsShown() const
{
    return Object().ActiveInHierarchy();
}

void MenuScreenBase::Reset()
{
    Object().SetActive(!m_HideOnReset);
}

void MenuScreenBase::Open()
{
    OnScreenOpenStart();
}

void MenuScreenBase::OnScreenOpenStart()
{
    MenuManagerBase::Instance().OnMenu_ScreenOpenStart(*this);
    OpenAnim();
}

void MenuScreenBase::OpenAnim()
{
    Object().SetActive(true);
    OnScreenOpenEnd();
}

void MenuScreenBase::OnScreenOpenEnd()
{
    MenuManagerBase::Instance().OnMenu_ScreenOpenEnd(*this);
}

void MenuScreenBase::Close()
{
    OnScreenCloseStart();
}

void MenuScreenBase::OnScreenCloseStart()
{
    // Read before CloseAnim deactivates the object; by OnScreenCloseEnd, IsShown would already be
    // false.
    m_ClosingFromFront = IsShown();
    MenuManagerBase::Instance().OnMenu_ScreenCloseStart(*this);
    CloseAnim();
}

void MenuScreenBase::CloseAnim()
{
    Object().SetActive(false);
    OnScreenCloseEnd();
}

void MenuScreenBase::OnScreenCloseEnd()
{
    MenuManagerBase::Instance().OnMenu_ScreenCloseEnd(*this);
    // A screen that was not shown uncovers nothing.
    if (m_ClosingFromFront)
    {
        m_ClosingFromFront = false;
        GuardScreensBehind();
    }
}

void MenuScreenBase::SetButtonsInteractivity(bool i_Value)
{
    for (const engine::Ref<engine::Button>& ref : m_AllPlainButtons)
    {
        if (engine::Button* button = ref.Get())
        {
            button->SetInteractable(i_Value);
        }
    }
    for (const engine::Ref<ExtendedButton>& ref : m_AllExtendedButtons)
    {
        if (ExtendedButton* button = ref.Get())
        {
            button->SetInteractable(i_Value);
        }
    }
}

void MenuScreenBase::ResetButtonsState()
{
    for (const engine::Ref<engine::Button>& ref : m_AllPlainButtons)
    {
        if (engine::Button* button = ref.Get())
        {
            button->SetInteractable(false);
        }
    }
    // ResetState also drops the listeners, so these buttons need a new Setup afterwards;
    // SetButtonsInteractivity(true) alone would not bring their actions back.
    for (const engine::Ref<ExtendedButton>& ref : m_AllExtendedButtons)
    {
        if (ExtendedButton* button = ref.Get())
        {
            button->ResetState();
        }
    }
}

void MenuScreenBase::OpenDebug()
{
    Open();
}

void MenuScreenBase::CloseDebug()
{
    Close();
}
}  // namespace TorvinSDKSlim::MenuManagerV1
