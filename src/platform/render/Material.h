#pragma once
// How a mesh renderer colours its mesh: a base colour, an optional texture with an offset and a
// scale (for scrolling belts), and the shading model. A colour with alpha below 1 is drawn
// blended after every opaque object.
#include "platform/core/Math.h"
#include "platform/render/DrawList.h"

namespace engine
{
enum class eShading
{
    Lambert,  // the directional light and the ambient colour
    Unlit,    // the colour as it is (flat)
};

struct Material
{
    Color color{1.0f};
    eShading shading = eShading::Lambert;
    const CpuImage* texture = nullptr;  // nullptr: plain colour; the image must outlive its use
    Vector2 textureOffset{0.0f};
    Vector2 textureScale{1.0f};
};
}  // namespace engine
