/*
 * Forwards the settings' calls to the remote settings manager and the store helper; no copy of the
 * rate-us switch is held, so each read fetches the current value.
 */
#include "framework/GameSettings.h"

#include "framework/RemoteSettingsManager.h"
#include "framework/Utils.h"

namespace TorvinSDKSlim
{
bool RateUsEditor::IsRateUsEnabled() const
{
    return RemoteSettingsManager::Instance().FirebaseRemoteConfig.IsRateUsEnabled.Value();
}

void RateUsEditor::SetIsRateUsEnabled(bool i_Value) const
{
    RemoteSettingsManager::Instance().FirebaseRemoteConfig.IsRateUsEnabled.SetToDefaultValue(i_Value, false);
}

void GeneralSettings::OpenAppStoreURL() const
{
    Utils::OpenUrlStore(GooglePlayId, AppStoreId);
}
}  // namespace TorvinSDKSlim
