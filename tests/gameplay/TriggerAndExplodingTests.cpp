// The general trigger watcher and the swapped-model breakable.
#include "GameplayFixture.h"
#include "gameplay/ExplodingObjectBase.h"
#include "gameplay/TriggerCheckBase.h"

namespace gameplay_test
{
namespace
{
// Tests two small components on hand-made objects, without a level. The trigger watcher is driven
// by calling its enter, stay and exit methods directly, so the order of contacts is exact and no
// physics step is needed. The exploding object is built from a model and a parent of pieces, then
// exploded and disabled to see the two swap places.
class SmallComponentTest : public GameplayWorld
{
  protected:
    engine::BoxCollider& Collider(const std::string& i_Name, const std::string& i_Tag)
    {
        engine::SceneObject& object = m_Engine.CreateObject(i_Name);
        object.SetTag(i_Tag);
        return object.AddComponent<engine::BoxCollider>();
    }
};

TEST_F(SmallComponentTest, TracksOneMatchingOccupantAtATime)
{
    engine::SceneObject& object = m_Engine.CreateObject("Watcher");
    TriggerCheckBase& watcher = object.AddComponent<TriggerCheckBase>();
    watcher.TagsToCheck = {eTags::Despawn};
    int on = 0;
    int off = 0;
    watcher.OnIsActive = [&]() { ++on; };
    watcher.OnIsNotActive = [&]() { ++off; };
    engine::BoxCollider& first = Collider("First", "Despawn");
    engine::BoxCollider& second = Collider("Second", "Despawn");
    engine::BoxCollider& other = Collider("Other", "Untagged");

    EXPECT_TRUE(watcher.CheckTag("Despawn"));
    EXPECT_FALSE(watcher.CheckTag("Untagged"));

    // An object with another tag must not count as an occupant.
    watcher.OnTriggerEnter(other);
    EXPECT_FALSE(watcher.IsActive);
    watcher.OnTriggerEnter(first);
    EXPECT_TRUE(watcher.IsActive);
    // While the first object is held, a second match is ignored and a stay by the first does not
    // raise the event again, so the counter remains at 1.
    watcher.OnTriggerEnter(second);
    watcher.OnTriggerStay(first);
    EXPECT_EQ(on, 1);
    ASSERT_EQ(watcher.ObjectsInsideTrigger.size(), 1u);
    EXPECT_EQ(watcher.ObjectsInsideTrigger[0].Get(), &first.Object());

    // Only the exit of the held object ends the active state; others may leave freely.
    watcher.OnTriggerExit(other);
    EXPECT_TRUE(watcher.IsActive);
    // The second object has not left, yet the watcher goes inactive, since it was not recorded.
    // Its next stay call is what brings the watcher back.
    watcher.OnTriggerExit(first);
    EXPECT_FALSE(watcher.IsActive);
    EXPECT_EQ(off, 1);
    EXPECT_TRUE(watcher.ObjectsInsideTrigger.empty());

    // Staying inside while inactive makes it active again.
    watcher.OnTriggerStay(second);
    EXPECT_TRUE(watcher.IsActive);
    EXPECT_EQ(on, 2);
    // Clears the occupant without an exit call.
    watcher.Reset();
    EXPECT_FALSE(watcher.IsActive);
    EXPECT_TRUE(watcher.ObjectsInsideTrigger.empty());
}

TEST_F(SmallComponentTest, ExplodingModelSwapsForItsPiecesAndBack)
{
    // The crate stays inactive until its fields are set, because it collects the pieces when it is
    // created.
    engine::SceneObject& root = InactiveRoot("Crate");
    engine::SceneObject& model = m_Engine.CreateObject("Model", &root.GetTransform());
    engine::SceneObject& exploded = m_Engine.CreateObject("Exploded Model", &root.GetTransform());
    for (int i = 0; i < 3; ++i)
    {
        m_Engine.CreateObject("Piece" + std::to_string(i), &exploded.GetTransform())
            .GetTransform()
            .SetLocalPosition(engine::Vector3(static_cast<float>(i), 0.0f, 0.0f));
    }
    ExplodingObjectBase& crate = root.AddComponent<ExplodingObjectBase>();
    crate.Model = &model;
    crate.ExplodedModel = &exploded;
    crate.ExplosionForceRange = engine::Vector2(1.0f, 2.0f);
    crate.ExplosionRadius = 5.0f;
    root.SetActive(true);

    // Created: intact model shown, pieces collected as kinematic bodies with their rest places.
    EXPECT_TRUE(model.ActiveSelf());
    EXPECT_FALSE(exploded.ActiveSelf());
    ASSERT_EQ(crate.ExplodedModelPieces.size(), 3u);
    ASSERT_EQ(crate.ExplodedModelPiecesPos.size(), 3u);
    EXPECT_EQ(crate.ExplodedModelPiecesPos[2], engine::Vector3(2.0f, 0.0f, 0.0f));
    for (const auto& piece : crate.ExplodedModelPieces)
    {
        EXPECT_TRUE(piece->IsKinematic());
    }

    // Moves one piece away, as an earlier explosion would. Exploding has to put it back at x = 1
    // first, or the pieces would start from where they last lay.
    crate.ExplodedModelPieces[1]->GetTransform().SetLocalPosition(engine::Vector3(9.0f));
    crate.Explode(engine::Vector3(0.0f));
    EXPECT_FALSE(model.ActiveSelf());
    EXPECT_TRUE(exploded.ActiveSelf());
    for (std::size_t i = 0; i < 3; ++i)
    {
        // A kinematic body ignores forces, so the pieces must be released for the explosion to
        // push them.
        EXPECT_FALSE(crate.ExplodedModelPieces[i]->IsKinematic());
        // No physics step has run since the call, so the pieces are still exactly at their rest
        // places.
        EXPECT_EQ(crate.ExplodedModelPieces[i]->GetTransform().LocalPosition(),
                  crate.ExplodedModelPiecesPos[i]);
    }

    // Disabling alone must restore the intact look, so the object is ready for its next use.
    crate.SetEnabled(false);
    EXPECT_TRUE(model.ActiveSelf());
    EXPECT_FALSE(exploded.ActiveSelf());
}
}  // namespace
}  // namespace gameplay_test
