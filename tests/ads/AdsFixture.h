/*
 * Each AdsScene sets up one scene from its options and undoes its process-wide hooks when it is
 * destroyed. The constructor installs the configuration and settings, then the network and the
 * event listeners, then loads the scene, which runs Build(), and only then sets the remote
 * switches. From there a test advances frames, issues commands through the accessors and reads
 * back the event log and the captured log lines. The log sink, the mediation SDK, the singletons,
 * the event holders and the time scale are shared by the whole process, so two scenes must not be
 * alive at once.
 */
#pragma once
// A headless game scene with the framework managers and the real ads manager, its MAX adapter and
// the simulated ad network installed as the mediation SDK. Time moves only through Frame(); the
// network's clock is the engine's real time, so a test controls latencies and closes exactly.
// Every ad event of the global holders is written into one log ("banner.shown@None", ...).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ManagerObjects.h"
#include "ads/AdPlaybackPause.h"
#include "ads/AdsManager.h"
#include "ads/MAXInterstitial.h"
#include "ads/MAXMediation.h"
#include "ads/MAXRewardVideo.h"
#include "framework/AnalyticsManager.h"
#include "framework/GameConfig.h"
#include "framework/GameManager.h"
#include "framework/GameSettings.h"
#include "framework/MainThreadDispatcher.h"
#include "framework/Managers.h"
#include "framework/MenuManager.h"
#include "framework/RemoteSettingsManager.h"
#include "framework/StorageManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/device/Application.h"
#include "platform/device/PreferenceStore.h"
#include "platform/sdk/AdTestCreatives.h"
#include "platform/sdk/SimulatedMediationNetwork.h"
#include "platform/tween/TweenEngine.h"
#include "platform/ui/Text.h"
#include "scene/game/AdsObjects.h"

namespace adstest
{
using Strings = std::vector<std::string>;

// A scenario that answers at once and lets every ad be closed at once.
inline engine::sdk::AdScenario FastScenario()
{
    engine::sdk::AdScenario scenario;
    scenario.seed = 7;
    scenario.initLatency = {0.1f, 0.1f};
    scenario.loadLatency = {0.2f, 0.2f};
    scenario.displayLatency = {0.05f, 0.05f};
    scenario.interstitialCloseDelay = 0.5f;
    // A video of one second plus the short display latency ends well inside the three seconds that
    // tests usually run after a show call.
    scenario.rewardedDuration = 1.0f;
    return scenario;
}

struct AdsSceneOptions
{
    engine::sdk::AdScenario scenario = FastScenario();
    bool adsEnabled = true;
    bool bannerEnabled = true;
    bool interstitialEnabled = true;
    bool rewardVideosEnabled = true;
    std::string sdkKey;  // empty: the built-in configuration's key
    // With 0 the wait for the remote configuration ends on the first frame after the load. A test
    // that wants to raise the update itself sets a longer time, such as 60.
    int remoteConfigTimeoutSeconds = 0;
    // Installed as the mediation SDK instead of the simulated network when set.
    engine::sdk::IMediationSdk* sdk = nullptr;
    // The countdown before each interstitial; off so that tests see the ad at once.
    bool interstitialPreview = false;
    // Replaces the ad unit ids of the configuration when set.
    std::optional<std::string> adUnitId;
};

class AdsScene
{
  public:
    // Sixty calls of Frame() advance the clock by about one second.
    static constexpr float k_Dt = 1.0f / 60.0f;

