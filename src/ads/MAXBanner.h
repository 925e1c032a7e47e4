#pragma once
// The banner part of the MAX adapter: one SDK banner at the bottom centre, created on the first
// show after a destroy. Shown is reported at once, before the SDK has loaded anything; a load
// failure reaches the holder of the latest request as a failure with the SDK's code and the ad
// unit id as description.
#include <optional>
#include <string>

#include "ads/IMediationNetwork.h"
#include "platform/core/Component.h"

namespace engine::sdk
{
class IMediationSdk;
}

namespace TorvinSDKSlim
{
class MAXBanner : public engine::Component, public IBanner
{
  public:
    static constexpr const char* ClassName = "MAXBanner";

    std::string AndroidPlacementId = "banner_android";
    std::string IOSPlacementId = "banner_ios";

    void Initialize() override;
    void ShowBanner(const BannerEvents& i_BannerEvents) override;
    void HideBanner() override;
    void DestroyBanner() override;
    void SimulateFailedBannerLoad() override;
    void OnAppPause(bool) override {}

    bool IsBannerRequested() const { return m_IsBannerRequested; }
    void OnDestroy() override;

  private:
    // The installed SDK, or nullptr when none is (or the one subscribed to has been replaced).
    static engine::sdk::IMediationSdk* Sdk();
    uint64_t m_SdkGeneration = 0;
    void PrepareHolder();
    void OnBannerAdLoadFailedEvent(const std::string& i_AdUnitId, int i_ErrorCode);

    std::optional<BannerEvents> m_BannerEventsDummy;
    bool m_IsBannerRequested = false;
    uint64_t m_FailedSubscription = 0;
};
}  // namespace TorvinSDKSlim
