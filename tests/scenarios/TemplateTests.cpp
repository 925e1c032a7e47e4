// The belt object templates as the gameplay components find them, and the layers that decide
// what enters the character's hit area.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gameplay/DestructiveObject.h"
#include "gameplay/ObjectHandler.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "scene/art/ModelRecipe.h"
#include "scene/art/ObjectModels.h"
#include "scene/art/ObjectTemplates.h"

namespace
{
using namespace TorvinSDKSlim;
using namespace TorvinSDKSlim::art;

// Pairs a template with the recipe its model comes from, so a test can compare what was
// instantiated with what was described. The flag records which of the two enums the kind came
// from.
struct Kind
{
    engine::Template templ;
    ModelRecipe model;
    bool unbreakable;
};

// Casts every index below the two counts to its enum, so it relies on the enum values running from
// 0 without gaps. A kind added inside the counts is tested without further changes here.
std::vector<Kind> AllKinds()
{
    std::vector<Kind> kinds;
    for (int i = 0; i < k_BreakableKindCount; ++i)
    {
        const auto type = static_cast<eBreakableObjectTypes>(i);
        kinds.push_back({BreakableTemplate(type), BreakableModel(type), false});
    }
    for (int i = 0; i < k_UnBreakableKindCount; ++i)
    {
        const auto type = static_cast<eUnBreakableObjectTypes>(i);
        kinds.push_back({UnBreakableTemplate(type), UnBreakableModel(type), true});
    }
    return kinds;
}

TEST(ObjectTemplates, EveryKindIsWiredTheWayItsHandlerExpects)
{
    // Declared before the world, which takes it by reference, and therefore destroyed after it.
    engine::Engine engine;
    engine::PhysicsWorld world(engine);
    for (const Kind& kind : AllKinds())
    {
        // Puts the kind's name into any failure message. A failed ASSERT ends the whole test, so
        // the kinds after it go unchecked.
        SCOPED_TRACE(kind.model.name);
        engine::SceneObject& object = engine.Instantiate(kind.templ);
        auto* handler = object.GetComponent<ObjectHandler>();
        ASSERT_NE(handler, nullptr);
        EXPECT_EQ(handler->ObjectType, kind.unbreakable ? eObjectType::UnBreakable : eObjectType::Breakable);
        EXPECT_EQ(object.Layer(), Layers::k_BeltObject);
        auto* trigger = object.GetComponent<engine::BoxCollider>();
        ASSERT_NE(trigger, nullptr);
        EXPECT_TRUE(trigger->IsTrigger());
        ASSERT_NE(handler->MainObject(), nullptr);
        ASSERT_NE(handler->StateRenderer(), nullptr);
        // The body is an index into the recipe's parts, and the handler's renderer has to be the
        // one drawing that part. The tint gives away a renderer taken from another part, provided
        // the colours differ.
        EXPECT_EQ(handler->StateRenderer()->Tint(), kind.model.parts[std::size_t(kind.model.body)].color)
            << "the body shows the object's state";
        // The recipe's look decides which half of the handler must be filled in: separate bodies,
        // one per piece recipe, or a skinned renderer with an effect object that starts inactive.
        if (kind.model.look == eSmashLook::Pieces)
        {
            EXPECT_TRUE(handler->HasObjectPieces);
            ASSERT_NE(handler->Pieces(), nullptr);
            EXPECT_EQ(handler->Pieces()->ObjectPieces().size(), PiecesOf(kind.model).size());
            ASSERT_NE(handler->Pieces()->Main(), nullptr);
            EXPECT_FALSE(handler->Pieces()->Main()->Object().ActiveSelf()) << "pieces hidden at rest";
        }
        else
        {
            EXPECT_FALSE(handler->HasObjectPieces);
            EXPECT_NE(handler->SkinnedRenderer(), nullptr);
            ASSERT_NE(handler->SmashFx(), nullptr);
            EXPECT_FALSE(handler->SmashFx()->ActiveSelf());
        }
        engine.DestroyImmediate(object);
    }
}

// Every kind in pieces, smashed over a belt as the level lays it out: the intact look is kept
// until the smash, and within a few seconds every piece has come to rest on the belt or fallen
// out of sight beside it, so none keeps costing a step for the rest of the level.
TEST(ObjectTemplates, SmashedPiecesComeToRestOrFallOutOfSight)
{
    engine::Engine engine;
    engine::PhysicsWorld world(engine);
    ConfigureLayers(world);
    engine::SceneObject& belt = engine.CreateObject("TreadMill");
    // The box is 0.2 high and centred at y = -0.1, so its top lies at y = 0. It spans x from -0.8
    // to 0.8, and the resting checks below use both figures.
    belt.SetLayer(Layers::k_Belt);
    belt.AddComponent<engine::BoxCollider>(engine::Vector3(1.6f, 0.2f, 40.0f),
                                           engine::Vector3(0.0f, -0.1f, 0.0f));

    // Guards against an empty pass: if no kind had the Pieces look, the loop would skip everything
    // and check nothing.
    int kindsInPieces = 0;
    for (const Kind& kind : AllKinds())
    {
        if (kind.model.look != eSmashLook::Pieces)
        {
            continue;
        }
        SCOPED_TRACE(kind.model.name);
        ++kindsInPieces;
        engine::SceneObject& object = engine.Instantiate(kind.templ);
        DestructiveObject* pieces = object.GetComponent<ObjectHandler>()->Pieces();
        ASSERT_NE(pieces, nullptr);
        const std::vector<PieceRecipe> recipes = PiecesOf(kind.model);
        // Must hold before the loop below, which uses one index for both lists.
        ASSERT_EQ(pieces->ObjectPieces().size(), recipes.size());
        // Each piece's parts stand where the model has them.
        for (std::size_t i = 0; i < recipes.size(); ++i)
        {
            const engine::Transform& piece = pieces->ObjectPieces()[i]->GetTransform();
            ASSERT_EQ(piece.Children().size(), recipes[i].parts.size());
            for (std::size_t j = 0; j < recipes[i].parts.size(); ++j)
            {
                // World and model positions can be compared directly because the object was
                // instantiated without being moved. This local hides the physics world of the same
                // name until the inner loop ends.
                const engine::Vector3 world = piece.Children()[j]->Position();
                const engine::Vector3 model = recipes[i].parts[j].position;
                EXPECT_NEAR(glm::distance(world, model), 0.0f, 1e-4f) << "piece " << i << " part " << j;
            }
        }

        // Comes after the layout check, since the smash sets the pieces moving.
        pieces->Destroy(object.GetTransform().Position(), ObjectHandler::k_PiecesForce);
        // At most 200 frames of 0.02 s, which is 4 s, ending sooner once no body is left. The belt
        // has a collider but no Rigidbody, so it does not hold the count above zero.
        for (int frame = 0; frame < 200 && world.BodyCount() > 0; ++frame)
        {
            engine.Frame(0.02f);
        }
        EXPECT_EQ(world.BodyCount(), 0u) << "pieces still simulated 4 s after the smash";
        EXPECT_FALSE(pieces->Enabled());
        for (const engine::Ref<engine::Rigidbody>& ref : pieces->ObjectPieces())
        {
            // Still drawn pieces lie on the belt's surface, not in or under it.
            if (ref->Object().ActiveInHierarchy())
            {
                EXPECT_GT(ref->Position().y, 0.0f);
                // Half the belt's width plus a margin of 0.5, as a piece can rest with its centre
                // past the edge.
                EXPECT_LT(std::abs(ref->Position().x), 0.8f + 0.5f);
            }
        }
        engine.DestroyImmediate(object);
    }
    EXPECT_GT(kindsInPieces, 0);
}

TEST(ObjectTemplates, OnlyBeltObjectsEnterTheHitArea)
{
    engine::Engine engine;
    engine::PhysicsWorld world(engine);
    // Sets the layer rules this test is about. The wiring test above does without them because it
    // never runs a frame.
    ConfigureLayers(world);

    // A stand-in hit area: a kinematic body with a trigger on the hit-area layer, counting entries.
    struct Counter : engine::Component
    {
        // Repeated entries are kept, so a size of 1 also shows that the apple entered once and not
        // again in each frame.
        std::vector<engine::SceneObject*> entered;
        void OnTriggerEnter(engine::Collider& i_Other) override { entered.push_back(&i_Other.Object()); }
    };
    engine::SceneObject& area = engine.CreateObject("HitArea");
    area.SetLayer(Layers::k_HitArea);
    area.AddComponent<engine::Rigidbody>().SetKinematic(true);
    // A trigger cube of side 3 around the origin. None of the three candidates is moved from its
    // starting place, so distance is not what keeps one out.
    area.AddComponent<engine::BoxCollider>(engine::Vector3(3.0f), engine::Vector3(0.0f), true);
    auto& counter = area.AddComponent<Counter>();

    engine::SceneObject& apple = engine.Instantiate(BreakableTemplate(eBreakableObjectTypes::Apple));
    engine::SceneObject& segment = engine.Instantiate(TreadmillSegmentTemplate());
    // Ensures the segment has a shape that could overlap the area; without one its absence would
    // prove nothing about layers.
    segment.AddComponent<engine::BoxCollider>();
    engine::SceneObject& piece = engine.CreateObject("Loose piece");
    piece.SetLayer(Layers::k_Pieces);
    // Without gravity the piece stays inside the area for all three frames.
    piece.AddComponent<engine::Rigidbody>().SetUseGravity(false);
    piece.AddComponent<engine::BoxCollider>(engine::Vector3(0.2f));

    for (int i = 0; i < 3; ++i)
    {
        engine.Frame(0.02f);
    }
    ASSERT_EQ(counter.entered.size(), 1u);
    EXPECT_EQ(counter.entered[0], &apple);
}
}  // namespace
