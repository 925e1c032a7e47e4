#pragma once
// Placeholder full-screen ads for testing without a network: while dummy ads are on, an
// interstitial or rewarded video that opens in dummy mode shows a screen of its own, whose
// buttons finish the ad through the adapter's simulate operations, so the whole event chain
// (opened, shown, rewarded, closed) runs as for a real ad. Follows the dummy-ads switch at run
// time and puts it back to the value it found when it is destroyed.
#include "framework/AdEvents.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

namespace engine
{
class Button;
}

namespace TorvinSDKSlim
{
class AdsScreensDummy : public engine::Component
{
  public:
    engine::Ref<engine::SceneObject> InterstitialScreen;
    engine::Ref<engine::SceneObject> RewardVideoScreen;
    engine::Ref<engine::Button> InterstitialScreenCloseButton;
    engine::Ref<engine::Button> RewardVideoScreenCloseButton;
    engine::Ref<engine::Button> RewardVideoScreenFailButton;
    bool m_IsAdsScreensDummyEnabledEditor = false;

    bool IsAdsScreensDummyEnabled() const;
    bool IsRegistered() const { return m_Registered; }

    void Awake() override;
    void OnDestroy() override;

    void OnInterstitialOpened(const std::string& i_Placement);
    void OnRewardVideoOpened(const std::string& i_Placement);

  private:
    void Register();
    void Unregister();
    void OnSwitchChanged(bool i_Value);

    bool m_OriginalUseDummyAdsOnDeviceValue = false;
    bool m_Registered = false;
    AdCallbackId m_InterstitialOpen = 0;
    AdCallbackId m_RewardVideoOpen = 0;
    engine::EventToken m_Buttons[3] = {};
};
}  // namespace TorvinSDKSlim
