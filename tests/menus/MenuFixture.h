#pragma once
// A headless scene with the framework managers, the UI services and a stand-in ads manager whose
// rewarded video a test makes available, shows and closes. Taps go through the real pointer path:
// a down and an up queued on engine::Input at a screen point, then one frame.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "ManagerObjects.h"
#include "framework/AdsManager.h"
#include "framework/GameConfig.h"
#include "framework/GameManager.h"
#include "framework/Managers.h"
#include "framework/MenuManager.h"
#include "framework/RemoteSettingsManager.h"
#include "framework/StorageManager.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/device/PreferenceStore.h"
#include "platform/input/Input.h"
#include "platform/tween/TweenEngine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace menutest
{
// The ads manager as the screens see it: availability reports, show requests and the close of a
// video are the test's to drive.
class TestAds : public TorvinSDKSlim::AdsManagerBase
{
  public:
    bool loaded = false;
    int shows = 0;
    std::string lastPlacement;
    TorvinSDKSlim::RewardVideoClose pendingClose;

    bool IsRewardVideoLoaded() const override { return loaded; }
    using AdsManagerBase::ShowRewardVideo;
    TorvinSDKSlim::eRewardVideoCallResult ShowRewardVideo(TorvinSDKSlim::RewardVideoSuccess /*i_Success*/,
                                                          std::string_view i_Placement,
                                                          TorvinSDKSlim::RewardVideoOpen /*i_Open*/,
                                                          TorvinSDKSlim::RewardVideoClose i_Close,
                                                          TorvinSDKSlim::RewardVideoFail /*i_Fail*/) override
    {
        ++shows;
        lastPlacement = std::string(i_Placement);
        if (!loaded)
        {
            return TorvinSDKSlim::eRewardVideoCallResult::RewardVideoIsNotAvailable;
        }
        pendingClose = std::move(i_Close);
        return TorvinSDKSlim::eRewardVideoCallResult::Success;
    }
    void SetLoaded(bool i_Loaded)
    {
        loaded = i_Loaded;
        OnRewardVideoAvailabilityChange.Raise(i_Loaded);
    }
    bool IsShowing() const { return static_cast<bool>(pendingClose); }
    // The video closes, with its reward or without.
    void Close(bool i_Rewarded)
    {
        TorvinSDKSlim::RewardVideoClose close = std::move(pendingClose);
        pendingClose = {};
        if (close)
        {
            close(lastPlacement, i_Rewarded);
        }
    }
};

inline TestAds& Ads()
{
    return static_cast<TestAds&>(TorvinSDKSlim::AdsManagerBase::Instance());
}

// Builds what a test needs below the canvas "Canvas" (1080 x 1920 at scale 1).
using SceneBuilder = std::function<void(engine::Engine&, engine::SceneObject& i_Canvas)>;

class MenuWorld
{
  public:
    static constexpr float k_Frame = 1.0f / 60.0f;

    explicit MenuWorld(SceneBuilder i_Build, std::unique_ptr<TorvinSDKSlim::GameConfig> i_Config = nullptr)
    {
        engine::Input::Instance().Reset();
        engine::Input::Instance().SetScreen(1080, 1920, 0.0f);
        m_Engine.AddService(m_Ui);
        m_Engine.AddService(m_Events);
        m_Store.MakeCurrent();
        TorvinSDKSlim::GameConfig::SetInstance(i_Config ? std::move(i_Config)
                                                        : std::make_unique<TorvinSDKSlim::GameConfig>());
        m_Engine.RegisterScene("Menus",
                               [this, build = std::move(i_Build)](engine::Scene&)
                               {
                                   BuildManagers();
                                   engine::SceneObject& canvas = m_Engine.CreateObject("Canvas");
                                   canvas.AddComponent<engine::Canvas>();
                                   if (build)
                                   {
                                       build(m_Engine, canvas);
                                   }
                               });
        m_Engine.LoadScene("Menus");
    }
    ~MenuWorld() { engine::Input::Instance().Reset(); }
    MenuWorld(const MenuWorld&) = delete;
    MenuWorld& operator=(const MenuWorld&) = delete;

    engine::Engine& Engine() { return m_Engine; }
    TorvinSDKSlim::GameManager& Game() { return TorvinSDKSlim::GameManager::Instance(); }
    TorvinSDKSlim::MenuManagerBase& Menus() { return TorvinSDKSlim::MenuManagerBase::Instance(); }
    TorvinSDKSlim::StorageManager& Storage() { return TorvinSDKSlim::StorageManager::Instance(); }

    void Frame(float i_Seconds = k_Frame) { m_Engine.Frame(i_Seconds); }
    void Run(float i_Seconds)
    {
        for (float t = 0.0f; t < i_Seconds - 1e-4f; t += k_Frame)
        {
            Frame();
        }
    }
    // A tap at a screen point (pixels, y down), delivered in the next frame.
    void Tap(engine::Vector2 i_Screen, int i_Times = 1)
    {
        for (int i = 0; i < i_Times; ++i)
        {
            engine::Input::Instance().QueueDown(i_Screen);
            engine::Input::Instance().QueueUp(i_Screen);
        }
        Frame();
    }
    static engine::Vector2 CentreOf(const engine::Component& i_Component)
    {
        return i_Component.GetComponent<engine::RectTransform>()->ScreenRect().Center();
    }
    void TapOn(const engine::Component& i_Component, int i_Times = 1) { Tap(CentreOf(i_Component), i_Times); }

  private:
    void BuildManagers()
    {
        using namespace TorvinSDKSlim;
        testsupport::ManagerObjects managers(m_Engine);
        Managers& registry = managers.Registry();
        registry.Storage = &managers.Add<StorageManager>("Storage");
        registry.Ads = &managers.Add<TestAds>("Ads");
        registry.GameManager = &managers.Add<GameManager>("GameManager");
        registry.RemoteSettings = &managers.Add<RemoteSettingsManager>("RemoteSettings");
        managers.Add<MenuManager>("MenuManager");
    }

    engine::PreferenceStore m_Store;
    engine::Engine m_Engine;
    engine::UiSystem m_Ui;
    engine::EventSystem m_Events;
    engine::TweenEngine m_Tweens{m_Engine};
};

// A centred element of the canvas with a raycast-target image.
engine::SceneObject& MakeElement(engine::Engine& i_Engine, engine::SceneObject& i_Parent, const char* i_Name,
                                 engine::Vector2 i_Position, engine::Vector2 i_Size);
}  // namespace menutest
