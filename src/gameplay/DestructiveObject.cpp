#include "gameplay/DestructiveObject.h"

#include "gameplay/GameplayAccess.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Rigidbody.h"

namespace TorvinSDKSlim
{
void DestructiveObject::Awake()
{
    m_Colliders.reserve(4);
    if (!m_Main)
    {
        SetRefs();
    }
}

void DestructiveObject::SetRefs()
{
    m_ObjectPieces.clear();
    engine::Transform* main = GameplayAccess::FindChild(GetTransform(), "Main");
    m_Main = main;
    if (main == nullptr)
    {
        return;
    }
    std::vector<engine::Rigidbody*> bodies;
    for (engine::Transform* child : main->Children())
    {
        child->Object().GetComponentsInChildren<engine::Rigidbody>(bodies, true);
    }
    m_ObjectPieces.reserve(bodies.size());
    for (engine::Rigidbody* body : bodies)
    {
        m_ObjectPieces.emplace_back(body);
    }
}

void DestructiveObject::Destroy(const engine::Vector3& i_SpawnPosition, float i_Force)
{
    engine::Transform* main = m_Main.Get();
    if (main == nullptr)
    {
        return;
    }
    main->SetPosition(i_SpawnPosition);
    main->Object().SetActive(true);
    for (const engine::Ref<engine::Rigidbody>& ref : m_ObjectPieces)
    {
        if (engine::Rigidbody* piece = ref.Get())
        {
            piece->AddExplosionForce(i_Force, i_SpawnPosition, k_ExplosionRadius, k_UpwardsModifier,
                                     engine::eForceMode::Impulse);
        }
    }
}

void DestructiveObject::FixedUpdate()
{
    const engine::Transform* main = m_Main.Get();
    if (main == nullptr || !main->Object().ActiveSelf())
    {
        return;
    }
    for (const engine::Ref<engine::Rigidbody>& ref : m_ObjectPieces)
    {
        engine::Rigidbody* piece = ref.Get();
        if (piece == nullptr || !piece->Object().ActiveSelf() || !piece->Enabled())
        {
            continue;
        }
        if (piece->IsSleeping())
        {
            SetPieceSimulated(*piece, false);
        }
        else if (piece->Position().y < FallLimit)
        {
            piece->Object().SetActive(false);
        }
    }
}

void DestructiveObject::SetPieceSimulated(engine::Rigidbody& io_Piece, bool i_Simulated)
{
    // Colliders first: a collider left enabled on a disabled body would join as a static one.
    m_Colliders.clear();
    io_Piece.Object().GetComponents<engine::Collider>(m_Colliders);
    for (engine::Collider* collider : m_Colliders)
    {
        collider->SetEnabled(i_Simulated);
    }
    io_Piece.SetEnabled(i_Simulated);
}

void DestructiveObject::Reset()
{
    if (engine::Transform* main = m_Main.Get())
    {
        main->Object().SetActive(false);
    }
    for (const engine::Ref<engine::Rigidbody>& ref : m_ObjectPieces)
    {
        if (engine::Rigidbody* piece = ref.Get())
        {
            // Under the inactive "Main", a piece that left comes back without joining the
            // simulation until the next smash.
            piece->Object().SetActive(true);
            SetPieceSimulated(*piece, true);
            engine::Transform& transform = piece->GetTransform();
            transform.SetLocalPosition(engine::Vector3(0.0f));
            transform.SetLocalRotation(engine::IdentityRotation());
            piece->SetVelocity(engine::Vector3(0.0f));
            piece->SetAngularVelocity(engine::Vector3(0.0f));
        }
    }
}
}  // namespace TorvinSDKSlim
