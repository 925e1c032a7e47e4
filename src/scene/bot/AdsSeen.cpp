/*
 * Tallies ad events from the ads manager between calls to Take. The constructor subscribes
 * callbacks that hold this object's address, and the destructor removes them all, so none can run
 * on a destroyed object.
 */
#include "scene/bot/AdsSeen.h"

#include "framework/AdsManager.h"

namespace scene
{
using TorvinSDKSlim::AdsManagerBase;

AdsSeen::AdsSeen()
{
    m_Interstitial = AdsManagerBase::InterstitialEventsGlobal.ShownEvent.Add([this](const std::string&)
                                                                             { ++m_Interstitials; });
    m_Video = AdsManagerBase::RewardVideoEventsGlobal.CloseEvent.Add(
        [this](const std::string&, bool i_IsRVSuccess) { m_Rewarded += i_IsRVSuccess ? 1 : 0; });
    // Seen stays set after the banner hides, so a banner gone before Take is still reported.
    AdsManagerBase::OnBannerShown.Subscribe(m_Token, [this] { m_BannerVisible = m_BannerSeen = true; });
    AdsManagerBase::OnBannerHidden.Subscribe(m_Token, [this] { m_BannerVisible = false; });
}

AdsSeen::~AdsSeen()
{
    AdsManagerBase::InterstitialEventsGlobal.ShownEvent.Remove(m_Interstitial);
    AdsManagerBase::RewardVideoEventsGlobal.CloseEvent.Remove(m_Video);
    AdsManagerBase::OnBannerShown.Unsubscribe(m_Token);
    AdsManagerBase::OnBannerHidden.Unsubscribe(m_Token);
}

std::string AdsSeen::Take()
{
    std::string seen;
    auto add = [&seen](const char* i_Kind, int i_Count)
    {
        if (i_Count <= 0)
        {
            return;
        }
        seen += seen.empty() ? "" : "+";
        seen += i_Kind;
        if (i_Count > 1)
        {
            seen += "*" + std::to_string(i_Count);
        }
    };
    add("banner", m_BannerSeen ? 1 : 0);
    add("interstitial", m_Interstitials);
    add("rewarded", m_Rewarded);
    // Starting from the current visibility carries a banner still on screen into the next count,
    // since no new shown event may arrive for it.
    m_BannerSeen = m_BannerVisible;
    m_Interstitials = 0;
    m_Rewarded = 0;
    return seen.empty() ? "none" : seen;
}
}  // namespace scene
