#pragma once
// The cross-promotion window of the game scene: a canvas "CrossPromoCanvas" holding the window
// "CrossPromo" (CrossPromoVid) with its sliding panel "Window": the promotional line
// "PromoText", the clip "Video" (an image with the video player and its own button), "PlayButton"
// and "CloseButton". It rests on the left, above the spot where the player taps to start, and
// slides in from beyond the left edge.
namespace engine
{
class SceneObject;
}

namespace scene::promo
{
inline constexpr const char* k_PromotedAppId = "com.studio.twerksmash";

// Builds the window as a root object of the scene being built; returns the canvas.
engine::SceneObject& BuildPromoWindow();
}  // namespace scene::promo
