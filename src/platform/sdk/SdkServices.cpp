#include "platform/sdk/SdkServices.h"

#include "platform/device/Application.h"
#include "platform/device/WebRequest.h"
#include "platform/sdk/AnalyticsSdks.h"
#include "platform/sdk/RemoteConfigService.h"

namespace engine::sdk
{
SdkServices::SdkServices(Engine& i_Engine, const std::filesystem::path& i_DataDir)
{
    m_Web = std::make_unique<WebRequest>(i_Engine.Queue());
    m_RemoteConfig = std::make_unique<RemoteConfigService>(i_Engine.Queue(), i_DataDir);
    AnalyticsClientOptions options;
    options.DataDir = i_DataDir;
    options.DeviceId = Application::DeviceId();
    options.AppVersion = std::string(Application::Version());
    m_Analytics = std::make_unique<AnalyticsClients>(i_Engine.Queue(), options);
    i_Engine.AddService(*this);
}

SdkServices::~SdkServices()
{
    // Analytics first: their destructors commit what was logged; then the transfers stop.
    m_Analytics.reset();
    m_RemoteConfig.reset();
    m_Web.reset();
}

void SdkServices::OnApplicationPause(bool i_Paused)
{
    if (i_Paused)
    {
        m_Analytics->Flush();
    }
}

void SdkServices::OnApplicationQuit()
{
    // A short, bounded chance for what is queued to reach the collector; the rest waits in the
    // queues for the next run.
    m_Analytics->DrainFor(k_QuitDrainMilliseconds);
}
}  // namespace engine::sdk
