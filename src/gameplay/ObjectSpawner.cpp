/*
 * Builds the row of objects for the current level, starts and stops the character, and plays the
 * ending. Spawn first clears the old row, then takes objects from the pools and listens to each
 * for its pass; DeSpawn undoes both. Resets only schedule a layout for the next frame, and two
 * flags carry a level start that arrives in between. StartMoving relies on the end position that
 * Spawn stores, so a layout has to come first.
 */
#include "gameplay/ObjectSpawner.h"

#include "framework/GameManager.h"
#include "gameplay/CameraBehaviour.h"
#include "gameplay/GameplayAccess.h"
#include "gameplay/ObjectHandler.h"
#include "gameplay/PlayerController.h"
#include "gameplay/PlayerMotor.h"
#include "gameplay/PoolManager.h"
#include "gameplay/TreadMill.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace TorvinSDKSlim
{
void ObjectSpawner::OnCreateEvent()
{
    Singleton<ObjectSpawner>::OnCreateEvent();
    m_SpawnPosition = GameplayAccess::FindChild(GetTransform(), "SpawnPosition");
    m_TreadMill = GetComponentInChildren<TreadMill>(true);
    if (engine::Transform* confetti = GameplayAccess::FindChild(GetTransform(), "ConfettiFx"))
    {
        m_ConfettiFx = &confetti->Object();
    }
    // Levels of up to 64 objects fill the list without reallocating; larger ones simply grow it.
    m_ObjectHandlers.reserve(64);
}

void ObjectSpawner::Start()
{
    Singleton<ObjectSpawner>::Start();
    // The first layout runs directly, not through DelaySpawn, and passes true so that the
    // treadmill is not reset before it is set up below.
    Spawn(true);
    if (TreadMill* treadMill = m_TreadMill.Get())
    {
        treadMill->Set();
    }
}

// Each subscription has its counterpart in OnDisable; add or remove them in pairs.
void ObjectSpawner::OnEnable()
{
    GameManager::OnGameReset.Subscribe<&ObjectSpawner::OnGameReset>(this);
    GameManager::OnLevelReset.Subscribe<&ObjectSpawner::OnLevelReset>(this);
    GameManager::OnLevelStarted.Subscribe<&ObjectSpawner::OnLevelStarted>(this);
    GameManager::OnLevelContinue.Subscribe<&ObjectSpawner::OnLevelContinue>(this);
}

void ObjectSpawner::OnDisable()
{
    Singleton<ObjectSpawner>::OnDisable();
    GameManager::OnGameReset.Unsubscribe<&ObjectSpawner::OnGameReset>(this);
    GameManager::OnLevelReset.Unsubscribe<&ObjectSpawner::OnLevelReset>(this);
    GameManager::OnLevelStarted.Unsubscribe<&ObjectSpawner::OnLevelStarted>(this);
    GameManager::OnLevelContinue.Unsubscribe<&ObjectSpawner::OnLevelContinue>(this);
}

eObjectType ObjectSpawner::ChooseSlotType(int i_Slot, int i_Count)
{
    // The first and last slots return before the draw, so they neither use a random number nor
    // change the carry. Levels of one or two objects therefore have no unbreakable one.
    if (i_Slot == 1 || i_Slot == i_Count)
    {
        return eObjectType::Breakable;
    }
    const float r = engine::Random::Value();
    // With a carry of 0.3, a draw of 0.65 gives 0.95 and an unbreakable object, and the carry
    // falls to 0. A draw of 0.5 gives 0.8, so the slot is breakable and the carry grows to 0.4.
    if (r + m_ChanceToSpawnUnBreakable >= k_UnBreakableThreshold)
    {
        m_ChanceToSpawnUnBreakable = 0.0f;
        return eObjectType::UnBreakable;
    }
    m_ChanceToSpawnUnBreakable += k_CarryStep;
    return eObjectType::Breakable;
}

void ObjectSpawner::Spawn(bool i_IsEnabled)
{
    // Runs before any dequeue, so the objects of the old row are back in their pools and can be
    // used for the new one.
    DeSpawn();
    m_IsLayoutPending = false;
    m_IsFinishReached = false;

    const LevelsVariablesEditor& levels = GameplayAccess::Levels();
    const int level = GameplayAccess::CurrentLevel();
    m_Count = levels.ObjectCountForLevel(level);
    m_DistanceBetweenObstacles = levels.DistanceBetweenObjectsForLevel(level);

    if (engine::SceneObject* confetti = m_ConfettiFx.Get())
    {
        confetti->SetActive(false);
    }
    CameraBehaviour::Instance().SwitchToDefault();

    PoolManager& pools = PoolManager::Instance();
    for (int slot = 1; slot <= m_Count; ++slot)
    {
        // Side and height come from the spawn marker, or from this object without one, but z comes
        // from the level data. With a start of 10 and a spacing of 5, three slots stand at 10, 15
        // and 20, and 20 becomes the finish line.
        if (slot == 1)
        {
            const engine::Vector3 origin =
                m_SpawnPosition ? m_SpawnPosition->Position() : GetTransform().Position();
            m_PositionToSpawn = engine::Vector3(origin.x, origin.y, levels.ObjectStartDistance);
        }
        else
        {
            m_PositionToSpawn.z += m_DistanceBetweenObstacles;
        }
        m_ObjectTypeToSpawn = ChooseSlotType(slot, m_Count);

        ObjectHandler* handler = m_ObjectTypeToSpawn == eObjectType::UnBreakable
                                     ? pools.DequeueUnBreakableObject(m_PositionToSpawn)
                                     : pools.DequeueBreakableObject(m_PositionToSpawn);
        // The position has already advanced, so a missing object leaves a gap and the later slots
        // and the finish line keep their places.
        if (handler == nullptr)
        {
            LOG_ERROR(Name(), "Spawn", "slot ", slot, " of level ", level, " got no object");
            continue;
        }
        handler->Spawn();
        // Taken off again in DeSpawn, so a pooled object does not carry the subscription of an
        // earlier level into its next use.
        handler->OnObjectPassed.Subscribe<&ObjectSpawner::OnObjectPassed>(this);
        m_ObjectHandlers.emplace_back(handler);
    }

    if (m_Count >= 1)
    {
        m_EndPosition = m_PositionToSpawn;
        if (TreadMill* treadMill = m_TreadMill.Get())
        {
            treadMill->Spawn(m_PositionToSpawn.z);
        }
    }
    else
    {
        LOG_FAULT(Name(), "Spawn", "level ", level, " has no object; the finish line stays where it was");
    }

    if (!i_IsEnabled)
    {
        if (TreadMill* treadMill = m_TreadMill.Get())
        {
            treadMill->Reset();
        }
    }
    if (PlayerMotor* motor = PlayerController::Instance().GetPlayer())
    {
        motor->Reset();
    }
    // Must follow the motor's reset above, which would undo a walk begun earlier. The request is
    // cleared even when the game is no longer playing, so it cannot start a later level.
    if (m_StartAfterLayout)
    {
        m_StartAfterLayout = false;
        if (GameManager::Instance().GameState == eGameState::Playing)
        {
            StartMoving();
        }
    }
}

void ObjectSpawner::DeSpawn()
{
    for (const engine::Ref<ObjectHandler>& ref : m_ObjectHandlers)
    {
        ObjectHandler* handler = ref.Get();
        if (handler == nullptr)
        {
            continue;
        }
        // An object removed by a strike is already in its pool and must not be queued twice, but
        // its subscription still has to go.
        if (!handler->IsDespawned)
        {
            handler->DeSpawn();
        }
        handler->OnObjectPassed.Unsubscribe<&ObjectSpawner::OnObjectPassed>(this);
    }
    m_ObjectHandlers.clear();
}

// The wait moves the layout out of the reset event into the next frame; until then
// m_IsLayoutPending stays true.
engine::Routine ObjectSpawner::DelaySpawn(bool i_IsEnabled)
{
    co_await engine::WaitForNextFrame{};
    Spawn(i_IsEnabled);
}

void ObjectSpawner::StartMoving()
{
    PlayerController& controller = PlayerController::Instance();
    if (PlayerMotor* motor = controller.GetPlayer())
    {
        motor->StartMoving(m_EndPosition);
    }
    controller.EnableInput(true);
}

void ObjectSpawner::StopMoving()
{
    PlayerController& controller = PlayerController::Instance();
    // Input goes off before the motor stops, the reverse of StartMoving.
    controller.EnableInput(false);
    if (PlayerMotor* motor = controller.GetPlayer())
    {
        motor->StopMoving();
    }
}

// Move also lets the objects that have already passed finish their delayed return. The target
// falls back to the origin when none was set, and with the exit flag it does not end the slide.
void ObjectSpawner::ExitMove()
{
    const engine::Vector3 target = m_DespawnPosition ? m_DespawnPosition->Position() : engine::Vector3(0.0f);
    for (const engine::Ref<ObjectHandler>& ref : m_ObjectHandlers)
    {
        // An object that already went back to its pool (struck and removed) stays there.
        ObjectHandler* handler = ref.Get();
        if (handler != nullptr && !handler->IsDespawned)
        {
            handler->Move(target, true);
        }
    }
    if (TreadMill* treadMill = m_TreadMill.Get())
    {
        treadMill->Move(true);
    }
}

void ObjectSpawner::OnObjectPassed(ObjectHandler& i_ObjectHandler)
{
    // Dodging an unbreakable object costs nothing, and neither does a breakable one that was
    // struck, because Hit marks it before it can pass.
    if (m_IsFinishReached || i_ObjectHandler.ObjectType != eObjectType::Breakable ||
        i_ObjectHandler.IsDestroyed)
    {
        return;
    }
    GameplayAccess::Haptic(GameplayAccess::GamePlay().MissBreakableHapticFeedback);
    if (PlayerMotor* motor = PlayerController::Instance().GetPlayer())
    {
        motor->DecreaseHealth(true);
    }
    OnBreakableObjectMissed.Raise(i_ObjectHandler);
}

engine::Routine ObjectSpawner::DelayLevelCompleted()
{
    // Set before the first wait, so passes during that half second are already free.
    m_IsFinishReached = true;
    co_await engine::WaitForSeconds{0.5f};
    // The motor is looked up again after each wait instead of being kept across it, as the player
    // may have changed meanwhile.
    if (PlayerMotor* motor = PlayerController::Instance().GetPlayer())
    {
        motor->Twerk();
    }
    ExitMove();
    CameraBehaviour::Instance().SwitchToLevelCompleted();
    co_await engine::WaitForSeconds{0.5f};
    if (engine::SceneObject* confetti = m_ConfettiFx.Get())
    {
        // The confetti falls where the character stands, which the camera now looks at; it keeps
        // its authored height and side.
        if (PlayerMotor* motor = PlayerController::Instance().GetPlayer())
        {
            engine::Vector3 position = confetti->GetTransform().Position();
            position.z = motor->GetTransform().Position().z;
            confetti->GetTransform().SetPosition(position);
        }
        confetti->SetActive(true);
    }
    co_await engine::WaitForSeconds{1.5f};
    // Reached 2.5 s after the start. Movement and input are off before LevelCompleted is
    // announced.
    StopMoving();
    GameManager::Instance().LevelCompleted();
}

void ObjectSpawner::OnGameReset()
{
    // Raised before the routine starts, so a level start in the same frame is held back. Clearing
    // the other flag drops a start request left from before this reset.
    m_IsLayoutPending = true;
    m_StartAfterLayout = false;
    StartRoutine(DelaySpawn(false));
}

void ObjectSpawner::OnLevelReset()
{
    m_IsLayoutPending = true;
    m_StartAfterLayout = false;
    StartRoutine(DelaySpawn(false));
}

void ObjectSpawner::OnLevelStarted()
{
    if (m_IsLayoutPending)
    {
        m_StartAfterLayout = true;
        return;
    }
    StartMoving();
}

// Keeps the current row and finish line, with no new layout. The motor is reset before it starts
// walking, and clearing the finish flag makes misses cost again.
void ObjectSpawner::OnLevelContinue()
{
    m_IsFinishReached = false;
    if (PlayerMotor* motor = PlayerController::Instance().GetPlayer())
    {
        motor->Reset();
    }
    StartMoving();
}
}  // namespace TorvinSDKSlim
