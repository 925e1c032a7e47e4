// Primitive meshes: sizes, counts, and that every triangle faces outward with unit normals.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/render/MeshFactory.h"

namespace engine
{
namespace
{
// Checks generated meshes as plain geometry, without drawing anything. Each table row pairs a
// builder with the vertex count and bounding size it must give and a function that maps a surface
// point to a point inside the shape. One parameterized test runs the same checks on each row and
// judges "outward" from that inside point, which lets a shape with a hole share the test with
// solid ones. Two plain tests then cover the sharing of built meshes and the independence of a
// copy.
struct ShapeCase
{
    std::string name;
    std::function<std::shared_ptr<const Mesh>()> build;
    int vertices;
    Vector3 size;
    // Point the outward direction of a surface point is measured from (for the torus: the
    // nearest point of its centre ring).
    std::function<Vector3(const Vector3&)> inside;
};

Vector3 Origin(const Vector3&)
{
    return Vector3(0.0f);
}

Vector3 TorusRing(const Vector3& i_P, float i_Thickness)
{
    const Vector3 flat(i_P.x, 0.0f, i_P.z);
    return glm::normalize(flat) * (0.5f - i_Thickness * 0.5f);
}

// The capsule's inside is its axis segment.
Vector3 CapsuleAxis(const Vector3& i_P)
{
    // With radius 0.5 and height 2 the caps are centred at y = -0.5 and 0.5. A point at y = 0.9 is
    // measured from 0.5, one at y = 0.2 from its own height.
    return Vector3(0.0f, glm::clamp(i_P.y, -0.5f, 0.5f), 0.0f);
}

class MeshFactoryShapes : public ::testing::TestWithParam<ShapeCase>
{
};

TEST_P(MeshFactoryShapes, CountsSizeAndOutwardUnitNormals)
{
    const ShapeCase& c = GetParam();
    const std::shared_ptr<const Mesh> mesh = c.build();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->VertexCount(), c.vertices);
    ASSERT_GT(mesh->TriangleCount(), 0);
    // Whole triples keep the i + 1 and i + 2 reads of the loop below within the index list.
    ASSERT_EQ(mesh->Indices().size() % 3, 0u);

    const Vector3 size = mesh->GetBounds().Size();
    EXPECT_NEAR(size.x, c.size.x, 1e-4f);
    EXPECT_NEAR(size.y, c.size.y, 1e-4f);
    EXPECT_NEAR(size.z, c.size.z, 1e-4f);
    EXPECT_NEAR(glm::length(mesh->GetBounds().Center()), 0.0f, 1e-4f);

    for (const Vertex& v : mesh->Vertices())
    {
        ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-4f) << c.name;
        // Vertex normals point away from the inside.
        ASSERT_GT(glm::dot(v.normal, v.position - c.inside(v.position)), -1e-4f) << c.name;
    }
    const auto& idx = mesh->Indices();
    for (std::size_t i = 0; i < idx.size(); i += 3)
    {
        ASSERT_LT(idx[i], static_cast<uint32_t>(mesh->VertexCount()));
        ASSERT_LT(idx[i + 1], static_cast<uint32_t>(mesh->VertexCount()));
        ASSERT_LT(idx[i + 2], static_cast<uint32_t>(mesh->VertexCount()));
        const Vector3& a = mesh->Vertices()[idx[i]].position;
        const Vector3& b = mesh->Vertices()[idx[i + 1]].position;
        const Vector3& d = mesh->Vertices()[idx[i + 2]].position;
        // Left unnormalized because only the sign of the dot product counts. A triangle with no
        // area gives a zero vector and fails the strict comparison, so builders must leave out
        // collapsed triangles, for example at a pole.
        const Vector3 face = glm::cross(b - a, d - a);
        const Vector3 centroid = (a + b + d) / 3.0f;
        // Counter-clockwise seen from outside: the winding normal points outward.
        ASSERT_GT(glm::dot(face, centroid - c.inside(centroid)), 0.0f) << c.name << " triangle " << i / 3;
    }
}

// Counts are spelled as products to show the grid: 24 segments need 25 columns because the seam is
// stored twice. The last argument turns each name into a test name, so names must be unique and
// hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Primitives, MeshFactoryShapes,
    ::testing::Values(
        ShapeCase{"Box", [] { return MeshFactory::Box(); }, 24, Vector3(1.0f), Origin},
        ShapeCase{"RoundedBox", [] { return MeshFactory::RoundedBox(0.1f, 4); }, 6 * 10 * 10, Vector3(1.0f),
                  Origin},
        ShapeCase{"FullyRoundedBox", [] { return MeshFactory::RoundedBox(0.5f, 3); }, 6 * 7 * 7,
                  Vector3(1.0f), Origin},
        ShapeCase{"Sphere", [] { return MeshFactory::Sphere(24, 16); }, 25 * 17, Vector3(1.0f), Origin},
        ShapeCase{"Cylinder", [] { return MeshFactory::Cylinder(24); }, 25 * 2 + 2 * 26, Vector3(1.0f),
                  Origin},
        ShapeCase{"Cone", [] { return MeshFactory::Cone(24); }, 25 * 2 + 26, Vector3(1.0f), Origin},
        ShapeCase{"Capsule", [] { return MeshFactory::Capsule(24, 8); }, 25 * 18, Vector3(1.0f, 2.0f, 1.0f),
                  CapsuleAxis},
        ShapeCase{"Torus", [] { return MeshFactory::Torus(0.25f, 32, 12); }, 33 * 13,
                  Vector3(1.0f, 0.25f, 1.0f), [](const Vector3& p) { return TorusRing(p, 0.25f); }}),
    [](const ::testing::TestParamInfo<ShapeCase>& i_Info) { return i_Info.param.name; });

TEST(MeshFactory, SharesEachShapeAndKeepsParametersApart)
{
    // Compares addresses, not contents. Both shared pointers live until the comparison is done, so
    // a freed mesh's address cannot be reused and pass as sharing.
    EXPECT_EQ(MeshFactory::Box().get(), MeshFactory::Box().get());
    EXPECT_EQ(MeshFactory::Sphere(12, 8).get(), MeshFactory::Sphere(12, 8).get());
    EXPECT_NE(MeshFactory::Sphere(12, 8).get(), MeshFactory::Sphere(16, 8).get());
    EXPECT_NE(MeshFactory::RoundedBox(0.1f).get(), MeshFactory::RoundedBox(0.2f).get());
    // A radius of 0 is the plain box.
    EXPECT_EQ(MeshFactory::RoundedBox(0.0f).get(), MeshFactory::Box().get());
    EXPECT_EQ(MeshFactory::Box()->TriangleCount(), 12);
}

TEST(Mesh, CopyIsANewMeshAndEditsBumpTheVersion)
{
    Mesh copy(*MeshFactory::Plane());
    EXPECT_NE(copy.Id(), MeshFactory::Plane()->Id());
    const uint32_t version = copy.Version();
    // Writes straight into the vertex data, so MarkChanged has to follow before the version and
    // bounds are read.
    copy.Vertices()[0].position.y = 2.0f;
    copy.MarkChanged();
    EXPECT_GT(copy.Version(), version);
    EXPECT_FLOAT_EQ(copy.GetBounds().max.y, 2.0f);
}
}  // namespace
}  // namespace engine
