#pragma once
// Puts an ad on screen by name so that a developer can look at it (the program's --open):
// "Banner", "Interstitial", "InterstitialPreview" (the countdown before it), "RewardedVideo",
// "DummyInterstitial", "DummyRewardedVideo" and "AdsDebugButtons". For this run it turns on the
// remote switches the ad needs, then asks the ads manager for it as the game would, once the
// mediation is up and the ad has loaded.
#include <span>
#include <string_view>

namespace scene
{
bool IsAdsLookName(std::string_view i_Name);
// Every name above, in that order.
std::span<const std::string_view> AdsLookNames();
// True once the ad has been asked for; false while it cannot be yet (call again next frame).
bool OpenAdsLook(std::string_view i_Name);
}  // namespace scene
