#pragma once
// The remote settings manager: owns the remote values and connects them to the
// remote-configuration service. At creation it prepares the values (defaults listing, one-time
// flush). When the service reports ready it asks for a fetch and guarantees at most one update
// notification per run: when the fetch completes, or with false after FirebaseRemoteConfigTimeout
// seconds of game time. A fetch that answers after the timeout raises nothing and changes none of
// this run's values; its document is kept for the next launch.
#include "framework/FirebaseRemoteConfig.h"
#include "framework/Singleton.h"
#include "platform/core/Event.h"
#include "platform/core/Routine.h"

namespace TorvinSDKSlim
{
class RemoteSettingsManager : public Singleton<RemoteSettingsManager>
{
  public:
    // The update notification (spelled as the rest of the game knows it).
    static inline engine::Event<bool> OnFirebaseRemotConfigUpdated;

    TorvinSDKSlim::FirebaseRemoteConfig FirebaseRemoteConfig;
    bool IgnoreRemoteConfigInEditor = false;
    float FirebaseRemoteConfigTimeout = 3.0f;

    bool IsNotified() const { return m_IsFirebaseRemoteCalled; }

    void OnEnable() override;
    void OnDisable() override;

    // The service is ready: fetch (unless skipped in the editor) and start the timeout.
    void OnFirebaseInitialized();
    // The fetch finished; only the first completion of a run has an effect.
    void onFirebaseRemotConfigUpdatedCompletion(bool i_IsUpdated);
    void onFirebaseRemotConfigUpdatedCompletionDelayed() { onFirebaseRemotConfigUpdatedCompletion(false); }

    // Authoring helpers.
    void SetProductionMode() { FirebaseRemoteConfig.FetchTimeSpanHours = 6; }
    void SetTestMode() { FirebaseRemoteConfig.FetchTimeSpanHours = 0; }

  protected:
    void OnCreateEvent() override;

  private:
    engine::Routine TimeoutRoutine();

    bool m_IsFirebaseRemoteCalled = false;
    engine::RoutineHandle m_Timeout;
};
}  // namespace TorvinSDKSlim
