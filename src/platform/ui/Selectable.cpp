/*
 * Tracks pointer and interactable flags and tints a graphic to match them. Setters, pointer events
 * and OnEnable end in RefreshTransition, which picks the state's colour and sets up a fade that
 * Update then advances. Press arming runs beside this: OnPointerDown decides it, Update can only
 * withdraw it, and nothing restores it before the next press.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"

namespace engine
{
void Selectable::SetInteractable(bool i_Value)
{
    m_Interactable = i_Value;
    // When not live, nothing is refreshed here; OnEnable later snaps to the right colour.
    if (IsLive())
    {
        RefreshTransition(false);
    }
}

bool Selectable::IsInteractable() const
{
    return m_Interactable && CanvasGroup::AllowsInteraction(Object());
}

bool Selectable::TakesTaps() const
{
    return IsInteractable() && !CanvasGroup::HoldsTaps(Object());
}

void Selectable::SetColors(const ColorBlock& i_Colors)
{
    m_Colors = i_Colors;
    if (IsLive())
    {
        RefreshTransition(true);
    }
}

void Selectable::SetTargetGraphic(Graphic* i_Graphic)
{
    m_TargetGraphic = i_Graphic;
    if (IsLive())
    {
        RefreshTransition(true);
    }
}

eSelectionState Selectable::CurrentState() const
{
    // The order is the priority: disabled beats pressed, and pressed beats highlighted, so a held
    // press stays Pressed even after the pointer leaves.
    if (!IsInteractable())
    {
        return eSelectionState::Disabled;
    }
    if (m_PointerDown)
    {
        return eSelectionState::Pressed;
    }
    return m_PointerInside ? eSelectionState::Highlighted : eSelectionState::Normal;
}

Color Selectable::StateColor(eSelectionState i_State) const
{
    switch (i_State)
    {
        case eSelectionState::Normal:
            return m_Colors.normalColor * m_Colors.colorMultiplier;
        case eSelectionState::Highlighted:
            return m_Colors.highlightedColor * m_Colors.colorMultiplier;
        case eSelectionState::Pressed:
            return m_Colors.pressedColor * m_Colors.colorMultiplier;
        case eSelectionState::Disabled:
            return m_Colors.disabledColor * m_Colors.colorMultiplier;
    }
    return m_Colors.normalColor;
}

void Selectable::Awake()
{
    if (!m_TargetGraphic)
    {
        m_TargetGraphic = GetComponent<Graphic>();
    }
}

void Selectable::OnEnable()
{
    // Recorded here so that the first Update does not mistake the current value for a change.
    m_LastInteractable = IsInteractable();
    RefreshTransition(true);
}

void Selectable::OnDisable()
{
    m_PointerDown = false;
    m_PressArmed = false;
    m_PointerInside = false;
    // A hidden widget comes back in its plain colour.
    m_FadeTo = StateColor(eSelectionState::Normal);
    // Equal elapsed and duration mean that no fade is running, which is what Update tests.
    m_FadeElapsed = m_FadeDuration = 0.0f;
    if (Graphic* graphic = m_TargetGraphic.Get())
    {
        graphic->SetTint(m_FadeTo);
    }
}

void Selectable::RefreshTransition(bool i_Instant)
{
    m_TransitionState = CurrentState();
    const Color target = StateColor(m_TransitionState);
    Graphic* graphic = m_TargetGraphic.Get();
    // An unchanged goal leaves a running fade alone; restarting it would reset its elapsed time.
    if (!i_Instant && target == m_FadeTo)
    {
        return;
    }
    // Starting from the tint now shown lets a fade interrupt another one without a jump.
    m_FadeFrom = graphic != nullptr ? graphic->Tint() : target;
    m_FadeTo = target;
    m_FadeElapsed = 0.0f;
    m_FadeDuration = i_Instant ? 0.0f : m_Colors.fadeDuration;
    // Update returns at once for a zero duration (0 >= 0), so the tint has to be set here.
    if (graphic != nullptr && m_FadeDuration <= 0.0f)
    {
        graphic->SetTint(target);
    }
}

void Selectable::Update()
{
    // Canvas groups above may change interactability without telling the widget.
    const bool interactable = IsInteractable();
    if (m_PressArmed && !TakesTaps())
    {
        m_PressArmed = false;
    }
    if (interactable != m_LastInteractable)
    {
        m_LastInteractable = interactable;
        RefreshTransition(false);
    }
    if (m_FadeElapsed >= m_FadeDuration)
    {
        return;
    }
    m_FadeElapsed += Time::UnscaledDeltaTime();
    // The clamp makes the last step land on the target: 0.11 elapsed of 0.1 gives 1, not 1.1.
    const float t = m_FadeDuration > 0.0f ? Clamp01(m_FadeElapsed / m_FadeDuration) : 1.0f;
    if (Graphic* graphic = m_TargetGraphic.Get())
    {
        graphic->SetTint(glm::mix(m_FadeFrom, m_FadeTo, t));
    }
}

void Selectable::OnPointerDown(const PointerEventData& /*i_Event*/)
{
    m_PointerDown = true;
    m_PressArmed = TakesTaps();
    RefreshTransition(false);
}

void Selectable::OnPointerUp(const PointerEventData& /*i_Event*/)
{
    // The armed flag is left as it is, so PressBeganInteractable can still be asked about the
    // press that just ended.
    m_PointerDown = false;
    RefreshTransition(false);
}

void Selectable::OnPointerEnter(const PointerEventData& /*i_Event*/)
{
    m_PointerInside = true;
    RefreshTransition(false);
}

void Selectable::OnPointerExit(const PointerEventData& /*i_Event*/)
{
    m_PointerInside = false;
    RefreshTransition(false);
}
}  // namespace engine
