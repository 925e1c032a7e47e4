/*
 * Runs the start-up splash from a single tween sequence built at creation. OnCreateEvent fills in
 * the widget references that are still empty, decides whether to show anything, and queues the
 * fades and callbacks. Completing and killing the sequence both lead to Finish, which hides the
 * canvas and tells listeners once.
 */
#include "framework/SplashScreenManager.h"

#include "framework/Utils.h"
#include "platform/device/Application.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiTweens.h"

namespace TorvinSDKSlim
{
void SplashScreenManager::OnCreateEvent()
{
    Singleton<SplashScreenManager>::OnCreateEvent();
    if (!m_SplashCanvas)
    {
        m_SplashCanvas = GetComponentInChildren<engine::Canvas>(true);
    }
    if (!m_SplashBackground)
    {
        m_SplashBackground =
            ExtensionMethods::FindDeepChild<engine::Image>(GetTransform(), "SplashBackground");
    }
    if (!m_SplashLogo)
    {
        m_SplashLogo = ExtensionMethods::FindDeepChild<engine::Image>(GetTransform(), "SplashLogo");
    }

    const bool show = engine::Application::IsEditor() ? ShowSplashOnEditor : ShowSplash;
    // This return has to stay ahead of the IsFinished write below: without a sequence nothing
    // would set the flag back to true.
    if (!show)
    {
        return;
    }
    IsFinished = false;
    if (m_SplashBackground)
    {
        m_SplashBackground->Object().SetActive(true);
    }

    // The callbacks hold a Ref instead of a raw this, so one that runs after the manager is gone
    // gets null from Get() and does nothing.
    const engine::Ref<SplashScreenManager> self(this);
    m_Sequence = engine::Tweens::NewSequence();
    m_Sequence.InsertCallback(k_StartCallbackTime,
                              [self]
                              {
                                  if (SplashScreenManager* splash = self.Get())
                                  {
                                      splash->OnSplashScreenShownStart.Raise();
                                  }
                              });
    m_Sequence.AppendInterval(LogoFadeDelay);
    if (m_SplashLogo)
    {
        // Reclaiming unreferenced memory after the logo fade is the runtime's business in a
        // garbage-collected engine; ours frees as it goes, so the fade needs no completion step.
        m_Sequence.Append(engine::UiTweens::Fade(*m_SplashLogo, 0.0f, LogoFadeDuration));
    }
    m_Sequence.AppendInterval(BackgroundFadeDelay);
    // Placed at an absolute time, halfway through the background fade's length. With the default
    // timings that is 1.0 + 1.75 + 0.0 + 0.5 * 1.25 = 3.375 s.
    m_Sequence.InsertCallback(
        LogoFadeDelay + LogoFadeDuration + BackgroundFadeDelay + 0.5f * BackgroundFadeDuration,
        [self]
        {
            if (SplashScreenManager* splash = self.Get())
            {
                splash->IsFinished = true;
            }
        });
    if (m_SplashBackground)
    {
        m_Sequence.Append(engine::UiTweens::Fade(*m_SplashBackground, 0.0f, BackgroundFadeDuration));
    }
    auto finish = [self]
    {
        if (SplashScreenManager* splash = self.Get())
        {
            splash->Finish();
        }
    };
    m_Sequence.OnComplete(finish);
    m_Sequence.OnKill(finish);
}

void SplashScreenManager::Finish()
{
    if (m_FinishRaised)
    {
        return;
    }
    // Set before the event is raised, so a listener that ends the sequence from its handler cannot
    // bring about a second raise.
    m_FinishRaised = true;
    if (m_SplashCanvas)
    {
        m_SplashCanvas->Object().SetActive(false);
    }
    OnSplashScreenShownFinished.Raise();
}
}  // namespace TorvinSDKSlim
