#pragma once
// The start-up splash: a canvas with a background image and a logo over the game. When shown
// (ShowSplash on a device, ShowSplashOnEditor in the editor) one tween sequence, on the global
// time scale, raises OnSplashScreenShownStart at 0.025 s, waits LogoFadeDelay, fades the logo out
// over LogoFadeDuration, waits BackgroundFadeDelay, sets IsFinished at
// LogoFadeDelay + LogoFadeDuration + BackgroundFadeDelay + BackgroundFadeDuration / 2 (the
// background fade starts there when that lies beyond the logo fade's end), fades the background
// out over BackgroundFadeDuration, then hides the canvas and raises OnSplashScreenShownFinished
// (also when the sequence is killed early; the finish is raised once). When not shown nothing is
// built, IsFinished stays true and neither event is raised.
#include "framework/Singleton.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/tween/Tween.h"

namespace engine
{
class Canvas;
class Image;
}  // namespace engine

namespace TorvinSDKSlim
{
class SplashScreenManager : public Singleton<SplashScreenManager>
{
  public:
    static constexpr float k_StartCallbackTime = 0.025f;

    engine::Event<> OnSplashScreenShownStart;
    engine::Event<> OnSplashScreenShownFinished;
    bool ShowSplash = false;
    bool ShowSplashOnEditor = false;
    bool IsFinished = true;
    float LogoFadeDuration = 1.75f;
    float LogoFadeDelay = 1.0f;
    float BackgroundFadeDuration = 1.25f;
    float BackgroundFadeDelay = 0.0f;

    engine::Ref<engine::Canvas> m_SplashCanvas;
    engine::Ref<engine::Image> m_SplashBackground;
    engine::Ref<engine::Image> m_SplashLogo;

    // The running splash sequence (inactive when none was built or it has ended).
    const engine::Sequence& SplashSequence() const { return m_Sequence; }

  protected:
    void OnCreateEvent() override;

  private:
    void Finish();

    engine::Sequence m_Sequence;
    bool m_FinishRaised = false;
};
}  // namespace TorvinSDKSlim
