#pragma once
// The ads manager: interstitials, rewarded videos and the banner through the mediation adapter.
//
// What this holds now: the single instance at its start-up order and the operations the game
// manager, the debug shortcuts and the rewarded-video buttons call (level hooks, the debug-key
// note, banner show and hide, rewarded-video availability and show). The ads layer adds the
// mediation adapter, pacing and placements; until then no ad is requested, the hooks do nothing
// and the rewarded-video operations answer as with no mediation network ready: nothing loaded,
// and a show request returns AdsMediationNotInitialized without calling either close callback.
#include <functional>
#include <string>
#include <string_view>

#include "framework/ExecutionOrder.h"
#include "framework/Singleton.h"
#include "platform/core/Event.h"

namespace TorvinSDKSlim
{
class AdsManager;

// The answer to a rewarded-video request: Success means the request went to the adapter, which
// then calls exactly one of the two close callbacks; any other value means nothing was shown and
// neither callback runs.
enum class eRewardVideoCallResult : int
{
    Success = 0,
    AdsMediationNotInitialized = 1,
    AdsMediationIsDisabledByRemoteSettings = 2,
    RewardVideoIsDisabledByRemoteSettings = 3,
    RewardVideoIsNotAvailable = 4,
};

// Rewarded-video placements; the placement travels with the request and back in every callback.
struct RewardVideoPlacementIDs
{
    static constexpr const char* None = "None";
    static constexpr const char* LevelFailedRevive_ReviveRV = "LevelFailedRevive_ReviveRV";
    static constexpr const char* LevelCompleted_ClaimRV = "LevelCompleted_ClaimRV";
};

// Raised with the new state whenever rewarded-video availability changes.
struct RewardVideoAvailabilityEvent : engine::Event<bool>
{
};

class AdsManagerBase : public Singleton<AdsManager>
{
  public:
    static constexpr int k_ExecutionOrder = eExecutionOrderBase::AdsManager;

    virtual void LevelLoaded() {}
    virtual void LevelCompleted() {}
    virtual void LevelFailed() {}
    // A debug key drove the game flow; pacing ignores that level end.
    virtual void SetShortcutKeyPress() { m_IsShortcutKeyPressed = true; }
    virtual void ShowBanner(std::string_view /*i_PlacementId*/) {}
    virtual void HideBanner() {}

    static inline RewardVideoAvailabilityEvent OnRewardVideoAvailabilityChange;
    // Whether a rewarded video is loaded and could be shown now.
    virtual bool IsRewardVideoLoaded() const { return false; }
    // Asks for a rewarded video under a placement. On Success exactly one of the two callbacks
    // runs later, on the main thread, when the video closes; otherwise neither runs.
    virtual eRewardVideoCallResult ShowRewardVideo(std::function<void()> /*i_CloseWithSuccessCallback*/,
                                                   std::function<void()> /*i_CloseWithFailCallback*/,
                                                   std::string_view /*i_PlacementName*/)
    {
        return eRewardVideoCallResult::AdsMediationNotInitialized;
    }

    bool IsShortcutKeyPressed() const { return m_IsShortcutKeyPressed; }

  protected:
    bool m_IsShortcutKeyPressed = false;
};

class AdsManager : public AdsManagerBase
{
};
}  // namespace TorvinSDKSlim
