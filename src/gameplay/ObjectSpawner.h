#pragma once
// Lays out a level and runs its end. A level is a row of objects along +z: the count and the
// spacing come from the level curves at the current level, the first object stands at
// ObjectStartDistance, and each slot between the first and the last is unbreakable when a draw
// r in [0, 1] plus the carry reaches 0.9 (the carry then drops to 0; a breakable slot adds 0.1).
// The carry survives from level to level, so nine breakable random slots in a row always force
// the tenth to be unbreakable. The last object's position is the character's finish line.
//
// The spawner decides what a passed object costs (an unbroken breakable object drains the
// multiplier) and runs the end-of-level sequence: 0.5 s, twerk, slide out, camera switch;
// 0.5 s, confetti; 1.5 s, stop, LevelCompleted.
//
// Once the character has reached the finish line the level is decided: objects that the slide-out
// carries past the character cost nothing. A level started while its layout is still due (a tap
// in the frame of a reset) starts walking once the layout has run, since the layout puts the
// character back at the start.
#include <vector>

#include "framework/Singleton.h"
#include "gameplay/ObjectTypes.h"
#include "gameplay/TreadMill.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"

namespace TorvinSDKSlim
{
class ObjectHandler;

class ObjectSpawner : public Singleton<ObjectSpawner>
{
  public:
    static constexpr float k_UnBreakableThreshold = 0.9f;
    static constexpr float k_CarryStep = 0.1f;

    // A breakable object went past the character unbroken (after its cost was taken).
    static inline engine::Event<const ObjectHandler&> OnBreakableObjectMissed;

    void Spawn(bool i_IsEnabled);
    void DeSpawn();
    engine::Routine DelaySpawn(bool i_IsEnabled);

    void StartMoving();
    void StopMoving();
    void ExitMove();

    void OnObjectPassed(ObjectHandler& i_ObjectHandler);
    // Started on the character's component when it reaches the finish line.
    engine::Routine DelayLevelCompleted();

    void OnGameReset();
    void OnLevelReset();
    void OnLevelStarted();
    void OnLevelContinue();

    // Authored: where the objects slide to once the level is completed.
    void SetDespawnPosition(engine::Transform* i_Transform) { m_DespawnPosition = i_Transform; }

    int Count() const { return m_Count; }
    float DistanceBetweenObstacles() const { return m_DistanceBetweenObstacles; }
    float ChanceToSpawnUnBreakable() const { return m_ChanceToSpawnUnBreakable; }
    void SetChanceToSpawnUnBreakable(float i_Chance) { m_ChanceToSpawnUnBreakable = i_Chance; }
    const engine::Vector3& EndPosition() const { return m_EndPosition; }
    const std::vector<engine::Ref<ObjectHandler>>& ObjectHandlers() const { return m_ObjectHandlers; }
    TreadMill* GetTreadMill() const { return m_TreadMill.Get(); }
    bool IsLayoutPending() const { return m_IsLayoutPending; }
    bool IsFinishReached() const { return m_IsFinishReached; }

  public:
    void OnCreateEvent() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    // Decides the kind of slot n (1-based) of a level of i_Count slots and updates the carry.
    eObjectType ChooseSlotType(int i_Slot, int i_Count);

    int m_Count = 0;
    float m_DistanceBetweenObstacles = 0.0f;
    engine::Vector3 m_PositionToSpawn{0.0f};
    eObjectType m_ObjectTypeToSpawn = eObjectType::Breakable;
    float m_ChanceToSpawnUnBreakable = 0.0f;
    engine::Vector3 m_EndPosition{0.0f};
    engine::Ref<engine::Transform> m_DespawnPosition;
    engine::Ref<engine::Transform> m_SpawnPosition;
    engine::Ref<TreadMill> m_TreadMill;
    engine::Ref<engine::SceneObject> m_ConfettiFx;
    std::vector<engine::Ref<ObjectHandler>> m_ObjectHandlers;
    bool m_IsLayoutPending = false;
    bool m_StartAfterLayout = false;
    bool m_IsFinishReached = false;
};
}  // namespace TorvinSDKSlim
