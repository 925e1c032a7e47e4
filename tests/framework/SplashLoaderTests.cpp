// The splash sequence's timings and the loading scene's progress bar and switch.
#include <gtest/gtest.h>

#include "framework/Loader.h"
#include "framework/SplashScreenManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/device/Application.h"
#include "platform/tween/TweenEngine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"

using TorvinSDKSlim::SplashScreenManager;

namespace
{
// One simulated frame is 5 ms. Every expected time below is met to within two such frames, 0.01 s,
// so a coarser step would loosen the checks.
constexpr float k_Dt = 0.005f;

// Holds an engine, its tweens and one splash scene, and notes when the start and finish events
// come. The declaration order matters: the tweens take the engine by reference, so the engine is
// built before them and destroyed after them.
struct SplashScene
{
    explicit SplashScene(bool i_Show)
    {
        // i_Show is copied into the builder because the parameter ends with the constructor, while
        // the engine keeps the builder. The rest is captured by reference, so the builder can
        // write the splash member.
        engine.RegisterScene(
            "Splash",
            [&, i_Show](engine::Scene&)
            {
                engine::SceneObject& root = engine.CreateObject("SplashScreen");
                splash = &root.AddComponent<SplashScreenManager>();
                splash->ShowSplash = i_Show;
                engine::SceneObject& canvas = engine.CreateObject("Canvas", &root.GetTransform());
                canvas.AddComponent<engine::Canvas>();
                engine::SceneObject& background =
                    engine.CreateObject("SplashBackground", &canvas.GetTransform());
                background.AddComponent<engine::Image>();
                // The background starts inactive, so a test that finds it active knows the splash
                // itself switched it on.
                background.SetActive(false);
                engine.CreateObject("SplashLogo", &background.GetTransform()).AddComponent<engine::Image>();
            });
        // The builder has to run inside this call: splash is null until then, and the next line
        // dereferences it.
        engine.LoadScene("Splash");
        splash->OnSplashScreenShownStart.Subscribe(token, [this] { startedAt = engine::Time::Elapsed(); });
        splash->OnSplashScreenShownFinished.Subscribe(token,
                                                      [this]
                                                      {
                                                          finishedAt = engine::Time::Elapsed();
                                                          ++finishCount;
                                                      });
    }

