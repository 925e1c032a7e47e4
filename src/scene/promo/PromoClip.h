#pragma once
// The clip the promotion window plays: a few seconds of this game's own play, recorded offscreen
// by record_promo_clip (scripts/make_promo_clip.sh) and shipped as base64 text in
// assets/promo/PromoClip.mp4.b64, which the build embeds.
#include <string_view>

#include "platform/video/VideoClip.h"

namespace scene::promo
{
std::string_view PromoClipBase64();
// Decoded on first use and kept for the run; an empty clip (and one log line) if the embedded text
// does not decode.
const engine::VideoClip& PromoClip();
}  // namespace scene::promo
