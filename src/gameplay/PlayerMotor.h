#pragma once
// The character: walks +z from the origin to the finish line in the physics step, strikes what is
// in its hit area on the animation's impact event, takes damage, completes the level and shows
// the fever looks.
//
// Strike cycle: AnimateHit fires "Hit" unless a strike runs -> HitObject at the impact (strikes
// the area; a strike that meets no unbreakable object adds a multiplier step; one that meets an
// unbreakable object outside fever fires "Damage", stuns and costs the multiplier) -> CanHit at
// the end of the strike (unless stunned) -> RemovedStun at the end of the damage animation.
// The multiplier is the character's health: a loss that leaves 0 stops the character, switches
// input off and tells the game manager the run is lost.
#include "gameplay/HitHandler.h"
#include "gameplay/MultiplierHandler.h"
#include "platform/anim/Animator.h"
#include "platform/anim/particles/ParticleSystem.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Rigidbody.h"

namespace TorvinSDKSlim
{

class PlayerMotor : public engine::Component
{
  public:
    static constexpr float k_NormalDamageSpeed = 1.3f;

    float DamageSpeed = 2.0f;

    void StartMoving(const engine::Vector3& i_LastPos);
    void StartMove(const engine::Vector3& i_LastPos);
    void StopMoving();
    void Stop();
    void Reset();

    void AnimateHit();
    void HitObject();
    void CanHit();
    void RemovedStun();
    // Applies a loss (a passed breakable object with i_RemoveValue, an unbreakable strike without);
    // false when it ended the run.
    bool DecreaseHealth(bool i_RemoveValue);

    void LevelComplete();
    void Twerk();
    void EnableHitArea(bool i_IsEnabled);
    void OnFeverStarted();
    void OnFeverEnded();

    MultiplierHandler* GetMultiplier() const { return m_MultiplierHandler.Get(); }
    HitHandler* GetHitArea() const { return m_HitArea.Get(); }
    engine::Animator* GetAnimator() const { return m_Animator.Get(); }

    bool IsHitting() const { return m_IsHitting; }
    bool HasBeenStunned() const { return m_HasBeenStunned; }
    bool CanMoveNow() const { return m_CanMove; }
    bool IsFever() const { return m_Fever; }
    bool IsFinished() const { return m_IsFinished; }
    const engine::Vector3& FinishPos() const { return m_FinishPos; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

  private:
    void SetActive(const engine::Ref<engine::SceneObject>& i_Object, bool i_Active) const;

    engine::Ref<engine::Animator> m_Animator;
    engine::Ref<HitHandler> m_HitArea;
    engine::Ref<MultiplierHandler> m_MultiplierHandler;
    engine::Ref<engine::SceneObject> m_Hit;
    engine::Ref<engine::SceneObject> m_LegsNormal;
    engine::Ref<engine::SceneObject> m_LegsFever;
    engine::Ref<engine::ParticleSystem> m_FeverFx;
    engine::Ref<engine::ParticleSystem> m_ParticleSystem;
    engine::Ref<engine::Rigidbody> m_RigidBody;
    bool m_IsHitting = false;
    bool m_HasBeenStunned = false;
    bool m_CanMove = false;
    bool m_Fever = false;
    bool m_IsFinished = false;
    engine::Vector3 m_FinishPos{0.0f};
};
}  // namespace TorvinSDKSlim
