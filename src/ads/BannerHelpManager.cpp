/*
 * Keeps one flag from the manager's banner shown and hidden events and turns it into a height on
 * request. Both subscriptions share m_Token, which OnDisable uses to remove them.
 */
#include "ads/BannerHelpManager.h"

#include "framework/AdsManager.h"
#include "platform/input/Input.h"
#include "platform/sdk/MediationSdk.h"
#include "platform/ui/RectTransform.h"

namespace TorvinSDKSlim
{
void BannerHelpManager::OnEnable()
{
    AdsManagerBase::OnBannerShown.Subscribe(m_Token, [this] { m_IsHaveBanner = true; });
    AdsManagerBase::OnBannerHidden.Subscribe(m_Token, [this] { m_IsHaveBanner = false; });
}

void BannerHelpManager::OnDisable()
{
    Singleton<BannerHelpManager>::OnDisable();
    AdsManagerBase::OnBannerShown.Unsubscribe(m_Token);
    AdsManagerBase::OnBannerHidden.Unsubscribe(m_Token);
}

float BannerHelpManager::GetBannerSize(const engine::RectTransform& i_Canvas) const
{
    if (!m_IsHaveBanner)
    {
        return 0.0f;
    }
    // A 150 pixel banner on a canvas scaled by 1.5 takes 100 canvas units. A scale of zero or less
    // cannot be divided by meaningfully, so the plain pixel height is returned.
    const float pixels = static_cast<float>(
        engine::sdk::BannerHeightPixels(engine::Input::ScreenHeight(), engine::Input::ScreenDpi()));
    const float scale = i_Canvas.GetTransform().LocalScale().y;
    return scale > 0.0f ? pixels / scale : pixels;
}
}  // namespace TorvinSDKSlim
