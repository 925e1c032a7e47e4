/*
 * Builds a small game scene in which all observed calls end up as strings in one process-wide
 * list. FrameworkScene makes the given store current, installs a default GameConfig, subscribes to
 * the events and then loads a scene whose builder adds the managers and screens. The recording
 * managers, FakeScreen and the event handlers append through Note, and a test reads and empties
 * the list with TakeLog. The log and the manager instances are shared, so entries stay until
 * taken, and a test that compares them should first discard those from setup.
 */
#pragma once
// A headless game scene with the framework managers, where analytics, ads and the result screens
// write every call they receive into one log, next to the game manager's ten events. Lets a test
// check the order of storage, analytics, ads, events and screens for each game-flow step.
#include <memory>
#include <string>
#include <vector>

#include "ManagerObjects.h"
#include "framework/AdsManager.h"
#include "framework/AnalyticsManager.h"
#include "framework/GameConfig.h"
#include "framework/GameManager.h"
#include "framework/Managers.h"
#include "framework/MenuManager.h"
#include "framework/RemoteSettingsManager.h"
#include "framework/ShortcutsManager.h"
#include "framework/StorageManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/Application.h"
#include "platform/device/PreferenceStore.h"
#include "platform/tween/TweenEngine.h"

namespace frameworktest
{
using Strings = std::vector<std::string>;

// Being a static inside an inline function, the list is created on first use and is the same one
// in all source files that include this header.
inline Strings& CallLog()
{
    static Strings s_Log;
    return s_Log;
}
inline void Note(std::string i_Entry)
{
    CallLog().push_back(std::move(i_Entry));
}
// Swapping hands over the entries and leaves the log empty, so two calls in a row split it into
// the steps between them.
inline Strings TakeLog()
{
    Strings out;
    out.swap(CallLog());
    return out;
}

// Read at the moment of a call, this shows whether storage had already moved on: an entry ending
// in @2 instead of @1 was made after the level was raised.
inline int StoredLevel()
{
    return TorvinSDKSlim::StorageManager::Instance().CurrentLevel();
}

// Replaces each reporting call with a log entry and does not call the base class.
class RecordingAnalytics : public TorvinSDKSlim::AnalyticsManager
{
  public:
    void LevelLoaded() override { Note("analytics.LevelLoaded"); }
    void LevelStarted() override { Note("analytics.LevelStarted@" + std::to_string(StoredLevel())); }
    void LevelCompleted() override { Note("analytics.LevelCompleted@" + std::to_string(StoredLevel())); }
    void LevelFailed() override { Note("analytics.LevelFailed"); }
    void LevelContinued() override
    {
        // Notes the continue count as it stands during the call, so a test can see whether it was
        // raised before or after the report.
        Note("analytics.LevelContinued#" +
             std::to_string(TorvinSDKSlim::GameManager::Instance().CurrContinueAmount));
    }
    void LogEvent(std::string_view i_Category, std::string_view i_Action, std::string_view i_Label,
                  long i_Value, std::span<const TorvinSDKSlim::kv> = {}) override
    {
        // Joins the parts with slashes, so a, b, c and 3 become a/b/c/3. The extra key-value
        // parameters are not recorded.
        Note("analytics.LogEvent " + std::string(i_Category) + "/" + std::string(i_Action) + "/" +
             std::string(i_Label) + "/" + std::to_string(i_Value));
    }
};

class RecordingAds : public TorvinSDKSlim::AdsManagerBase
{
  public:
    void LevelLoaded() override { Note("ads.LevelLoaded"); }
    void LevelCompleted() override { Note("ads.LevelCompleted"); }
    void LevelFailed() override { Note("ads.LevelFailed"); }
    void SetShortcutKeyPress() override
    {
        // Unlike the other overrides, this one keeps the base behaviour and only adds the entry
        // after it.
        AdsManagerBase::SetShortcutKeyPress();
        Note("ads.SetShortcutKeyPress");
    }
};

// A screen that shows by activating its object and reports its open and close to the manager.
class FakeScreen : public engine::Component, public TorvinSDKSlim::MenuManagerV1::IMenuScreen
{
  public:
    // Opens within a single call, with no animation: the end of opening is reported at once, after
    // the object is active. Only opening is noted, so closing leaves no entry of its own.
    void Open() override
    {
        Note("open " + Name());
        Object().SetActive(true);
        TorvinSDKSlim::MenuManagerBase::Instance().OnMenu_ScreenOpenEnd(*this);
    }
    void Close() override
    {
        Object().SetActive(false);
        TorvinSDKSlim::MenuManagerBase::Instance().OnMenu_ScreenCloseEnd(*this);
    }
    // Hides the screen without telling the manager, since a reset is not a close.
    void Reset() override { Object().SetActive(false); }
};

struct SceneOptions
{
    std::string flushDeviceConfig = "1";
};

class FrameworkScene
{
  public:
    static constexpr const char* k_Screens[] = {"Screen_LevelFailedwithRevive", "Screen_LevelFailed",
                                                "Screen_LevelCompleted"};

