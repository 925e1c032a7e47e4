#pragma once
// What the UI layer hands the renderer each frame: CPU images (atlases) and a list of textured,
// coloured quads in screen pixels (origin top-left, y down), drawn in list order over the 3D
// scene. Kept free of GL so that UI layout and batching can be tested without a context.
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace engine
{
// Pixels made on demand. A procedural atlas lays out its regions at once and draws their pixels
// the first time someone needs them (the renderer, before it first uploads the image), so a run
// that never draws never pays for them.
class IPixelSource
{
  public:
    virtual ~IPixelSource() = default;
    // Makes the image's pixels unless they are made already; safe from several threads at once.
    virtual void MakePixels() const = 0;
};

// An RGBA8 image kept on the CPU; the renderer uploads it again whenever version changes.
struct CpuImage
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4, row 0 at the top
    uint32_t version = 1;
    const IPixelSource* pixelSource = nullptr;  // set when rgba is filled on demand
    // Every pixel is white and only alpha varies (a glyph atlas): the renderer keeps only the
    // alpha on the GPU, a quarter of the memory.
    bool whiteWithAlpha = false;

    // Makes sure rgba holds the pixels; call before reading them from an image of unknown origin.
    void EnsurePixels() const
    {
        if (pixelSource != nullptr)
        {
            pixelSource->MakePixels();
        }
    }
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
