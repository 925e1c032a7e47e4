/*
 * Holds the recipes of the breakable and unbreakable objects as code and picks one by its type.
 * BreakableModel and UnBreakableModel are the way in: their switches call one function per type,
 * which runs a Builder and returns a newly made ModelRecipe. The first part added becomes the
 * body, since Builder leaves the recipe's body index at 0. Shatter and Group marks take effect
 * only when PiecesOf takes a model apart, and the Squash recipes here carry none.
 */
#include "scene/art/ObjectModels.h"

#include <cmath>
#include <string>
#include <utility>

#include "platform/render/MeshFactory.h"

namespace TorvinSDKSlim::art
{
namespace
{
using engine::Color;
using engine::MeshFactory;
using engine::Vector3;
using MeshPtr = std::shared_ptr<const engine::Mesh>;

constexpr Color Rgb(float i_R, float i_G, float i_B)
{
    return {i_R, i_G, i_B, 1.0f};
}

// Palette shared by several models.
constexpr Color k_Leaf = Rgb(0.25f, 0.65f, 0.2f);
constexpr Color k_Stem = Rgb(0.4f, 0.25f, 0.12f);
constexpr Color k_Steel = Rgb(0.72f, 0.74f, 0.8f);
constexpr Color k_DarkSteel = Rgb(0.3f, 0.32f, 0.36f);
constexpr Color k_Black = Rgb(0.08f, 0.08f, 0.1f);
constexpr Color k_White = Rgb(0.96f, 0.96f, 0.94f);
constexpr Color k_Beak = Rgb(1.0f, 0.55f, 0.1f);

MeshPtr Sphere()
{
    return MeshFactory::Sphere();
}
MeshPtr Box()
{
    return MeshFactory::Box();
}
MeshPtr Rounded()
{
    return MeshFactory::RoundedBox(0.15f);
}
MeshPtr Cylinder()
{
    return MeshFactory::Cylinder();
}
MeshPtr Prism()
{
    return MeshFactory::Cylinder(3);
}
MeshPtr Cone()
{
    return MeshFactory::Cone();
}
MeshPtr Capsule()
{
    return MeshFactory::Capsule();
}
MeshPtr Ring(float i_Thickness)
{
    return MeshFactory::Torus(i_Thickness);
}

// Fluent assembly of a model: Add appends a part, the modifiers change the last one.
class Builder
{
  public:
    // i_Juice is separate from the part colours, so the smash effect can differ from the outside:
    // Egg has a pale shell and yellow juice.
    Builder(std::string i_Name, eSmashLook i_Look, Color i_Juice)
    {
        m_Model.name = std::move(i_Name);
        m_Model.look = i_Look;
        m_Model.juice = i_Juice;
    }

    // Order matters: the first part added is the body, and Shatter, Group and Unlit act on the
    // part added last, so they must follow their own Add before the next one.
    Builder& Add(std::string i_Name, MeshPtr i_Mesh, Vector3 i_Position, Vector3 i_Scale, Color i_Color,
                 Vector3 i_Euler = Vector3(0.0f))
    {
        PartRecipe part;
        part.name = std::move(i_Name);
        part.mesh = std::move(i_Mesh);
        part.position = i_Position;
        part.scale = i_Scale;
        part.euler = i_Euler;
        part.color = i_Color;
        m_Model.parts.push_back(std::move(part));
        return *this;
    }
    // Like Group and Unlit it needs an earlier Add, because back() on an empty list is undefined.
    // i_Inner colours chunks 1 and 2 of the four; chunks 0 and 3 keep the part's own colour.
    Builder& Shatter(Color i_Inner)
    {
        m_Model.parts.back().shatter = true;
        m_Model.parts.back().inner = i_Inner;
        return *this;
    }
    // Numbers are only labels within one model: parts with an equal number fly together. Parts
    // without this call keep -1 and fly alone.
    Builder& Group(int i_Group)
    {
        m_Model.parts.back().group = i_Group;
        return *this;
    }
    Builder& Unlit()
    {
        m_Model.parts.back().unlit = true;
        return *this;
    }
    // Moves the recipe out, so it must be the last call on a builder.
    ModelRecipe Done() { return std::move(m_Model); }

