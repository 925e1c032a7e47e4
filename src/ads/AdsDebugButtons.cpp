/*
 * Opens a tester panel after a run of quick taps and wires its buttons to the ads code. Show, hide
 * and load buttons go through the ads manager and so meet the same checks as the game's own calls,
 * while the fail buttons reach past it to the mediation adapter. While the panel is open, Update
 * rewrites the state text at a fixed interval from the manager, the remote settings and the
 * storage.
 */
#include "ads/AdsDebugButtons.h"

#include <cstdio>

#include "ads/AdsManager.h"
#include "framework/AnalyticsManager.h"
#include "framework/GameConfig.h"
#include "framework/Managers.h"
#include "framework/RemoteSettingsManager.h"
#include "framework/StorageManager.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Application.h"
#include "platform/ui/Text.h"

namespace TorvinSDKSlim
{
namespace
{
// Null when the running instance is some other AdsManagerBase, so callers must check.
AdsManager* Ads()
{
    return dynamic_cast<AdsManager*>(&AdsManagerBase::Instance());
}

IMediationNetwork* Adapter()
{
    AdsManager* ads = Ads();
    return ads != nullptr ? ads->MediationNetwork : nullptr;
}

bool UseDummyAds()
{
    const GameConfig* config = GameConfig::Instance();
    return config != nullptr && config->AdsMediation.UseDummyAdsOnDevice();
}

// Puts True or False in place of the first "{0}", or at the end when there is none: "Dummy: {0}"
// becomes "Dummy: True".
std::string Filled(const std::string& i_Format, bool i_Value)
{
    std::string text = i_Format;
    const std::size_t at = text.find("{0}");
    const char* value = i_Value ? "True" : "False";
    if (at == std::string::npos)
    {
        return text + value;
    }
    return text.replace(at, 3, value);
}

// Real time, so the tap gaps do not depend on the game's time scale.
float RealNow()
{
    return static_cast<float>(engine::Engine::Current().GetClock().realtimeSinceStartup);
}
}  // namespace

engine::SceneObject& AdsDebugButtons::PanelObject()
{
    engine::SceneObject* panel = Panel.Get();
    return panel != nullptr ? *panel : Object();
}

bool AdsDebugButtons::IsOpen() const
{
    const engine::SceneObject* panel = Panel.Get();
    return panel != nullptr ? panel->ActiveSelf() : Object().ActiveSelf();
}

void AdsDebugButtons::Awake()
{
    // In the editor the panel stays as the scene left it.
    if (!engine::Application::IsEditor())
    {
        PanelObject().SetActive(false);
    }
    // The label's initial text is the format. It is kept before the first write, because
    // afterwards the "{0}" is gone from the label.
    if (engine::Text* label = ForceDummyAds.Get(); label != nullptr && m_ForceDummyAdsFormat.empty())
    {
        m_ForceDummyAdsFormat = label->GetText();
    }
}

void AdsDebugButtons::OnEnable()
{
    WriteDummyLabel(ForceDummyAds.Get());
}

void AdsDebugButtons::WriteDummyLabel(engine::Text* i_Label) const
{
    if (i_Label != nullptr)
    {
        i_Label->SetText(Filled(m_ForceDummyAdsFormat, UseDummyAds()));
    }
}

// Counts quick taps down to zero. With the default of 6, the first tap sets the counter to 5 and
// the next five bring it to 0, which opens the panel. Each gap is measured from the previous tap,
// not from the first, and a gap above AllowedLastClickDeltaTime starts a new run.
void AdsDebugButtons::TryOpenTestSuiteClicked()
{
    if (!RemoteSettingsManager::Instance().FirebaseRemoteConfig.IsTestSuiteEnabled.Value() &&
        !engine::Application::IsEditor())
    {
        return;
    }
    const float now = RealNow();
    // A negative time means there has been no tap yet, so the very first one takes the else
    // branch.
    if (m_TimeFromLastClick >= 0.0f && now - m_TimeFromLastClick <= AllowedLastClickDeltaTime)
    {
        --ClickCounter;
        if (ClickCounter <= 0)
        {
            Open();
        }
    }
    else
    {
        // This tap is already the first of the new run, hence the minus one.
        ClickCounter = ClickCounterDefault - 1;
    }
    m_TimeFromLastClick = now;
}

void AdsDebugButtons::Open()
{
    PanelObject().SetActive(true);
    // Refilled so that further quick taps need a full run again.
    ClickCounter = ClickCounterDefault;
    // Counts as due, so the next Update writes the state at once instead of after half a second.
    m_StateAge = k_StateRefreshSeconds;
    WriteDummyLabel(ForceDummyAds.Get());
    AnalyticsManager::Instance().LogEvent("TestSuite", "ShowingAdsDebugButtons", "None", 0);
}

void AdsDebugButtons::Close()
{
    PanelObject().SetActive(false);
    ClickCounter = ClickCounterDefault;
}

void AdsDebugButtons::Update()
{
    engine::Text* state = StateText.Get();
    if (state == nullptr || !IsOpen())
    {
        return;
    }
    // Unscaled time keeps the text refreshing while the time scale is 0.
    m_StateAge += engine::Engine::Current().GetClock().unscaledDeltaTime;
    if (m_StateAge >= k_StateRefreshSeconds)
    {
        m_StateAge = 0.0f;
        state->SetText(DescribeState());
    }
}

std::string AdsDebugButtons::DescribeState()
{
    AdsManager* ads = Ads();
    if (ads == nullptr)
    {
        return "no ads manager";
    }
    InterstitialHandler& pacing = ads->InterstitialHandler;
    const FirebaseRemoteConfig& remote = RemoteSettingsManager::Instance().FirebaseRemoteConfig;
    // A negative stored counter has no value of its own yet, so the remote start value is shown:
    // stored -1 with remote 3 reads "3 (fresh)", stored 2 reads "2".
    auto counter = [](int i_Stored, int i_Remote)
    { return i_Stored < 0 ? std::to_string(i_Remote) + " (fresh)" : std::to_string(i_Stored); };
    char line[160];
    std::string text;
    std::snprintf(line, sizeof(line), "mediation %s, dummy ads %s\n", ads->IsInit() ? "ready" : "starting",
                  UseDummyAds() ? "on" : "off");
    text += line;
    std::snprintf(line, sizeof(line), "pacing: %s mode, min level %d\n",
                  remote.IsInterstitialTimeBased() ? "time" : "level", remote.InterstitialMinLevel.Value());
    text += line;
    text += "won levels to go " +
            counter(pacing.StoredLevelCompleteCounter(), remote.InterstitialLevelCompleteCounter.Value()) +
            ", lost " +
            counter(pacing.StoredLevelFailedCounter(), remote.InterstitialLevelFailedCounter.Value()) + "\n";
    std::snprintf(line, sizeof(line), "cool-down left %d s, pending %s\n",
                  StorageManager::Instance().InterstitialCoolDownCounter,
                  pacing.IsInterstitialPendingToShow() ? "yes" : "no");
    text += line;
    std::snprintf(line, sizeof(line), "interstitial %s, rewarded video %s\n",
                  ads->IsInterstitialLoaded() ? "loaded" : "not loaded",
                  ads->IsRewardVideoLoaded() ? "loaded" : "not loaded");
    text += line;
    // Error texts have no known length, so they are joined as strings and not printed into the
    // fixed line buffer.
    auto error = [](const std::string& i_Error) { return i_Error.empty() ? std::string("none") : i_Error; };
    text += "last errors: banner " + error(ads->LastBannerError()) + "\n  interstitial " +
            error(ads->LastInterstitialError()) + "\n  rewarded " + error(ads->LastRewardVideoError());
    return text;
}

void AdsDebugButtons::TestShowBanner()
{
    AdsManagerBase::Instance().ShowBanner({}, "None", {}, {}, {});
}
void AdsDebugButtons::TestHideBanner()
{
    AdsManagerBase::Instance().HideBanner();
}
void AdsDebugButtons::TestDestroyBanner()
{
    AdsManagerBase::Instance().DestroyBanner();
}
void AdsDebugButtons::TestFailBanner()
{
    // Does nothing without an adapter or a banner part; the other two fail buttons follow the same
    // rule.
    if (IMediationNetwork* adapter = Adapter(); adapter != nullptr && adapter->Banner() != nullptr)
    {
        adapter->Banner()->SimulateFailedBannerLoad();
    }
}
void AdsDebugButtons::TestLoadInterstitial()
{
    AdsManagerBase::Instance().LoadInterstitial();
}
void AdsDebugButtons::TestShowInterstitial()
{
    // Skips the pacing handler, so level counters are not consulted, but the manager still refuses
    // while a level is in play.
    AdsManagerBase::Instance().ShowInterstitial({}, "None", {}, {}, {});
}
void AdsDebugButtons::TestFailInterstitial()
{
    if (IMediationNetwork* adapter = Adapter(); adapter != nullptr && adapter->Interstitial() != nullptr)
    {
        adapter->Interstitial()->SimulateFailedInterstitialLoad();
    }
}
void AdsDebugButtons::TestShowRewardVideo()
{
    // The success callback is empty, so a test video grants nothing.
    AdsManagerBase::Instance().ShowRewardVideo([](const std::string&) {}, "TestPlacement", {}, {}, {});
}
void AdsDebugButtons::TestFailShowRewardVideo()
{
    if (IMediationNetwork* adapter = Adapter(); adapter != nullptr && adapter->RewardVideo() != nullptr)
    {
        adapter->RewardVideo()->SimulateFailedRewardVideoLoad();
    }
}
void AdsDebugButtons::ShowMediationDebugPanel()
{
    AdsManagerBase::Instance().ShowMediationDebugPanel();
}

void AdsDebugButtons::ToggleForceDummyAds(engine::Text* i_Label)
{
    if (GameConfig* config = GameConfig::Instance())
    {
        config->AdsMediation.ToggleForceUseDummyAdsOnDevice();
    }
    // Rewritten even without a GameConfig, in which case it reads False. Any label passed in gets
    // the format taken from ForceDummyAds.
    WriteDummyLabel(i_Label);
}
}  // namespace TorvinSDKSlim
