// Smashed pieces in a real physics world: a piece that lands on the belt comes to rest and leaves
// the simulation where it lies; one that flies off the belt falls out of sight and leaves it too;
// after a reset both are back in place for the next smash.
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
}  // namespace
}  // namespace gameplay_test
