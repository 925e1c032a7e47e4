/*
 * Converts pointer positions into a clamped value and shows it through a fill image. Each change
 * of the value passes through Set, which stores it and updates the fill before raising the event,
 * so handlers see both up to date.
 */
#include "platform/ui/Slider.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace engine
{
void Slider::SetRange(float i_Min, float i_Max)
{
    m_Min = std::min(i_Min, i_Max);
    m_Max = std::max(i_Min, i_Max);
    // Clamps the old value again: 0.8 becomes 0.5 when the range shrinks to 0..0.5, and that
    // raises the event.
    Set(m_Value, true);
}

void Slider::SetValue(float i_Value)
{
    Set(i_Value, true);
}
void Slider::SetValueWithoutNotify(float i_Value)
{
    Set(i_Value, false);
}

float Slider::NormalizedValue() const
{
    return m_Max > m_Min ? (m_Value - m_Min) / (m_Max - m_Min) : 0.0f;
}

void Slider::Set(float i_Value, bool i_Notify)
{
    const float value = std::clamp(i_Value, m_Min, m_Max);
    const bool changed = value != m_Value;
    m_Value = value;
    UpdateFill();
    if (changed && i_Notify)
    {
        OnValueChanged.Raise(m_Value);
    }
}

void Slider::SetFillImage(Image* i_Image)
{
    m_FillImage = i_Image;
    // A fill method already chosen on the image is kept.
    if (i_Image != nullptr && i_Image->FillMethod() == eFillMethod::None)
    {
        i_Image->SetFillMethod(eFillMethod::Horizontal);
        i_Image->SetFillOrigin(eFillOrigin::Left);
    }
    UpdateFill();
}

void Slider::UpdateFill() const
{
    if (Image* image = m_FillImage.Get())
    {
        image->SetFillAmount(NormalizedValue());
    }
}

void Slider::SetFromPointer(Vector2 i_Screen)
{
    const RectTransform* rect = GetComponent<RectTransform>();
    if (rect == nullptr || !IsInteractable())
    {
        return;
    }
    const UiRect screen = rect->ScreenRect();
    if (screen.Width() <= 0.0f)
    {
        return;
    }
    // For a rectangle spanning 100..300, x = 150 gives 0.25; positions outside are clamped to the
    // ends.
    SetNormalizedValue((i_Screen.x - screen.min.x) / screen.Width());
}

void Slider::OnPointerDown(const PointerEventData& i_Event)
{
    Selectable::OnPointerDown(i_Event);
    SetFromPointer(i_Event.position);
}

void Slider::OnBeginDrag(const PointerEventData& i_Event)
{
    SetFromPointer(i_Event.position);
}
void Slider::OnDrag(const PointerEventData& i_Event)
{
    SetFromPointer(i_Event.position);
}
}  // namespace engine