    engine::Engine engine;
    engine::TweenEngine tweens{engine};
    SplashScreenManager* splash = nullptr;
    engine::EventToken token = engine::EventToken::Make();
    // A negative time means the event has not come yet. Elapsed time starts at zero or later, so
    // the two can't be confused.
    double startedAt = -1.0;
    double finishedAt = -1.0;
    int finishCount = 0;
};

TEST(SplashTest, DefaultTimingsFadeLogoThenBackgroundAndHideTheCanvas)
{
    engine::Application::SetEditor(false);
    SplashScene scene(true);
    SplashScreenManager& splash = *scene.splash;
    ASSERT_TRUE(splash.m_SplashLogo && splash.m_SplashBackground && splash.m_SplashCanvas);
    EXPECT_FALSE(splash.IsFinished);
    EXPECT_TRUE(splash.m_SplashBackground->Object().ActiveSelf()) << "the background is shown";

    double logoStart = -1.0, logoEnd = -1.0, finishedFlagAt = -1.0, backgroundStart = -1.0,
           backgroundEnd = -1.0, canvasHiddenAt = -1.0;
    // 1100 frames of 5 ms cover 5.5 s, which leaves almost a second after the expected end at
    // 4.625 s for a second finish to show itself.
    for (int i = 0; i < 1100; ++i)
    {
        scene.engine.Frame(k_Dt);
        const double now = engine::Time::Elapsed();
        // Keeps only the first frame on which a condition holds. IsFinished, for example, stays
        // true after it is set, but the time recorded is that of the frame that first saw it.
        auto mark = [now](double& o_At, bool i_Condition)
        {
            if (o_At < 0.0 && i_Condition)
            {
                o_At = now;
            }
        };
        mark(logoStart, splash.m_SplashLogo->Alpha() < 1.0f);
        mark(logoEnd, splash.m_SplashLogo->Alpha() <= 0.0f);
        mark(finishedFlagAt, splash.IsFinished);
        mark(backgroundStart, splash.m_SplashBackground->Alpha() < 1.0f);
        mark(backgroundEnd, splash.m_SplashBackground->Alpha() <= 0.0f);
        mark(canvasHiddenAt, !splash.m_SplashCanvas->Object().ActiveSelf());
    }
    const double tolerance = 2.0 * k_Dt;
    // The expected times form a chain. The logo waits 1 s after the start and fades for 1.75 s
    // (1.025 to 2.775), the flag follows 0.6 s later at 3.375, and the background then fades for
    // 1.25 s, to 4.625.
    EXPECT_NEAR(scene.startedAt, 0.025, tolerance);
    EXPECT_NEAR(logoStart, 1.025, tolerance);
    EXPECT_NEAR(logoEnd, 2.775, tolerance);
    EXPECT_NEAR(finishedFlagAt, 3.375, tolerance);
    EXPECT_NEAR(backgroundStart, 3.375, tolerance) << "the background fade waits for IsFinished";
    EXPECT_NEAR(backgroundEnd, 4.625, tolerance);
    EXPECT_NEAR(canvasHiddenAt, 4.625, tolerance);
    EXPECT_NEAR(scene.finishedAt, 4.625, tolerance);
    EXPECT_EQ(scene.finishCount, 1) << "completion and the auto-kill after it raise the finish once";
}

TEST(SplashTest, WithShowSplashOffNothingRuns)
{
    engine::Application::SetEditor(false);
    SplashScene scene(false);
    // Checked before the first frame, so a sequence that was created and then ended at once would
    // be caught too.
    EXPECT_EQ(engine::Tweens::ActiveCount(), 0);
    for (int i = 0; i < 1000; ++i)
    {
        scene.engine.Frame(k_Dt);
    }
    // Code that waits for the splash must not hang when it is switched off, so the flag reads true
    // although no start or finish event was raised.
    EXPECT_TRUE(scene.splash->IsFinished);
    EXPECT_LT(scene.startedAt, 0.0);
    EXPECT_EQ(scene.finishCount, 0);
    EXPECT_TRUE(scene.splash->m_SplashCanvas->Object().ActiveSelf()) << "the canvas stays as authored";
    EXPECT_FALSE(scene.splash->m_SplashBackground->Object().ActiveSelf());
}

TEST(SplashTest, KillingTheSequenceEarlyStillHidesTheCanvasOnce)
{
    engine::Application::SetEditor(false);
    SplashScene scene(true);
    // Half a second is far short of the 4.625 s the whole sequence takes, so the kill lands while
    // it is still under way.
    scene.engine.Frame(0.5f);
    engine::Sequence sequence = scene.splash->SplashSequence();
    sequence.Kill();
    // One more frame runs before the checks, so both an immediate and a next-frame reaction to the
    // kill are accepted.
    scene.engine.Frame(k_Dt);
    EXPECT_EQ(scene.finishCount, 1);
    EXPECT_FALSE(scene.splash->m_SplashCanvas->Object().ActiveSelf());
}

TEST(LoaderTest, InstantTargetStopsTheBarFillsItAfterTheDelayThenSwitches)
{
    engine::Engine engine;
    TorvinSDKSlim::Loader* loader = nullptr;
    engine::Slider* slider = nullptr;
    engine.RegisterScene(
        "Loader",
        [&](engine::Scene&)
        {
            engine::SceneObject& root = engine.CreateObject("Loader");
            slider = &engine.CreateObject("Slider", &root.GetTransform()).AddComponent<engine::Slider>();
            loader = &root.AddComponent<TorvinSDKSlim::Loader>();
            loader->SceneName = "Game";
            loader->Slider = slider;
        });
    engine.RegisterScene("Game", [&](engine::Scene&) { engine.CreateObject("GameMarker"); });
    engine.LoadScene("Loader");
    // The raw pointers dangle once the Game scene replaces this one. The Refs can still be asked
    // whether their component is alive, so only they are used from here on.
    const engine::Ref<TorvinSDKSlim::Loader> loaderRef(loader);
    const engine::Ref<engine::Slider> sliderRef(slider);

    const float dt = 1.0f / 60.0f;
    int frames = 0;
    // The cap of 10 frames turns a loader that never gets ready into a failed assertion instead of
    // an endless loop.
    while (!loaderRef->IsInitStop() && frames < 10)
    {
        engine.Frame(dt);
        ++frames;
    }
    ASSERT_TRUE(loaderRef->IsInitStop()) << "the instant load is ready within a few frames";
    const float stoppedAt = sliderRef->Value();
    EXPECT_GT(stoppedAt, 0.0f);
    EXPECT_LT(stoppedAt, 0.1f);

    const double readyAt = engine::Time::Elapsed();
    double filledAt = -1.0;
    sliderRef->OnValueChanged.Subscribe(engine::EventToken::Make(),
                                        [&](float i_Value)
                                        {
                                            // Only the first full value counts; a later event must
                                            // not move the time.
                                            if (i_Value >= 1.0f && filledAt < 0.0)
                                            {
                                                filledAt = engine::Time::Elapsed();
                                            }
                                        });
    // A frame is drawn at its end: count the frames that ended with the loader and a full bar.
    int framesDrawnFull = 0;
    while (engine.ActiveScene()->Name() == "Loader" && frames < 400)
    {
        // Looks at the bar before each frame, so any creep during the wait fails on the frame
        // after it happened.
        if (sliderRef.IsAlive() && sliderRef->Value() < 1.0f)
        {
            EXPECT_FLOAT_EQ(sliderRef->Value(), stoppedAt) << "the bar stops where it is";
        }
        engine.Frame(dt);
        ++frames;
        if (engine.ActiveScene()->Name() == "Loader" && sliderRef.IsAlive() && sliderRef->Value() >= 1.0f)
        {
            ++framesDrawnFull;
        }
    }
    EXPECT_EQ(framesDrawnFull, 1) << "the full bar is drawn once before the switch";
    const double switchedAt = engine::Time::Elapsed();
    EXPECT_EQ(engine.ActiveScene()->Name(), "Game");
    EXPECT_NEAR(filledAt - readyAt, 2.0, 2.0 * dt) << "the bar fills after DelayToSwitchScene";
    // One and a half frames allow the single frame between fill and switch, with room for
    // rounding, but not a second one.
    EXPECT_LE(switchedAt - filledAt, dt * 1.5)
        << "the game scene replaces the loader in the frame after the fill";
    EXPECT_FALSE(loaderRef.IsAlive()) << "the loading scene is gone";
}
}  // namespace
