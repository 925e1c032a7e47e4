/*
 * Pays out the reward of a finished level, plain or multiplied by a rewarded video, and then
 * resets the game. Both buttons are set up afresh at each enable and lead to Grant, which records
 * the amount in m_Granted; a value above zero there blocks a second payout until the next enable.
 * Grant starts the coin flight in the HUD, whose end calls OnAnimationFinished, and that starts
 * the delayed reset.
 */
#include "framework/GameManager.h"
#include "framework/StorageManager.h"
#include "framework/Utils.h"
#include "hud/CoinGroup.h"
#include "hud/HUDManager.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "ui/LevelScreens.h"
#include "ui/buttons/ExtendedButton_FadeAnim.h"
#include "ui/buttons/ExtendedButton_RV.h"

namespace TorvinSDKSlim::MenuManagerV1
{
namespace
{
// The seconds are taken by value, so the coroutine keeps its own copy across the wait.
engine::Routine ResetAfter(float i_Seconds)
{
    co_await engine::WaitForSecondsRealtime{i_Seconds};
    GameManager::Instance().ResetGame();
}
}  // namespace

void Screen_LevelCompleted::SetRefs()
{
    MenuScreenBase::SetRefs();
    const engine::Transform& root = GetTransform();
    m_CoinGroup = ExtensionMethods::FindDeepChild<CoinGroup>(root, ScreenChildren::CoinGroup);
    // The screen's enable hook runs before the group's own creation: it needs the group's
    // references already.
    if (CoinGroup* coins = m_CoinGroup.Get())
    {
        coins->SetRefs();
    }
    m_ClaimRV = ExtensionMethods::FindDeepChild<ExtendedButton_RV>(root, ScreenChildren::ClaimRV);
    m_NoThanks = ExtensionMethods::FindDeepChild<ExtendedButton_FadeAnim>(root, ScreenChildren::NoThanks);
}

void Screen_LevelCompleted::OnEnable()
{
    MenuScreenBase::OnEnable();
    m_Granted = 0;
    // The callbacks hold a Ref instead of a plain pointer because a video answer can arrive after
    // the screen is gone; Get then gives null and the call is dropped.
    const engine::Ref<Screen_LevelCompleted> self(this);
    if (ExtendedButton_RV* claim = m_ClaimRV.Get())
    {
        claim->Setup(
            [self](eRewardVideoCallResult i_Result)
            {
                if (Screen_LevelCompleted* screen = self.Get())
                {
                    screen->RewardVideoButtonCallback(i_Result);
                }
            },
            [self]
            {
                if (Screen_LevelCompleted* screen = self.Get())
                {
                    screen->ClaimRewardSuccess();
                }
            },
            [self]
            {
                if (Screen_LevelCompleted* screen = self.Get())
                {
                    screen->ClaimRewardFailed();
                }
            },
            RewardVideoPlacementIDs::LevelCompleted_ClaimRV);
    }
    if (ExtendedButton_FadeAnim* noThanks = m_NoThanks.Get())
    {
        noThanks->Setup(NoThanksTween(),
                        [self]
                        {
                            if (Screen_LevelCompleted* screen = self.Get())
                            {
                                screen->OnNoThanksButtonClick();
                            }
                        });
    }
    // The base amount: declining pays it as it is, while the video path multiplies it.
    m_MoneyToReceive = k_LevelReward;
    if (CoinGroup* coins = m_CoinGroup.Get())
    {
        coins->SetCoins(k_LevelReward, false);
    }
}

void Screen_LevelCompleted::OnDisable()
{
    MenuScreenBase::OnDisable();
}

void Screen_LevelCompleted::RewardVideoButtonCallback(eRewardVideoCallResult i_Result)
{
    // Success here only locks the buttons and pays nothing. ClaimRewardSuccess makes the payment,
    // and ClaimRewardFailed unlocks the buttons for another try.
    if (i_Result == eRewardVideoCallResult::Success)
    {
        SetButtonsInteractivity(false);
    }
}

void Screen_LevelCompleted::ClaimRewardSuccess()
{
    if (!IsShown() || m_Granted > 0)
    {
        return;
    }
    // With the level reward of 90 this gives 90 * 3 = 270, and the group shows that total before
    // the coins leave it.
    const int reward = m_MoneyToReceive * k_RewardVideoMultiplier;
    if (CoinGroup* coins = m_CoinGroup.Get())
    {
        coins->SetCoins(reward, false);
    }
    Grant(reward);
    ResetButtonsState();
}

void Screen_LevelCompleted::ClaimRewardFailed()
{
    if (IsShown() && m_Granted == 0)
    {
        SetButtonsInteractivity(true);
    }
}

void Screen_LevelCompleted::OnNoThanksButtonClick()
{
    // This drops the claim button's callbacks as well as this button's own, so declining takes the
    // other choice away.
    ResetButtonsState();
    if (IsShown() && m_Granted == 0)
    {
        Grant(m_MoneyToReceive);
    }
}

void Screen_LevelCompleted::Grant(int i_Amount)
{
    // Set before the flight starts, so that a second choice made while coins are in the air is
    // refused. The checks compare with zero, so i_Amount must be positive.
    m_Granted = i_Amount;
    CoinGroup* coins = m_CoinGroup.Get();
    engine::RectTransform* spawn = coins != nullptr ? coins->CoinTarget() : nullptr;
    const engine::Ref<Screen_LevelCompleted> self(this);
    auto finished = [self]
    {
        if (Screen_LevelCompleted* screen = self.Get())
        {
            screen->OnAnimationFinished();
        }
    };
    if (spawn == nullptr)
    {
        // No coin group to fly from: the coins are credited as they would be on landing.
        StorageManager& storage = StorageManager::Instance();
        storage.SetCoinsAmount(storage.CoinsAmount() + i_Amount);
        finished();
        return;
    }
    HUDManager::Instance().AnimateCoins(i_Amount, *spawn, finished);
}

void Screen_LevelCompleted::OnAnimationFinished()
{
    // A reset that came first has already hidden the screen and moved the game on.
    if (IsShown())
    {
        StartRoutine(ResetAfter(k_ResetDelay));
    }
}
}  // namespace TorvinSDKSlim::MenuManagerV1
