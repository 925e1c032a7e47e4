// The procedural models of the belt objects: every kind fits on the belt, stands on it, looks
// like itself (its own parts and colours), and comes apart or squashes as its kind says.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "scene/art/AppIcon.h"
#include "scene/art/ObjectModels.h"
#include "scene/art/SquashFollower.h"

namespace
{
using namespace TorvinSDKSlim;
using namespace TorvinSDKSlim::art;

// Lists the breakable kinds first and then the unbreakable ones, building each model anew on every
// call. Kinds come from casting 0 up to the count minus one, so both enums must run from zero
// without gaps. A kind numbered at or beyond its count constant is not tested by the loops over
// this list.
std::vector<ModelRecipe> AllModels()
{
    std::vector<ModelRecipe> models;
    for (int i = 0; i < k_BreakableKindCount; ++i)
    {
        models.push_back(BreakableModel(static_cast<eBreakableObjectTypes>(i)));
    }
    for (int i = 0; i < k_UnBreakableKindCount; ++i)
    {
        models.push_back(UnBreakableModel(static_cast<eUnBreakableObjectTypes>(i)));
    }
    return models;
}

// A colour as a comparable key.
std::tuple<int, int, int> Key(const engine::Color& i_Color)
{
    // Each channel becomes whole hundredths, rounded by adding a half before the cut: 0.254 gives
    // 25.9 and so 25, while 0.256 gives 26.1 and so 26. Tiny float differences therefore rarely
    // split one colour into two keys. The rounding holds for channels that are not negative, and
    // alpha plays no part.
    return {int(i_Color.r * 100.0f + 0.5f), int(i_Color.g * 100.0f + 0.5f), int(i_Color.b * 100.0f + 0.5f)};
}

TEST(ObjectModels, EveryKindFitsOnTheBeltAndStandsOnIt)
{
    for (const ModelRecipe& model : AllModels())
    {
        // Names the model in each failure message below, since the checks themselves mention parts
        // or bounds but not the kind.
        SCOPED_TRACE(model.name);
        // A failed ASSERT ends the whole test, so the models after this one go unchecked; the
        // EXPECT lines below record a failure and carry on.
        ASSERT_GE(model.parts.size(), 3u) << "a recognisable model has several parts";
        ASSERT_GE(model.body, 0);
        // The body is an index into the parts, so with four parts the allowed values are 0 to 3.
        ASSERT_LT(model.body, int(model.parts.size()));
        for (const PartRecipe& part : model.parts)
        {
            EXPECT_NE(part.mesh, nullptr) << part.name;
            // Taking the smallest of the three scales catches a part flattened to zero or mirrored
            // by a negative scale on any axis.
            EXPECT_GT(std::min({part.scale.x, part.scale.y, part.scale.z}), 0.0f) << part.name;
        }
        const ModelBounds bounds = BoundsOf(model);
        // The tolerance works both ways: a model sunk by 0.05 fails just like one hovering by
        // 0.05.
        EXPECT_NEAR(bounds.min.y, 0.0f, 0.03f) << "the model's bottom rests on the belt";
        EXPECT_GE(bounds.Size().y, 0.3f);
        EXPECT_LE(bounds.Size().y, 1.2f);
        EXPECT_LE(bounds.Size().x, 1.0f) << "the belt is about one unit wide";
        EXPECT_LE(bounds.Size().z, 1.05f);
        EXPECT_NEAR(bounds.Center().x, 0.0f, 0.1f) << "centred on the belt";
    }
}

TEST(ObjectModels, EveryKindHasItsOwnNameAndColours)
{
    std::set<std::string> names;
    std::set<std::set<std::tuple<int, int, int>>> palettes;
    for (const ModelRecipe& model : AllModels())
    {
        std::set<std::tuple<int, int, int>> palette;
        for (const PartRecipe& part : model.parts)
        {
            palette.insert(Key(part.color));
        }
        // The second half of the insert result is false when the value was already there, so a
        // clash is reported at the later of the two models.
        EXPECT_TRUE(names.insert(model.name).second) << model.name;
        // Whole palettes are compared, not single colours. Two kinds may both use red, and {red,
        // green} next to {red, green, brown} passes; the same set with its parts in another order
        // fails.
        EXPECT_TRUE(palettes.insert(palette).second) << model.name << " shares its colours with another kind";
    }
    EXPECT_EQ(names.size(), std::size_t(k_BreakableKindCount + k_UnBreakableKindCount));
}

TEST(ObjectModels, PiecesStayInsideTheModelAndWearItsColours)
{
    for (const ModelRecipe& model : AllModels())
    {
        // Squashed kinds do not burst, so PiecesOf is asked only for models with the Pieces look.
        if (model.look != eSmashLook::Pieces)
        {
            continue;
        }
        SCOPED_TRACE(model.name);
        std::set<std::tuple<int, int, int>> colours;
        for (const PartRecipe& part : model.parts)
        {
            colours.insert(Key(part.color));
            // A shattering part may show its inner colour on the pieces. For a part without that
            // mark the inner colour is not admitted, so a piece wearing it fails below unless
            // another part brings the same colour in.
            if (part.shatter)
            {
                colours.insert(Key(part.inner));
            }
        }
        const ModelBounds whole = BoundsOf(model);
        const std::vector<PieceRecipe> pieces = PiecesOf(model);
        EXPECT_GE(pieces.size(), 3u) << "bursts into several pieces";
        for (const PieceRecipe& piece : pieces)
        {
            // A piece without parts would slip through the colour loop below with nothing
            // compared.
            ASSERT_FALSE(piece.parts.empty());
            EXPECT_GE(piece.bounds.min.y, whole.min.y - 0.05f);
            EXPECT_LE(piece.bounds.max.y, whole.max.y + 0.05f);
            // The distance between the centres may not exceed the diagonal of the whole model. For
            // a size of 0.6 by 0.8 by 0 that is 1.0, a loose bound that catches pieces placed
            // elsewhere in the scene.
            EXPECT_LE(glm::length(piece.bounds.Center() - whole.Center()), glm::length(whole.Size()))
                << "a piece starts where the object stands";
            for (const PartRecipe& part : piece.parts)
            {
                EXPECT_TRUE(colours.count(Key(part.color)) == 1)
                    << part.name << " has a colour foreign to the model";
            }
        }
    }
}

TEST(ObjectModels, BothSmashLooksAreUsedAndSomeUnbreakablesExplode)
{
    int squashed = 0;
    int inPieces = 0;
    // The conditional in the body picks one of the two counters itself, and the increment then
    // applies to that counter. Any look other than Squash is counted as breaking into pieces.
    for (int i = 0; i < k_BreakableKindCount; ++i)
    {
        (BreakableModel(static_cast<eBreakableObjectTypes>(i)).look == eSmashLook::Squash ? squashed
                                                                                          : inPieces)++;
    }
    EXPECT_GE(squashed, 3);
    EXPECT_GE(inPieces, 3);
    int exploding = 0;
    for (int i = 0; i < k_UnBreakableKindCount; ++i)
    {
        exploding += DespawnsAtHit(static_cast<eUnBreakableObjectTypes>(i)) ? 1 : 0;
    }
    EXPECT_GT(exploding, 0);
    // Together with the check above, the count must lie strictly between none and the full number,
    // so both ways of reacting to a hit stay in use.
    EXPECT_LT(exploding, k_UnBreakableKindCount);
}

// Moves the body's blend shape to full weight and back to zero, with one frame after each change,
// and watches a part that is not the body itself.
TEST(ObjectModels, SquashedPartsFollowTheBodyDownAndBack)
{
    engine::Engine engine;
    engine::SceneObject& root = engine.CreateObject("Root");
    const ModelRecipe model = BreakableModel(eBreakableObjectTypes::CupCake);
    // The rest of the test needs a squashing kind; if this one changes its look, the failure shows
    // here and not as a missing follower.
    ASSERT_EQ(model.look, eSmashLook::Squash);
    engine::SceneObject& bodyObject = BuildModel(model, root.GetTransform());
    auto* body = bodyObject.GetComponent<engine::SkinnedMeshRenderer>();
    ASSERT_NE(body, nullptr);
    // A search by the base renderer type must return the skinned body, so the body has to come
    // before the other parts in the search order.
    EXPECT_EQ(root.GetComponentInChildren<engine::MeshRenderer>(), body) << "the body is the first renderer";

    engine::Transform* cherry = root.GetTransform().Find("Cherry");
    ASSERT_NE(cherry, nullptr);
    auto* follower = cherry->Object().GetComponent<SquashFollower>();
    ASSERT_NE(follower, nullptr);
    // Position and scale are copied before the squash, as the transform itself is about to change.
    const engine::Vector3 rest = cherry->LocalPosition();
    const engine::Vector3 restScale = cherry->LocalScale();

    body->SetBlendShapeWeight(0, 100.0f);
    // Setting the weight alone does not move the cherry; the follower gets its turn during a
    // frame.
    engine.Frame(1.0f / 60.0f);
    EXPECT_LT(cherry->LocalPosition().y, rest.y - 0.2f) << "the top of a squashed cupcake comes down";
    EXPECT_GT(cherry->LocalPosition().y, 0.0f) << "but stays above the belt";
    EXPECT_LT(cherry->LocalScale().y, restScale.y);
    EXPECT_GT(cherry->LocalScale().x, restScale.x);

    body->SetBlendShapeWeight(0, 0.0f);
    engine.Frame(1.0f / 60.0f);
    // The near-exact comparison demands a return to the rest pose. A follower that added up small
    // changes instead of working from that pose could drift away from it.
    EXPECT_FLOAT_EQ(cherry->LocalPosition().y, rest.y);
    EXPECT_FLOAT_EQ(cherry->LocalScale().x, restScale.x);
}

// The icon is a rounded tile: see-through corners, an opaque body that holds the game's colours
// (the mint sky, the dark belt, the red apple), and the same picture at every size.
TEST(AppIconTest, IsARoundedTileOfTheGamesColoursAtAnySize)
{
    for (const int size : {16, 64, 256})
    {
        const engine::CpuImage icon = scene::DrawAppIcon(size);
        ASSERT_EQ(icon.width, size);
        // Four bytes per pixel with no padding between rows, which the index arithmetic below
        // depends on.
        ASSERT_EQ(icon.rgba.size(), static_cast<std::size_t>(size * size * 4));
        // Reads a pixel by its share of the width and height, so the same spots are tested at each
        // size. The clamp keeps a share of 1.0 on the last pixel. At size 16, (0.5, 0.3) gives x 8
        // and y 4, and the bytes start at (4 * 16 + 8) * 4 = 288.
        auto pixel = [&](float i_U, float i_V)
        {
            const int x = std::min(size - 1, static_cast<int>(i_U * static_cast<float>(size)));
            const int y = std::min(size - 1, static_cast<int>(i_V * static_cast<float>(size)));
            const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + x) * 4;
            return std::vector<int>(icon.rgba.begin() + static_cast<std::ptrdiff_t>(at),
                                    icon.rgba.begin() + static_cast<std::ptrdiff_t>(at + 4));
        };
        EXPECT_EQ(pixel(0.0f, 0.0f)[3], 0) << size << ": the corner is cut";
        EXPECT_EQ(pixel(0.5f, 0.5f)[3], 255) << size;
        const std::vector<int> sky = pixel(0.1f, 0.5f);
        // Only the order of green over red is tested, which leaves room for shading and for
        // blending at the small sizes.
        EXPECT_GT(sky[1], sky[0]) << size << ": mint beside the belt";
        const std::vector<int> apple = pixel(0.5f, 0.3f);
        EXPECT_GT(apple[0], 150) << size;
        EXPECT_LT(apple[1], 80) << size << ": the apple is red";
    }
}
}  // namespace