  private:
    ModelRecipe m_Model;
};

constexpr eSmashLook k_Pieces = eSmashLook::Pieces;
constexpr eSmashLook k_Squash = eSmashLook::Squash;

// Comes apart into 6 pieces: four chunks of the body, the stem and the leaf. With a unit sphere
// the body's centre height 0.28 is half its height 0.56, which puts its bottom on y = 0; keep that
// relation when resizing.
ModelRecipe Apple()
{
    const Color red = Rgb(0.86f, 0.1f, 0.12f);
    return Builder("Apple", k_Pieces, red)
        .Add("Body", Sphere(), {0.0f, 0.28f, 0.0f}, {0.6f, 0.56f, 0.6f}, red)
        .Shatter(Rgb(0.98f, 0.93f, 0.72f))
        .Add("Stem", Cylinder(), {0.0f, 0.62f, 0.0f}, {0.05f, 0.16f, 0.05f}, k_Stem, {0.0f, 0.0f, 10.0f})
        .Add("Leaf", Sphere(), {0.1f, 0.64f, 0.0f}, {0.2f, 0.035f, 0.1f}, k_Leaf, {0.0f, 0.0f, 25.0f})
        .Done();
}

// Screen, speaker and button lie at z = -0.05, just in front of the body's face at -0.045, so they
// aren't buried in it. The lens is at +0.05, on the back, its cylinder turned 90 degrees about x
// so that its flat end faces outward.
ModelRecipe Phone()
{
    const Color shell = Rgb(0.2f, 0.2f, 0.24f);
    return Builder("Phone", k_Pieces, shell)
        .Add("Body", Rounded(), {0.0f, 0.44f, 0.0f}, {0.46f, 0.86f, 0.09f}, shell)
        .Shatter(Rgb(0.15f, 0.5f, 0.3f))
        .Add("Screen", Box(), {0.0f, 0.46f, -0.05f}, {0.38f, 0.7f, 0.012f}, Rgb(0.2f, 0.45f, 0.85f))
        .Unlit()
        .Add("Speaker", Box(), {0.0f, 0.83f, -0.05f}, {0.12f, 0.02f, 0.012f}, k_Black)
        .Add("Button", Rounded(), {0.0f, 0.08f, -0.05f}, {0.08f, 0.04f, 0.012f}, Rgb(0.5f, 0.5f, 0.55f))
        .Add("Lens", Cylinder(), {0.12f, 0.78f, 0.05f}, {0.08f, 0.02f, 0.08f}, k_Black, {90.0f, 0.0f, 0.0f})
        .Done();
}

ModelRecipe Lime()
{
    const Color green = Rgb(0.45f, 0.8f, 0.15f);
    return Builder("Lime", k_Pieces, green)
        .Add("Body", Sphere(), {0.0f, 0.22f, 0.0f}, {0.48f, 0.44f, 0.44f}, green)
        .Shatter(Rgb(0.85f, 0.97f, 0.55f))
        .Add("Tip", Sphere(), {0.25f, 0.22f, 0.0f}, {0.06f, 0.05f, 0.05f}, Rgb(0.35f, 0.6f, 0.1f))
        .Add("Stalk", Sphere(), {-0.25f, 0.22f, 0.0f}, {0.05f, 0.05f, 0.05f}, k_Stem)
        .Add("Leaf", Sphere(), {-0.2f, 0.4f, 0.05f}, {0.22f, 0.03f, 0.1f}, k_Leaf, {0.0f, 30.0f, -20.0f})
        .Done();
}

// The disc and both rings are modelled lying flat, so all three take the same 90 degree turn about
// x to stand up. The disc, 0.8 across and centred at 0.43, ends at 0.03, inside the 0.06 high
// stand, so no gap shows.
ModelRecipe Plate()
{
    const Color china = Rgb(0.95f, 0.96f, 1.0f);
    const Color blue = Rgb(0.25f, 0.45f, 0.85f);
    // Upright in its stand, its face toward the character.
    return Builder("Plate", k_Pieces, china)
        .Add("Body", Cylinder(), {0.0f, 0.43f, 0.0f}, {0.8f, 0.05f, 0.8f}, china, {90.0f, 0.0f, 0.0f})
        .Shatter(Rgb(0.85f, 0.88f, 0.95f))
        .Add("Rim", Ring(0.07f), {0.0f, 0.43f, -0.02f}, {0.82f, 0.5f, 0.82f}, blue, {90.0f, 0.0f, 0.0f})
        .Add("Pattern", Ring(0.04f), {0.0f, 0.43f, -0.02f}, {0.42f, 0.3f, 0.42f}, blue, {90.0f, 0.0f, 0.0f})
        .Add("Stand", Rounded(), {0.0f, 0.03f, 0.0f}, {0.34f, 0.06f, 0.22f}, Rgb(0.55f, 0.35f, 0.2f))
        .Done();
}

ModelRecipe Chocolate()
{
    const Color milk = Rgb(0.42f, 0.24f, 0.12f);
    const Color dark = Rgb(0.3f, 0.16f, 0.08f);
    // A bar standing on its end, the squares toward the character, the wrapper round its foot.
    Builder b("Chocolate", k_Pieces, milk);
    // The bar is alone in group 0, the six squares have no group and fly singly, and wrapper and
    // foil share group 1: 8 pieces in all.
    b.Add("Body", Rounded(), {0.0f, 0.42f, 0.0f}, {0.52f, 0.8f, 0.12f}, milk).Group(0);
    for (int row = 0; row < 3; ++row)
    {
        for (int col = 0; col < 2; ++col)
        {
            // Numbered along a row first, so row 1, column 1 is Square 3. The z of -0.065 sets the
            // squares into the bar's front face at -0.06.
            b.Add("Square " + std::to_string(row * 2 + col), Rounded(),
                  {-0.12f + 0.24f * float(col), 0.44f + 0.2f * float(row), -0.065f}, {0.2f, 0.17f, 0.04f},
                  dark);
        }
    }
    const Color wrap = Rgb(0.85f, 0.12f, 0.2f);
    b.Add("Wrapper", Box(), {0.0f, 0.15f, 0.0f}, {0.56f, 0.3f, 0.16f}, wrap).Group(1);
    b.Add("Foil", Box(), {0.0f, 0.31f, 0.0f}, {0.565f, 0.04f, 0.165f}, Rgb(0.9f, 0.78f, 0.3f)).Group(1);
    return b.Done();
}

ModelRecipe Watermelon()
{
    const Color rind = Rgb(0.1f, 0.38f, 0.12f);
    const Color stripe = Rgb(0.5f, 0.78f, 0.32f);
    Builder b("Watermelon", k_Pieces, Rgb(0.95f, 0.25f, 0.3f));
    b.Add("Body", Sphere(), {0.0f, 0.35f, 0.0f}, {0.7f, 0.7f, 0.98f}, rind).Shatter(Rgb(0.95f, 0.28f, 0.32f));
    // Stripes run from end to end: rings through both ends, turned about the long axis.
    for (int i = 0; i < 6; ++i)
    {
        // The ring is 0.72 wide and 1.0 long against the body's 0.7 and 0.98, so it stands just
        // clear of the rind. Six turns of 30 degrees stop at 150, since 180 would lay a ring over
        // the first one.
        b.Add("Stripe " + std::to_string(i), Ring(0.07f), {0.0f, 0.35f, 0.0f}, {0.72f, 1.0f, 1.0f}, stripe,
              {0.0f, 0.0f, 30.0f * float(i)});
    }
    return b.Done();
}

// The body is moved to x = -0.06 to leave room for the handle on +x. Drink and band use the same
// x, so all three must move together.
ModelRecipe Mug()
{
    const Color glaze = Rgb(0.3f, 0.6f, 0.9f);
    return Builder("Mug1", k_Pieces, glaze)
        .Add("Body", Cylinder(), {-0.06f, 0.26f, 0.0f}, {0.46f, 0.52f, 0.46f}, glaze)
        .Shatter(k_White)
        .Add("Handle", Ring(0.2f), {0.23f, 0.27f, 0.0f}, {0.3f, 0.3f, 0.3f}, glaze, {90.0f, 0.0f, 0.0f})
        .Add("Drink", Cylinder(), {-0.06f, 0.5f, 0.0f}, {0.4f, 0.03f, 0.4f}, Rgb(0.35f, 0.2f, 0.1f))
        .Add("Band", Cylinder(), {-0.06f, 0.36f, 0.0f}, {0.47f, 0.06f, 0.47f}, k_White)
        .Done();
}

ModelRecipe Tomato()
{
    const Color red = Rgb(0.92f, 0.18f, 0.1f);
    Builder b("Tomato", k_Squash, red);
    b.Add("Body", Sphere(), {0.0f, 0.23f, 0.0f}, {0.58f, 0.46f, 0.58f}, red);
    // Five sepals, 72 degrees apart. A sepal is longest along z, and a turn of the same angle
    // about y points that length outward, so position and turn must share the angle. Sepal 1 lands
    // at x 0.086, z 0.028.
    for (int i = 0; i < 5; ++i)
    {
        const float angle = 72.0f * float(i);
        const float rad = glm::radians(angle);
        b.Add("Sepal " + std::to_string(i), Sphere(), {0.09f * std::sin(rad), 0.46f, 0.09f * std::cos(rad)},
              {0.06f, 0.025f, 0.2f}, k_Leaf, {0.0f, angle, 0.0f});
    }
    b.Add("Stem", Cylinder(), {0.0f, 0.5f, 0.0f}, {0.05f, 0.1f, 0.05f}, Rgb(0.2f, 0.5f, 0.15f));
    return b.Done();
}

ModelRecipe Bowl()
{
    // The glaze colours only the shell; the juice below is a pale cream, and the inner colour
    // makes two of the four chunks white.
    const Color glaze = Rgb(0.95f, 0.55f, 0.2f);
    return Builder("Bowl", k_Pieces, Rgb(0.95f, 0.9f, 0.7f))
        .Add("Body", Sphere(), {0.0f, 0.2f, 0.0f}, {0.76f, 0.4f, 0.76f}, glaze)
        .Shatter(k_White)
        .Add("Rim", Ring(0.08f), {0.0f, 0.31f, 0.0f}, {0.76f, 0.6f, 0.76f}, k_White)
        .Add("Cereal", Cylinder(), {0.0f, 0.33f, 0.0f}, {0.64f, 0.03f, 0.64f}, Rgb(0.98f, 0.95f, 0.85f))
        .Add("Spoon", Capsule(), {0.18f, 0.42f, 0.05f}, {0.05f, 0.16f, 0.05f}, k_Steel, {0.0f, 0.0f, -40.0f})
        .Done();
}

ModelRecipe ToyCar()
{
    const Color paint = Rgb(0.9f, 0.15f, 0.15f);
    Builder b("ToyCar", k_Pieces, paint);
    b.Add("Body", Rounded(), {0.0f, 0.2f, 0.0f}, {0.52f, 0.2f, 0.85f}, paint);
    // Group 0 keeps the roof on the cabin in flight. The body has no group, so it is a separate
    // piece.
    b.Add("Cabin", Rounded(), {0.0f, 0.37f, 0.05f}, {0.44f, 0.18f, 0.42f}, Rgb(0.55f, 0.8f, 0.95f)).Group(0);
    b.Add("Roof", Rounded(), {0.0f, 0.47f, 0.05f}, {0.45f, 0.04f, 0.44f}, paint).Group(0);
    for (int i = 0; i < 4; ++i)
    {
        // Bit 0 chooses the side and bit 1 front or back, so wheel 1 is at +x, -z. The turn about
        // z lays the axle along x, and the centre height 0.11 is half the 0.22 diameter, so the
        // wheel touches y = 0.
        const float x = (i & 1) ? 0.27f : -0.27f;
        const float z = (i & 2) ? 0.27f : -0.27f;
        b.Add("Wheel " + std::to_string(i), Cylinder(), {x, 0.11f, z}, {0.22f, 0.1f, 0.22f}, k_Black,
              {0.0f, 0.0f, 90.0f});
    }
    b.Add("Light L", Sphere(), {-0.16f, 0.22f, -0.42f}, {0.09f, 0.07f, 0.04f}, Rgb(1.0f, 0.95f, 0.5f))
        .Unlit();
    b.Add("Light R", Sphere(), {0.16f, 0.22f, -0.42f}, {0.09f, 0.07f, 0.04f}, Rgb(1.0f, 0.95f, 0.5f)).Unlit();
    return b.Done();
}

// The cup is added first and is therefore the body: it gets the squash renderer, and cake, swirls
// and cherry follow it. A new part added ahead of it would take over that role.
ModelRecipe CupCake()
{
    const Color frosting = Rgb(1.0f, 0.6f, 0.78f);
    const Color paper = Rgb(0.35f, 0.65f, 0.9f);
    return Builder("CupCake", k_Squash, frosting)
        .Add("Cup", Cone(), {0.0f, 0.16f, 0.0f}, {0.62f, 0.32f, 0.62f}, paper, {180.0f, 0.0f, 0.0f})
        .Add("Cake", Cylinder(), {0.0f, 0.32f, 0.0f}, {0.5f, 0.06f, 0.5f}, Rgb(0.75f, 0.5f, 0.3f))
        .Add("Swirl 0", Ring(0.3f), {0.0f, 0.38f, 0.0f}, {0.56f, 0.5f, 0.56f}, frosting)
        .Add("Swirl 1", Ring(0.32f), {0.0f, 0.47f, 0.0f}, {0.42f, 0.45f, 0.42f}, frosting)
        .Add("Swirl 2", Cone(), {0.0f, 0.58f, 0.0f}, {0.28f, 0.2f, 0.28f}, frosting)
        .Add("Cherry", Sphere(), {0.0f, 0.7f, 0.0f}, {0.12f, 0.12f, 0.12f}, Rgb(0.85f, 0.05f, 0.15f))
        .Done();
}

// The ends meet the body exactly: the bottom fills 0 to 0.02, the body 0.02 to 0.58 and the top
// 0.58 to 0.62, so a new body height means moving the ends too. The band is 0.005 wider than the
// body so that it isn't hidden inside.
ModelRecipe Can()
{
    const Color paint = Rgb(0.2f, 0.35f, 0.9f);
    return Builder("Can", k_Pieces, Rgb(0.6f, 0.35f, 0.15f))
        .Add("Body", Cylinder(), {0.0f, 0.3f, 0.0f}, {0.4f, 0.56f, 0.4f}, paint)
        .Shatter(k_Steel)
        .Add("Band", Cylinder(), {0.0f, 0.32f, 0.0f}, {0.405f, 0.14f, 0.405f}, k_White)
        .Add("Top", Cylinder(), {0.0f, 0.6f, 0.0f}, {0.36f, 0.04f, 0.36f}, k_Steel)
        .Add("Bottom", Cylinder(), {0.0f, 0.01f, 0.0f}, {0.36f, 0.02f, 0.36f}, k_Steel)
        .Add("Tab", Ring(0.3f), {0.05f, 0.63f, 0.0f}, {0.1f, 0.1f, 0.07f}, k_DarkSteel)
        .Done();
}

// The scoops overlap, one spanning 0.40 to 0.76 in height and the next 0.69 to 0.99, so no gap
// shows between them.
ModelRecipe IceCream()
{
    const Color wafer = Rgb(0.85f, 0.62f, 0.32f);
    const Color strawberry = Rgb(1.0f, 0.65f, 0.75f);
    return Builder("IceCream", k_Squash, strawberry)
        .Add("Cone", Cone(), {0.0f, 0.25f, 0.0f}, {0.36f, 0.5f, 0.36f}, wafer, {180.0f, 0.0f, 0.0f})
        .Add("Scoop 0", Sphere(), {0.0f, 0.58f, 0.0f}, {0.4f, 0.36f, 0.4f}, strawberry)
        .Add("Scoop 1", Sphere(), {0.0f, 0.84f, 0.0f}, {0.34f, 0.3f, 0.34f}, Rgb(0.65f, 0.95f, 0.8f))
        .Add("Drip", Sphere(), {0.1f, 0.48f, -0.12f}, {0.1f, 0.14f, 0.1f}, strawberry)
        .Add("Wafer", Box(), {0.06f, 1.0f, 0.0f}, {0.05f, 0.18f, 0.12f}, Rgb(0.55f, 0.3f, 0.12f),
             {0.0f, 0.0f, -20.0f})
        .Done();
}

// Sleeve and lid are wider than the cup, 0.4 and 0.43 against 0.38, so they cover it where they
// overlap. The logo is a sphere flattened to 0.02 in z, set on the front of the sleeve, whose
// radius is 0.2.
ModelRecipe Coffee()
{
    const Color sleeve = Rgb(0.6f, 0.4f, 0.2f);
    return Builder("Coffee", k_Squash, Rgb(0.4f, 0.22f, 0.1f))
        .Add("Cup", Cylinder(), {0.0f, 0.28f, 0.0f}, {0.38f, 0.56f, 0.38f}, k_White)
        .Add("Sleeve", Cylinder(), {0.0f, 0.28f, 0.0f}, {0.4f, 0.2f, 0.4f}, sleeve)
        .Add("Lid", Cylinder(), {0.0f, 0.58f, 0.0f}, {0.43f, 0.06f, 0.43f}, Rgb(0.25f, 0.15f, 0.1f))
        .Add("Lid Top", Cylinder(), {0.0f, 0.63f, 0.0f}, {0.33f, 0.04f, 0.33f}, Rgb(0.25f, 0.15f, 0.1f))
        .Add("Logo", Sphere(), {0.0f, 0.28f, -0.2f}, {0.12f, 0.12f, 0.02f}, Rgb(0.1f, 0.5f, 0.3f))
        .Done();
}

// Holes 0 to 2 are flat spheres centred at 0.36, the height of the top face, so their upper halves
// show as dark patches. Chunks reuse the three-sided mesh and its turn, so they are small wedges.
ModelRecipe Cheese()
{
    const Color yellow = Rgb(1.0f, 0.82f, 0.25f);
    const Color hole = Rgb(0.85f, 0.62f, 0.12f);
    return Builder("Cheese", k_Pieces, yellow)
        .Add("Body", Prism(), {0.0f, 0.18f, 0.0f}, {0.9f, 0.36f, 0.9f}, yellow, {0.0f, 90.0f, 0.0f})
        .Shatter(Rgb(1.0f, 0.9f, 0.5f))
        .Add("Hole 0", Sphere(), {0.0f, 0.36f, 0.05f}, {0.12f, 0.04f, 0.12f}, hole)
        .Add("Hole 1", Sphere(), {-0.12f, 0.36f, -0.12f}, {0.08f, 0.03f, 0.08f}, hole)
        .Add("Hole 2", Sphere(), {0.1f, 0.36f, 0.2f}, {0.09f, 0.03f, 0.09f}, hole)
        .Add("Hole 3", Sphere(), {0.12f, 0.2f, -0.2f}, {0.1f, 0.1f, 0.1f}, hole)
        .Done();
}

ModelRecipe Cake()
{
    const Color sponge = Rgb(0.95f, 0.8f, 0.55f);
    const Color cream = Rgb(1.0f, 0.97f, 0.92f);
    const Color berry = Rgb(0.9f, 0.1f, 0.2f);
    Builder b("Cake", k_Squash, Rgb(1.0f, 0.8f, 0.85f));
    b.Add("Sponge", Cylinder(), {0.0f, 0.18f, 0.0f}, {0.78f, 0.36f, 0.78f}, sponge);
    // Slightly wider than the sponge, 0.785 against 0.78, so the filling shows as a band instead
    // of vanishing inside it.
    b.Add("Filling", Cylinder(), {0.0f, 0.18f, 0.0f}, {0.785f, 0.06f, 0.785f}, Rgb(0.85f, 0.25f, 0.4f));
    b.Add("Icing", Cylinder(), {0.0f, 0.38f, 0.0f}, {0.8f, 0.06f, 0.8f}, Rgb(1.0f, 0.7f, 0.8f));
    b.Add("Cream Rim", Ring(0.2f), {0.0f, 0.41f, 0.0f}, {0.76f, 0.4f, 0.76f}, cream);
    for (int i = 0; i < 4; ++i)
    {
        // The extra 45 degrees puts the berries on the diagonals: berry 0 is at x and z 0.184, and
        // the others differ only in sign.
        const float rad = glm::radians(90.0f * float(i) + 45.0f);
        b.Add("Berry " + std::to_string(i), Sphere(), {0.26f * std::sin(rad), 0.46f, 0.26f * std::cos(rad)},
              {0.1f, 0.1f, 0.1f}, berry);
    }
    b.Add("Candle", Cylinder(), {0.0f, 0.52f, 0.0f}, {0.05f, 0.2f, 0.05f}, Rgb(0.4f, 0.7f, 1.0f));
    b.Add("Flame", Sphere(), {0.0f, 0.66f, 0.0f}, {0.06f, 0.1f, 0.06f}, Rgb(1.0f, 0.75f, 0.2f)).Unlit();
    return b.Done();
}

// The blush is a second ellipsoid mostly inside the body and shows only where it breaks the
// surface: it reaches x = 0.25 while the body ends at 0.23. Shrinking it can make it disappear.
ModelRecipe Mango()
{
    const Color skin = Rgb(1.0f, 0.7f, 0.15f);
    return Builder("Mango", k_Squash, Rgb(1.0f, 0.65f, 0.1f))
        .Add("Body", Sphere(), {0.0f, 0.21f, 0.0f}, {0.46f, 0.42f, 0.66f}, skin)
        .Add("Blush", Sphere(), {0.08f, 0.26f, 0.12f}, {0.34f, 0.33f, 0.4f}, Rgb(0.95f, 0.35f, 0.15f))
        .Add("Stem", Cylinder(), {0.0f, 0.43f, 0.22f}, {0.04f, 0.08f, 0.04f}, k_Stem)
        .Add("Leaf", Sphere(), {0.08f, 0.46f, 0.28f}, {0.22f, 0.03f, 0.1f}, k_Leaf, {0.0f, 40.0f, 15.0f})
        .Done();
}

// The yolk lies wholly inside the shell, so it is seen only once the model is in pieces, where it
// is Piece 4 after the four shell chunks.
ModelRecipe Egg()
{
    const Color shell = Rgb(0.98f, 0.95f, 0.88f);
    return Builder("Egg", k_Pieces, Rgb(1.0f, 0.85f, 0.2f))
        .Add("Shell", Sphere(), {0.0f, 0.29f, 0.0f}, {0.42f, 0.58f, 0.42f}, shell)
        .Shatter(Rgb(1.0f, 1.0f, 1.0f))
        .Add("Yolk", Sphere(), {0.0f, 0.26f, 0.0f}, {0.22f, 0.2f, 0.22f}, Rgb(1.0f, 0.75f, 0.1f))
        .Add("Speckle", Sphere(), {0.1f, 0.42f, -0.16f}, {0.06f, 0.06f, 0.03f}, Rgb(0.85f, 0.75f, 0.6f))
        .Done();
}

// Nothing is shattered or grouped, so it flies apart into its 11 parts. Belly and face are shifted
// 0.08 toward the front: the belly reaches z = -0.25 and the body -0.23, so white shows there and
// not on the back. The beak's -90 degree turn about x points its cone along -z.
ModelRecipe Penguin()
{
    return Builder("Penguin", k_Pieces, k_Black)
        .Add("Body", Sphere(), {0.0f, 0.34f, 0.0f}, {0.52f, 0.66f, 0.46f}, k_Black)
        .Add("Belly", Sphere(), {0.0f, 0.3f, -0.08f}, {0.4f, 0.52f, 0.34f}, k_White)
        .Add("Head", Sphere(), {0.0f, 0.78f, 0.0f}, {0.36f, 0.34f, 0.34f}, k_Black)
        .Add("Face", Sphere(), {0.0f, 0.76f, -0.08f}, {0.26f, 0.22f, 0.22f}, k_White)
        .Add("Eye L", Sphere(), {-0.07f, 0.8f, -0.18f}, {0.05f, 0.06f, 0.03f}, k_Black)
        .Add("Eye R", Sphere(), {0.07f, 0.8f, -0.18f}, {0.05f, 0.06f, 0.03f}, k_Black)
        .Add("Beak", Cone(), {0.0f, 0.74f, -0.22f}, {0.08f, 0.14f, 0.06f}, k_Beak, {-90.0f, 0.0f, 0.0f})
        .Add("Flipper L", Sphere(), {-0.27f, 0.36f, 0.0f}, {0.08f, 0.36f, 0.16f}, k_Black,
             {0.0f, 0.0f, -15.0f})
        .Add("Flipper R", Sphere(), {0.27f, 0.36f, 0.0f}, {0.08f, 0.36f, 0.16f}, k_Black, {0.0f, 0.0f, 15.0f})
        .Add("Foot L", Sphere(), {-0.1f, 0.03f, -0.12f}, {0.14f, 0.05f, 0.18f}, k_Beak)
        .Add("Foot R", Sphere(), {0.1f, 0.03f, -0.12f}, {0.14f, 0.05f, 0.18f}, k_Beak)
        .Done();
}

// Beak and eyes are placed in model space, not relative to the head, so moving the head means
// moving them as well. The tail's turn of 60 degrees about x tips its cone backward and up.
ModelRecipe Duck()
{
    const Color yellow = Rgb(1.0f, 0.86f, 0.1f);
    return Builder("Duck", k_Pieces, yellow)
        .Add("Body", Sphere(), {0.0f, 0.22f, 0.04f}, {0.52f, 0.42f, 0.66f}, yellow)
        .Add("Head", Sphere(), {0.0f, 0.56f, -0.16f}, {0.34f, 0.34f, 0.34f}, yellow)
        .Add("Beak", Sphere(), {0.0f, 0.52f, -0.36f}, {0.2f, 0.07f, 0.16f}, k_Beak)
        .Add("Eye L", Sphere(), {-0.1f, 0.62f, -0.3f}, {0.06f, 0.07f, 0.04f}, k_Black)
        .Add("Eye R", Sphere(), {0.1f, 0.62f, -0.3f}, {0.06f, 0.07f, 0.04f}, k_Black)
        .Add("Wing L", Sphere(), {-0.26f, 0.26f, 0.06f}, {0.06f, 0.22f, 0.36f}, Rgb(0.95f, 0.75f, 0.05f))
        .Add("Wing R", Sphere(), {0.26f, 0.26f, 0.06f}, {0.06f, 0.22f, 0.36f}, Rgb(0.95f, 0.75f, 0.05f))
        .Add("Tail", Cone(), {0.0f, 0.36f, 0.38f}, {0.18f, 0.2f, 0.1f}, yellow, {60.0f, 0.0f, 0.0f})
        .Done();
}

// Unbreakable kinds: steel, black and hot colours, points and blades toward the character.
ModelRecipe Shuriken()
{
    Builder b("Shuriken", k_Pieces, k_Steel);
    // Upright in the xy plane, facing the character: eight points from blades around the hub.
    for (int i = 0; i < 8; ++i)
    {
        const float angle = 45.0f * float(i);
        const float rad = glm::radians(angle);
        // The minus sign on the sine matches the turn about z: blade 1 turns 45 degrees and sits
        // at x = -0.12, y = 0.54. With its centre 0.17 out and a height of 0.34, a blade starts at
        // the hub's centre, and the lowest tip ends at 0.08, the top of the stand. Groups of i / 2
        // pair neighbours, so eight blades make four pieces. Blade 0, added first, is the body.
        b.Add("Blade " + std::to_string(i), Cone(),
              {-0.17f * std::sin(rad), 0.42f + 0.17f * std::cos(rad), 0.0f}, {0.14f, 0.34f, 0.04f}, k_Steel,
              {0.0f, 0.0f, angle})
            .Group(i / 2);
    }
    b.Add("Hub", Cylinder(), {0.0f, 0.42f, 0.0f}, {0.2f, 0.06f, 0.2f}, k_DarkSteel, {90.0f, 0.0f, 0.0f});
    // Longer than the hub and shifted forward: it spans z from -0.045 to 0.025 and the hub from
    // -0.03 to 0.03, so it is seen from the front only.
    b.Add("Hole", Cylinder(), {0.0f, 0.42f, -0.01f}, {0.08f, 0.07f, 0.08f}, k_Black, {90.0f, 0.0f, 0.0f});
    b.Add("Stand", Box(), {0.0f, 0.04f, 0.0f}, {0.3f, 0.08f, 0.12f}, k_DarkSteel);
    return b.Done();
}

// The fuse leans 25 degrees toward +x and the spark is placed by hand at its upper end, so a
// change of lean or length means moving the spark too.
ModelRecipe Bomb()
{
    return Builder("Bomb", k_Pieces, Rgb(1.0f, 0.5f, 0.1f))
        .Add("Body", Sphere(), {0.0f, 0.31f, 0.0f}, {0.62f, 0.62f, 0.62f}, k_Black)
        .Shatter(Rgb(0.25f, 0.25f, 0.28f))
        .Add("Cap", Cylinder(), {0.0f, 0.64f, 0.0f}, {0.2f, 0.1f, 0.2f}, k_DarkSteel)
        .Add("Fuse", Cylinder(), {0.04f, 0.74f, 0.0f}, {0.04f, 0.16f, 0.04f}, Rgb(0.7f, 0.6f, 0.4f),
             {0.0f, 0.0f, -25.0f})
        .Add("Spark", Sphere(), {0.08f, 0.83f, 0.0f}, {0.1f, 0.1f, 0.1f}, Rgb(1.0f, 0.8f, 0.2f))
        .Unlit()
        .Add("Shine", Sphere(), {-0.12f, 0.45f, -0.22f}, {0.1f, 0.08f, 0.04f}, Rgb(0.6f, 0.6f, 0.65f))
        .Done();
}

// The one unbreakable kind with the Squash look, so its parts follow the pot, which is added
// first. The horizontal arm parts are capsules turned 90 degrees about z, with an upright one
// farther out.
ModelRecipe Cactus()
{
    const Color green = Rgb(0.2f, 0.6f, 0.3f);
    const Color pot = Rgb(0.75f, 0.38f, 0.2f);
    return Builder("Cactus", k_Squash, green)
        .Add("Pot", Cylinder(), {0.0f, 0.12f, 0.0f}, {0.42f, 0.24f, 0.42f}, pot)
        .Add("Column", Capsule(), {0.0f, 0.54f, 0.0f}, {0.26f, 0.32f, 0.26f}, green)
        .Add("Arm L", Capsule(), {-0.2f, 0.55f, 0.0f}, {0.13f, 0.06f, 0.13f}, green, {0.0f, 0.0f, 90.0f})
        .Add("Arm L Up", Capsule(), {-0.26f, 0.66f, 0.0f}, {0.13f, 0.1f, 0.13f}, green)
        .Add("Arm R", Capsule(), {0.2f, 0.45f, 0.0f}, {0.13f, 0.06f, 0.13f}, green, {0.0f, 0.0f, 90.0f})
        .Add("Arm R Up", Capsule(), {0.26f, 0.55f, 0.0f}, {0.13f, 0.09f, 0.13f}, green)
        .Add("Flower", Sphere(), {0.0f, 0.88f, 0.0f}, {0.12f, 0.07f, 0.12f}, Rgb(1.0f, 0.35f, 0.6f))
        .Add("Soil", Cylinder(), {0.0f, 0.245f, 0.0f}, {0.36f, 0.02f, 0.36f}, Rgb(0.3f, 0.2f, 0.12f))
        .Done();
}

// Stands on its thumb plate with the needle up. The barrel spans 0.12 to 0.56, the hub 0.56 to
// 0.64 and the needle 0.63 to 0.93, so a longer barrel means moving what is above it.
ModelRecipe Syringe()
{
    const Color barrel = Rgb(0.8f, 0.9f, 1.0f);
    return Builder("Syringe", k_Pieces, Rgb(0.3f, 0.9f, 0.4f))
        .Add("Barrel", Cylinder(), {0.0f, 0.34f, 0.0f}, {0.2f, 0.44f, 0.2f}, barrel)
        .Add("Liquid", Cylinder(), {0.0f, 0.4f, 0.0f}, {0.16f, 0.3f, 0.16f}, Rgb(0.3f, 0.9f, 0.4f))
        .Unlit()
        .Add("Flange", Cylinder(), {0.0f, 0.13f, 0.0f}, {0.34f, 0.03f, 0.14f}, barrel)
        .Add("Plunger", Cylinder(), {0.0f, 0.07f, 0.0f}, {0.06f, 0.12f, 0.06f}, Rgb(0.9f, 0.2f, 0.25f))
        .Add("Thumb", Cylinder(), {0.0f, 0.015f, 0.0f}, {0.2f, 0.03f, 0.2f}, Rgb(0.9f, 0.2f, 0.25f))
        .Add("Hub", Cone(), {0.0f, 0.6f, 0.0f}, {0.12f, 0.08f, 0.12f}, barrel)
        .Add("Needle", Cylinder(), {0.0f, 0.78f, 0.0f}, {0.025f, 0.3f, 0.025f}, k_Steel)
        .Done();
}

// Blade, tip and edge share group 0 and fly as one, which with block, handle and guard makes 4
// pieces. The edge is 0.027 thick against the blade's 0.025 and sits on its front side, so it
// shows as a bright line toward the character.
ModelRecipe Knife()
{
    const Color wood = Rgb(0.55f, 0.33f, 0.15f);
    return Builder("Knife", k_Pieces, k_Steel)
        .Add("Block", Rounded(), {0.0f, 0.09f, 0.0f}, {0.32f, 0.18f, 0.32f}, wood)
        .Add("Handle", Rounded(), {0.0f, 0.3f, 0.0f}, {0.07f, 0.26f, 0.12f}, Rgb(0.2f, 0.12f, 0.08f))
        .Add("Guard", Box(), {0.0f, 0.44f, 0.0f}, {0.09f, 0.03f, 0.22f}, k_DarkSteel)
        .Add("Blade", Box(), {0.0f, 0.66f, 0.01f}, {0.025f, 0.42f, 0.17f}, k_Steel)
        .Group(0)
        .Add("Tip", Cone(), {0.0f, 0.94f, 0.01f}, {0.025f, 0.16f, 0.17f}, k_Steel)
        .Group(0)
        .Add("Edge", Box(), {0.0f, 0.66f, -0.075f}, {0.027f, 0.42f, 0.02f}, Rgb(0.95f, 0.97f, 1.0f))
        .Group(0)
        .Done();
}

// Rests on its head with the point up. Neighbours touch or overlap a little: the grip starts at
// 0.07, inside the head that ends at 0.08.
ModelRecipe PushPin()
{
    const Color plastic = Rgb(0.95f, 0.2f, 0.25f);
    return Builder("PushPin", k_Pieces, plastic)
        .Add("Head", Cylinder(), {0.0f, 0.04f, 0.0f}, {0.52f, 0.08f, 0.52f}, plastic)
        .Add("Grip", Cylinder(), {0.0f, 0.2f, 0.0f}, {0.22f, 0.26f, 0.22f}, plastic)
        .Add("Collar", Cylinder(), {0.0f, 0.35f, 0.0f}, {0.32f, 0.05f, 0.32f}, plastic)
        .Add("Needle", Cylinder(), {0.0f, 0.52f, 0.0f}, {0.05f, 0.3f, 0.05f}, k_Steel)
        .Add("Point", Cone(), {0.0f, 0.72f, 0.0f}, {0.05f, 0.1f, 0.05f}, k_Steel)
        .Done();
}

ModelRecipe Spike()
{
    Builder b("Spike", k_Pieces, k_Steel);
    b.Add("Base", Box(), {0.0f, 0.05f, 0.0f}, {0.8f, 0.1f, 0.8f}, k_DarkSteel);
    for (int i = 0; i < 9; ++i)
    {
        // The remainder gives x and the quotient gives z, so spike 5 stands at x 0.25, z 0.
        // Grouping by i % 3 keeps the three cones of equal x together; with the base that makes 4
        // pieces.
        const float x = -0.25f + 0.25f * float(i % 3);
        const float z = -0.25f + 0.25f * float(i / 3);
        b.Add("Spike " + std::to_string(i), Cone(), {x, 0.3f, z}, {0.18f, 0.4f, 0.18f}, k_Steel).Group(i % 3);
    }
    return b.Done();
}

// Group numbers don't set the piece order: door and handle are group 4 but become Piece 1, as they
// follow the body. The burners with their flames are Pieces 2 to 5 and the knobs together are
// Piece 6.
ModelRecipe Stove()
{
    const Color enamel = Rgb(0.92f, 0.92f, 0.95f);
    const Color hot = Rgb(1.0f, 0.3f, 0.05f);
    Builder b("Stove", k_Pieces, hot);
    b.Add("Body", Rounded(), {0.0f, 0.28f, 0.0f}, {0.78f, 0.56f, 0.62f}, enamel);
    b.Add("Door", Box(), {0.0f, 0.24f, -0.31f}, {0.56f, 0.3f, 0.02f}, Rgb(0.15f, 0.15f, 0.18f)).Group(4);
    b.Add("Handle", Capsule(), {0.0f, 0.43f, -0.34f}, {0.04f, 0.2f, 0.04f}, k_Steel, {0.0f, 0.0f, 90.0f})
        .Group(4);
    for (int i = 0; i < 4; ++i)
    {
        const float x = (i & 1) ? 0.18f : -0.18f;
        const float z = (i & 2) ? 0.14f : -0.14f;
        b.Add("Burner " + std::to_string(i), Cylinder(), {x, 0.57f, z}, {0.24f, 0.03f, 0.24f}, k_Black)
            .Group(i);
        // Shares x, z and group with its burner, so the flame stays over it in flight.
        b.Add("Flame " + std::to_string(i), Ring(0.2f), {x, 0.6f, z}, {0.2f, 0.3f, 0.2f}, hot)
            .Unlit()
            .Group(i);
    }
    for (int i = 0; i < 3; ++i)
    {
        b.Add("Knob " + std::to_string(i), Cylinder(), {-0.2f + 0.2f * float(i), 0.48f, -0.32f},
              {0.07f, 0.04f, 0.07f}, k_Black, {90.0f, 0.0f, 0.0f})
            .Group(5);
    }
    return b.Done();
}
}  // namespace

ModelRecipe BreakableModel(eBreakableObjectTypes i_Type)
{
    using T = eBreakableObjectTypes;
    switch (i_Type)
    {
        case T::Apple:
            return Apple();
        case T::Phone:
            return Phone();
        case T::Lime:
            return Lime();
        case T::Plate:
            return Plate();
        case T::Chocolate:
            return Chocolate();
        case T::Watermelon:
            return Watermelon();
        case T::Mug1:
            return Mug();
        case T::Tomato:
            return Tomato();
        case T::Bowl:
            return Bowl();
        case T::ToyCar:
            return ToyCar();
        case T::CupCake:
            return CupCake();
        case T::Can:
            return Can();
        case T::IceCream:
            return IceCream();
        case T::Coffee:
            return Coffee();
        case T::Cheese:
            return Cheese();
        case T::Cake:
            return Cake();
        case T::Mango:
            return Mango();
        case T::Egg:
            return Egg();
        case T::Penguin:
            return Penguin();
        case T::Duck:
            return Duck();
    }
    // Reached only for a value without a case above, so a type added to the enum but not here
    // looks like an apple.
    return Apple();
}

ModelRecipe UnBreakableModel(eUnBreakableObjectTypes i_Type)
{
    using T = eUnBreakableObjectTypes;
    switch (i_Type)
    {
        case T::Shuriken:
            return Shuriken();
        case T::Bomb:
            return Bomb();
        case T::Cactus:
            return Cactus();
        case T::Syringe:
            return Syringe();
        case T::Knife:
            return Knife();
        case T::PushPin:
            return PushPin();
        case T::Spike:
            return Spike();
        case T::Stove:
            return Stove();
    }
    // The same fallback for unbreakable kinds: a type without a case becomes a bomb.
    return Bomb();
}

// Cactus, Knife, Spike and Stove fall to the default and give false, and so does a newly added
// type until it is listed. Only the type is looked at, not the model's look.
bool DespawnsAtHit(eUnBreakableObjectTypes i_Type)
{
    switch (i_Type)
    {
        case eUnBreakableObjectTypes::Shuriken:
        case eUnBreakableObjectTypes::Bomb:
        case eUnBreakableObjectTypes::Syringe:
        case eUnBreakableObjectTypes::PushPin:
            return true;
        default:
            return false;
    }
}
}  // namespace TorvinSDKSlim::art
