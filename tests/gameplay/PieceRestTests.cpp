// Smashed pieces in a real physics world: a piece that lands on the belt comes to rest and leaves
// the simulation where it lies; one that flies off the belt falls out of sight and leaves it too;
// after a reset both are back in place for the next smash. The component itself only runs while
// pieces are in the simulation.
#include <gtest/gtest.h>

#include "gameplay/DestructiveObject.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace gameplay_test
{
namespace
{
using engine::Vector3;
using TorvinSDKSlim::DestructiveObject;

class PieceRestTest : public ::testing::Test
{
  protected:
    PieceRestTest()
    {
        // A belt one unit wide: the piece at x 0 lands on it, the one at x 3 misses it.
        engine::SceneObject& belt = m_Engine.CreateObject("Belt");
        belt.GetTransform().SetPosition(Vector3(0.0f, -0.1f, 0.0f));
        belt.AddComponent<engine::BoxCollider>(Vector3(1.0f, 0.2f, 10.0f));

        engine::SceneObject& root = m_Engine.CreateObject("Crate");
        engine::SceneObject& main = m_Engine.CreateObject("Main", &root.GetTransform());
        for (const float x : {0.0f, 3.0f})
        {
            engine::SceneObject& piece = m_Engine.CreateObject("Piece", &main.GetTransform());
            // The piece's shape sits where the model has it, offset from its object's origin.
            piece.AddComponent<engine::Rigidbody>().SetMass(0.2f);
            piece.AddComponent<engine::BoxCollider>(Vector3(0.2f), Vector3(x, 0.5f, 0.0f));
        }
        main.SetActive(false);
        m_Pieces = &root.AddComponent<DestructiveObject>();
    }

    engine::Rigidbody& Piece(std::size_t i_Index) { return *m_Pieces->ObjectPieces()[i_Index].Get(); }

    void Seconds(float i_Seconds)
    {
        for (float t = 0.0f; t < i_Seconds; t += 0.02f)
        {
            m_Engine.Frame(0.02f);
        }
    }

    engine::Engine m_Engine;
    engine::PhysicsWorld m_World{m_Engine};
    DestructiveObject* m_Pieces = nullptr;
};

TEST_F(PieceRestTest, PiecesAtRestOrFallenOutOfSightLeaveTheSimulationUntilTheReset)
{
    ASSERT_EQ(m_Pieces->ObjectPieces().size(), 2u);
    m_Pieces->Destroy(Vector3(0.0f), 0.0f);
    EXPECT_EQ(m_World.BodyCount(), 2u);

    Seconds(3.0f);
    // On the belt: at rest on its surface, still drawn there, out of the simulation.
    EXPECT_TRUE(Piece(0).Object().ActiveInHierarchy());
    EXPECT_FALSE(Piece(0).IsInWorld());
    EXPECT_NEAR(Piece(0).Position().y, -0.4f, 0.02f);
    EXPECT_NEAR(Piece(0).Position().x, 0.0f, 0.02f);
    // Beside it: fell under the limit and out of the world, instead of falling for ever.
    EXPECT_FALSE(Piece(1).Object().ActiveSelf());
    EXPECT_FALSE(Piece(1).IsInWorld());
    EXPECT_LT(Piece(1).Position().y, m_Pieces->FallLimit);
    EXPECT_EQ(m_World.BodyCount(), 0u);
    EXPECT_EQ(m_World.ColliderCount(), 1u);  // the belt

    // The reset gathers both, hidden; the next smash brings both back into the world.
    m_Pieces->Reset();
    EXPECT_EQ(m_World.BodyCount(), 0u);
    for (std::size_t i = 0; i < 2; ++i)
    {
        EXPECT_TRUE(Piece(i).Object().ActiveSelf());
        EXPECT_FALSE(Piece(i).Object().ActiveInHierarchy());
        EXPECT_EQ(Piece(i).GetTransform().LocalPosition(), Vector3(0.0f));
    }
    m_Pieces->Destroy(Vector3(0.0f), 0.0f);
    EXPECT_EQ(m_World.BodyCount(), 2u);
    EXPECT_EQ(m_World.ColliderCount(), 3u);
    EXPECT_TRUE(Piece(0).IsInWorld());
    EXPECT_TRUE(Piece(1).IsInWorld());
    Seconds(0.2f);
    EXPECT_TRUE(Piece(1).Object().ActiveSelf());
    EXPECT_LT(Piece(1).Position().y, 0.0f);
}

TEST_F(PieceRestTest, WatchesOnlyFromTheSmashUntilEveryPieceHasLeft)
{
    m_Engine.Frame(0.02f);
    EXPECT_FALSE(m_Pieces->Enabled()) << "nothing to watch before the smash";
    m_Pieces->Destroy(Vector3(0.0f), 0.0f);
    EXPECT_TRUE(m_Pieces->Enabled());
    Seconds(0.5f);
    EXPECT_TRUE(m_Pieces->Enabled()) << "a piece is still falling";
    Seconds(2.5f);
    EXPECT_EQ(m_World.BodyCount(), 0u);
    EXPECT_FALSE(m_Pieces->Enabled());

    m_Pieces->Destroy(Vector3(0.0f), 0.0f);
    m_Engine.Frame(0.02f);
    m_Pieces->Reset();
    EXPECT_FALSE(m_Pieces->Enabled());
}

// Pieces held in the air without gravity, each with its own case.
class PieceLeaveTest : public ::testing::Test
{
  protected:
    struct Case
    {
        const char* name;
        Vector3 localPosition;  // of the piece, below "Main" at the origin
        Vector3 velocity;
        bool leaves;  // out of the simulation after the time the case runs
        float seconds;
    };

    // One piece: a 0.2 box at its own centre (it reaches 0.173 from its position).
    void Run(const Case& i_Case)
    {
        SCOPED_TRACE(i_Case.name);
        engine::Engine engine;
        engine::PhysicsWorld world(engine);
        engine::SceneObject& root = engine.CreateObject("Crate");
        engine::SceneObject& main = engine.CreateObject("Main", &root.GetTransform());
        engine::SceneObject& object = engine.CreateObject("Piece", &main.GetTransform());
        object.GetTransform().SetLocalPosition(i_Case.localPosition);
        auto& piece = object.AddComponent<engine::Rigidbody>();
        piece.SetUseGravity(false);
        piece.SetDrag(0.0f);
        object.AddComponent<engine::BoxCollider>(Vector3(0.2f));
        main.SetActive(false);
        auto& pieces = root.AddComponent<DestructiveObject>();
        pieces.Destroy(Vector3(0.0f), 0.0f);
        piece.SetVelocity(i_Case.velocity);
        for (float t = 0.0f; t < i_Case.seconds; t += 0.02f)
        {
            engine.Frame(0.02f);
        }
        EXPECT_EQ(piece.IsInWorld(), !i_Case.leaves);
        // A piece at rest stays drawn where it is; one out of sight is deactivated.
        EXPECT_EQ(object.ActiveSelf(), i_Case.localPosition.y + 0.18f >= pieces.FallLimit);
        // The reset puts the piece back where the intact model has it.
        pieces.Reset();
        EXPECT_EQ(object.GetTransform().LocalPosition(), i_Case.localPosition);
    }
};

TEST_F(PieceLeaveTest, StillOrWhollyUnderTheGroundLeavesMovingOrReachingAboveStays)
{
    const float ground = DestructiveObject::k_GroundHeight;
    const Case cases[] = {
        // Still: at rest well before the world's sleep delay would let it sleep.
        {"still in the air", Vector3(0.0f, 1.0f, 0.0f), Vector3(0.0f), true, 0.2f},
        // Slow, yet faster than a sleeping body: kept.
        {"drifting", Vector3(0.0f, 1.0f, 0.0f), Vector3(0.0f, 0.0f, 0.2f), false, 1.0f},
        // Under the ground, but its top still shows above it: kept while it moves.
        {"top above the ground", Vector3(0.0f, ground - 0.1f, 0.0f), Vector3(0.0f, 0.0f, 1.0f), false, 0.1f},
        // Its highest point below the ground: out of sight, gone at once.
        {"wholly under the ground", Vector3(0.0f, ground - 0.3f, 0.0f), Vector3(0.0f, 0.0f, 1.0f), true,
         0.1f},
    };
    for (const Case& c : cases)
    {
        Run(c);
    }
}
}  // namespace
}  // namespace gameplay_test