    // The options are applied in two places. Keys and unit ids go into the settings before the
    // scene load, so whatever Build() creates finds them in place, while the remote switches can
    // only be set once the load has created their manager.
    explicit AdsScene(AdsSceneOptions i_Options = {})
    {
        engine::Log::SetEnabled(true);
        // The sink captures this scene, so it has to be replaced before m_LogLines is destroyed.
        engine::Log::SetSink([this](engine::eLogLevel, const std::string& i_Line)
                             { m_LogLines.push_back(i_Line); });
        m_Store.MakeCurrent();
        TorvinSDKSlim::GameConfig::SetInstance(std::make_unique<TorvinSDKSlim::GameConfig>());
        auto settings = TorvinSDKSlim::GameSettings::LoadBuiltIn();
        if (!i_Options.sdkKey.empty())
        {
            settings->AdsMediation.MAXSDKKey = i_Options.sdkKey;
        }
        if (i_Options.adUnitId)
        {
            auto& ads = settings->AdsMediation;
            // One id replaces all six fields, so the test does not depend on which platform's
            // fields are read.
            for (std::string* unit :
                 {&ads.MAXBannerAdUnitIdIOS, &ads.MAXInterstitialAdUnitIdIOS, &ads.MAXRewardVideoAdUnitIdIOS,
                  &ads.MAXBannerAdUnitIdAndroid, &ads.MAXInterstitialAdUnitIdAndroid,
                  &ads.MAXRewardVideoAdUnitIdAndroid})
            {
                *unit = *i_Options.adUnitId;
            }
        }
        TorvinSDKSlim::GameSettings::SetInstance(std::move(settings));
        // The network is created even when another SDK is installed, so Network() can be
        // dereferenced in both cases.
        m_Network = std::make_unique<engine::sdk::SimulatedMediationNetwork>(m_Engine, i_Options.scenario);
        engine::sdk::SetMediationSdk(i_Options.sdk != nullptr ? i_Options.sdk : m_Network.get());
        // The listeners are added before the load so that an event raised while the scene is being
        // built is logged as well.
        ListenToGlobalHolders();
        // The options are captured by value because the engine keeps this builder, while the
        // constructor's parameter ends with the constructor.
        m_Engine.RegisterScene("Game", [this, i_Options](engine::Scene&) { Build(i_Options); });
        // The load has to run Build() before it returns, because the lines below already use the
        // remote settings manager that Build() creates.
        m_Engine.LoadScene("Game");
        // Switched on again after the load, so that lines are captured whatever the start-up of
        // the managers did to the switch.
        engine::Log::SetEnabled(true);
        // After the load: the remote settings manager flushes stored values at its creation.
        TorvinSDKSlim::FirebaseRemoteConfig& values = Remote();
        values.IsAdsEnabled.SetValue(i_Options.adsEnabled);
        values.IsBannerEnabled.SetValue(i_Options.bannerEnabled);
        values.IsInterstitialEnabled.SetValue(i_Options.interstitialEnabled);
        values.IsRewardVideosEnabled.SetValue(i_Options.rewardVideosEnabled);
    }

    ~AdsScene()
    {
        // The holders are static and their handlers capture this scene, so the handlers must go
        // before the event log they write to.
        StopListening();
        // The network goes while the sink and the engine it was built with still exist, so a line
        // logged during its destruction still has a place to go.
        m_Network.reset();
        engine::Log::SetSink(nullptr);
        engine::Log::SetEnabled(true);
        // A test may end while an ad holds the time scale at 0, which would freeze the scaled time
        // of the next scene.
        engine::Time::SetTimeScale(1.0f);
    }

    engine::Engine& Engine() { return m_Engine; }
    engine::sdk::SimulatedMediationNetwork& Network() { return *m_Network; }
    TorvinSDKSlim::AdsManager& Ads() { return *m_Ads; }
    TorvinSDKSlim::MAXMediation& Adapter()
    {
        // The adapter is looked up below the ads manager's object on each call and dereferenced
        // unchecked, so it must exist there.
        return *m_Ads->Object().GetComponentInChildren<TorvinSDKSlim::MAXMediation>();
    }
    TorvinSDKSlim::GameManager& Game() { return TorvinSDKSlim::GameManager::Instance(); }
    TorvinSDKSlim::StorageManager& Storage() { return TorvinSDKSlim::StorageManager::Instance(); }
    TorvinSDKSlim::FirebaseRemoteConfig& Remote()
    {
        return TorvinSDKSlim::RemoteSettingsManager::Instance().FirebaseRemoteConfig;
    }
    TorvinSDKSlim::GameConfig& Config() { return *TorvinSDKSlim::GameConfig::Instance(); }

