// The null renderer counts frames and what it would have drawn, so tests and headless runs can
// still observe that the render phase ran; and the one-frame capture. It lays out no UI by
// itself: the UI quad count is taken from the UI source when the statistics are read.
#include "platform/render/Renderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderWorld.h"

namespace engine
{
void NullRenderer::Render()
{
    ++m_Stats.frames;
    m_Stats.drawCalls = 0;
    m_Stats.meshInstances = static_cast<int>(RenderWorld::Instance().Renderers().size());
    m_Stats.particles = 0;
    m_Stats.uiQuads = 0;
    m_Stats.triangles = 0;
    m_UiCounted = false;
}

void NullRenderer::CompleteStats() const
{
    if (m_UiCounted)
    {
        return;
    }
    m_UiCounted = true;
    if (m_UiSource != nullptr && m_Stats.frames > 0)
    {
        m_Stats.uiQuads = static_cast<int>(m_UiSource->BuildUiDrawList(m_Width, m_Height).quads.size());
    }
}

bool RenderFrameToImage(Engine& io_Engine, Renderer& io_Renderer, CpuImage& o_Image, float i_Delta)
{
    io_Renderer.CaptureNextFrame();
    io_Engine.Frame(i_Delta);
    return io_Renderer.TakeCapture(o_Image);
}
}  // namespace engine
