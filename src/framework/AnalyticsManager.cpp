/*
 * Turns level loads and completions into requests to the rate-us popup, using the level number as
 * reported.
 */
#include "framework/AnalyticsManager.h"

#include "framework/GameSettings.h"
#include "framework/InteractionManager.h"
#include "framework/Managers.h"
#include "framework/StorageManager.h"

namespace TorvinSDKSlim
{
int AnalyticsManagerBase::CurrentLevel() const
{
    // With the flag set, stored level 0 is reported as 1; with it cleared the stored number passes
    // unchanged.
    return StorageManager::Instance().CurrentLevel() + (IsCurrentLevelZeroBased ? 1 : 0);
}

void AnalyticsManagerBase::LevelLoaded()
{
    RequestRateUs(static_cast<int>(ePopupMode::LevelLoad));
}

void AnalyticsManagerBase::LevelCompleted()
{
    RequestRateUs(static_cast<int>(ePopupMode::LevelComplete));
}

void AnalyticsManagerBase::RequestRateUs(int i_Mode) const
{
    // Without an interaction manager the request is dropped.
    if (const InteractionManager* interaction = InteractionManager::Find())
    {
        interaction->TryShowRateUsOnSpecificLevel(CurrentLevel(), static_cast<ePopupMode>(i_Mode));
    }
}
}  // namespace TorvinSDKSlim
