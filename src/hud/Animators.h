#pragma once
// The one-property animators: Mover (position), Rotator (rotation), Scaler (scale; the coin
// counters pop their icon with it), TextBlinker (text colour) and AnchorMover (UI anchored
// position). Each records its object's value at creation and returns to it on reset.
#include "hud/AnimatorBase.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace engine
{
class RectTransform;
class Text;
}  // namespace engine

namespace TorvinSDKSlim
{
class Mover : public AnimatorBase
{
  public:
    bool IsLocal = false;
    engine::Vector3 m_InitialPosition{0.0f};
    engine::Vector3 FinalPosition{0.0f};

    void Awake() override;
    void ResetValues() override;
    void StartAnimation() override;
};

class Rotator : public AnimatorBase
{
  public:
    bool IsLocal = true;
    engine::Quaternion m_InitialRotation = engine::IdentityRotation();
    engine::Vector3 FinalLocalRotation{0.0f};

    void Awake() override;
    void SetInitialValues();
    void ResetValues() override;
    void StartAnimation() override;
};

class Scaler : public AnimatorBase
{
  public:
    engine::Vector3 m_InitialScale{1.0f};
    engine::Vector3 FinalScale{1.0f};
    bool SetInitialScaleStart = false;
    engine::Vector3 InitialScale{1.0f};

    void Awake() override;
    void ResetValues() override;
    void StartAnimation() override;
};

class TextBlinker : public AnimatorBase
{
  public:
    engine::Color Initial{1.0f};
    engine::Color Final{1.0f};
    engine::Ref<engine::Text> Text;
    engine::Ref<engine::Text> TextTMP;

    void Awake() override;
    void ResetValues() override;
    void StartAnimation() override;

  private:
    engine::Text* Present() const;
};

class AnchorMover : public AnimatorBase
{
  public:
    bool IsLocal = false;
    engine::Vector3 m_InitialPosition{0.0f};
    engine::Vector3 FinalPosition{0.0f};
    engine::Ref<engine::RectTransform> m_rectTransform;
    bool m_WasInit = false;

    void Awake() override;
    void ResetValues() override;
    void StartAnimation() override;

  private:
    void Init();
};
}  // namespace TorvinSDKSlim
