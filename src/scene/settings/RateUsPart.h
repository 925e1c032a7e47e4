#pragma once
// The rate-us popup of the scene "Game": "RateUsPopup" with its own canvas "RateUsCanvas" above
// every screen (hidden until shown), a panel with "ENJOYING THE GAME?", five stars ("Star1" to
// "Star5", siblings in star order), "ButtonYes", "ButtonLater" and "ButtonNo", styled by one
// schema (the lit and the hollow star). It offers itself to the registry's interaction manager.
namespace TorvinSDKSlim
{
class RateUsPopUp;
}

namespace TorvinSDKSlim::settingspart
{
inline constexpr int k_RateUsCanvasOrder = 30;

RateUsPopUp& BuildRateUsPopup();
}  // namespace TorvinSDKSlim::settingspart
