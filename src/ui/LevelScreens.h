#pragma once
// The four screens around a level. Each is a MenuScreenBase named by its class; each sets its
// buttons up in its enable hook and loses them when disabled, and ends its part of the loop by
// calling the game manager back.
//  - Screen_Welcome: tap to start; shows the settings or the vibration button.
//  - Screen_LevelCompleted: 90 coins, or three times that through a rewarded video; the coins
//    fly into the HUD and the game resets 0.5 s (real time) after the last one.
//  - Screen_LevelFailedwithRevive: a rewarded video continues the level before a countdown runs
//    out; declining or the countdown ending fails the level for good.
//  - Screen_LevelFailed: tap to restart the same level.
//
// A screen grants coins at most once per opening and acts on a late video answer only while it is
// shown, so a double tap, or a video that closes after the screen went away, never grants twice.
#include <string_view>

#include "framework/AdsManager.h"
#include "framework/GameConfig.h"
#include "framework/TweenData.h"
#include "platform/core/Ref.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "ui/MenuScreenBase.h"

namespace engine
{
class Button;
class Image;
class SceneObject;
}  // namespace engine

namespace TorvinSDKSlim
{
class CoinGroup;
class ExtendedButton;
class ExtendedButton_FadeAnim;
class ExtendedButton_RV;
}  // namespace TorvinSDKSlim

namespace TorvinSDKSlim::MenuManagerV1
{
// Child names of the authored screens.
struct ScreenChildren
{
    static constexpr const char* TapToStart = "Tap To Start";
    static constexpr const char* SettingsButton = "SettingsButton";
    static constexpr const char* VibrationButton = "VibrationButton";
    static constexpr const char* CoinGroup = "Coin Group";
    static constexpr const char* ClaimRV = "Claim RV Button";
    static constexpr const char* NoThanks = "No Thanks Button";
    static constexpr const char* TapToRestart = "Tap To Restart";
    static constexpr const char* RVCircle = "RV Circle";
    static constexpr const char* ReviveButton = "Revive Button";
};

inline const MenuVariablesEditor& MenuVars()
{
    return GameConfig::Instance()->Menus;
}

// The no-thanks fade of the completed and revive screens.
inline TweenData NoThanksTween()
{
    const MenuVariablesEditor& menus = MenuVars();
    return TweenData(menus.TimeToShowNoThanks, menus.ShowNoThanksDuration, menus.ShowNoThanksEase, 0);
}

class Screen_Welcome : public MenuScreenBase
{
  public:
    engine::Ref<ExtendedButton> m_TapToStart;
    engine::Ref<engine::SceneObject> m_SettingsButton;
    engine::Ref<engine::SceneObject> m_VibrationButton;

    void SetRefs() override;
    void OnEnable() override;
    void OnDisable() override;
    void Reset() override;
    void OnTapToStart();
    void OnLevelStarted();
    void SetSettingsButton();
};

class Screen_LevelCompleted : public MenuScreenBase
{
  public:
    static constexpr int k_LevelReward = 90;
    static constexpr int k_RewardVideoMultiplier = 3;
    static constexpr float k_ResetDelay = 0.5f;

    engine::Ref<CoinGroup> m_CoinGroup;
    int m_MoneyToReceive = 0;
    engine::Ref<ExtendedButton_RV> m_ClaimRV;
    engine::Ref<ExtendedButton_FadeAnim> m_NoThanks;

    static const MenuVariablesEditor& m_MenuVars() { return MenuVars(); }

    void SetRefs() override;
    void OnEnable() override;
    void OnDisable() override;
    void RewardVideoButtonCallback(eRewardVideoCallResult i_Result);
    void ClaimRewardSuccess();
    void ClaimRewardFailed();
    void OnNoThanksButtonClick();
    void OnAnimationFinished();

    // Coins granted by this opening (0 until the player chose).
    int Granted() const { return m_Granted; }

  private:
    void Grant(int i_Amount);

    int m_Granted = 0;
};

class Screen_LevelFailedwithRevive : public MenuScreenBase
{
  public:
    engine::Ref<engine::Image> m_RVCircle;
    engine::Tween m_CircleTween;
    engine::Ref<ExtendedButton_RV> m_ReviveButton;
    engine::Ref<ExtendedButton_FadeAnim> m_NoThanks;

    static const MenuVariablesEditor& m_MenuVars() { return MenuVars(); }

    void SetRefs() override;
    void OnEnable() override;
    void OnDisable() override;
    void RewardVideoButtonCallback(eRewardVideoCallResult i_Result);
    void ReviveSuccess();
    void ReviveFailed();
    void OnNoThanksButtonClick();
    void GameOver();

  private:
    bool m_Decided = false;
};

class Screen_LevelFailed : public MenuScreenBase
{
  public:
    engine::Ref<engine::Button> m_TapToRestart;

    void SetRefs() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTapToRestart();
};
}  // namespace TorvinSDKSlim::MenuManagerV1

namespace TorvinSDKSlim
{
using MenuManagerV1::Screen_LevelCompleted;
using MenuManagerV1::Screen_LevelFailed;
using MenuManagerV1::Screen_LevelFailedwithRevive;
using MenuManagerV1::Screen_Welcome;
}  // namespace TorvinSDKSlim
