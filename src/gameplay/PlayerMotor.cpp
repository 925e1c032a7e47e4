/*
 * Moves the character by setting its rigidbody velocity in the physics step, and turns animation
 * events into strikes whose outcome raises or lowers the multiplier. Awake resolves the parts the
 * other methods work on, and a part that was not found is skipped wherever it is used. Fever comes
 * back from the multiplier handler as events, which switch speed, looks and hit area together.
 * m_CanMove and m_IsFinished gate the walk, m_IsHitting and m_HasBeenStunned gate the strikes, and
 * Reset must clear all four before a new run.
 */
#include "gameplay/PlayerMotor.h"

#include "framework/GameManager.h"
#include "gameplay/GameplayAccess.h"
#include "gameplay/HitHandler.h"
#include "gameplay/MultiplierHandler.h"
#include "gameplay/ObjectSpawner.h"
#include "gameplay/PlayerController.h"
#include "gameplay/eAnimatorVar.h"
#include "platform/anim/Animator.h"
#include "platform/anim/particles/ParticleSystem.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Rigidbody.h"

namespace TorvinSDKSlim
{
namespace
{
engine::SceneObject* FindChildObject(engine::Transform& i_Root, std::string_view i_Name)
{
    engine::Transform* found = GameplayAccess::FindChild(i_Root, i_Name);
    return found != nullptr ? &found->Object() : nullptr;
}
}  // namespace

void PlayerMotor::Awake()
{
    engine::Transform& root = GetTransform();
    m_Animator = GetComponentInChildren<engine::Animator>(true);
    m_HitArea = GetComponentInChildren<HitHandler>(true);
    m_MultiplierHandler = GetComponent<MultiplierHandler>();
    // These names must match the child objects of the scene. A child that is not found leaves its
    // reference empty, and SetActive then does nothing for it.
    m_Hit = FindChildObject(root, "Hit");
    m_LegsNormal = FindChildObject(root, "Legs-Normal");
    m_LegsFever = FindChildObject(root, "Legs-Fever");
    if (engine::SceneObject* fire = FindChildObject(root, "Fire"))
    {
        m_FeverFx = fire->GetComponent<engine::ParticleSystem>();
    }
    if (engine::SceneObject* wind = FindChildObject(root, "WindLines"))
    {
        m_ParticleSystem = wind->GetComponent<engine::ParticleSystem>();
    }
    m_RigidBody = GetComponent<engine::Rigidbody>();
}

// Relies on the handler that Awake resolved. OnDisable removes the same two subscriptions, so
// enabling the motor again does not subscribe it twice.
void PlayerMotor::OnEnable()
{
    if (MultiplierHandler* multiplier = m_MultiplierHandler.Get())
    {
        multiplier->OnFeverStarted.Subscribe<&PlayerMotor::OnFeverStarted>(this);
        multiplier->OnFeverEnded.Subscribe<&PlayerMotor::OnFeverEnded>(this);
    }
}

void PlayerMotor::OnDisable()
{
    if (MultiplierHandler* multiplier = m_MultiplierHandler.Get())
    {
        multiplier->OnFeverStarted.Unsubscribe<&PlayerMotor::OnFeverStarted>(this);
        multiplier->OnFeverEnded.Unsubscribe<&PlayerMotor::OnFeverEnded>(this);
    }
}

void PlayerMotor::SetActive(const engine::Ref<engine::SceneObject>& i_Object, bool i_Active) const
{
    if (engine::SceneObject* object = i_Object.Get())
    {
        object->SetActive(i_Active);
    }
}

// Only Reset clears m_IsFinished, so after a completed level the motor must be reset before this
// call can set it walking again.
void PlayerMotor::StartMoving(const engine::Vector3& i_LastPos)
{
    m_FinishPos = i_LastPos;
    m_CanMove = true;
}

void PlayerMotor::StartMove(const engine::Vector3& i_LastPos)
{
    StartMoving(i_LastPos);
}

void PlayerMotor::StopMoving()
{
    // Without clearing the flag, the next FixedUpdate would set the walking velocity again.
    m_CanMove = false;
    if (engine::Rigidbody* body = m_RigidBody.Get())
    {
        body->SetVelocity(engine::Vector3(0.0f));
    }
}

// Ends the strikes and the multiplier along with the motion, but leaves m_CanMove as it is. On the
// finish line it is m_IsFinished that keeps FixedUpdate from moving the body again.
void PlayerMotor::Stop()
{
    EnableHitArea(false);
    if (MultiplierHandler* multiplier = m_MultiplierHandler.Get())
    {
        multiplier->Stop();
    }
    if (engine::Rigidbody* body = m_RigidBody.Get())
    {
        body->SetVelocity(engine::Vector3(0.0f));
    }
}

void PlayerMotor::Reset()
{
    // An end-of-level sequence cut short by a reset must not complete the next level.
    StopAllRoutines();
    m_IsFinished = false;
    GetTransform().SetPosition(engine::Vector3(0.0f));
    if (engine::Rigidbody* body = m_RigidBody.Get())
    {
        body->SetVelocity(engine::Vector3(0.0f));
    }
    if (MultiplierHandler* multiplier = m_MultiplierHandler.Get())
    {
        multiplier->Reset();
    }
    // The hit area object is switched on and sized first, and its own reset follows.
    EnableHitArea(true);
    m_CanMove = false;
    if (HitHandler* hitArea = m_HitArea.Get())
    {
        hitArea->Reset();
    }
    // A run that ended inside a strike or a stun would otherwise block every strike of the next
    // run until an animation event that may never come.
    m_IsHitting = false;
    m_HasBeenStunned = false;
    SetActive(m_Hit, false);
    if (engine::Animator* animator = m_Animator.Get())
    {
        animator->SetFloat(AnimatorVarName(eAnimatorVar::DamageSpeed), k_NormalDamageSpeed);
        animator->SetBool(AnimatorVarName(eAnimatorVar::IsTwerking), false);
        animator->SetBool(AnimatorVarName(eAnimatorVar::IsJiggle), false);
    }
    // Reset does not touch m_Fever or the fever looks itself. Raising the event brings this
    // motor's OnFeverEnded into play through its subscription, and tells the other subscribers as
    // well.
    if (MultiplierHandler* multiplier = m_MultiplierHandler.Get())
    {
        multiplier->OnFeverEnded.Raise();
    }
}

void PlayerMotor::AnimateHit()
{
    if (m_IsHitting)
    {
        return;
    }
    // Set here and not by the animation, so that a finger held down fires the trigger once per
    // strike and not once per frame.
    m_IsHitting = true;
    if (engine::Animator* animator = m_Animator.Get())
    {
        animator->SetTrigger(AnimatorVarName(eAnimatorVar::Hit));
    }
}

// An empty hit area ends the call before the hit object is shown or the multiplier changes. During
// fever an unbreakable object costs nothing, but it earns no multiplier step either.
void PlayerMotor::HitObject()
{
    HitHandler* hitArea = m_HitArea.Get();
    if (hitArea == nullptr || !hitArea->HasObjects())
    {
        return;
    }
    const bool metUnBreakable = hitArea->Hit(m_Fever);
    if (!metUnBreakable)
    {
        if (MultiplierHandler* multiplier = m_MultiplierHandler.Get())
        {
            multiplier->AddMultiplier();
        }
    }
    else if (!m_Fever)
    {
        if (engine::Animator* animator = m_Animator.Get())
        {
            animator->SetTrigger(AnimatorVarName(eAnimatorVar::Damage));
        }
        // The stun must be in place before the strike animation ends: CanHit then returns early
        // and m_IsHitting stays true, which makes AnimateHit refuse new strikes until RemovedStun
        // clears both flags.
        m_HasBeenStunned = true;
        DecreaseHealth(false);
    }
    SetActive(m_Hit, true);
}

void PlayerMotor::CanHit()
{
    if (m_HasBeenStunned)
    {
        return;
    }
    m_IsHitting = false;
    SetActive(m_Hit, false);
}

void PlayerMotor::RemovedStun()
{
    m_IsHitting = false;
    m_HasBeenStunned = false;
    SetActive(m_Hit, false);
}

// A motor without a multiplier handler cannot lose the run: the loss is ignored and the result is
// true.
bool PlayerMotor::DecreaseHealth(bool i_RemoveValue)
{
    MultiplierHandler* multiplier = m_MultiplierHandler.Get();
    if (multiplier == nullptr)
    {
        return true;
    }
    // Both calls return what is left. For example, 2 left returns true and the run goes on, while
    // 0 left stops the spawner, reports the lost game, sets the jiggle animation and returns
    // false.
    const int left = i_RemoveValue ? multiplier->RemoveValue() : multiplier->RemoveMultiplier(true);
    if (left != 0)
    {
        return true;
    }
    ObjectSpawner::Instance().StopMoving();
    GameManager::Instance().GameOver(false);
    if (engine::Animator* animator = m_Animator.Get())
    {
        animator->SetBool(AnimatorVarName(eAnimatorVar::IsJiggle), true);
    }
    return false;
}

void PlayerMotor::FixedUpdate()
{
    // Once finished the character stands where it reached the line while it twerks.
    if (!m_CanMove || m_IsFinished)
    {
        return;
    }
    // The speed is chosen anew in each physics step, so a fever that starts or ends takes effect
    // at the next one.
    const GamePlayVariablesEditor& gamePlay = GameplayAccess::GamePlay();
    const float speed = m_Fever ? gamePlay.CharacterFeverSpeed : gamePlay.CharacterSpeed;
    if (engine::Rigidbody* body = m_RigidBody.Get())
    {
        body->SetVelocity(engine::Axis::Forward * speed);
    }
    // Only z counts. With the finish at z = 30, a position of 29.9 keeps walking and 30.1
    // completes the level; the overshoot of the last step is kept.
    if (GetTransform().Position().z >= m_FinishPos.z)
    {
        // Set before the call, so that the early return above keeps later physics steps from
        // completing the level a second time.
        m_IsFinished = true;
        LevelComplete();
    }
}

void PlayerMotor::LevelComplete()
{
    // Read before anything else, because OnFeverEnded below clears m_Fever.
    const bool wasFever = m_Fever;
    Stop();
    OnFeverEnded();
    // OnFeverEnded has just put the normal legs back. A character that crossed the line in fever
    // keeps its fever legs for the end sequence.
    if (wasFever)
    {
        SetActive(m_LegsNormal, false);
        SetActive(m_LegsFever, true);
    }
    PlayerController::Instance().EnableInput(false);
    if (MultiplierHandler* multiplier = m_MultiplierHandler.Get())
    {
        multiplier->HideFever();
    }
    // The routine runs on this component, which is what lets StopAllRoutines in Reset cut it
    // short.
    StartRoutine(ObjectSpawner::Instance().DelayLevelCompleted());
}

void PlayerMotor::Twerk()
{
    if (engine::Animator* animator = m_Animator.Get())
    {
        animator->SetBool(AnimatorVarName(eAnimatorVar::IsTwerking), true);
    }
}

void PlayerMotor::EnableHitArea(bool i_IsEnabled)
{
    HitHandler* hitArea = m_HitArea.Get();
    if (hitArea == nullptr)
    {
        return;
    }
    hitArea->Object().SetActive(i_IsEnabled);
    if (i_IsEnabled)
    {
        // The size is refreshed only when the area is switched on, after its object is active.
        hitArea->SetSize();
    }
}

// Sets m_Fever first; from then on FixedUpdate uses the fever speed and HitObject strikes in fever
// mode.
void PlayerMotor::OnFeverStarted()
{
    m_Fever = true;
    if (engine::Animator* animator = m_Animator.Get())
    {
        animator->SetFloat(AnimatorVarName(eAnimatorVar::DamageSpeed), DamageSpeed);
        animator->SetBool(AnimatorVarName(eAnimatorVar::IsFever), true);
    }
    if (engine::ParticleSystem* wind = m_ParticleSystem.Get())
    {
        wind->Object().SetActive(true);
    }
    SetActive(m_LegsNormal, false);
    SetActive(m_LegsFever, true);
    if (engine::ParticleSystem* fire = m_FeverFx.Get())
    {
        fire->Play();
    }
    if (HitHandler* hitArea = m_HitArea.Get())
    {
        hitArea->Fever(true);
    }
}

// Runs from the event and also directly from LevelComplete, possibly without a fever before it. It
// therefore sets fixed end states and toggles nothing.
void PlayerMotor::OnFeverEnded()
{
    m_Fever = false;
    if (engine::Animator* animator = m_Animator.Get())
    {
        animator->SetFloat(AnimatorVarName(eAnimatorVar::DamageSpeed), k_NormalDamageSpeed);
    }
    if (engine::ParticleSystem* wind = m_ParticleSystem.Get())
    {
        wind->Object().SetActive(false);
    }
    if (engine::Animator* animator = m_Animator.Get())
    {
        animator->SetBool(AnimatorVarName(eAnimatorVar::IsFever), false);
    }
    SetActive(m_LegsNormal, true);
    SetActive(m_LegsFever, false);
    if (engine::ParticleSystem* fire = m_FeverFx.Get())
    {
        fire->Stop();
    }
    if (HitHandler* hitArea = m_HitArea.Get())
    {
        hitArea->Fever(false);
    }
}
}  // namespace TorvinSDKSlim