    void Frame() { m_Engine.Frame(k_Dt); }
    void RunSeconds(float i_Seconds)
    {
        // The time is rounded up to whole frames: 0.04 s runs three frames (t = 0, 0.017 and
        // 0.033), which is 0.05 s, and 0 s runs none.
        for (float t = 0.0f; t < i_Seconds; t += k_Dt)
        {
            Frame();
        }
    }
    // Runs until the manager reports the adapter initialised (at most 10 s).
    bool RunUntilInit()
    {
        for (int i = 0; i < 600 && !m_Ads->IsInit(); ++i)
        {
            Frame();
        }
        // Asked once more after the loop, so an initialisation that happens in the last allowed
        // frame still counts.
        return m_Ads->IsInit();
    }
    bool RunUntil(const std::function<bool()>& i_Condition, float i_MaxSeconds = 20.0f)
    {
        // The condition is tested before each frame, so one that already holds returns without
        // moving time, and a caller sees the state of the very frame that fulfilled it.
        for (float t = 0.0f; t < i_MaxSeconds; t += k_Dt)
        {
            if (i_Condition())
            {
                return true;
            }
            Frame();
        }
        return i_Condition();
    }

    Strings TakeEvents()
    {
        Strings out;
        // The swap leaves the log empty, so a later check or Count() sees only what happened after
        // this call.
        out.swap(m_Events);
        return out;
    }
    const Strings& Events() const { return m_Events; }
    const Strings& LogLines() const { return m_LogLines; }
    int Count(const std::string& i_Event) const
    {
        int n = 0;
        for (const std::string& e : m_Events)
        {
            // The whole entry has to match, placement included: "rv.close+@Debug" does not count
            // for "rv.close-@Debug".
            n += e == i_Event ? 1 : 0;
        }
        return n;
    }

  private:
    void Build(const AdsSceneOptions& i_Options)
    {
        using namespace TorvinSDKSlim;
        testsupport::ManagerObjects managers(m_Engine);
        Managers& registry = managers.Registry();
        registry.Storage = &managers.Add<StorageManager>("Storage");
        registry.Analytics = &managers.Add<AnalyticsManager>("Analytics");
        registry.Ads = &scene::BuildAdsObjects(m_Engine, managers.Child("AdsManager"));
        // The cast is unchecked, so BuildAdsObjects() must deliver an AdsManager.
        m_Ads = static_cast<AdsManager*>(registry.Ads.Get());
        // Set during the build, before a frame has run, so the wait for the remote configuration
        // starts with the test's value.
        m_Ads->RemoteConfigTimeoutSeconds = i_Options.remoteConfigTimeoutSeconds;
        m_Ads->ShowInterstitialPreview = i_Options.interstitialPreview;
        registry.GameManager = &managers.Add<GameManager>("GameManager");
        RemoteSettingsManager& remote = managers.Add<RemoteSettingsManager>("RemoteSettings");
        registry.RemoteSettings = &remote;
        managers.Add<MenuManager>("Menus");
    }

