#pragma once
// The settings and consent screens of the scene "Game", authored for the 1080 x 1920 reference
// canvas (the rate-us popup is in RateUsPart.h):
//  - "Screen_Settings" (hidden): a panel with "SETTINGS", three switch rows (each a ToggleButton
//    with "Title", a track with "offPosition" and "onPosition" markers and the knob) and
//    "CloseButton";
//  - "Screen_GDPR" (hidden): a fading panel with "Title", the "TermsOfServiceButton" and
//    "PrivacyPolicyButton" links (texts "TermsOfService", "PrivacyPolicy"), "AgreeCondition" and
//    "AcceptButton" (text "Accept");
//  - the start screen's "SettingsButton" and "VibrationButton" get their components (the
//    vibration button an on and an off mark);
// Call inside the screens root before its MenuScreensRefs is added, so both screens register.
namespace engine
{
class SceneObject;
}

namespace TorvinSDKSlim::settingspart
{
void BuildSettingsPart(engine::SceneObject& i_ScreensRoot);
}  // namespace TorvinSDKSlim::settingspart
