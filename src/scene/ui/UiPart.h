#pragma once
// The HUD and the screens of the scene "Game", authored as an editor would: the "HUD" root with
// the HUD manager, the gameplay canvas of the level below it (when the level part built one) and
// the top canvas with "Level ID" and "Top Coins"; the screens root "MenuScreens" (a canvas with
// MenuScreensRefs) holding "Screen_Welcome" (shown at start), "Screen_LevelCompleted",
// "Screen_LevelFailedwithRevive" and "Screen_LevelFailed" with their named children.
//
// Canvas order, bottom to top: the gameplay canvas (input surface, splats, multiplier), the
// screens, the top bar (its coins fly over the screens; nothing on it takes the pointer), the
// splash. Layouts are authored for 1080 x 1920 and hold from 9:21 phones to 3:4 tablets: the top
// bar stays below the notch band, and no button is smaller than 130 canvas units.
namespace engine
{
class Scene;
}

namespace TorvinSDKSlim::uipart
{
inline constexpr int k_GameplayCanvasOrder = 0;
inline constexpr int k_ScreensCanvasOrder = 10;
inline constexpr int k_TopBarCanvasOrder = 20;
// The band at the top of the screen that the top bar keeps clear (a notch or a status bar).
inline constexpr float k_TopSafeBand = 110.0f;
inline constexpr float k_MinButtonSize = 130.0f;

// Builds the HUD and the screens into the scene being built (after the level part).
void BuildUiPart(engine::Scene& i_Scene);
}  // namespace TorvinSDKSlim::uipart
