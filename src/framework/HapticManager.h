#pragma once
// The single entry for vibrations: a pattern plays only when the registry exists, its haptics
// switch (Managers::IsHapticEnabled) is on and the player's vibration setting
// (StorageManager::IsVibrationOn) allows it. Both switches are read at each call. Allowed patterns
// go to the platform's haptics service (engine::Haptics), with the two flags passed on.
#include "framework/HapticTypes.h"
#include "platform/core/Component.h"

namespace TorvinSDKSlim
{
class HapticManager : public engine::Component
{
  public:
    void Haptic(eHapticKind i_Haptic, bool i_DefaultToRegularVibrate, bool i_AllowVibrationOnLegacyDevices);
    // The short form: values 0..6 map to the kind of the same value, anything else to Success;
    // fallback off, older devices allowed.
    void Haptic(HapticTypes i_Haptic);

    // Whether the registry and both switches allow a vibration now.
    static bool IsAllowed();
    // The registry's haptic manager; nullptr when there is no registry or it has none (vibration
    // is then skipped). Never creates either.
    static HapticManager* Find();
    // Vibrations handed to the service in this run.
    int PlayedCount() const { return m_PlayedCount; }

  protected:
    virtual void PlayPattern(eHapticKind i_Haptic, bool i_DefaultToRegularVibrate,
                             bool i_AllowVibrationOnLegacyDevices);

  private:
    int m_PlayedCount = 0;
};
}  // namespace TorvinSDKSlim
