#pragma once
// The registry: one single-instance component whose references point at the core managers,
// authored as children of its own scene object. It is the scene's record of which managers the
// game has; code reaches a single-instance manager through its own Instance() (or Find(), which
// never creates), and the components that are not single-instance (haptics, interaction)
// through these references. Creating the registry switches the engine's logging off for the rest
// of the run.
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

  protected:
    void OnCreateEvent() override;
};

class Managers : public ManagersBase
{
};
}  // namespace TorvinSDKSlim
