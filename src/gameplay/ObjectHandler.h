#pragma once
// One object on the belt, breakable or unbreakable, from its placement to its return.
//
// States: available (inactive in its pool) -> placed (Spawn) -> struck (IsDestroyed, at most once
// per placement) and/or passed (m_IsDone, waiting in DelayDespawn) -> sliding out (Move with the
// exit flag) -> returned (IsDespawned). A strike smashes a breakable object (pieces fly apart, or
// the model is squashed over ObjectSmashDuration) and splats; an unbreakable one either leaves at
// once with an explosion (DespawnAtHit), is smashed like a breakable one in fever (no splats), or
// stays standing. When a collider tagged "Despawn" leaves the object it reports OnObjectPassed
// (an unbroken breakable object turns red first) and returns to its pool 0.5 s after it starts
// sliding out at the end of the level.
#include "gameplay/DestructiveObject.h"
#include "gameplay/ObjectTypes.h"
#include "gameplay/ePoolType.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace TorvinSDKSlim
{

class ObjectHandler : public engine::Component
{
  public:
    static constexpr float k_PiecesForce = 0.5f;
    static constexpr float k_DespawnDelay = 0.5f;
    static constexpr float k_EndPositionTolerance = 0.1f;

    engine::Event<ObjectHandler&> OnObjectPassed;
    // Every strike that reaches an object (once per placement), after the object has reacted;
    // the flag tells whether fever was on. Sound and other feedback listen here.
    static inline engine::Event<const ObjectHandler&, bool> OnObjectStruck;

    eObjectType ObjectType = eObjectType::Breakable;
    bool HasObjectPieces = true;
    eBreakableObjectTypes BreakableObjectType = eBreakableObjectTypes::Apple;
    eUnBreakableObjectTypes UnBreakableObjectTypes = eUnBreakableObjectTypes::Shuriken;
    bool DespawnAtHit = false;
    ePoolType SpawnVfx = ePoolType::ExplosionVfx;

    bool IsDespawned = false;
    bool IsDestroyed = false;

    static ePoolType GetPoolType(eObjectType i_Type)
    {
        return i_Type == eObjectType::UnBreakable ? ePoolType::UnBreakableObject : ePoolType::BreakableObject;
    }

    void Spawn();
    void DeSpawn();
    void Hit(bool i_IsFeverEnabled);
    void Move(const engine::Vector3& i_EndPosition, bool i_UseExitSpeed);
    void Stop();
    void DespawnObject();
    engine::Routine DelayDespawn();
    engine::Routine SplashObject();

    bool IsDone() const { return m_IsDone; }
    bool CanMove() const { return m_CanMove; }
    ePoolType PoolType() const { return m_PoolType; }
    engine::SceneObject* MainObject() const { return m_MainObject.Get(); }
    engine::SceneObject* SmashFx() const { return m_SmashFx.Get(); }
    // The renderer whose colour shows the object's state (pieces: the mesh renderer; squash: the
    // skinned one).
    engine::MeshRenderer* StateRenderer() const;
    engine::SkinnedMeshRenderer* SkinnedRenderer() const { return m_SkinnedMeshRenderer.Get(); }
    DestructiveObject* Pieces() const { return m_DestructiveObject.Get(); }

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;
    void OnTriggerExit(engine::Collider& i_Other) override;

  private:
    void Smash();

    engine::Ref<engine::SceneObject> m_MainObject;
    engine::Ref<engine::MeshRenderer> m_MeshRenderer;
    engine::Ref<engine::SkinnedMeshRenderer> m_SkinnedMeshRenderer;
    engine::Ref<engine::SceneObject> m_SmashFx;
    engine::Ref<DestructiveObject> m_DestructiveObject;
    ePoolType m_PoolType = ePoolType::BreakableObject;
    bool m_CanMove = false;
    bool m_IsDone = false;
    bool m_UseExitSpeed = false;
    engine::Vector3 m_EndPosition{0.0f};
};
}  // namespace TorvinSDKSlim
