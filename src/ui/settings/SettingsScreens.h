#pragma once
// The settings screen and the two start-screen buttons that lead to the settings.
//
// Screen_Settings: three switches — "Music", "SFX", "Vibration" — bound to the sound manager's
// mutes and the stored vibration setting, and a close button. Every switch shows the stored value
// each time the screen opens (a value changed elsewhere while the screen was closed is shown, not
// overwritten); a tap changes the setting at once. Switches beyond the third keep their authored
// titles and have no callback.
// SettingsButton opens "Screen_Settings"; VibrationButton flips the stored vibration setting and
// shows it on its image (the start screen shows one or the other, by configuration).
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "ui/MenuScreenBase.h"
#include "ui/settings/ImageToggle.h"
#include "ui/settings/ToggleButton.h"

namespace TorvinSDKSlim
{
class ExtendedButton;
}

namespace TorvinSDKSlim::MenuManagerV1
{
class Screen_Settings : public MenuScreenBase
{
  public:
    static constexpr const char* k_CloseButton = "CloseButton";

    std::vector<engine::Ref<ToggleButton>> m_Toggles;
    engine::Ref<ExtendedButton> m_CloseButton;

    void SetRefs() override;
    void OnEnable() override;
    void Start() override;

  private:
    // The stored state each of the first three switches shows.
    static bool StoredState(std::size_t i_Index);
    bool m_TogglesSet = false;
};
}  // namespace TorvinSDKSlim::MenuManagerV1

namespace TorvinSDKSlim
{
using MenuManagerV1::Screen_Settings;

class SettingsButton : public engine::Component
{
  public:
    engine::Ref<ExtendedButton> m_SettingsButton;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnSettingsButtonDown();
};

class VibrationButton : public engine::Component
{
  public:
    engine::Ref<ExtendedButton> m_VibrationButton;
    engine::Ref<ImageToggle> m_VibrationImageToggle;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnVibrationButtonDown();
    void UpdateVibrationButtonImage();
};
}  // namespace TorvinSDKSlim
