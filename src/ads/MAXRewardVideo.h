#pragma once
// The rewarded-video part of the MAX adapter. Each shown video ends with exactly one close that
// tells whether the reward was granted, and at most one success:
//  - displayed pauses and mutes the game and raises open;
//  - a reward raises success once;
//  - hidden reports the close 0.05 s later (real time), and waits up to RewardGraceSeconds for
//    a reward that the network sends just after the close;
//  - a failed display raises fail and then the close (without reward, unless one already came),
//    so a caller that listens to the close alone hears the outcome as well;
//  - a show the network never answers (neither displayed nor failed) is given up after
//    DisplayTimeoutSeconds; a close that never comes after CloseTimeoutSeconds
//    (RewardedCloseTimeoutSeconds once the reward has arrived), reported with the reward as far
//    as it came.
// One video at a time: while one is on screen or closing no video counts as available, and a
// request that arrives all the same (dummy ads skip the availability check) is answered on its
// own with a fail (AlreadyShowing) and a close without reward, so that its caller is never left
// waiting. The game is given back (time scale, sound) before the close is reported, so a caller
// that starts the next ad from its close callback pauses a running game again.
// Duplicated or late SDK events for a video already closed are dropped. After every close and
// failed display the next video is loaded, and a failed load is asked for again after a growing
// wait (LoadBackOff).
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
class MAXRewardVideo : public engine::Component, public IRewardVideo
{
  public:
    static constexpr const char* ClassName = "MAXRewardVideo";
    static constexpr float k_CloseDelay = 0.05f;

    float RewardGraceSeconds = 1.0f;
    float DisplayTimeoutSeconds = 10.0f;
    float CloseTimeoutSeconds = 120.0f;
    float RewardedCloseTimeoutSeconds = 5.0f;

    void Initialize() override;
    bool IsRewardVideoAvailable() const override;
    void ShowRewardVideo(const RewardVideoEvents& i_RewardVideoEvents, bool i_IsDummyAd) override;
    void SimulateShownSuccessAndClose() override;
    void SimulateFailedRewardVideoLoad() override;

    bool IsShowing() const { return m_State != eState::Idle; }
    bool IsRVSuccess() const { return m_IsRVSuccess; }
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
        Closing,
    };
    void PrepareHolder();
    void LoadRewardVideo();
    void OnDisplayed();
    void OnRewardReceived();
    void OnFailedToDisplay(int i_ErrorCode);
    void OnHidden();
    void ReportClose();
    void RefuseBusy(const RewardVideoEvents& i_RewardVideoEvents);
    engine::Routine CloseAfterHidden();
    engine::Routine CloseWatch();

    std::optional<RewardVideoEvents> m_RewardVideoEventsDummy;
    bool m_IsRVSuccess = false;
    eState m_State = eState::Idle;
    double m_HiddenAt = 0.0;
    engine::RoutineHandle m_Closing;
    engine::RoutineHandle m_Watch;
    LoadRetry m_LoadRetry{*this, [this] { LoadRewardVideo(); }};
    uint64_t m_Subscriptions[6] = {};
};
}  // namespace TorvinSDKSlim
