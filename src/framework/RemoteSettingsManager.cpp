/*
 * Turns the service's ready event into at most one update notification. The ready handler starts a
 * fetch and a timeout routine side by side; whichever finishes first reaches the completion
 * method, whose flag makes the later one a no-op. Enabling subscribes the handler and disabling
 * removes it.
 */
#include "framework/RemoteSettingsManager.h"

#include "framework/AnalyticsManager.h"
#include "platform/device/Application.h"

namespace TorvinSDKSlim
{
void RemoteSettingsManager::OnCreateEvent()
{
    Singleton<RemoteSettingsManager>::OnCreateEvent();
    FirebaseRemoteConfig.Prepare();
}

void RemoteSettingsManager::OnEnable()
{
    AnalyticsManagerBase::OnFirebaseInitializedEvent.Subscribe<&RemoteSettingsManager::OnFirebaseInitialized>(
        this);
}

void RemoteSettingsManager::OnDisable()
{
    Singleton<RemoteSettingsManager>::OnDisable();
    AnalyticsManagerBase::OnFirebaseInitializedEvent
        .Unsubscribe<&RemoteSettingsManager::OnFirebaseInitialized>(this);
}

void RemoteSettingsManager::OnFirebaseInitialized()
{
    FirebaseRemoteConfig.OnFirebaseInitialized();
    if (!(engine::Application::IsEditor() && IgnoreRemoteConfigInEditor))
    {
        // The reply can come after this manager is gone, so the callback checks a Ref instead of
        // capturing this.
        engine::Ref<RemoteSettingsManager> self(this);
        FirebaseRemoteConfig.Fetch(
            [self](bool i_IsUpdated)
            {
                if (RemoteSettingsManager* manager = self.Get())
                {
                    manager->onFirebaseRemotConfigUpdatedCompletion(i_IsUpdated);
                }
            });
    }
    // A completion raised inside Fetch has already set the flag, so no timeout starts. When the
    // editor skips the fetch, the timeout alone brings the notification.
    if (!m_IsFirebaseRemoteCalled && Object().ActiveInHierarchy())
    {
        m_Timeout = StartRoutine(TimeoutRoutine());
    }
}

engine::Routine RemoteSettingsManager::TimeoutRoutine()
{
    co_await engine::WaitForSeconds{FirebaseRemoteConfigTimeout};
    // Values arriving after the notification would change ads and pacing mid-run; the answer is
    // still kept for the next launch.
    FirebaseRemoteConfig.AbandonFetch();
    onFirebaseRemotConfigUpdatedCompletionDelayed();
}

void RemoteSettingsManager::onFirebaseRemotConfigUpdatedCompletion(bool i_IsUpdated)
{
    if (m_IsFirebaseRemoteCalled)
    {
        return;
    }
    // Set before raising, so a listener that leads back here returns at once.
    m_IsFirebaseRemoteCalled = true;
    if (m_Timeout.IsRunning())
    {
        StopRoutine(m_Timeout);
    }
    OnFirebaseRemotConfigUpdated.Raise(i_IsUpdated);
}
}  // namespace TorvinSDKSlim
