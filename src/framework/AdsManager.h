#pragma once
// The ads manager: interstitials, rewarded videos and the banner through the mediation adapter.
//
// What this holds now: the single instance at its start-up order and the operations the game
// manager and the debug shortcuts call (level hooks, the debug-key note, banner show and hide).
// The ads layer adds the mediation adapter, pacing and placements; until then no ad is requested
// and the hooks do nothing.
#include <string>
#include <string_view>

#include "framework/ExecutionOrder.h"
#include "framework/Singleton.h"

namespace TorvinSDKSlim
{
class AdsManager;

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

    bool IsShortcutKeyPressed() const { return m_IsShortcutKeyPressed; }

  protected:
    bool m_IsShortcutKeyPressed = false;
};

class AdsManager : public AdsManagerBase
{
};
}  // namespace TorvinSDKSlim
