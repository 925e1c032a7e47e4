#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"

namespace engine
{
namespace
{
// Live canvases in draw order. Canvases add themselves when they become live and leave when they
// stop being live (the engine runs disable hooks before anything is freed), so the list never
// holds a freed canvas.
struct LiveList
{
    std::vector<Canvas*> canvases;
    uint64_t nextSequence = 1;
    LiveList() { canvases.reserve(16); }
};

LiveList& Live()
{
    static LiveList s_List;
    return s_List;
}
}  // namespace

std::span<Canvas* const> Canvas::LiveCanvases()
{
    return Live().canvases;
}

void Canvas::SetScreenSizeForAll(int i_Width, int i_Height)
{
    for (Canvas* canvas : Live().canvases)
    {
        canvas->SetScreenSize(i_Width, i_Height);
    }
}

void Canvas::OnEnable()
{
    LiveList& live = Live();
    m_LiveSequence = live.nextSequence++;
    live.canvases.push_back(this);
    SetSortOrder(m_SortOrder);  // places it in draw order
    m_ScreenWidth = Input::ScreenWidth();
    m_ScreenHeight = Input::ScreenHeight();
    Relayout(true);
}

void Canvas::OnDisable()
{
    auto& canvases = Live().canvases;
    canvases.erase(std::remove(canvases.begin(), canvases.end(), this), canvases.end());
}

void Canvas::SetReferenceResolution(Vector2 i_Resolution)
{
    m_ReferenceResolution = glm::max(i_Resolution, Vector2(1.0f));
    Relayout(true);
}

void Canvas::SetMatchWidthOrHeight(float i_Match)
{
    m_Match = Clamp01(i_Match);
    Relayout(true);
}

void Canvas::SetSortOrder(int i_Order)
{
    m_SortOrder = i_Order;
    auto& canvases = Live().canvases;
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* i_A, const Canvas* i_B)
                     {
                         return i_A->m_SortOrder != i_B->m_SortOrder
                                    ? i_A->m_SortOrder < i_B->m_SortOrder
                                    : i_A->m_LiveSequence < i_B->m_LiveSequence;
                     });
}

void Canvas::SetScreenSize(int i_Width, int i_Height)
{
    if (i_Width == m_ScreenWidth && i_Height == m_ScreenHeight)
    {
        return;
    }
    m_ScreenWidth = i_Width;
    m_ScreenHeight = i_Height;
    Relayout(true);
}

void Canvas::Relayout(bool i_Force)
{
    if (!i_Force || m_ScreenWidth <= 0 || m_ScreenHeight <= 0)
    {
        return;
    }
    const float width = static_cast<float>(m_ScreenWidth);
    const float height = static_cast<float>(m_ScreenHeight);
    // Scale matched in log space so that halving one dimension and doubling the other cancel out
    // at match 0.5.
    const float logWidth = std::log2(width / m_ReferenceResolution.x);
    const float logHeight = std::log2(height / m_ReferenceResolution.y);
    m_ScaleFactor = std::exp2(Lerp(logWidth, logHeight, m_Match));
    m_Size = Vector2(width, height) / m_ScaleFactor;

    Transform& transform = GetTransform();
    transform.SetLocalPosition(Vector3(width * 0.5f, height * 0.5f, 0.0f));
    transform.SetLocalRotation(IdentityRotation());
    transform.SetLocalScale(Vector3(m_ScaleFactor, m_ScaleFactor, 1.0f));
    RectTransform::RefreshChildren(transform);
}
}  // namespace engine
