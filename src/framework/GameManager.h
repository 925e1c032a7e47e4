#pragma once
// The game manager: the one writer of the game-flow state of a level. Gameplay and screens call
// its operations (StartGame, GameOver, LevelContinue, LevelCompleted, ResetGame); everything else
// reacts to its ten class-level events. Before raising an event it updates the storage counters,
// then reports to the analytics manager and then to the ads manager, in that order. A level is
// never left through a scene load: after a completed or lost level the game is reset in place.
//
// Events are engine::Event<>s (a raise runs the handler list as it was when the raise began).
// The operations do not check the current state except where noted (PauseGame, UnPauseGame).
#include <vector>

#include "framework/ExecutionOrder.h"
#include "framework/Singleton.h"
#include "platform/core/Event.h"
#include "platform/tween/Tween.h"

namespace TorvinSDKSlim
{
enum class eGameState : int
{
    Idle = 0,
    Playing = 1,
    Paused = 2,
    GamePreOver = 3,
    GameOver = 4,
    Finished = 5,
    IsReloading = 6,  // defined, never entered
};

// Tween ids with a meaning to the game reset (spelled as the rest of the game knows them).
struct DOTWeenIDsBase
{
    static constexpr int RateUsRays = -100;
    static constexpr int NoKillOnReset = -90;
    static constexpr int Default = -80;
};

// The game's own ids; every id listed here also survives the game reset.
struct DOTweenIDs : DOTWeenIDsBase
{
    static constexpr int Example = 1;
    static constexpr int k_GameIds[] = {Example};
};

// Two distinct callback types of the same shape.
struct GameEvent : engine::Event<>
{
};
struct LevelEvent : engine::Event<>
{
};

class GameManager;

namespace GameManagerV1
{
class GameManagerBase : public Singleton<GameManager>
{
  public:
    static constexpr int k_ExecutionOrder = eExecutionOrderBase::GameManager;
    static constexpr int k_DefaultFrameRate = 60;

    static inline GameEvent OnGameReset;
    static inline GameEvent OnGamePause;
    static inline GameEvent OnGameUnPause;
    static inline GameEvent OnLevelReset;
    static inline LevelEvent OnLevelContinue;
    static inline LevelEvent OnLevelStarted;
    static inline LevelEvent OnLevelCompleted;
    static inline LevelEvent OnLevelLoaded;
    static inline LevelEvent OnLevelFailed;
    static inline LevelEvent OnLevelFailedNoContinue;

    eGameState GameState = eGameState::Idle;
    int CurrContinueAmount = 0;

    // The remote value "MaxContinueAmount"; writing stores it.
    int MaxContinueAmount() const;
    void SetMaxContinueAmount(int i_Value);

    void OnEnable() override;
    void Update() override {}
    void Start() override;
    void OnDisable() override;

    virtual void OnFirebaseRemotConfigUpdated(bool /*i_IsUpdated*/) {}
    virtual void GameOver(bool i_ForceNoContinue);
    virtual void ResetGame();
    virtual void ResetLevel();
    virtual void KillAllTweensWithExclusionsList();
    virtual void PauseGame();
    virtual void UnPauseGame();
    virtual void LevelLoaded();
    virtual void StartGame();
    virtual void LevelStarted();
    virtual void LevelCompleted();
    virtual void LevelContinue();
    virtual void LevelFailed();
    virtual void LevelFailedNoContinue();
    virtual void SimulateLevelCompleted();
    virtual void SimulateLevelFailedWithRevive();
    virtual void SimulateLevelFailed();
    virtual void SimulatePrevLevel();
    virtual void SimulateNextLevel();
    virtual void SimulateResetLevel();
    virtual void SimulateResetGame();

    void RaiseOnLevelCompleted() { OnLevelCompleted.Raise(); }
    void RaiseOnLevelContinue() { OnLevelContinue.Raise(); }
    void SetDefaultFPS();

    // The ids the game reset leaves alone: RateUsRays, NoKillOnReset, then the game's ids.
    const std::vector<engine::TweenId>& TweenExclusions();

  protected:
    void OnCreateEvent() override;

  private:
    std::vector<engine::TweenId> m_TweenExclusions;
};
}  // namespace GameManagerV1

using GameManagerV1::GameManagerBase;

// The game's subclass: opens the result screens and advances the level.
class GameManager : public GameManagerBase
{
  public:
    static constexpr const char* k_ScreenLevelFailedWithRevive = "Screen_LevelFailedwithRevive";
    static constexpr const char* k_ScreenLevelFailed = "Screen_LevelFailed";
    static constexpr const char* k_ScreenLevelCompleted = "Screen_LevelCompleted";

    void LevelFailed() override;
    void LevelFailedNoContinue() override;
    void LevelCompleted() override;

  protected:
    void OnCreateEvent() override;
};
}  // namespace TorvinSDKSlim
