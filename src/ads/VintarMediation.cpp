/*
 * Finds the adapter's three parts, starts them and passes banner calls on to the banner part.
 * SetRefs has to fill the handles before Init, because a part that is not found is silently
 * skipped. The banner keeps the events of its latest show and reports to them on hide.
 */
#include "ads/VintarMediation.h"

#include "platform/core/SceneObject.h"

namespace TorvinSDKSlim
{
void VintarMediation::SetRefs()
{
    const engine::SceneObject& object = Object();
    // A part already assigned through its setter is kept.
    if (!LumeriBanner)
    {
        LumeriBanner = object.GetComponentInChildren<VintarBanner>(true);
    }
    if (!LumeriInterstitial)
    {
        LumeriInterstitial = object.GetComponentInChildren<VintarInterstitial>(true);
    }
    if (!LumeriRewardVideo)
    {
        LumeriRewardVideo = object.GetComponentInChildren<VintarRewardVideo>(true);
    }
}

void VintarMediation::Init(Callback i_InitializedCallback)
{
    // Added before the event is raised below, so this callback hears it too.
    OnInitializedCallback.Add(std::move(i_InitializedCallback));
    if (auto* part = LumeriBanner.Get())
        part->Initialize();
    if (auto* part = LumeriInterstitial.Get())
        part->Initialize();
    if (auto* part = LumeriRewardVideo.Get())
        part->Initialize();
    m_IsInit = true;
    OnInitializedCallback.Invoke();
}

void VintarMediation::ShowBanner(const BannerEvents& i_Events)
{
    if (auto* part = LumeriBanner.Get())
        part->ShowBanner(i_Events);
}

void VintarMediation::HideBanner()
{
    if (auto* part = LumeriBanner.Get())
        part->HideBanner();
}

void VintarBanner::ShowBanner(const BannerEvents& i_BannerEvents)
{
    m_BannerEventsDummy = i_BannerEvents;
    m_IsBannerRequested = true;
    m_BannerEventsDummy->OnShown();
}

void VintarBanner::HideBanner()
{
    // A hide before the first show has nobody to tell.
    if (m_BannerEventsDummy)
    {
        m_BannerEventsDummy->OnDestroyed();
        m_BannerEventsDummy->OnHidden();
    }
}
}  // namespace TorvinSDKSlim
