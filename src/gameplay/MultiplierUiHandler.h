#pragma once
// The HUD's multiplier: the label "x<n>", the four-step bar (a filled image) and the two fever
// marks, shown exactly when the label's flag says the multiplier is above the fever threshold.
// Blinks: a short one (label and bar to red and back twice, 0.3 s a leg) after a loss, and the
// endless danger blink (pulsing scale, label and bar) when one step from losing.
#include <string_view>

#include "framework/Singleton.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace TorvinSDKSlim
{
class MultiplierUiHandler : public Singleton<MultiplierUiHandler>
{
  public:
    static constexpr float k_LoopBlinkDuration = 0.4f;
    static constexpr float k_LoopBlinkScale = 1.2f;
    static constexpr float k_BlinkDuration = 0.3f;
    static constexpr int k_BlinkLoops = 4;

    void SetAmount(float i_Amount);
    void SetText(std::string_view i_Text, bool i_EnableFire);
    void StartBlink();
    void StartLoopBlink();
    void StopLoopBlink();

    // Authored: the second fever mark.
    void SetFeverMark(engine::SceneObject* i_Object) { m_Fever = i_Object; }

    engine::Text* Label() const { return m_Text.Get(); }
    engine::Image* Bar() const { return m_Image.Get(); }
    engine::SceneObject* FireMark() const { return m_Fire.Get(); }
    engine::SceneObject* FeverMark() const { return m_Fever.Get(); }

  public:
    void OnCreateEvent() override;

  private:
    void TweenColors(float i_Duration, int i_Loops);

    engine::Ref<engine::Text> m_Text;
    engine::Ref<engine::Image> m_Image;
    engine::Ref<engine::SceneObject> m_Fire;
    engine::Ref<engine::SceneObject> m_Fever;
    engine::Vector3 m_RestScale{1.0f};
};
}  // namespace TorvinSDKSlim
