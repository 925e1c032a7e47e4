/*
 * Breaks a model into rigid pieces and takes each piece out of the physics once it is still or out
 * of sight. SetRefs fills two vectors paired by index, the bodies and their rest poses with
 * per-smash state. Destroy measures the pieces, pushes them and enables the component; FixedUpdate
 * then retires them one by one and disables it when none is left. Reset puts back the recorded
 * poses and must run between two smashes, because Destroy does not regather the pieces.
 */
#include "gameplay/DestructiveObject.h"

#include <algorithm>

#include "gameplay/GameplayAccess.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace TorvinSDKSlim
{
void DestructiveObject::Awake()
{
    m_Colliders.reserve(4);
    if (!m_Main)
    {
        // An m_Main that is already set is kept together with its lists, so the rest poses are not
        // read a second time.
        SetRefs();
    }
    // Nothing to watch until the first smash.
    SetEnabled(false);
}

// Must run while the pieces still sit in the intact layout: the poses read here are the ones Reset
// restores.
void DestructiveObject::SetRefs()
{
    m_ObjectPieces.clear();
    m_Pieces.clear();
    engine::Transform* main = GameplayAccess::FindChild(GetTransform(), "Main");
    m_Main = main;
    if (main == nullptr)
    {
        // Without "Main" both lists stay empty, so Destroy, FixedUpdate and Reset find nothing to
        // act on.
        return;
    }
    std::vector<engine::Rigidbody*> bodies;
    for (engine::Transform* child : main->Children())
    {
        child->Object().GetComponentsInChildren<engine::Rigidbody>(bodies, true);
    }
    m_ObjectPieces.reserve(bodies.size());
    m_Pieces.reserve(bodies.size());
    for (engine::Rigidbody* body : bodies)
    {
        m_ObjectPieces.emplace_back(body);
        const engine::Transform& transform = body->GetTransform();
        // The pose is relative to the piece's parent, so it stays valid after Destroy moves "Main"
        // elsewhere.
        m_Pieces.push_back({transform.LocalPosition(), transform.LocalRotation(), 0.0f});
    }
}

// Gives a bound that holds however the piece is turned, so one measurement lasts for the whole
// tumble. A box counts as the sphere around it: size (2, 1, 2) has diagonal 3 and extent 1.5; with
// its centre 0.5 away and a largest scale of 2 the reach is 2 x (0.5 + 1.5) = 4.
float DestructiveObject::Reach(engine::Rigidbody& i_Piece)
{
    const engine::Transform& transform = i_Piece.GetTransform();
    const engine::Matrix4& world = transform.LocalToWorld();
    // The lengths of the matrix's first three columns are the world scales of the axes; taking the
    // largest keeps the bound valid under uneven scaling.
    const float scale =
        std::max({glm::length(engine::Vector3(world[0])), glm::length(engine::Vector3(world[1])),
                  glm::length(engine::Vector3(world[2]))});
    float reach = 0.0f;
    m_Colliders.clear();
    i_Piece.Object().GetComponents<engine::Collider>(m_Colliders);
    for (const engine::Collider* collider : m_Colliders)
    {
        float extent = 0.0f;
        if (const auto* box = dynamic_cast<const engine::BoxCollider*>(collider))
        {
            extent = 0.5f * glm::length(box->Size());
        }
        else if (const auto* sphere = dynamic_cast<const engine::SphereCollider*>(collider))
        {
            extent = sphere->Radius();
        }
        reach = std::max(reach, scale * (glm::length(collider->Center()) + extent));
    }
    return reach;
}

// Call it once per piece and physics step, since each call adds a step to the still time. One step
// at or above either threshold starts the count again. With steps of 0.03 s the fourth still step
// in a row gives 0.12 and returns true.
bool DestructiveObject::Settled(const engine::Rigidbody& i_Piece, Piece& io_State)
{
    const engine::PhysicsWorld* world = engine::PhysicsWorld::Current();
    const engine::PhysicsSettings settings = world != nullptr ? world->Settings() : engine::PhysicsSettings{};
    const engine::Vector3 velocity = i_Piece.Velocity();
    const engine::Vector3 angular = i_Piece.AngularVelocity();
    const float linearLimit = settings.sleepLinearThreshold;
    const float angularLimit = settings.sleepAngularThreshold;
    // Squared lengths are compared with squared limits, which spares the square roots.
    if (glm::dot(velocity, velocity) < linearLimit * linearLimit &&
        glm::dot(angular, angular) < angularLimit * angularLimit)
    {
        io_State.stillSeconds += engine::Time::FixedDeltaTime();
    }
    else
    {
        io_State.stillSeconds = 0.0f;
    }
    return io_State.stillSeconds >= k_SettleSeconds;
}

void DestructiveObject::Destroy(const engine::Vector3& i_SpawnPosition, float i_Force)
{
    engine::Transform* main = m_Main.Get();
    if (main == nullptr)
    {
        return;
    }
    // Moved before the impulse, so that the pieces already surround the explosion centre when
    // their push is worked out.
    main->SetPosition(i_SpawnPosition);
    main->Object().SetActive(true);
    for (std::size_t i = 0; i < m_ObjectPieces.size(); ++i)
    {
        if (engine::Rigidbody* piece = m_ObjectPieces[i].Get())
        {
            m_Pieces[i].reach = Reach(*piece);
            // Still time left from an earlier smash would let a piece settle too soon.
            m_Pieces[i].stillSeconds = 0.0f;
            piece->AddExplosionForce(i_Force, i_SpawnPosition, k_ExplosionRadius, k_UpwardsModifier,
                                     engine::eForceMode::Impulse);
        }
    }
    SetEnabled(true);
}

void DestructiveObject::FixedUpdate()
{
    const engine::Transform* main = m_Main.Get();
    bool watching = false;
    if (main != nullptr && main->Object().ActiveSelf())
    {
        for (std::size_t i = 0; i < m_ObjectPieces.size(); ++i)
        {
            engine::Rigidbody* piece = m_ObjectPieces[i].Get();
            // Pieces already retired are skipped and do not keep the component awake.
            if (piece == nullptr || !piece->Object().ActiveSelf() || !piece->Enabled())
            {
                continue;
            }
            // A sleeping piece is retired at once, without waiting for its still time to add up.
            if (piece->IsSleeping() || Settled(*piece, m_Pieces[i]))
            {
                SetPieceSimulated(*piece, false);
            }
            else if (piece->Position().y + m_Pieces[i].reach < FallLimit)
            {
                // With FallLimit at -0.45 and a reach of 0.3 the piece goes once its position is
                // below -0.75.
                piece->Object().SetActive(false);
            }
            else
            {
                // One piece still moving is enough to keep the component enabled for another step.
                watching = true;
            }
        }
    }
    // Every piece has left the simulation: nothing more happens until the next smash.
    if (!watching)
    {
        SetEnabled(false);
    }
}

void DestructiveObject::SetPieceSimulated(engine::Rigidbody& io_Piece, bool i_Simulated)
{
    // Colliders first: a collider left enabled on a disabled body would join as a static one.
    m_Colliders.clear();
    // The scratch list is shared with Reach, so its contents count only until the next call of
    // either method.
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
    for (std::size_t i = 0; i < m_ObjectPieces.size(); ++i)
    {
        if (engine::Rigidbody* piece = m_ObjectPieces[i].Get())
        {
            // Under the inactive "Main", a piece that left comes back without joining the
            // simulation until the next smash.
            piece->Object().SetActive(true);
            SetPieceSimulated(*piece, true);
            engine::Transform& transform = piece->GetTransform();
            transform.SetLocalPosition(m_Pieces[i].restPosition);
            transform.SetLocalRotation(m_Pieces[i].restRotation);
            // Motion left from the last smash would otherwise add to the next impulse.
            piece->SetVelocity(engine::Vector3(0.0f));
            piece->SetAngularVelocity(engine::Vector3(0.0f));
        }
    }
    SetEnabled(false);
}
}  // namespace TorvinSDKSlim
