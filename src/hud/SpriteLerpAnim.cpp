/*
 * Runs flights as tweens that share one id, the component's address. The base starts a move and a
 * resize together, and only the move reports completion. The coin version chains its stages
 * through completion callbacks, InitialScale to MoveOffset to FinalScale to FlyIn, and the last
 * one hands over to the base flight. Each completion callback holds a Ref and does nothing if the
 * component is gone. Awake has to fill rectTransform first, since no tween starts without it.
 */
#include "hud/SpriteLerpAnim.h"

#include <utility>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTweens.h"

namespace TorvinSDKSlim
{
void SpriteLerpAnim::Awake()
{
    rectTransform = GetComponent<engine::RectTransform>();
}

void SpriteLerpAnim::OnDisable()
{
    m_Flying = false;
    // Killed without completing, the flight does not run its landing callback, so the launcher has
    // to settle what the flight stood for, as HUDManager::SettleAll does.
    engine::Tweens::Kill(engine::TweenId(static_cast<const void*>(this)), false);
}

void SpriteLerpAnim::CopyTarget(engine::RectTransform& i_OriginalTransform)
{
    engine::RectTransform* rect = rectTransform.Get();
    if (rect == nullptr)
    {
        return;
    }
    GetTransform().SetPosition(i_OriginalTransform.GetTransform().Position());
    rect->SetSizeDelta(i_OriginalTransform.Size());
    GetTransform().SetLocalScale(i_OriginalTransform.GetTransform().LocalScale());
}

void SpriteLerpAnim::Animate(engine::RectTransform& i_OriginalTransform,
                             engine::RectTransform& i_TargetTransform, const TweenData& i_Data,
                             Callback i_Callback)
{
    CopyTarget(i_OriginalTransform);
    Animate(i_TargetTransform, i_Data, std::move(i_Callback));
}

void SpriteLerpAnim::Animate(engine::RectTransform& i_TargetTransform, const TweenData& i_Data,
                             Callback i_Callback)
{
    engine::RectTransform* rect = rectTransform.Get();
    if (rect == nullptr)
    {
        return;
    }
    m_Flying = true;
    m_FlyCallback = std::move(i_Callback);
    const engine::TweenId id(static_cast<const void*>(this));
    const engine::Vector3 scale = i_TargetTransform.GetTransform().LocalScale();
    const engine::Vector2 size = i_TargetTransform.Size();
    engine::Tweens::Move(GetTransform(), i_TargetTransform.GetTransform().Position(), i_Data.Duration)
        .SetEase(i_Data.Ease)
        .SetId(id)
        .OnComplete(
            [self = engine::Ref<SpriteLerpAnim>(this)]
            {
                if (SpriteLerpAnim* anim = self.Get())
                {
                    // The flag drops before the callback runs, so the callback sees a landed
                    // element and may launch it again.
                    anim->m_Flying = false;
                    if (anim->m_FlyCallback)
                    {
                        anim->m_FlyCallback(*anim);
                    }
                }
            });
    // The element's own scale is not tweened, so the target's scale is folded into the size: a 50
    // by 50 target at scale 2 gives 100 by 100.
    engine::UiTweens::SizeDelta(*rect, {size.x * scale.x, size.y * scale.y}, i_Data.Duration)
        .SetEase(i_Data.Ease)
        .SetId(id);
}

void CoinLerpAnim::Animate(engine::RectTransform& i_OriginalTransform,
                           engine::RectTransform& i_TargetTransform, const CoinLerpAnimData& i_LerpData,
                           Callback i_Callback)
{
    CopyTarget(i_OriginalTransform);
    // The type of the data picks the overload: CoinLerpAnimData runs the prelude, while TweenData
    // goes straight to the base flight.
    Animate(i_TargetTransform, i_LerpData, std::move(i_Callback));
}

void CoinLerpAnim::Animate(engine::RectTransform& i_TargetTransform, const CoinLerpAnimData& i_LerpData,
                           Callback i_Callback)
{
    // The later stages read these settings after this call has returned, so they are copied into
    // the component.
    m_LerpData = i_LerpData;
    m_TargetTransform = &i_TargetTransform;
    m_Callback = std::move(i_Callback);
    m_Flying = true;
    InitialScale();
}

void CoinLerpAnim::InitialScale()
{
    engine::RectTransform* rect = rectTransform.Get();
    if (rect == nullptr)
    {
        return;
    }
    const float amount = m_LerpData.InitialSizeDeltaAmount;
    // Tagged with the same address the base uses, so its OnDisable kills the prelude stages too.
    engine::UiTweens::SizeDelta(*rect, {amount, amount}, m_LerpData.InitialSizeDeltaDuration)
        .SetEase(m_LerpData.InitialSizeDeltaEase)
        .SetId(engine::TweenId(static_cast<const void*>(this)))
        .OnComplete(
            [self = engine::Ref<CoinLerpAnim>(this)]
            {
                if (CoinLerpAnim* anim = self.Get())
                {
                    anim->MoveOffset();
                }
            });
}

void CoinLerpAnim::MoveOffset()
{
    engine::RectTransform* rect = rectTransform.Get();
    if (rect == nullptr)
    {
        return;
    }
    // Relative, so the offset adds to the current place: from (100, 40) an offset of (0, 30) ends
    // at (100, 70).
    engine::UiTweens::AnchoredPosition(*rect, {m_LerpData.MoveOffset.x, m_LerpData.MoveOffset.y},
                                       m_LerpData.MoveDuration)
        .SetRelative(true)
        .SetEase(m_LerpData.MoveEase)
        .SetId(engine::TweenId(static_cast<const void*>(this)))
        .OnComplete(
            [self = engine::Ref<CoinLerpAnim>(this)]
            {
                if (CoinLerpAnim* anim = self.Get())
                {
                    anim->FinalScale();
                }
            });
}

void CoinLerpAnim::FinalScale()
{
    engine::RectTransform* rect = rectTransform.Get();
    if (rect == nullptr)
    {
        return;
    }
    const float amount = m_LerpData.FinalSizeDeltaAmount;
    engine::UiTweens::SizeDelta(*rect, {amount, amount}, m_LerpData.FinalSizeDeltaDuration)
        .SetEase(m_LerpData.FinalSizeDeltaEase)
        .SetId(engine::TweenId(static_cast<const void*>(this)))
        .OnComplete(
            [self = engine::Ref<CoinLerpAnim>(this)]
            {
                if (CoinLerpAnim* anim = self.Get())
                {
                    anim->FlyIn();
                }
            });
}

void CoinLerpAnim::FlyIn()
{
    engine::RectTransform* target = m_TargetTransform.Get();
    // The target is resolved only now, after three stages, and may have gone in the meantime; the
    // flight then ends here.
    if (target == nullptr)
    {
        m_Flying = false;
        return;
    }
    // The qualified call selects the base flight. m_Callback is copied into it, not moved, so it
    // stays set until the next launch.
    SpriteLerpAnim::Animate(*target, m_LerpData.FinalAnimData, m_Callback);
}
}  // namespace TorvinSDKSlim
