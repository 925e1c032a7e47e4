/*
 * Swaps an intact model for loose pieces and throws them with random impulses. CollectPieces fills
 * the bodies and their rest positions, paired by index, and makes the bodies kinematic until
 * Explode frees them. ResetObject only switches which model is shown; the pieces are put back at
 * the start of the next Explode, so one explosion can follow another without further preparation.
 */
#include "gameplay/ExplodingObjectBase.h"

#include "gameplay/GameplayAccess.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Rigidbody.h"

namespace TorvinSDKSlim
{
void ExplodingObjectBase::Awake()
{
    engine::SceneObject* model = Model.Get();
    engine::SceneObject* exploded = ExplodedModel.Get();
    if (model == nullptr || exploded == nullptr)
    {
        // With either model missing, neither is switched on or off and no pieces are collected.
        return;
    }
    model->SetActive(true);
    exploded->SetActive(false);
    // Pieces assigned beforehand are kept, and then no rest positions are collected here either.
    if (ExplodedModelPieces.empty())
    {
        CollectPieces();
    }
}

// A child that is not found leaves its reference as it was. The lists are emptied first because
// CollectPieces appends.
void ExplodingObjectBase::SetRefs()
{
    if (engine::Transform* model = GameplayAccess::FindChild(GetTransform(), "Model"))
    {
        Model = &model->Object();
    }
    if (engine::Transform* exploded = GameplayAccess::FindChild(GetTransform(), "Exploded Model"))
    {
        ExplodedModel = &exploded->Object();
    }
    ExplodedModelPieces.clear();
    ExplodedModelPiecesPos.clear();
    CollectPieces();
}

void ExplodingObjectBase::CollectPieces()
{
    engine::SceneObject* exploded = ExplodedModel.Get();
    if (exploded == nullptr)
    {
        return;
    }
    // Only direct children count as pieces, and one without a rigid body is given one.
    for (engine::Transform* child : exploded->GetTransform().Children())
    {
        engine::Rigidbody* body = child->Object().GetComponent<engine::Rigidbody>();
        if (body == nullptr)
        {
            body = &child->Object().AddComponent<engine::Rigidbody>();
        }
        // Kinematic bodies are not moved by forces or gravity, so the pieces hold their layout
        // until Explode.
        body->SetKinematic(true);
        ExplodedModelPieces.emplace_back(body);
        ExplodedModelPiecesPos.push_back(child->LocalPosition());
    }
}

void ExplodingObjectBase::OnDisable()
{
    ResetObject();
}

void ExplodingObjectBase::Explode(const engine::Vector3& i_ExplosionCenter)
{
    engine::SceneObject* exploded = ExplodedModel.Get();
    if (exploded == nullptr)
    {
        // Leaves before the intact model is hidden, so that something stays visible.
        return;
    }
    if (engine::SceneObject* model = Model.Get())
    {
        model->SetActive(false);
    }
    exploded->SetActive(true);
    for (std::size_t i = 0; i < ExplodedModelPieces.size(); ++i)
    {
        engine::Rigidbody* piece = ExplodedModelPieces[i].Get();
        if (piece == nullptr)
        {
            continue;
        }
        engine::Transform& transform = piece->GetTransform();
        // Assigned pieces may have no recorded position; such a piece starts from where it is.
        if (i < ExplodedModelPiecesPos.size())
        {
            transform.SetLocalPosition(ExplodedModelPiecesPos[i]);
        }
        // Rotations are not recorded, so each piece starts with no local rotation.
        transform.SetLocalRotation(engine::IdentityRotation());
        piece->SetVelocity(engine::Vector3(0.0f));
        piece->SetAngularVelocity(engine::Vector3(0.0f));
        // Has to come before the impulses, which would not move a kinematic body.
        piece->SetKinematic(false);
        // Each piece takes six random draws in a fixed order: force, upward modifier, side, then
        // three for torque. Changing the order or number changes every later draw of a repeated
        // run.
        const float force = engine::Random::Range(ExplosionForceRange.x, ExplosionForceRange.y);
        const float up = engine::Random::Range(ExplosionUpModifierRange.x, ExplosionUpModifierRange.y);
        piece->AddExplosionForce(force, i_ExplosionCenter, ExplosionRadius, up, engine::eForceMode::Impulse);
        const float side = engine::Random::Range(-HorizontalForce, HorizontalForce);
        piece->AddForce(engine::Axis::Right * side, engine::eForceMode::Impulse);
        // Drawn one by one: argument evaluation order is unspecified and the run must repeat.
        const float torqueRight = engine::Random::Range(-Torque, Torque);
        const float torqueUp = engine::Random::Range(-Torque, Torque);
        const float torqueForward = engine::Random::Range(-Torque, Torque);
        const engine::Vector3 torque(torqueRight, torqueUp, torqueForward);
        piece->AddTorque(torque, engine::eForceMode::Impulse);
    }
}

void ExplodingObjectBase::ResetObject()
{
    if (engine::SceneObject* model = Model.Get())
    {
        model->SetActive(true);
    }
    if (engine::SceneObject* exploded = ExplodedModel.Get())
    {
        exploded->SetActive(false);
    }
}

void ExplodingObjectBase::OnCoreLoop_Reset()
{
    // The call is virtual, so an override of ResetObject also runs on a game reset, as it does
    // from OnDisable.
    ResetObject();
}
}  // namespace TorvinSDKSlim
