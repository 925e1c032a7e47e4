/*
 * Drives the engine frame by frame until the update event fires or ten seconds pass, then prints
 * the listing in either case and returns 0.
 */
#include "RemoteReport.h"

#include <chrono>
#include <string>
#include <thread>

#include "framework/RemoteSettingsManager.h"
#include "platform/core/Engine.h"

namespace app
{
int PrintRemoteValues(engine::Engine& i_Engine, std::FILE* i_Out)
{
    using Clock = std::chrono::steady_clock;
    constexpr auto k_Frame = std::chrono::microseconds(16667);
    const auto end = Clock::now() + std::chrono::seconds(10);
    // Two flags keep a notification of false apart from none at all.
    bool updated = false;
    bool notified = false;
    const engine::EventToken token = engine::EventToken::Make();
    TorvinSDKSlim::RemoteSettingsManager::OnFirebaseRemotConfigUpdated.Subscribe(token,
                                                                                 [&](bool i_Updated)
                                                                                 {
                                                                                     notified = true;
                                                                                     updated = i_Updated;
                                                                                 });
    while (!notified && Clock::now() < end)
    {
        // Taken before the frame, so its work counts towards the 16.667 ms; a frame that overruns
        // is followed at once by the next, with no catching up.
        const auto next = Clock::now() + k_Frame;
        i_Engine.Frame(1.0f / 60.0f);
        std::this_thread::sleep_until(next);
    }
    // The callback refers to locals of this function, so it must be gone before the return.
    TorvinSDKSlim::RemoteSettingsManager::OnFirebaseRemotConfigUpdated.Unsubscribe(token);
    const std::string listing =
        TorvinSDKSlim::RemoteSettingsManager::Instance().FirebaseRemoteConfig.DescribeRemoteValues();
    std::fputs(listing.c_str(), i_Out);
    std::fprintf(
        i_Out, "update notification: %s\n",
        !notified ? "none (no remote-configuration service reported ready)" : (updated ? "true" : "false"));
    return 0;
}
}  // namespace app
