/*
 * Gates vibration requests and hands the allowed ones to the platform's haptics service. The short
 * form of Haptic converts its value and calls the full form, so the permission check and the count
 * live in one place, and PlayPattern is reached only after both.
 */
#include "framework/HapticManager.h"

#include "framework/Managers.h"
#include "framework/StorageManager.h"
#include "platform/device/Haptics.h"

namespace TorvinSDKSlim
{

bool HapticManager::IsAllowed()
{
    // A missing registry means no vibration; asking for its instance would create one.
    const Managers* registry = Managers::Find();
    // Evaluated left to right: the storage manager is asked only once a registry exists and its
    // switch is on.
    return registry != nullptr && registry->IsHapticEnabled && StorageManager::Instance().IsVibrationOn();
}

HapticManager* HapticManager::Find()
{
    const Managers* registry = Managers::Find();
    return registry != nullptr ? registry->HapticManager.Get() : nullptr;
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
    // Without the range check a value of 7 would pass through as a pattern outside the short form.
    const eHapticKind kind =
        value >= 0 && value <= 6 ? static_cast<eHapticKind>(value) : eHapticKind::Success;
    Haptic(kind, false, true);
}

void HapticManager::PlayPattern(eHapticKind i_Haptic, bool i_DefaultToRegularVibrate,
                                bool i_AllowVibrationOnLegacyDevices)
{
    engine::HapticRequest request;
    request.pattern = static_cast<engine::eHapticPattern>(static_cast<int>(i_Haptic));
    request.defaultToRegularVibrate = i_DefaultToRegularVibrate;
    request.allowVibrationOnLegacyDevices = i_AllowVibrationOnLegacyDevices;
    engine::Haptics::Service().Play(request);
}
}  // namespace TorvinSDKSlim