    // The scene only refers to the store, so the caller must keep it alive for longer. Passing the
    // same store to a second scene lets a test see what was kept.
    explicit FrameworkScene(engine::PreferenceStore& i_Store, SceneOptions i_Options = {}) : m_Store(i_Store)
    {
        engine::Log::SetEnabled(true);
        m_Store.MakeCurrent();
        TorvinSDKSlim::GameConfig::SetInstance(std::make_unique<TorvinSDKSlim::GameConfig>());
        // Subscribing comes before loading, so events raised while the scene loads are noted too.
        SubscribeEvents();
        // The options are captured by copy because the engine keeps this builder, while the
        // parameter ends with the constructor.
        m_Engine.RegisterScene("Game", [this, i_Options](engine::Scene&) { Build(i_Options); });
        m_Engine.LoadScene("Game");
    }

    // The events are static and outlive the scene, so handlers must be removed here. The log
    // switch and the build kind are also global and are put back for tests that changed them.
    ~FrameworkScene()
    {
        UnsubscribeEvents();
        engine::Log::SetEnabled(true);
        engine::Application::SetDevelopmentBuild(true);
    }

    engine::Engine& Engine() { return m_Engine; }
    TorvinSDKSlim::GameManager& Game() { return TorvinSDKSlim::GameManager::Instance(); }
    TorvinSDKSlim::StorageManager& Storage() { return TorvinSDKSlim::StorageManager::Instance(); }
    TorvinSDKSlim::GameConfig& Config() { return *TorvinSDKSlim::GameConfig::Instance(); }
    TorvinSDKSlim::FirebaseRemoteConfig& Remote()
    {
        return TorvinSDKSlim::RemoteSettingsManager::Instance().FirebaseRemoteConfig;
    }
    // A fixed step of a sixtieth of a second makes timing depend on the number of frames, not on
    // the speed of the machine.
    void Frame() { m_Engine.Frame(1.0f / 60.0f); }

  private:
    void Build(const SceneOptions& i_Options)
    {
        using namespace TorvinSDKSlim;
        testsupport::ManagerObjects managers(m_Engine);
        Managers& registry = managers.Registry();
        registry.Storage = &managers.Add<StorageManager>("Storage");
        // The recording types go into the same registry slots as the real managers, so calls made
        // through the registry reach the overrides.
        registry.Analytics = &managers.Add<RecordingAnalytics>("Analytics");
        registry.Ads = &managers.Add<RecordingAds>("Ads");
        registry.GameManager = &managers.Add<GameManager>("GameManager");
        RemoteSettingsManager& remote = managers.Add<RemoteSettingsManager>("RemoteSettings");
        remote.FirebaseRemoteConfig.FlushDeviceConfig = i_Options.flushDeviceConfig;
        registry.RemoteSettings = &remote;
        managers.Add<ShortcutsManager>("Shortcuts");
        engine::SceneObject& menusObject = managers.Child("Menus");
        MenuManager& menus = menusObject.AddComponent<MenuManager>();
        for (const char* name : k_Screens)
        {
            engine::SceneObject& screen = m_Engine.CreateObject(name, &menusObject.GetTransform());
            // Inactive until opened, so that a screen's active state tells whether it is shown.
            screen.SetActive(false);
            menus.AddScreen(name, screen.AddComponent<FakeScreen>());
        }
    }

    void SubscribeEvents()
    {
        using G = TorvinSDKSlim::GameManagerBase;
        Track(G::OnGameReset, "OnGameReset");
        Track(G::OnGamePause, "OnGamePause");
        Track(G::OnGameUnPause, "OnGameUnPause");
        Track(G::OnLevelReset, "OnLevelReset");
        Track(G::OnLevelContinue, "OnLevelContinue");
        Track(G::OnLevelStarted, "OnLevelStarted");
        Track(G::OnLevelCompleted, "OnLevelCompleted");
        Track(G::OnLevelLoaded, "OnLevelLoaded");
        Track(G::OnLevelFailed, "OnLevelFailed");
        Track(G::OnLevelFailedNoContinue, "OnLevelFailedNoContinue");
    }
    // Subscribes a handler that notes the event's name and remembers the event, so the destructor
    // undoes exactly what was tracked. A new event needs just one more Track line.
    void Track(engine::Event<>& i_Event, std::string i_Name)
    {
        i_Event.Subscribe(m_Token, [name = std::move(i_Name)] { Note("event." + name); });
        m_Tracked.push_back(&i_Event);
    }
    void UnsubscribeEvents()
    {
        for (engine::Event<>* event : m_Tracked)
        {
            event->Unsubscribe(m_Token);
        }
    }

    engine::PreferenceStore& m_Store;
    engine::Engine m_Engine;
    // Declared after the engine it is given, so it is built later and destroyed earlier.
    engine::TweenEngine m_Tweens{m_Engine};
    // One token for all subscriptions. It is ready before the constructor body subscribes, because
    // members are initialised first.
    engine::EventToken m_Token = engine::EventToken::Make();
    std::vector<engine::Event<>*> m_Tracked;
};
}  // namespace frameworktest
