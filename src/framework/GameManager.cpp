/*
 * Runs the level life cycle as a state machine and reports its steps to analytics, ads and event
 * subscribers. A level is announced as loaded in Idle, StartGame moves it to Playing, and it ends
 * in LevelCompleted or in GameOver, which chooses between a revive offer and final failure. Both
 * resets return to Idle and announce a loaded level again. The GameManager versions run the base
 * step first and then handle menu screens and the stored level. The Simulate operations, reached
 * through shortcuts, drive the same transitions.
 */
#include "framework/GameManager.h"

#include <algorithm>
#include <iterator>

#include "framework/AdsManager.h"
#include "framework/AnalyticsManager.h"
#include "framework/GameConfig.h"
#include "framework/Managers.h"
#include "framework/MenuManager.h"
#include "framework/RemoteSettingsManager.h"
#include "framework/ShortcutsManager.h"
#include "framework/StorageManager.h"
#include "platform/core/Time.h"
#include "platform/device/Application.h"
#include "platform/tween/TweenEngine.h"

namespace TorvinSDKSlim
{
namespace GameManagerV1
{
int GameManagerBase::MaxContinueAmount() const
{
    // Read from the remote settings on each call, so a changed limit counts from the next
    // GameOver.
    return RemoteSettingsManager::Instance().FirebaseRemoteConfig.MaxContinueAmount.Value();
}

void GameManagerBase::SetMaxContinueAmount(int i_Value)
{
    RemoteSettingsManager::Instance().FirebaseRemoteConfig.MaxContinueAmount.SetValue(i_Value);
}

void GameManagerBase::OnCreateEvent()
{
    Singleton<GameManager>::OnCreateEvent();
    SetDefaultFPS();
    if (GameConfig* config = GameConfig::Instance())
    {
        config->Debug.InitOnGameManagerCreateEvent();
    }
    if (StorageManager* storage = StorageManager::Find())
    {
        storage->SetGameOverSessionAttempts(0);
        storage->SetGameWonSessionAttempts(0);
    }
    GameState = eGameState::Idle;
    CurrContinueAmount = 0;
    KillAllTweensWithExclusionsList();
    // The time scale belongs to the engine, not to this object, so a slowed or stopped value from
    // before would otherwise carry over.
    engine::Time::SetTimeScale(1.0f);
}

void GameManagerBase::OnEnable()
{
    RemoteSettingsManager::OnFirebaseRemotConfigUpdated
        .Subscribe<&GameManagerBase::OnFirebaseRemotConfigUpdated>(this);
    // The shortcuts hold a handle, not the manager itself, so a destroyed manager is never called.
    const engine::Ref<GameManagerBase> self(this);
    auto call = [self](void (GameManagerBase::*i_Operation)())
    {
        return [self, i_Operation]
        {
            if (GameManagerBase* manager = self.Get())
            {
                (manager->*i_Operation)();
            }
        };
    };
    // Operations are matched by position and the arguments share one type, so swapping two still
    // compiles but binds the wrong action.
    ShortcutsManager::Instance().SetGameManagerShortcutsEvents(
        call(&GameManagerBase::SimulateLevelCompleted), call(&GameManagerBase::SimulateLevelFailedWithRevive),
        call(&GameManagerBase::SimulateLevelFailed), call(&GameManagerBase::SimulatePrevLevel),
        call(&GameManagerBase::SimulateNextLevel), call(&GameManagerBase::SimulateResetLevel),
        call(&GameManagerBase::SimulateResetGame));
}

void GameManagerBase::Start()
{
    Singleton<GameManager>::Start();
    LevelLoaded();
}

void GameManagerBase::OnDisable()
{
    Singleton<GameManager>::OnDisable();
    RemoteSettingsManager::OnFirebaseRemotConfigUpdated
        .Unsubscribe<&GameManagerBase::OnFirebaseRemotConfigUpdated>(this);
}

void GameManagerBase::SetDefaultFPS()
{
    engine::Application::SetTargetFrameRate(k_DefaultFrameRate);
}

const std::vector<engine::TweenId>& GameManagerBase::TweenExclusions()
{
    // Filled on first use; later calls return the same list.
    if (m_TweenExclusions.empty())
    {
        m_TweenExclusions.emplace_back(DOTWeenIDsBase::RateUsRays);
        m_TweenExclusions.emplace_back(DOTWeenIDsBase::NoKillOnReset);
        for (int id : DOTweenIDs::k_GameIds)
        {
            m_TweenExclusions.emplace_back(id);
        }
    }
    return m_TweenExclusions;
}

void GameManagerBase::KillAllTweensWithExclusionsList()
{
    const std::vector<engine::TweenId>& exclusions = TweenExclusions();
    if (engine::TweenEngine::HasCurrent())
    {
        engine::Tweens::KillAll(false, exclusions);
    }
}

void GameManagerBase::LevelLoaded()
{
    AdsManagerBase::Instance().LevelLoaded();
    AnalyticsManager::Instance().LevelLoaded();
    OnLevelLoaded.Raise();
}

void GameManagerBase::StartGame()
{
    LevelStarted();
}

void GameManagerBase::LevelStarted()
{
    // The state is set before the event is raised, so subscribers already read Playing. Clearing
    // the counter gives each started level its full number of continues.
    GameState = eGameState::Playing;
    CurrContinueAmount = 0;
    AnalyticsManager::Instance().LevelStarted();
    OnLevelStarted.Raise();
}

void GameManagerBase::GameOver(bool i_ForceNoContinue)
{
    // With a limit of 1, the first failure compares 0 >= 1 and offers a revive; after
    // LevelContinue the next compares 1 >= 1 and is final. A limit of 0 never offers one.
    if (CurrContinueAmount >= MaxContinueAmount() || i_ForceNoContinue)
    {
        LevelFailedNoContinue();
    }
    else
    {
        LevelFailed();
    }
}

void GameManagerBase::LevelFailed()
{
    // The run may still continue, so the session count, analytics and ads are left to
    // LevelFailedNoContinue.
    GameState = eGameState::GamePreOver;
    OnLevelFailed.Raise();
}

void GameManagerBase::LevelFailedNoContinue()
{
    GameState = eGameState::GameOver;
    StorageManager& storage = StorageManager::Instance();
    storage.SetGameOverSessionAttempts(storage.GameOverSessionAttempts() + 1);
    AnalyticsManager::Instance().LevelFailed();
    AdsManagerBase::Instance().LevelFailed();
    OnLevelFailedNoContinue.Raise();
}

void GameManagerBase::LevelContinue()
{
    // Counted when the player continues, not when the offer is made, so a declined offer uses up
    // nothing.
    ++CurrContinueAmount;
    GameState = eGameState::Playing;
    AnalyticsManager::Instance().LevelContinued();
    OnLevelContinue.Raise();
}

void GameManagerBase::LevelCompleted()
{
    GameState = eGameState::Finished;
    StorageManager& storage = StorageManager::Instance();
    storage.SetGameWonSessionAttempts(storage.GameWonSessionAttempts() + 1);
    AnalyticsManager::Instance().LevelCompleted();
    AdsManagerBase::Instance().LevelCompleted();
    OnLevelCompleted.Raise();
}

void GameManagerBase::ResetGame()
{
    GameState = eGameState::Idle;
    CurrContinueAmount = 0;
    // Tweens are killed before the events go out, so those that subscribers start in response
    // survive. ResetLevel keeps the same order and differs only in the event it raises; neither
    // changes the stored level.
    KillAllTweensWithExclusionsList();
    engine::Time::SetTimeScale(1.0f);
    OnGameReset.Raise();
    LevelLoaded();
}

void GameManagerBase::ResetLevel()
{
    GameState = eGameState::Idle;
    CurrContinueAmount = 0;
    KillAllTweensWithExclusionsList();
    engine::Time::SetTimeScale(1.0f);
    OnLevelReset.Raise();
    LevelLoaded();
}

void GameManagerBase::PauseGame()
{
    // Only Playing turns into Paused, though the event is raised in any state. A pause during Idle
    // therefore stays Idle, and UnPauseGame cannot turn it into Playing.
    if (GameState == eGameState::Playing)
    {
        GameState = eGameState::Paused;
    }
    OnGamePause.Raise();
}

void GameManagerBase::UnPauseGame()
{
    if (GameState == eGameState::Paused)
    {
        GameState = eGameState::Playing;
    }
    OnGameUnPause.Raise();
}

void GameManagerBase::SimulateLevelCompleted()
{
    // Outside Playing, a full reset and start come first, so subscribers see loaded, started and
    // completed in the usual order.
    if (GameState != eGameState::Playing)
    {
        ResetGame();
        StartGame();
    }
    LevelCompleted();
}

void GameManagerBase::SimulateLevelFailedWithRevive()
{
    if (GameState != eGameState::Playing)
    {
        ResetGame();
        StartGame();
    }
    // With a limit of 0, GameOver would compare 0 >= 0 and end the run without the revive offer.
    // The raised limit is not put back here.
    if (MaxContinueAmount() == 0)
    {
        SetMaxContinueAmount(1);
    }
    CurrContinueAmount = 0;
    GameOver(false);
}

void GameManagerBase::SimulateLevelFailed()
{
    if (GameState != eGameState::Playing)
    {
        ResetGame();
        StartGame();
    }
    GameOver(true);
}

void GameManagerBase::SimulatePrevLevel()
{
    // Comes before ResetGame, which calls the ads manager again through LevelLoaded.
    AdsManagerBase::Instance().SetShortcutKeyPress();
    StorageManager& storage = StorageManager::Instance();
    // Stops at the start level: if that is 1, stepping back from level 1 gives max(0, 1) = 1.
    storage.SetCurrentLevel(std::max(storage.CurrentLevel() - 1, storage.DefaultStartlevel));
    ResetGame();
}

void GameManagerBase::SimulateNextLevel()
{
    AdsManagerBase::Instance().SetShortcutKeyPress();
    StorageManager& storage = StorageManager::Instance();
    storage.SetCurrentLevel(storage.CurrentLevel() + 1);
    ResetGame();
}

void GameManagerBase::SimulateResetLevel()
{
    AdsManagerBase::Instance().SetShortcutKeyPress();
    if (GameState != eGameState::Playing)
    {
        ResetGame();
        StartGame();
    }
    // Leaves the game in Idle, even when the lines above have just started it.
    ResetLevel();
}

void GameManagerBase::SimulateResetGame()
{
    AdsManagerBase::Instance().SetShortcutKeyPress();
    ResetGame();
}
}  // namespace GameManagerV1

void GameManager::OnCreateEvent()
{
    GameManagerBase::OnCreateEvent();
    StorageManager& storage = StorageManager::Instance();
    // A new manager begins at the high score level, whatever level was current before.
    storage.SetCurrentLevel(storage.HighScoreLevel());
}

void GameManager::LevelFailed()
{
    GameManagerBase::LevelFailed();
    MenuManagerBase::Instance().OpenMenuScreen(k_ScreenLevelFailedWithRevive);
}

void GameManager::LevelFailedNoContinue()
{
    GameManagerBase::LevelFailedNoContinue();
    const GameConfig* config = GameConfig::Instance();
    const bool showFailedScreen = config != nullptr && config->Menus.OpenLevelFailedScreenAfterReviveScreen;
    MenuManagerBase& menus = MenuManagerBase::Instance();
    // If the revive screen is still open, the player has already seen a failure screen, so the
    // game resets directly unless the configuration asks for the second one. A failure without a
    // revive offer opens the failed screen.
    if (showFailedScreen || !menus.IsScreenOpened(k_ScreenLevelFailedWithRevive))
    {
        menus.OpenMenuScreen(k_ScreenLevelFailed);
    }
    else
    {
        ResetGame();
    }
}

void GameManager::LevelCompleted()
{
    // The base step reports the finished level before the stored number moves on: completing level
    // 4 is reported while 4 is stored, and then 5 is written.
    GameManagerBase::LevelCompleted();
    StorageManager& storage = StorageManager::Instance();
    storage.SetCurrentLevel(storage.CurrentLevel() + 1);
    MenuManagerBase::Instance().OpenMenuScreen(k_ScreenLevelCompleted);
}
}  // namespace TorvinSDKSlim
