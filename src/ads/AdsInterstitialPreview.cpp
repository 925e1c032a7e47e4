/*
 * Runs a countdown overlay and calls the show-ad callback near its end. Show stores the callbacks
 * and starts the Countdown routine, which ends in Close; Close may also be called early and then
 * stops the routine before the ad is requested.
 */
#include "ads/AdsInterstitialPreview.h"

#include <cstdio>

#include "framework/Utils.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"

namespace TorvinSDKSlim
{
void AdsInterstitialPreview::Awake()
{
    const engine::Transform& transform = GetTransform();
    if (!Root)
    {
        Root = ExtensionMethods::FindDeepChild<engine::SceneObject>(transform, "Root");
    }
    if (!CountText)
    {
        CountText = ExtensionMethods::FindDeepChild<engine::Text>(transform, "Count");
    }
}

void AdsInterstitialPreview::SetCount(int i_Step)
{
    if (engine::Text* text = CountText.Get())
    {
        char number[16];
        std::snprintf(number, sizeof(number), "%d", i_Step);
        text->SetText(number);
    }
}

void AdsInterstitialPreview::Show(Callback i_ShowAdCallback, Callback i_CloseCallback)
{
    if (!IsEnabled)
    {
        // When disabled, both callbacks run at once, in the usual order, and no overlay appears.
        ExtensionMethods::InvokeSafe(i_ShowAdCallback);
        ExtensionMethods::InvokeSafe(i_CloseCallback);
        return;
    }
    m_ShowAdCallback = std::move(i_ShowAdCallback);
    m_CloseCallback = std::move(i_CloseCallback);
    SetCount(StepCount);
    if (engine::SceneObject* root = Root.Get())
    {
        root->SetActive(true);
    }
    // An old countdown left running would fire the new callback too early.
    StopRoutine(m_Countdown);
    m_Countdown = StartRoutine(Countdown());
}

// With 3 steps of 0.5 s the label shows 3, 2, 1, the ad is requested at 1.5 s, 0 is shown behind
// it and Close runs at 2 s. StepCount must be at least 1 for the ad to be requested.
engine::Routine AdsInterstitialPreview::Countdown()
{
    int step = StepCount;
    while (step >= 0)
    {
        SetCount(step);
        m_DelayNow = DelayPerStep;
        co_await engine::WaitForSecondsRealtime{DelayPerStep};
        m_DelayNow = 0.0f;
        if (step == 1 && m_ShowAdCallback)
        {
            // Moved out before the call, so it runs once and a callback that starts a new Show
            // does not have its own callback cleared.
            Callback showAd = std::move(m_ShowAdCallback);
            m_ShowAdCallback = nullptr;
            showAd();
        }
        --step;
    }
    Close();
}

void AdsInterstitialPreview::Close()
{
    if (m_CloseCallback)
    {
        Callback close = std::move(m_CloseCallback);
        m_CloseCallback = nullptr;
        close();
    }
    if (engine::SceneObject* root = Root.Get())
    {
        root->SetActive(false);
    }
    StopRoutine(m_Countdown);
}
}  // namespace TorvinSDKSlim
