/*
 * Opens one ad, or the ads debug panel, chosen by name, in a call that is meant to be repeated
 * until it returns true. Each call with an ads manager present turns the remote switches on,
 * checks that the manager is initialised, sets dummy or real mode from the name and then makes the
 * matching request. Progress lives in the ads manager and the panel, so nothing is remembered here
 * between calls.
 */
#include "scene/game/AdsLook.h"

#include <algorithm>
#include <array>

#include "ads/AdsDebugButtons.h"
#include "ads/AdsManager.h"
#include "framework/GameConfig.h"
#include "framework/RemoteSettingsManager.h"
#include "platform/core/SceneObject.h"

namespace scene
{
namespace
{
using namespace std::string_view_literals;
// The array has static storage, which lets AdsLookNames hand out a span over it without a copy.
constexpr std::array k_Names = {"Banner"sv,         "Interstitial"sv,      "InterstitialPreview"sv,
                                "RewardedVideo"sv,  "DummyInterstitial"sv, "DummyRewardedVideo"sv,
                                "AdsDebugButtons"sv};

void SwitchAdsOn()
{
    TorvinSDKSlim::RemoteSettingsManager* remote = TorvinSDKSlim::RemoteSettingsManager::Find();
    if (remote == nullptr)
    {
        return;
    }
    TorvinSDKSlim::FirebaseRemoteConfig& values = remote->FirebaseRemoteConfig;
    values.IsAdsEnabled.SetValue(true);
    values.IsBannerEnabled.SetValue(true);
    values.IsInterstitialEnabled.SetValue(true);
    values.IsRewardVideosEnabled.SetValue(true);
    values.IsTestSuiteEnabled.SetValue(true);
}
}  // namespace

bool IsAdsLookName(std::string_view i_Name)
{
    return std::find(k_Names.begin(), k_Names.end(), i_Name) != k_Names.end();
}

std::span<const std::string_view> AdsLookNames()
{
    return k_Names;
}

bool OpenAdsLook(std::string_view i_Name)
{
    auto* ads = engine::FindObjectOfType<TorvinSDKSlim::AdsManager>();
    if (ads == nullptr)
    {
        return false;
    }
    SwitchAdsOn();
    if (i_Name == "AdsDebugButtons")
    {
        auto* panel = engine::FindObjectOfType<TorvinSDKSlim::AdsDebugButtons>(true);
        if (panel == nullptr || !ads->IsInit())
        {
            return false;
        }
        // Stands in for the user's taps by calling the handler ClickCounterDefault times; the
        // panel itself then tells whether it opened.
        for (int tap = 0; tap < panel->ClickCounterDefault; ++tap)
        {
            panel->TryOpenTestSuiteClicked();
        }
        return panel->IsOpen();
    }
    if (!ads->IsInit())
    {
        return false;
    }
    // "DummyInterstitial" gives true and "Interstitial" false. The setting is written only when it
    // differs, and a real name also switches a forced dummy mode off again.
    const bool dummy = i_Name.starts_with("Dummy");
    if (TorvinSDKSlim::GameConfig* config = TorvinSDKSlim::GameConfig::Instance();
        config != nullptr && config->AdsMediation.UseDummyAdsOnDevice() != dummy)
    {
        config->AdsMediation.SetForceUseDummyAdsOnDevice(dummy);
    }
    if (i_Name == "Banner")
    {
        ads->ShowBanner({}, "None", {}, {}, {});
        return true;
    }
    if (i_Name == "RewardedVideo" || i_Name == "DummyRewardedVideo")
    {
        // Any result but Success counts as not yet, so the caller asks again.
        return ads->ShowRewardVideo({}, {}, "Debug") == TorvinSDKSlim::eRewardVideoCallResult::Success;
    }
    // Interstitials: loaded first, then shown with or without the countdown.
    if (!ads->IsInterstitialLoaded())
    {
        // Returns false after starting the load; a later call shows the ad once it is loaded.
        ads->LoadInterstitial();
        return false;
    }
    // Assigned in both directions, so a plain interstitial clears the flag left by an earlier
    // preview.
    ads->ShowInterstitialPreview = i_Name == "InterstitialPreview";
    ads->ShowInterstitial({}, "None", {}, {}, {});
    return true;
}
}  // namespace scene
