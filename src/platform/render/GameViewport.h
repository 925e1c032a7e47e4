#pragma once
// Where the game is drawn inside the window. A game authored for portrait phones keeps its aspect
// within a range (width over height); a window outside it shows the game at the nearest aspect of
// the range, centred, with bars filling the rest, so nothing of the authored layout leaves the
// screen and nothing is stretched. The renderer draws into this rectangle, and the platform hands
// the game pointer positions relative to it and its size as the screen's.
//
// The range is one setting for the whole program (the game sets its own at start); by default
// every aspect is accepted and the game fills the window. Main thread only.
namespace engine
{
// Pixels, origin at the top left of the window.
struct ScreenRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const ScreenRect&) const = default;
};

class GameViewport
{
  public:
    // Aspects are width / height; i_Narrowest <= i_Widest, both > 0.
    static void SetAspectRange(float i_Narrowest, float i_Widest);
    static void ResetAspectRange();
    static float Narrowest();
    static float Widest();

    // The game's rectangle in a window of i_Width x i_Height pixels (at least 1 x 1).
    static ScreenRect Fit(int i_Width, int i_Height);
};
}  // namespace engine
