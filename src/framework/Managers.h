#pragma once
// The registry: one single-instance component whose references point at the core managers,
// authored as children of its own scene object. Framework code reaches them as
// Managers::Instance().<field>; the same managers are also reached through their own Instance().
// Creating the registry switches the engine's logging off for the rest of the run.
//
// The Get...() accessors return the referenced manager; when a reference was left empty in the
// scene they log the authoring mistake and fall back to the manager's own Instance(), so a
// missing reference never crashes the game.
#include <string>
#include <vector>

#include "framework/Singleton.h"
#include "platform/core/Ref.h"

namespace TorvinSDKSlim
{
class AdsManagerBase;
class AnalyticsManager;
class GameManager;
class HapticManager;
class InteractionManager;
class Managers;
class RemoteSettingsManager;
class SplashScreenManager;
class StorageManager;

class ManagersBase : public Singleton<Managers>
{
  public:
    bool IsHapticEnabled = true;
    engine::Ref<TorvinSDKSlim::SplashScreenManager> SplashScreen;
    engine::Ref<TorvinSDKSlim::AdsManagerBase> Ads;
    engine::Ref<TorvinSDKSlim::AnalyticsManager> Analytics;
    engine::Ref<TorvinSDKSlim::RemoteSettingsManager> RemoteSettings;
    engine::Ref<TorvinSDKSlim::StorageManager> Storage;
    engine::Ref<TorvinSDKSlim::GameManager> GameManager;
    engine::Ref<TorvinSDKSlim::HapticManager> HapticManager;
    engine::Ref<TorvinSDKSlim::InteractionManager> InteractionManager;
    // Names of the configuration assets loaded with the registry's scene; nothing reads them.
    std::vector<std::string> DummyReferences;

    // Fills every empty reference with the first component of its type below the registry's
    // object (what the authoring tool does when the registry is reset).
    void FillReferencesFromChildren();

    // Debug buttons: the shortcuts "Level Complete", "Level Failed With Revive", "Level Failed".
    void SimulateLevelCompleted();
    void SimulateLevelFailedWithRevive();
    void SimulateLevelFailed();

    static TorvinSDKSlim::AdsManagerBase& GetAds();
    static TorvinSDKSlim::AnalyticsManager& GetAnalytics();
    static TorvinSDKSlim::RemoteSettingsManager& GetRemoteSettings();
    static TorvinSDKSlim::StorageManager& GetStorage();
    static TorvinSDKSlim::GameManager& GetGameManager();
    // nullptr when the registry has no haptic manager (vibration is then skipped).
    static TorvinSDKSlim::HapticManager* GetHapticManager();

  protected:
    void OnCreateEvent() override;
};

class Managers : public ManagersBase
{
};
}  // namespace TorvinSDKSlim
