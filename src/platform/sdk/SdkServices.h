#pragma once
// The SDK stand-ins of one running game, made together and ended together: the web client, the
// remote-configuration service and the analytics clients. Each is also reached through its own
// Current(). Must be destroyed before the engine whose queue it posts to; destroying it stops
// every transfer and flushes the analytics queues to disk.
#include <filesystem>
#include <memory>

#include "platform/core/Engine.h"

namespace engine
{
class WebRequest;
}  // namespace engine

namespace engine::sdk
{
class RemoteConfigService;
class AnalyticsClients;

// As an engine service it commits the analytics queues when the application pauses (a paused
// phone app may be ended without another word), and at quit gives the queued events at most
// k_QuitDrainMilliseconds to reach the collector.
class SdkServices : public EngineService
{
  public:
    static constexpr int k_QuitDrainMilliseconds = 1500;

    SdkServices(Engine& i_Engine, const std::filesystem::path& i_DataDir);
    ~SdkServices() override;
    SdkServices(const SdkServices&) = delete;
    SdkServices& operator=(const SdkServices&) = delete;

    WebRequest& Web() { return *m_Web; }
    RemoteConfigService& RemoteConfig() { return *m_RemoteConfig; }
    AnalyticsClients& Analytics() { return *m_Analytics; }

    void OnApplicationPause(bool i_Paused) override;
    void OnApplicationQuit() override;

  private:
    std::unique_ptr<WebRequest> m_Web;
    std::unique_ptr<RemoteConfigService> m_RemoteConfig;
    std::unique_ptr<AnalyticsClients> m_Analytics;
};
}  // namespace engine::sdk
