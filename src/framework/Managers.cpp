/*
 * Fills the registry's references from its child objects and forwards its debug buttons. A
 * reference that is already set is kept, so filling again never replaces an assignment. The debug
 * calls go through the shortcuts manager rather than through the references held here.
 */
#include "framework/Managers.h"

#include "framework/AdsManager.h"
#include "framework/AnalyticsManager.h"
#include "framework/GameManager.h"
#include "framework/HapticManager.h"
#include "framework/InteractionManager.h"
#include "framework/RemoteSettingsManager.h"
#include "framework/ShortcutsManager.h"
#include "framework/SplashScreenManager.h"
#include "framework/StorageManager.h"
#include "platform/core/Log.h"

namespace TorvinSDKSlim
{
namespace
{
template <class T>
void FillFrom(const engine::SceneObject& i_Root, engine::Ref<T>& io_Ref)
{
    if (!io_Ref)
    {
        io_Ref = i_Root.GetComponentInChildren<T>(true);
    }
}

}  // namespace

void ManagersBase::OnCreateEvent()
{
    Singleton<Managers>::OnCreateEvent();
    // Comes after the base call, so logging is still as it was while the base sets up.
    engine::Log::SetEnabled(false);
}

void ManagersBase::FillReferencesFromChildren()
{
    const engine::SceneObject& root = Object();
    FillFrom(root, SplashScreen);
    FillFrom(root, Ads);
    FillFrom(root, Analytics);
    FillFrom(root, RemoteSettings);
    FillFrom(root, Storage);
    // Inside this class the name means the field, not the type; FillFrom deduces the type to
    // search for from the reference.
    FillFrom(root, GameManager);
    FillFrom(root, HapticManager);
    FillFrom(root, InteractionManager);
}

void ManagersBase::SimulateLevelCompleted()
{
    ShortcutsManager::Instance().TriggerShortcut(ShortcutsActions::LevelComplete);
}
void ManagersBase::SimulateLevelFailedWithRevive()
{
    ShortcutsManager::Instance().TriggerShortcut(ShortcutsActions::LevelFailedWithRevive);
}
void ManagersBase::SimulateLevelFailed()
{
    ShortcutsManager::Instance().TriggerShortcut(ShortcutsActions::LevelFailed);
}

}  // namespace TorvinSDKSlim
