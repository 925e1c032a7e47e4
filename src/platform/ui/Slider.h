#pragma once
// A horizontal slider: a value between a minimum and a maximum (default 0..1), shown by a fill
// image whose fill amount is the normalised value. Pressing or dragging inside the slider's
// rectangle sets the value from the pointer's horizontal position. Changes raise OnValueChanged.
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/ui/Selectable.h"

namespace engine
{
class Image;

class Slider : public Selectable, public IBeginDragHandler, public IDragHandler
{
  public:
    float MinValue() const { return m_Min; }
    float MaxValue() const { return m_Max; }
    // Keeps the value inside the new range.
    void SetRange(float i_Min, float i_Max);
    float Value() const { return m_Value; }
    // Clamped to the range; raises OnValueChanged when the value changes.
    void SetValue(float i_Value);
    void SetValueWithoutNotify(float i_Value);
    float NormalizedValue() const;
    void SetNormalizedValue(float i_Normalized) { SetValue(Lerp(m_Min, m_Max, Clamp01(i_Normalized))); }

    Image* FillImage() const { return m_FillImage.Get(); }
    void SetFillImage(Image* i_Image);

    Event<float> OnValueChanged;

    void OnPointerDown(const PointerEventData& i_Event) override;
    void OnBeginDrag(const PointerEventData& i_Event) override;
    void OnDrag(const PointerEventData& i_Event) override;

  private:
    void Set(float i_Value, bool i_Notify);
    void UpdateFill() const;
    void SetFromPointer(Vector2 i_Screen);

    float m_Min = 0.0f;
    float m_Max = 1.0f;
    float m_Value = 0.0f;
    Ref<Image> m_FillImage;
};
}  // namespace engine
