#pragma once
// The single entry for vibrations: a pattern plays only when both the registry's haptics switch
// (Managers::IsHapticEnabled) and the player's vibration setting (StorageManager::IsVibrationOn)
// allow it. Playing goes through PlayPattern, which the sound-and-haptics layer connects to the
// haptics service; here it only counts what would have played.
#include "framework/HapticTypes.h"
#include "platform/core/Component.h"

namespace TorvinSDKSlim
{
class HapticManager : public engine::Component
{
  public:
    void Haptic(eHapticKind i_Haptic, bool i_DefaultToRegularVibrate, bool i_AllowVibrationOnLegacyDevices);
    // The short form: values 0..6 map to the kind of the same value, anything else to Success.
    void Haptic(HapticTypes i_Haptic);

    // Whether both switches allow a vibration now.
    static bool IsAllowed();
    int PlayedCount() const { return m_PlayedCount; }

  protected:
    virtual void PlayPattern(eHapticKind /*i_Haptic*/, bool /*i_DefaultToRegularVibrate*/,
                             bool /*i_AllowVibrationOnLegacyDevices*/)
    {
    }

  private:
    int m_PlayedCount = 0;
};
}  // namespace TorvinSDKSlim
