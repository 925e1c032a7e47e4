#pragma once
// Lays out and batches the UI for the renderer. Once per rendered frame it lays the live canvases
// out for the screen size, walks them in sort order and their live graphics in hierarchy order
// (parents before children, children in sibling order) and fills one draw list of quads in screen
// pixels. The list's buffers are reused, so a steady UI allocates nothing per frame.
#include "platform/core/Engine.h"
#include "platform/render/DrawList.h"

namespace engine
{
class UiSystem : public EngineService, public IUiDrawSource
{
  public:
    UiSystem();

    // Keeps the canvases laid out for the current screen size before input is handled.
    void PollPlatform() override;
    const UiDrawList& BuildUiDrawList(int i_ScreenWidth, int i_ScreenHeight) override;
    const UiDrawList& LastDrawList() const { return m_List; }

  private:
    UiDrawList m_List;
};
}  // namespace engine
