#pragma once
// The renderer as the engine sees it: a service whose Render() (at the very end of the frame)
// draws every live camera's view of the live mesh renderers and particle systems, then the UI
// draw list over it. Two implementations: the GL renderer (a window or an offscreen context) and
// the null renderer (no context: logic runs and tests), which draws nothing but keeps the same
// bookkeeping so code above never asks which one it has.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/DrawList.h"

namespace engine
{
class Window;

struct RendererStats
{
    int frames = 0;         // frames rendered since start
    int drawCalls = 0;      // in the last frame
    int meshInstances = 0;  // mesh renderers drawn in the last frame
    int particles = 0;      // particles drawn in the last frame
    int uiQuads = 0;        // UI quads drawn in the last frame
    int64_t triangles = 0;  // triangles submitted in the last frame (scene, background, UI)
    // Samples that passed the depth test in the last frame (occlusion query), while measuring
    // was asked for and the context can count them; -1 otherwise.
    int64_t samplesShaded = -1;
};

class Renderer : public EngineService
{
  public:
    ~Renderer() override = default;

    virtual bool IsNull() const = 0;
    // Size of the game's picture in pixels (inside the window's bars, see GameViewport.h).
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // The window changed size (the SDL platform calls this).
    virtual void Resize(int i_Width, int i_Height) = 0;

    // The UI drawn over the scene; nullptr for none. Not owned.
    void SetUiSource(IUiDrawSource* i_Source) { m_UiSource = i_Source; }
    IUiDrawSource* UiSource() const { return m_UiSource; }

    // Reads back the next rendered frame (before it is presented). TakeCapture hands it over
    // once: RGBA8, row 0 at the top. Returns false when no capture is ready (the null renderer
    // never has one).
    virtual void CaptureNextFrame() = 0;
    virtual bool TakeCapture(CpuImage& o_Image) = 0;

    const RendererStats& Stats() const
    {
        CompleteStats();
        return m_Stats;
    }
    // Counts the samples each frame shades (an occlusion query around the frame, waited for at
    // its end: for benchmarks, not for play).
    virtual void SetMeasureSamples(bool /*i_On*/) {}
    // Leaves out work whose pixels nobody sees (on by default): the background where the scene
    // covers it, invisible UI quads, and the scene under an opaque full-screen UI quad. Off draws
    // everything, for comparing the two.
    virtual void SetHiddenSurfaceCuts(bool /*i_On*/) {}
    // Readies, ahead of the frames that first need them, the shader programs, the driver's code
    // for each way of drawing and the GPU copies of the UI's images (which must outlive the
    // renderer): i_FirstImages are those the first frame shows, i_LaterImages those that come
    // soon after. In the background, a thread holds the context until the next frame, which
    // waits only for what the first frame needs (the caller may do anything meanwhile that needs
    // no GL); otherwise the first frame's part is readied at once. The rest is readied after
    // the frames following the first, one way of drawing each. The null renderer has nothing to
    // ready.
    virtual void PrepareFirstFrames(const std::vector<const CpuImage*>& /*i_FirstImages*/,
                                    const std::vector<const CpuImage*>& /*i_LaterImages*/,
                                    bool /*i_InBackground*/)
    {
    }
    // Waits until the GPU has finished what was asked of it (for timing).
    virtual void Finish() {}
    // What draws: the GL version and renderer, or "null".
    virtual std::string Description() const { return "null"; }

  protected:
    // Fills what a renderer counts only when asked.
    virtual void CompleteStats() const {}

    IUiDrawSource* m_UiSource = nullptr;
    mutable RendererStats m_Stats;
};

class NullRenderer final : public Renderer
{
  public:
    NullRenderer(int i_Width = 540, int i_Height = 960) : m_Width(i_Width), m_Height(i_Height) {}

    bool IsNull() const override { return true; }
    int Width() const override { return m_Width; }
    int Height() const override { return m_Height; }
    void Resize(int i_Width, int i_Height) override
    {
        m_Width = i_Width;
        m_Height = i_Height;
    }
    void CaptureNextFrame() override {}
    bool TakeCapture(CpuImage& /*o_Image*/) override { return false; }
    void Render() override;

  private:
    // The UI list is built only when someone reads the statistics, never per frame.
    void CompleteStats() const override;

    int m_Width;
    int m_Height;
    mutable bool m_UiCounted = true;
};

// Runs one frame and returns what it rendered (RGBA8, row 0 at the top); false with the null
// renderer, or when the renderer is not one of the engine's services.
bool RenderFrameToImage(Engine& io_Engine, Renderer& io_Renderer, CpuImage& o_Image,
                        float i_Delta = 1.0f / 60.0f);

// A GL renderer drawing into the window's context (made current here). Returns nullptr and fills
// o_Error when the context cannot run our shaders.
std::unique_ptr<Renderer> CreateGlRenderer(Window& i_Window, std::string& o_Error);
}  // namespace engine
