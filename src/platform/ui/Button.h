#pragma once
// A clickable selectable. A click (down and up on the same button while it stays interactable)
// raises OnClick. Listeners are added with a token for removal, or through OnClick() directly.
#include <functional>

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace engine
{
class Button : public Selectable, public IPointerClickHandler
{
  public:
    // Raised for every click of any button, before the button's own listeners: the one place for
    // click feedback (the UI click sound).
    static inline Event<Button&> OnAnyClick;

    Event<>& OnClick() { return m_OnClick; }
    EventToken AddClickListener(std::function<void()> i_Listener);
    void RemoveClickListener(EventToken i_Token);
    void RemoveAllClickListeners() { m_OnClick.Clear(); }
    std::size_t ClickListenerCount() const { return m_OnClick.Count(); }

    // Raises OnClick as a tap would, when live and taking taps.
    void Press();

    // Off for a surface that is played on rather than pressed (a game's touch area): its clicks
    // raise no OnAnyClick, so they get no click feedback. On by default.
    void SetClickFeedback(bool i_On) { m_ClickFeedback = i_On; }
    bool ClickFeedback() const { return m_ClickFeedback; }

    void OnPointerClick(const PointerEventData& i_Event) override;

  private:
    Event<> m_OnClick;
    bool m_ClickFeedback = true;
};
}  // namespace engine
