/*
 * Runs one pooled object through strike, pass and return, with a few flags deciding which steps
 * still apply. A strike enters through Hit, which smashes the object or returns it at once and
 * then tells the listeners. A pass enters through the trigger or the distance check in FixedUpdate
 * and leads to DespawnObject, which starts a delayed return that waits until Move is called.
 * DeSpawn is the one way back to the pool, and Spawn restores the look for the next placement.
 */
#include "gameplay/ObjectHandler.h"

#include <cmath>

#include "gameplay/DestructiveObject.h"
#include "gameplay/GameplayAccess.h"
#include "gameplay/PoolManager.h"
#include "gameplay/SplashManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace TorvinSDKSlim
{
void ObjectHandler::Awake()
{
    if (engine::Transform* main = GameplayAccess::FindChild(GetTransform(), "MainObject"))
    {
        m_MainObject = &main->Object();
        m_SkinnedMeshRenderer = main->Object().GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
        m_MeshRenderer = main->Object().GetComponentInChildren<engine::MeshRenderer>(true);
    }
    if (engine::Transform* smash = GameplayAccess::FindChild(GetTransform(), "SmashFx"))
    {
        m_SmashFx = &smash->Object();
    }
    m_DestructiveObject = GetComponentInChildren<DestructiveObject>(true);
    // Known before the first frame too, so an object returned in the frame it was drawn goes back
    // to the right pool.
    m_PoolType = GetPoolType(ObjectType);
}

void ObjectHandler::OnEnable()
{
    IsDespawned = false;
    IsDestroyed = false;
    m_CanMove = false;
    m_IsDone = false;
}

void ObjectHandler::Start()
{
    // Picks up an ObjectType that was set after Awake.
    m_PoolType = GetPoolType(ObjectType);
}

engine::MeshRenderer* ObjectHandler::StateRenderer() const
{
    if (HasObjectPieces)
    {
        return m_MeshRenderer.Get();
    }
    return m_SkinnedMeshRenderer.Get();
}

// Undoes what the last placement left on the model: the red of a miss, the squash weight and the
// hidden main object. The pieces and the smash effect are put back earlier, in DeSpawn.
void ObjectHandler::Spawn()
{
    m_IsDone = false;
    IsDespawned = false;
    IsDestroyed = false;
    if (engine::MeshRenderer* renderer = StateRenderer())
    {
        renderer->SetMaterialColor(engine::Colors::White);
    }
    if (!HasObjectPieces)
    {
        if (engine::SkinnedMeshRenderer* skinned = m_SkinnedMeshRenderer.Get())
        {
            skinned->SetBlendShapeWeight(0, 0.0f);
        }
    }
    if (engine::SceneObject* main = m_MainObject.Get())
    {
        main->SetActive(true);
    }
}

// Queues the object without checking IsDespawned, so callers must not call it for an object that
// is already back in its pool.
void ObjectHandler::DeSpawn()
{
    Stop();
    IsDespawned = true;
    if (HasObjectPieces)
    {
        if (DestructiveObject* pieces = m_DestructiveObject.Get())
        {
            pieces->Reset();
        }
    }
    else if (engine::SceneObject* smash = m_SmashFx.Get())
    {
        smash->SetActive(false);
    }
    // Ends a running squash and a waiting DelayDespawn, which would otherwise return the object a
    // second time, perhaps after it was placed again.
    StopAllRoutines();
    PoolManager::Instance().Queue(m_PoolType, Object());
}

void ObjectHandler::Hit(bool i_IsFeverEnabled)
{
    if (IsDestroyed || IsDespawned)
    {
        return;
    }
    // Set before any reaction, so a second strike is ignored and a later pass neither turns the
    // object red nor counts as a miss.
    IsDestroyed = true;
    const GamePlayVariablesEditor& gamePlay = GameplayAccess::GamePlay();
    eHapticKind haptic = gamePlay.BreakableHapticFeedback;

    if (ObjectType == eObjectType::UnBreakable)
    {
        if (DespawnAtHit)
        {
            // ExplosionVfx is the one value that has an effect here; another pool type spawns
            // nothing. The explosion takes its position while the object is still on the belt.
            if (SpawnVfx == ePoolType::ExplosionVfx)
            {
                PoolManager::Instance().Dequeue(ePoolType::ExplosionVfx, GetTransform().Position());
            }
            DeSpawn();
            haptic = gamePlay.UnbreakableHapticFeedback;
        }
        else if (i_IsFeverEnabled)
        {
            Smash();
        }
    }
    else
    {
        Smash();
        SplashManager::Instance().SpawnFx(BreakableObjectType);
    }
    GameplayAccess::Haptic(haptic);
    // With DespawnAtHit the object has already been queued when the listeners run, so they should
    // read from it at once and not keep it.
    OnObjectStruck.Raise(*this, i_IsFeverEnabled);
}

// With pieces, the whole model is hidden and the pieces take its place. Without them the model
// stays visible and SplashObject squashes it.
void ObjectHandler::Smash()
{
    if (HasObjectPieces)
    {
        if (engine::SceneObject* main = m_MainObject.Get())
        {
            main->SetActive(false);
        }
        if (DestructiveObject* pieces = m_DestructiveObject.Get())
        {
            pieces->Destroy(GetTransform().Position(), k_PiecesForce);
        }
        return;
    }
    if (engine::SceneObject* smash = m_SmashFx.Get())
    {
        smash->SetActive(true);
    }
    StartRoutine(SplashObject());
}

// Raises blend shape 0 from 0 to 100 over ObjectSmashDuration, which is read again on each pass.
// With a duration of 0.5 s and frames of 0.25 s the weights are 50, 100 and 100; the next pass
// finds progress 1.5 and ends. The clamp matters because the counter runs past the duration before
// the loop stops.
engine::Routine ObjectHandler::SplashObject()
{
    float counter = 0.0f;
    while (true)
    {
        const float duration = GameplayAccess::GamePlay().ObjectSmashDuration;
        // A zero duration squashes at once.
        const float progress = duration > 0.0f ? counter / duration : 2.0f;
        if (progress > 1.0f)
        {
            if (duration <= 0.0f)
            {
                if (engine::SkinnedMeshRenderer* skinned = m_SkinnedMeshRenderer.Get())
                {
                    skinned->SetBlendShapeWeight(0, 100.0f);
                }
            }
            co_return;
        }
        counter += engine::Time::DeltaTime();
        if (engine::SkinnedMeshRenderer* skinned = m_SkinnedMeshRenderer.Get())
        {
            const float t = duration > 0.0f ? engine::Clamp01(counter / duration) : 1.0f;
            skinned->SetBlendShapeWeight(0, engine::Lerp(0.0f, 100.0f, t));
        }
        co_await engine::WaitForNextFrame{};
    }
}

// Also releases a DelayDespawn that is waiting for m_CanMove. With the exit flag the end position
// is stored but not tested, so it does not stop the slide.
void ObjectHandler::Move(const engine::Vector3& i_EndPosition, bool i_UseExitSpeed)
{
    m_EndPosition = i_EndPosition;
    m_UseExitSpeed = i_UseExitSpeed;
    m_CanMove = true;
}

void ObjectHandler::Stop()
{
    m_CanMove = false;
}

void ObjectHandler::FixedUpdate()
{
    if (!m_CanMove)
    {
        return;
    }
    engine::Transform& transform = GetTransform();
    GameplayAccess::SlideBackOneStep(transform, m_UseExitSpeed);
    // Only z is compared: at z 4.95 with an end of 5 the gap of 0.05 is inside the 0.1 tolerance.
    // m_IsDone keeps the following steps inside the tolerance from reporting the pass again.
    if (!m_UseExitSpeed && !m_IsDone &&
        std::abs(transform.Position().z - m_EndPosition.z) < k_EndPositionTolerance)
    {
        DespawnObject();
    }
}

void ObjectHandler::OnTriggerExit(engine::Collider& i_Other)
{
    if (i_Other.Object().CompareTag(TagName(eTags::Despawn)))
    {
        DespawnObject();
    }
}

// Does not return the object itself: it marks the pass, reports it and starts the delayed return.
void ObjectHandler::DespawnObject()
{
    if (ObjectType == eObjectType::Breakable && !IsDestroyed)
    {
        if (engine::MeshRenderer* renderer = StateRenderer())
        {
            renderer->SetMaterialColor(engine::Colors::Red);
        }
    }
    // Set before the event, so listeners already see the object as done and a Spawn they cause is
    // not overwritten afterwards.
    m_IsDone = true;
    OnObjectPassed.Raise(*this);
    // The pass may have ended the run and returned every object already.
    if (!IsDespawned && Object().ActiveInHierarchy())
    {
        StartRoutine(DelayDespawn());
    }
}

// An object passed at 10 s that starts sliding out at 20 s returns at about 20.5 s. If it is
// already moving when the first wait ends, the second wait is skipped and it returns 0.5 s after
// the pass.
engine::Routine ObjectHandler::DelayDespawn()
{
    co_await engine::WaitForSeconds{k_DespawnDelay};
    bool waited = false;
    while (!m_CanMove)
    {
        waited = true;
        co_await engine::WaitForNextFrame{};
    }
    if (waited)
    {
        co_await engine::WaitForSeconds{k_DespawnDelay};
    }
    // Must stay the last statement, since DeSpawn stops all routines of this object, this one
    // included.
    DeSpawn();
}
}  // namespace TorvinSDKSlim
