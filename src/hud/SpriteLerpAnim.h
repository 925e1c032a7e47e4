#pragma once
// Flying UI elements. SpriteLerpAnim flies its element onto a target rectangle: position and size
// together over one duration, the callback when the position arrives. CoinLerpAnim, the component
// of the pooled coin images, adds a prelude: grow, drift by an offset, shrink, then fly in. Every
// tween is tagged with the component; disabling the element kills them without completing.
#include <functional>

#include "framework/TweenData.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace engine
{
class RectTransform;
}

namespace TorvinSDKSlim
{
class SpriteLerpAnim : public engine::Component
{
  public:
    using Callback = std::function<void(SpriteLerpAnim&)>;

    engine::Ref<engine::RectTransform> rectTransform;
    // Which grant of the HUD this element carries coins for (set by the HUD at launch).
    int GrantTag = -1;

    void Awake() override;
    void OnEnable() override {}
    void OnDisable() override;
    // Takes the world position, size and local scale of the origin rectangle.
    virtual void CopyTarget(engine::RectTransform& i_OriginalTransform);
    virtual void Animate(engine::RectTransform& i_OriginalTransform, engine::RectTransform& i_TargetTransform,
                         const TweenData& i_Data, Callback i_Callback);
    virtual void Animate(engine::RectTransform& i_TargetTransform, const TweenData& i_Data,
                         Callback i_Callback);

    // True between a launch and the landing (or a kill).
    bool IsFlying() const { return m_Flying; }

  protected:
    bool m_Flying = false;

  private:
    Callback m_FlyCallback;
};

class CoinLerpAnim : public SpriteLerpAnim
{
  public:
    using SpriteLerpAnim::Animate;

    CoinLerpAnimData m_LerpData;
    engine::Ref<engine::RectTransform> m_TargetTransform;
    Callback m_Callback;

    void Animate(engine::RectTransform& i_OriginalTransform, engine::RectTransform& i_TargetTransform,
                 const CoinLerpAnimData& i_LerpData, Callback i_Callback);
    void Animate(engine::RectTransform& i_TargetTransform, const CoinLerpAnimData& i_LerpData,
                 Callback i_Callback);
    void InitialScale();
    void MoveOffset();
    void FinalScale();

  private:
    void FlyIn();
};
}  // namespace TorvinSDKSlim
