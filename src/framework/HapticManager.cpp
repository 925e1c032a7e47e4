#include "framework/HapticManager.h"

#include "framework/Managers.h"
#include "framework/StorageManager.h"

namespace TorvinSDKSlim
{
bool HapticManager::IsAllowed()
{
    return Managers::Instance().IsHapticEnabled && StorageManager::Instance().IsVibrationOn();
}

void HapticManager::Haptic(eHapticKind i_Haptic, bool i_DefaultToRegularVibrate,
                           bool i_AllowVibrationOnLegacyDevices)
{
    if (!IsAllowed())
    {
        return;
    }
    ++m_PlayedCount;
    PlayPattern(i_Haptic, i_DefaultToRegularVibrate, i_AllowVibrationOnLegacyDevices);
}

void HapticManager::Haptic(HapticTypes i_Haptic)
{
    const int value = static_cast<int>(i_Haptic);
    const eHapticKind kind =
        value >= 0 && value <= 6 ? static_cast<eHapticKind>(value) : eHapticKind::Success;
    Haptic(kind, false, true);
}
}  // namespace TorvinSDKSlim
