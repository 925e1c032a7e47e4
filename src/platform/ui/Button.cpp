/*
 * Clicks reach the listeners through Press, which checks the button's state at that moment.
 * OnPointerClick also requires that the press began while interactable, a check that code calling
 * Press directly does not go through.
 */
#include "platform/ui/Button.h"

#include <utility>

namespace engine
{
EventToken Button::AddClickListener(std::function<void()> i_Listener)
{
    const EventToken token = EventToken::Make();
    m_OnClick.Subscribe(token, std::move(i_Listener));
    return token;
}

void Button::RemoveClickListener(EventToken i_Token)
{
    m_OnClick.Unsubscribe(i_Token);
}

void Button::Press()
{
    if (IsLive() && TakesTaps())
    {
        if (m_ClickFeedback)
        {
            OnAnyClick.Raise(*this);
        }
        m_OnClick.Raise();
    }
}

void Button::OnPointerClick(const PointerEventData& /*i_Event*/)
{
    if (PressBeganInteractable())
    {
        Press();
    }
}
}  // namespace engine
