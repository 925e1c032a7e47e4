/*
 * Adds pointer and drag events, a one-time setup and a tint over the child graphics to the
 * engine's button. CollectGraphics records the authored colours, and SetAssetsState multiplies
 * those records instead of the current colours, so repeated state changes do not add up. Setup
 * takes effect once until ResetState; disabling a button that is set up resets it, so its owner
 * has to call Setup again after each enable.
 */
#include "ui/buttons/ExtendedButton.h"

#include <utility>

#include "platform/core/SceneObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace TorvinSDKSlim
{
// Run this while the graphics still show their authored colours; in the disabled state it would
// record tinted colours as the originals.
void ExtendedButton::CollectGraphics()
{
    m_CanvasGroup = GetComponent<engine::CanvasGroup>();
    m_OriginalImage = dynamic_cast<engine::Image*>(TargetGraphic());
    // Null here means that the target graphic is missing or is not an image.
    if (m_OriginalImage.Get() == nullptr)
    {
        m_OriginalImage = GetComponent<engine::Image>();
    }
    // Graphics and colours are parallel lists, matched by index, so they must be cleared and
    // filled together.
    m_Images.clear();
    m_ImagesOriginalColors.clear();
    m_Texts.clear();
    m_TextsOriginalColors.clear();
    m_RichTexts.clear();
    m_RichTextsOriginalColors.clear();
    m_RichTextsOutlineOriginalColors.clear();
    std::vector<engine::Image*> images;
    Object().GetComponentsInChildren<engine::Image>(images, true);
    for (engine::Image* image : images)
    {
        m_Images.emplace_back(image);
        m_ImagesOriginalColors.push_back(image->GetColor());
    }
    std::vector<engine::Text*> texts;
    Object().GetComponentsInChildren<engine::Text>(texts, true);
    for (engine::Text* text : texts)
    {
        // The outline width at this moment decides the list, so an outline given to a text later
        // is not tinted.
        if (text->OutlineWidth() > 0.0f)
        {
            m_RichTexts.emplace_back(text);
            m_RichTextsOriginalColors.push_back(text->GetColor());
            m_RichTextsOutlineOriginalColors.push_back(text->OutlineColor());
        }
        else
        {
            m_Texts.emplace_back(text);
            m_TextsOriginalColors.push_back(text->GetColor());
        }
    }
}

void ExtendedButton::Setup(ClickCallback i_OnClick, PointerCallback i_OnDownEvent,
                           PointerCallback i_OnUpEvent, PointerCallback i_OnBeginDragEvent,
                           PointerCallback i_OnDragEvent, PointerCallback i_OnEndDragEvent)
{
    // A repeated call is ignored whole, new callbacks included; ResetState has to come first to
    // replace them.
    if (m_IsSetup)
    {
        return;
    }
    m_IsSetup = true;
    SetEvents(std::move(i_OnClick), std::move(i_OnDownEvent), std::move(i_OnUpEvent),
              std::move(i_OnBeginDragEvent), std::move(i_OnDragEvent), std::move(i_OnEndDragEvent));
    SetInteractable(true);
}

void ExtendedButton::Replace(PointerEvent& io_Event, engine::EventToken i_Token, PointerCallback&& i_Callback)
{
    // Clear drops the subscribers added from outside too, so those must subscribe after Setup.
    io_Event.Clear();
    if (i_Callback)
    {
        io_Event.Subscribe(i_Token, std::move(i_Callback));
    }
}

void ExtendedButton::SetEvents(ClickCallback i_OnClick, PointerCallback i_OnDownEvent,
                               PointerCallback i_OnUpEvent, PointerCallback i_OnBeginDragEvent,
                               PointerCallback i_OnDragEvent, PointerCallback i_OnEndDragEvent)
{
    if (i_OnClick)
    {
        // Unlike the pointer events below, a click callback is added to the existing ones, not put
        // in their place.
        AddClickListener(std::move(i_OnClick));
    }
    Replace(OnDownEvent, m_EventToken, std::move(i_OnDownEvent));
    Replace(OnUpEvent, m_EventToken, std::move(i_OnUpEvent));
    Replace(OnBeginDragEvent, m_EventToken, std::move(i_OnBeginDragEvent));
    Replace(OnDragEvent, m_EventToken, std::move(i_OnDragEvent));
    Replace(OnEndDragEvent, m_EventToken, std::move(i_OnEndDragEvent));
}

void ExtendedButton::ResetState()
{
    // Lets the next Setup take effect. onDown and onUp are not cleared here, so their subscribers
    // last across resets.
    m_IsSetup = false;
    RemoveAllClickListeners();
    OnDownEvent.Clear();
    OnUpEvent.Clear();
    OnBeginDragEvent.Clear();
    OnDragEvent.Clear();
    OnEndDragEvent.Clear();
    SetInteractable(false);
}

void ExtendedButton::SetInteractable(bool i_Value)
{
    engine::Button::SetInteractable(i_Value);
    SetAssetsState(i_Value ? eButtonState::Normal : eButtonState::Disabled);
}

void ExtendedButton::SetGraphicsVisibility(bool i_Value)
{
    // Only the alpha changes, and a button without a canvas group stays as it is.
    if (engine::CanvasGroup* group = m_CanvasGroup.Get())
    {
        group->SetAlpha(i_Value ? 1.0f : 0.0f);
    }
}

void ExtendedButton::SetAssetsState(eButtonState i_ButtonState)
{
    // A recorded channel of 0.8 under a disabled tint of 0.5 becomes 0.4, and Normal brings back
    // 0.8 * 1 = 0.8.
    const engine::Color tint =
        i_ButtonState == eButtonState::Normal ? engine::Color(1.0f) : Colors().disabledColor;
    const engine::Image* original = m_OriginalImage.Get();
    for (std::size_t i = 0; i < m_Images.size() && i < m_ImagesOriginalColors.size(); ++i)
    {
        engine::Image* image = m_Images[i].Get();
        // The button's main image is left out; only the other images take this tint.
        if (image != nullptr && image != original)
        {
            image->SetColor(m_ImagesOriginalColors[i] * tint);
        }
    }
    for (std::size_t i = 0; i < m_Texts.size() && i < m_TextsOriginalColors.size(); ++i)
    {
        if (engine::Text* text = m_Texts[i].Get())
        {
            text->SetColor(m_TextsOriginalColors[i] * tint);
        }
    }
    for (std::size_t i = 0; i < m_RichTexts.size(); ++i)
    {
        engine::Text* text = m_RichTexts[i].Get();
        if (text == nullptr)
        {
            continue;
        }
        if (i < m_RichTextsOriginalColors.size())
        {
            text->SetColor(m_RichTextsOriginalColors[i] * tint);
        }
        if (i < m_RichTextsOutlineOriginalColors.size())
        {
            text->SetOutlineColor(m_RichTextsOutlineOriginalColors[i] * tint);
        }
    }
}

void ExtendedButton::OnDisable()
{
    engine::Button::OnDisable();
    // There is no edit mode in this engine: a disabled button is always in the running game.
    if (m_IsSetup)
    {
        ResetState();
    }
}

void ExtendedButton::OnPointerDown(const engine::PointerEventData& i_Event)
{
    // The base button handles the press first, then come the handlers that receive the pointer
    // data, then the plain ones.
    engine::Button::OnPointerDown(i_Event);
    OnDownEvent.Raise(i_Event);
    onDown.Raise();
}

void ExtendedButton::OnPointerUp(const engine::PointerEventData& i_Event)
{
    engine::Button::OnPointerUp(i_Event);
    OnUpEvent.Raise(i_Event);
    onUp.Raise();
}

void ExtendedButton::OnBeginDrag(const engine::PointerEventData& i_Event)
{
    OnBeginDragEvent.Raise(i_Event);
}

void ExtendedButton::OnDrag(const engine::PointerEventData& i_Event)
{
    OnDragEvent.Raise(i_Event);
}

void ExtendedButton::OnEndDrag(const engine::PointerEventData& i_Event)
{
    OnEndDragEvent.Raise(i_Event);
}
}  // namespace TorvinSDKSlim
