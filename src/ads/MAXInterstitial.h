#pragma once
// The interstitial part of the MAX adapter. A show with nothing ready asks for a load and raises
// nothing; displayed raises shown and pauses and mutes the game; hidden asks for the next load,
// raises close and restores the game. Duplicated or out-of-order SDK events are dropped: one
// shown and one close per show. A close that never comes is given up after
// CloseTimeoutSeconds of real time, so the game is never left paused. A failed load is asked for
// again after a growing wait (LoadBackOff).
#include <optional>
#include <string>

#include "ads/IMediationNetwork.h"
#include "ads/LoadRetry.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace engine::sdk
{
class IMediationSdk;
}

namespace TorvinSDKSlim
{
class MAXInterstitial : public engine::Component, public IInterstitial
{
  public:
    static constexpr const char* ClassName = "MAXInterstitial";

    std::string AndroidPlacementId = "interstitial_android";
    std::string IOSPlacementId = "interstitial_ios";
    float CloseTimeoutSeconds = 120.0f;

    void Initialize() override;
    bool IsInterstitialAvailable() const override;
    void ShowInterstitial(const InterstitialEvents& i_InterstitialEvents, bool i_IsDummyAd) override;
    void LoadInterstitial() override;
    void SimulateShownSuccessAndClose() override;
    void SimulateFailedInterstitialLoad() override;

    bool IsShowing() const { return m_State != eState::Idle; }
    const LoadBackOff& LoadRetries() const { return m_LoadRetry.BackOff(); }
    void OnDestroy() override;

  private:
    // The installed SDK, or nullptr when none is (or the one subscribed to has been replaced).
    static engine::sdk::IMediationSdk* Sdk();
    uint64_t m_SdkGeneration = 0;
    enum class eState
    {
        Idle,
        Requested,
        Displayed,
    };
    void PrepareHolder();
    void OnFailedToDisplay(int i_ErrorCode);
    void OnDisplayed();
    void OnHidden();
    engine::Routine CloseWatch();

    std::optional<InterstitialEvents> m_InterstitialEventsDummy;
    eState m_State = eState::Idle;
    engine::RoutineHandle m_Watch;
    LoadRetry m_LoadRetry{*this, [this] { LoadInterstitial(); }};
    uint64_t m_Subscriptions[5] = {};
};
}  // namespace TorvinSDKSlim
