/*
 * Links ad-opened events to the dummy screens and the screens' buttons to the simulate calls of
 * the mediation adapter. Awake records the dummy-ads switch, subscribes to its changes and tries
 * to register; afterwards a change drops the listeners and adds them again only when the new value
 * is on. An opened event then activates a screen, and a button press goes to the adapter's part,
 * which raises the events that finish the ad. m_Registered pairs Register with Unregister, so the
 * stored ids are removed once.
 */
#include "ads/AdsScreensDummy.h"

#include "ads/AdsManager.h"
#include "framework/GameConfig.h"
#include "framework/Managers.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"

namespace TorvinSDKSlim
{
namespace
{
// Null while there is no GameConfig, so callers test the result; a missing config counts as the
// switch being off.
AdsMediation* Switch()
{
    GameConfig* config = GameConfig::Instance();
    return config != nullptr ? &config->AdsMediation : nullptr;
}

// MediationNetwork is a member of the derived manager, so another kind of AdsManagerBase gives
// null here, just like a manager whose adapter is unset.
IMediationNetwork* Adapter()
{
    auto* manager = dynamic_cast<AdsManager*>(&AdsManagerBase::Instance());
    return manager != nullptr ? manager->MediationNetwork : nullptr;
}
}  // namespace

bool AdsScreensDummy::IsAdsScreensDummyEnabled() const
{
    const AdsMediation* ads = Switch();
    return m_IsAdsScreensDummyEnabledEditor || (ads != nullptr && ads->UseDummyAdsOnDevice());
}

void AdsScreensDummy::Awake()
{
    const AdsMediation* ads = Switch();
    m_OriginalUseDummyAdsOnDeviceValue = ads != nullptr && ads->UseDummyAdsOnDevice();
    AdsMediation::OnUseDummyAdsOnDeviceFromTestSuiteChangeEvent.Subscribe<&AdsScreensDummy::OnSwitchChanged>(
        this);
    Register();
}

void AdsScreensDummy::OnDestroy()
{
    // Unsubscribing comes before the switch is restored, so a change event raised by the restore
    // cannot register listeners on an object being destroyed.
    AdsMediation::OnUseDummyAdsOnDeviceFromTestSuiteChangeEvent
        .Unsubscribe<&AdsScreensDummy::OnSwitchChanged>(this);
    Unregister();
    if (AdsMediation* ads = Switch())
    {
        ads->SetForceUseDummyAdsOnDevice(m_OriginalUseDummyAdsOnDeviceValue);
    }
}

void AdsScreensDummy::OnSwitchChanged(bool i_Value)
{
    // A repeated true still leaves one set of listeners, since the old set is removed before
    // Register runs.
    Unregister();
    if (i_Value)
    {
        Register();
    }
}

void AdsScreensDummy::Register()
{
    // Registering twice would overwrite the stored ids, and the first listeners could no longer be
    // removed.
    if (m_Registered || !IsAdsScreensDummyEnabled())
    {
        return;
    }
    m_Registered = true;
    m_InterstitialOpen = AdsManagerBase::InterstitialEventsGlobal.OpenEvent.Add(
        [this](const std::string& i_Placement) { OnInterstitialOpened(i_Placement); });
    m_RewardVideoOpen = AdsManagerBase::RewardVideoEventsGlobal.OpenEvent.Add(
        [this](const std::string& i_Placement) { OnRewardVideoOpened(i_Placement); });
    if (engine::Button* button = InterstitialScreenCloseButton.Get())
    {
        // The adapter is looked up at each click rather than captured, so one assigned after
        // registration is still found.
        m_Buttons[0] = button->AddClickListener(
            []
            {
                if (IMediationNetwork* adapter = Adapter();
                    adapter != nullptr && adapter->Interstitial() != nullptr)
                {
                    adapter->Interstitial()->SimulateShownSuccessAndClose();
                }
            });
    }
    if (engine::Button* button = RewardVideoScreenCloseButton.Get())
    {
        m_Buttons[1] = button->AddClickListener(
            []
            {
                if (IMediationNetwork* adapter = Adapter();
                    adapter != nullptr && adapter->RewardVideo() != nullptr)
                {
                    adapter->RewardVideo()->SimulateShownSuccessAndClose();
                }
            });
    }
    if (engine::Button* button = RewardVideoScreenFailButton.Get())
    {
        m_Buttons[2] = button->AddClickListener(
            []
            {
                // With the IronSource part this gives a show failure followed by a close, with no
                // reward between them.
                if (IMediationNetwork* adapter = Adapter();
                    adapter != nullptr && adapter->RewardVideo() != nullptr)
                {
                    adapter->RewardVideo()->SimulateFailedRewardVideoLoad();
                }
            });
    }
}

void AdsScreensDummy::Unregister()
{
    if (!m_Registered)
    {
        return;
    }
    m_Registered = false;
    AdsManagerBase::InterstitialEventsGlobal.OpenEvent.Remove(m_InterstitialOpen);
    AdsManagerBase::RewardVideoEventsGlobal.OpenEvent.Remove(m_RewardVideoOpen);
    // The order must match slots 0 to 2 of m_Buttons as Register fills them, because each token is
    // removed from the button at the same index.
    engine::Button* buttons[3] = {InterstitialScreenCloseButton.Get(), RewardVideoScreenCloseButton.Get(),
                                  RewardVideoScreenFailButton.Get()};
    for (int i = 0; i < 3; ++i)
    {
        if (buttons[i] != nullptr)
        {
            buttons[i]->RemoveClickListener(m_Buttons[i]);
        }
    }
}

void AdsScreensDummy::OnInterstitialOpened(const std::string&)
{
    if (engine::SceneObject* screen = InterstitialScreen.Get())
    {
        screen->SetActive(true);
    }
}

void AdsScreensDummy::OnRewardVideoOpened(const std::string&)
{
    if (engine::SceneObject* screen = RewardVideoScreen.Get())
    {
        screen->SetActive(true);
    }
}
}  // namespace TorvinSDKSlim
