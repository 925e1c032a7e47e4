/*
 * Shows a strip behind the banner ad and keeps its height equal to the banner's. The shown and
 * hidden notifications switch the image on and off, Update catches screen size changes, and both
 * paths end in Resize and a raise of StateUpdatedListeners, so listeners read the new size.
 * GetHeight converts the strip's height for another canvas. A second, independent component
 * toggles an overlay canvas by screen shape.
 */
#include "ads/AdsBannerBgPanel.h"

#include <cmath>

#include "framework/AdsManager.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/sdk/MediationSdk.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace TorvinSDKSlim
{
void AdsBannerBgPanel::Awake()
{
    if (!BannerBgPanelImage)
    {
        BannerBgPanelImage = Object().GetComponentInChildren<engine::Image>(true);
    }
    if (engine::Image* image = BannerBgPanelImage.Get())
    {
        m_RectTransform = image->Object().GetComponent<engine::RectTransform>();
        // Starts hidden; only a shown notification turns the strip on.
        image->SetEnabled(false);
    }
    m_AdsCanvas = Object().GetComponentInParent<engine::Canvas>();
}

void AdsBannerBgPanel::OnEnable()
{
    // One token serves both events, and OnDisable uses it to leave both.
    AdsManagerBase::OnBannerShown.Subscribe(m_Token, [this] { OnBannerShown("None"); });
    AdsManagerBase::OnBannerHidden.Subscribe(m_Token, [this] { OnBannerHidden("None"); });
}

void AdsBannerBgPanel::OnDisable()
{
    AdsManagerBase::OnBannerShown.Unsubscribe(m_Token);
    AdsManagerBase::OnBannerHidden.Unsubscribe(m_Token);
}

void AdsBannerBgPanel::OnBannerShown(const std::string&)
{
    m_IsBannerShown = true;
    if (engine::Image* image = BannerBgPanelImage.Get())
    {
        image->SetEnabled(true);
    }
    Resize();
    StateUpdatedListeners.Raise(*this);
}

void AdsBannerBgPanel::OnBannerHidden(const std::string&)
{
    m_IsBannerShown = false;
    if (engine::Image* image = BannerBgPanelImage.Get())
    {
        image->SetEnabled(false);
    }
    StateUpdatedListeners.Raise(*this);
}

void AdsBannerBgPanel::Resize()
{
    m_DPI = engine::Input::ScreenDpi();
    m_ScreenHeight = engine::Input::ScreenHeight();
    const int pixels = engine::sdk::BannerHeightPixels(m_ScreenHeight, m_DPI);
    engine::RectTransform* rect = m_RectTransform.Get();
    if (rect == nullptr)
    {
        return;
    }
    // The strip lives on a scaled canvas: the banner's pixels in that canvas's units.
    const engine::Canvas* canvas = m_AdsCanvas.Get();
    // Falls back to 1 without a usable canvas scale, which also avoids dividing by zero. A 150
    // pixel banner at scale 2 gives a strip 75 units tall; the width is kept.
    const float scale = canvas != nullptr && canvas->ScaleFactor() > 0.0f ? canvas->ScaleFactor() : 1.0f;
    m_SizeDeltaDummy = engine::Vector2(rect->SizeDelta().x, static_cast<float>(pixels) / scale);
    rect->SetSizeDelta(m_SizeDeltaDummy);
}

void AdsBannerBgPanel::Update()
{
    const int width = engine::Input::ScreenWidth();
    const int height = engine::Input::ScreenHeight();
    if (width != m_OldWidth || height != m_Oldheight)
    {
        m_OldWidth = width;
        m_Oldheight = height;
        // While hidden only the new size is noted: OnBannerShown resizes anyway.
        if (m_IsBannerShown)
        {
            Resize();
            StateUpdatedListeners.Raise(*this);
        }
    }
}

float AdsBannerBgPanel::GetHeight()
{
    // Takes the first live canvas that is not the panel's own and keeps it for later calls.
    if (!m_MainCanvasCache)
    {
        for (engine::Canvas* canvas : engine::Canvas::LiveCanvases())
        {
            if (canvas != m_AdsCanvas.Get())
            {
                m_MainCanvasCache = canvas;
                break;
            }
        }
    }
    return GetHeight(m_MainCanvasCache.Get());
}

float AdsBannerBgPanel::GetHeight(engine::Canvas* i_MainCanvas)
{
    const engine::Canvas* ads = m_AdsCanvas.Get();
    const engine::RectTransform* rect = m_RectTransform.Get();
    if (i_MainCanvas == nullptr || ads == nullptr || rect == nullptr || !Object().ActiveInHierarchy() ||
        ads->Size().y <= 0.0f)
    {
        return 0.0f;
    }
    // Scales by the ratio of canvas heights: a strip of 100 on a 1280 tall ads canvas is 1920 /
    // 1280 * 100 = 150 on a 1920 tall one. The result does not depend on IsBannerShown.
    return i_MainCanvas->Size().y / ads->Size().y * rect->SizeDelta().y;
}

void IphoneXDiagram::Awake()
{
    if (!Canvas)
    {
        Canvas = Object().GetComponentInChildren<engine::Canvas>(true);
    }
}

void IphoneXDiagram::Update()
{
    engine::Canvas* canvas = Canvas.Get();
    const int width = engine::Input::ScreenWidth();
    if (canvas == nullptr || width <= 0)
    {
        return;
    }
    // Both sides are rounded to whole hundredths, so the exact float comparison holds. 2436 / 1125
    // gives 217, as does the default 2.165333; 2160 / 1080 gives 200 and hides the canvas.
    const float ratio =
        std::round(static_cast<float>(engine::Input::ScreenHeight()) / static_cast<float>(width) * 100.0f);
    const float target = std::round(IphoneXAspectRatio * 100.0f);
    const bool show = ratio == target;
    if (canvas->Enabled() != show)
    {
        canvas->SetEnabled(show);
    }
}
}  // namespace TorvinSDKSlim
