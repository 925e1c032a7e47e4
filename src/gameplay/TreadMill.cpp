/*
 * Builds the belt from pooled segments and slides it. Spawn fixes m_Length and m_FinishZ, from
 * which FixedUpdate later finds where the exit slide must end. Set has to record the position
 * before Reset can restore it, and Move and Stop only switch the motion that FixedUpdate carries
 * out.
 */
#include "gameplay/TreadMill.h"

#include "gameplay/GameplayAccess.h"
#include "gameplay/PoolManager.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"

namespace TorvinSDKSlim
{
void TreadMill::Awake()
{
    m_Collider = GetComponent<engine::BoxCollider>();
    m_TreadMills.reserve(64);
}

void TreadMill::Despawn()
{
    PoolManager& pools = PoolManager::Instance();
    for (const engine::Ref<engine::SceneObject>& ref : m_TreadMills)
    {
        // Segments destroyed in the meantime read as null and are skipped.
        if (engine::SceneObject* segment = ref.Get())
        {
            pools.Queue(ePoolType::Treadmill, *segment);
        }
    }
    // Emptying the list keeps a second Despawn from queueing the same segments again.
    m_TreadMills.clear();
}

void TreadMill::Spawn(float i_Count)
{
    Despawn();
    // A count of 20.5 gives length 28.5, a collider centred at 14.25 and, as the loop rounds up,
    // 29 segments at 0 to 28.
    const float length = i_Count + k_ExtraLength;
    m_Length = length;
    m_FinishZ = i_Count;
    if (engine::BoxCollider* box = m_Collider.Get())
    {
        const engine::Vector3 center = box->Center();
        const engine::Vector3 size = box->Size();
        box->SetCenter(engine::Vector3(center.x, center.y, length * 0.5f));
        box->SetSize(engine::Vector3(size.x, size.y, length));
    }
    PoolManager& pools = PoolManager::Instance();
    m_DummyPosition = engine::Vector3(0.0f);
    for (int i = 0; static_cast<float>(i) < length; ++i)
    {
        engine::SceneObject* segment = pools.Dequeue(ePoolType::Treadmill);
        // The segments placed so far stay listed, so Despawn can still return them.
        if (segment == nullptr)
        {
            return;
        }
        segment->GetTransform().SetParent(&GetTransform(), false);
        m_DummyPosition = engine::Vector3(0.0f, 0.0f, static_cast<float>(i));
        segment->GetTransform().SetLocalPosition(m_DummyPosition);
        m_TreadMills.emplace_back(segment);
    }
}

void TreadMill::Set()
{
    m_InitialPosition = GetTransform().Position();
}

void TreadMill::Reset()
{
    Stop();
    GetTransform().SetPosition(m_InitialPosition);
}

void TreadMill::Move(bool i_UseExitSpeed)
{
    m_UseExitSpeed = i_UseExitSpeed;
    m_CanMove = true;
}

void TreadMill::Stop()
{
    m_CanMove = false;
}

void TreadMill::FixedUpdate()
{
    if (!m_CanMove)
    {
        return;
    }
    GameplayAccess::SlideBackOneStep(GetTransform(), m_UseExitSpeed);
    // With the finish at 20 and length 28, the slide ends once the far end is at 21 or less. The
    // belt is then put at z -7, which undoes any overshoot of the last step.
    if (m_UseExitSpeed && FarEnd() <= m_FinishZ + k_EndMargin)
    {
        engine::Vector3 position = GetTransform().Position();
        position.z = m_FinishZ + k_EndMargin - m_Length;
        GetTransform().SetPosition(position);
        Stop();
    }
}

float TreadMill::FarEnd() const
{
    return GetTransform().Position().z + m_Length;
}
}  // namespace TorvinSDKSlim
