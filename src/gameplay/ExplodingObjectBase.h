#pragma once
// A general breakable model swapped for a model of pieces: Explode hides "Model", shows
// "Exploded Model" and throws every piece from its rest place with a random explosion impulse, a
// random sideways impulse and a random spin; ResetObject shows the intact model again (also when
// the component is disabled and on a game reset). ExplosionSound is carried for the caller.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace engine
{
class Rigidbody;
class SceneObject;
class AudioClip;
}  // namespace engine

namespace TorvinSDKSlim
{
class ExplodingObjectBase : public engine::Component
{
  public:
    engine::Ref<engine::SceneObject> Model;
    engine::Ref<engine::SceneObject> ExplodedModel;
    std::vector<engine::Ref<engine::Rigidbody>> ExplodedModelPieces;
    std::vector<engine::Vector3> ExplodedModelPiecesPos;
    engine::Vector2 ExplosionForceRange{0.0f};
    engine::Vector2 ExplosionUpModifierRange{0.0f};
    float HorizontalForce = 0.0f;
    float Torque = 0.0f;
    float ExplosionRadius = 0.0f;
    const engine::AudioClip* ExplosionSound = nullptr;

    virtual void SetRefs();
    void Awake() override;
    void OnDisable() override;
    virtual void Explode(const engine::Vector3& i_ExplosionCenter);
    virtual void ResetObject();
    virtual void OnCoreLoop_Reset();

  private:
    void CollectPieces();
};
}  // namespace TorvinSDKSlim
