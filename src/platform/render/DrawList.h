#pragma once
// What the UI layer hands the renderer each frame: CPU images (atlases) and a list of textured,
// coloured quads in screen pixels (origin top-left, y down), drawn in list order over the 3D
// scene. Kept free of GL so that UI layout and batching can be tested without a context.
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace engine
{
// An RGBA8 image kept on the CPU; the renderer uploads it again whenever version changes.
struct CpuImage
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4, row 0 at the top
    uint32_t version = 1;
};

struct UiQuad
{
    Vector2 corners[4];  // top-left, top-right, bottom-right, bottom-left
    Vector2 uvs[4];      // matching texture coordinates in 0..1
    Color color{1.0f};
    const CpuImage* texture = nullptr;  // nullptr: plain colour
};

struct UiDrawList
{
    std::vector<UiQuad> quads;
    void Clear() { quads.clear(); }
};

// Whoever lays out the UI (the canvas system) implements this; the renderer asks for the list
// once per rendered frame, after the 3D scene, with the size of the screen in pixels.
class IUiDrawSource
{
  public:
    virtual ~IUiDrawSource() = default;
    virtual const UiDrawList& BuildUiDrawList(int i_ScreenWidth, int i_ScreenHeight) = 0;
};
}  // namespace engine
