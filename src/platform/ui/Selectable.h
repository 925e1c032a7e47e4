#pragma once
// Base of interactive widgets (buttons, sliders): an interactable flag and a colour block whose
// colour for the current state (normal, highlighted, pressed, disabled) tints the target graphic,
// fading over the block's fade duration in unscaled time. The state follows the pointer: over the
// widget it is highlighted, pressed between down and up; a widget that is not interactable (itself
// or through a canvas group above it) is disabled. Enabling snaps to the state's colour at once.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/ui/EventHandlers.h"

namespace engine
{
class Graphic;

struct ColorBlock
{
    Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;
};

enum class eSelectionState
{
    Normal,
    Highlighted,
    Pressed,
    Disabled,
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler
{
  public:
    bool Interactable() const { return m_Interactable; }
    void SetInteractable(bool i_Value);
    // The flag, and every live canvas group above allows interaction.
    bool IsInteractable() const;
    // Interactable, and no live canvas group above holds taps.
    bool TakesTaps() const;

    const ColorBlock& Colors() const { return m_Colors; }
    void SetColors(const ColorBlock& i_Colors);
    // The graphic tinted by the transition; defaults to a graphic on the same object.
    Graphic* TargetGraphic() const { return m_TargetGraphic.Get(); }
    void SetTargetGraphic(Graphic* i_Graphic);

    eSelectionState CurrentState() const;
    bool IsPointerInside() const { return m_PointerInside; }
    bool IsPointerDown() const { return m_PointerDown; }
    // Whether the current (or last) press went down while the widget took taps and it has kept
    // taking them since: a press that began on a disabled or held widget never becomes a click
    // when the widget takes taps again before the finger lifts.
    bool PressBeganInteractable() const { return m_PressArmed; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void OnPointerDown(const PointerEventData& i_Event) override;
    void OnPointerUp(const PointerEventData& i_Event) override;
    void OnPointerEnter(const PointerEventData& i_Event) override;
    void OnPointerExit(const PointerEventData& i_Event) override;

  protected:
    // Starts the colour transition to the current state (at once when i_Instant).
    void RefreshTransition(bool i_Instant);

  private:
    Color StateColor(eSelectionState i_State) const;

    ColorBlock m_Colors;
    Ref<Graphic> m_TargetGraphic;
    bool m_Interactable = true;
    bool m_PointerInside = false;
    bool m_PointerDown = false;
    bool m_PressArmed = false;
    bool m_LastInteractable = true;
    eSelectionState m_TransitionState = eSelectionState::Normal;
    Color m_FadeFrom{1.0f};
    Color m_FadeTo{1.0f};
    float m_FadeElapsed = 0.0f;
    float m_FadeDuration = 0.0f;
};
}  // namespace engine