    void ListenToGlobalHolders()
    {
        using M = TorvinSDKSlim::AdsManagerBase;
        // The returned handler holds its own copy of the name, because the parameter is gone when
        // the event fires.
        auto note = [this](std::string i_What)
        { return [this, i_What](const std::string& p) { m_Events.push_back(i_What + "@" + p); }; };
        auto noteError = [this](std::string i_What)
        {
            return [this, i_What](const std::string& p, const TorvinSDKSlim::IAdNetworkError& e)
            { m_Events.push_back(i_What + "@" + p + "#" + std::to_string(e.code)); };
        };
        // The number in front of each id names the event it belongs to and must match the case in
        // StopListening(). A new listener needs an entry in both places.
        m_Ids.push_back({0, M::BannerEventsGlobal.ShownEvent.Add(note("banner.shown"))});
        m_Ids.push_back({1, M::BannerEventsGlobal.HiddenEvent.Add(note("banner.hidden"))});
        m_Ids.push_back({2, M::BannerEventsGlobal.FailedEvent.Add(noteError("banner.failed"))});
        m_Ids.push_back({3, M::InterstitialEventsGlobal.OpenEvent.Add(note("interstitial.open"))});
        m_Ids.push_back({4, M::InterstitialEventsGlobal.ShownEvent.Add(note("interstitial.shown"))});
        m_Ids.push_back({5, M::InterstitialEventsGlobal.CloseEvent.Add(note("interstitial.close"))});
        m_Ids.push_back({6, M::InterstitialEventsGlobal.ShownFailEvent.Add(noteError("interstitial.fail"))});
        m_Ids.push_back({7, M::RewardVideoEventsGlobal.OpenEvent.Add(note("rv.open"))});
        m_Ids.push_back({8, M::RewardVideoEventsGlobal.SuccessEvent.Add(note("rv.success"))});
        // The success flag becomes part of the name, "rv.close+" for a rewarded close and
        // "rv.close-" for one without a reward, so tests can tell them apart by text.
        m_Ids.push_back(
            {9, M::RewardVideoEventsGlobal.CloseEvent.Add(
                    [this](const std::string& p, bool i_Success)
                    { m_Events.push_back(std::string(i_Success ? "rv.close+" : "rv.close-") + "@" + p); })});
        m_Ids.push_back({10, M::RewardVideoEventsGlobal.FailEvent.Add(noteError("rv.fail"))});
    }
    void StopListening()
    {
        using M = TorvinSDKSlim::AdsManagerBase;
        for (const auto& [slot, id] : m_Ids)
        {
            // An id alone does not say which event issued it, so the slot picks the event to
            // remove it from.
            switch (slot)
            {
                case 0:
                    M::BannerEventsGlobal.ShownEvent.Remove(id);
                    break;
                case 1:
                    M::BannerEventsGlobal.HiddenEvent.Remove(id);
                    break;
                case 2:
                    M::BannerEventsGlobal.FailedEvent.Remove(id);
                    break;
                case 3:
                    M::InterstitialEventsGlobal.OpenEvent.Remove(id);
                    break;
                case 4:
                    M::InterstitialEventsGlobal.ShownEvent.Remove(id);
                    break;
                case 5:
                    M::InterstitialEventsGlobal.CloseEvent.Remove(id);
                    break;
                case 6:
                    M::InterstitialEventsGlobal.ShownFailEvent.Remove(id);
                    break;
                case 7:
                    M::RewardVideoEventsGlobal.OpenEvent.Remove(id);
                    break;
                case 8:
                    M::RewardVideoEventsGlobal.SuccessEvent.Remove(id);
                    break;
                case 9:
                    M::RewardVideoEventsGlobal.CloseEvent.Remove(id);
                    break;
                case 10:
                    M::RewardVideoEventsGlobal.FailEvent.Remove(id);
                    break;
            }
        }
    }

    // Members are destroyed in reverse order, so the store outlives the engine, and the engine
    // outlives the tweens and the network that were constructed with it.
    engine::PreferenceStore m_Store;
    engine::Engine m_Engine;
    engine::TweenEngine m_Tweens{m_Engine};
    std::unique_ptr<engine::sdk::SimulatedMediationNetwork> m_Network;
    // Not owned; null until Build() has run during the scene load.
    TorvinSDKSlim::AdsManager* m_Ads = nullptr;
    Strings m_Events;
    Strings m_LogLines;
    std::vector<std::pair<int, TorvinSDKSlim::AdCallbackId>> m_Ids;
};
}  // namespace adstest
