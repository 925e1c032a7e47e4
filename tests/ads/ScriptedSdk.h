/*
 * Records the load, show and init commands it is given and does nothing else with them, so a show
 * has no outcome until the test raises one. Code under test subscribes through Events(), and the
 * raising methods at the end of the class fire those same holders. A typical test lets the code
 * issue a command, checks the list, then raises the displayed, reward, hidden or failed event in
 * the order it wants to examine.
 */
#pragma once
// A mediation SDK whose events the test raises itself, in any order, any number of times; its
// commands are only recorded. Lets a test play orderings a real network would rarely produce.
#include <string>
#include <vector>

#include "platform/sdk/MediationSdk.h"

namespace adstest
{
class ScriptedSdk final : public engine::sdk::IMediationSdk
{
  public:
    // Both flags start true, so a show can pass a readiness check without a load. Loading and
    // showing leave them alone; only the test changes them.
    bool interstitialReady = true;
    bool rewardedReady = true;
    std::vector<std::string> commands;

    engine::sdk::MediationSdkEvents& Events() override { return m_Events; }
    void SetSdkKey(const std::string&) override {}
    void InitializeSdk() override { commands.push_back("init"); }
    // True even before Initialized() is raised, so the flag and the event can be tested apart.
    bool IsInitialized() const override { return true; }
    void SetHasUserConsent(bool) override {}
    void ShowMediationDebugger() override {}
    void CreateBanner(const std::string&, engine::sdk::eBannerPosition) override {}
    void DestroyBanner(const std::string&) override {}
    void SetBannerBackgroundColor(const std::string&, engine::sdk::BannerColor) override {}
    void SetBannerPlacement(const std::string&, const std::string&) override {}
    void ShowBanner(const std::string&) override {}
    void HideBanner(const std::string&) override {}
    void LoadInterstitial(const std::string&) override { commands.push_back("loadInterstitial"); }
    bool IsInterstitialReady(const std::string&) const override { return interstitialReady; }
    void ShowInterstitial(const std::string&, const std::string&) override
    {
        commands.push_back("showInterstitial");
    }
    void LoadRewardedAd(const std::string&) override { commands.push_back("loadRewarded"); }
    bool IsRewardedAdReady(const std::string&) const override { return rewardedReady; }
    void ShowRewardedAd(const std::string&, const std::string& i_Placement) override
    {
        // The placement follows a single space, so "Shop" is recorded as "showRewarded Shop";
        // interstitial entries carry no placement.
        commands.push_back("showRewarded " + i_Placement);
    }

    void Initialized() { m_Events.OnSdkInitializedEvent.Raise(engine::sdk::MediationSdkConfiguration{2}); }
    void RvDisplayed() { m_Events.OnRewardedAdDisplayedEvent.Raise(k_Unit); }
    void RvReward() { m_Events.OnRewardedAdReceivedRewardEvent.Raise(k_Unit, "coins", 1); }
    void RvHidden() { m_Events.OnRewardedAdHiddenEvent.Raise(k_Unit); }
    void RvFailed(int i_Code) { m_Events.OnRewardedAdFailedToDisplayEvent.Raise(k_Unit, i_Code); }
    // The Is methods here return nothing: they raise interstitial events, as the Rv ones raise
    // rewarded events.
    void IsDisplayed() { m_Events.OnInterstitialDisplayedEvent.Raise(k_Unit); }
    void IsHidden() { m_Events.OnInterstitialHiddenEvent.Raise(k_Unit); }
    void IsFailed(int i_Code) { m_Events.OnInterstitialAdFailedToDisplayEvent.Raise(k_Unit, i_Code); }
    void IsLoaded() { m_Events.OnInterstitialLoadedEvent.Raise(k_Unit); }

  private:
    // Each ad event carries this id, whatever unit id the command was given.
    static inline const std::string k_Unit = "scripted-unit";
    engine::sdk::MediationSdkEvents m_Events;
};
}  // namespace adstest
