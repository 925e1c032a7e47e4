// Primitive builders. Curved shapes are sampled as a grid of (s, t) in 0..1 through a function
// giving position and normal; each grid triangle is wound so that it faces along its vertices'
// normals, and triangles that collapse (at poles and apexes) are dropped. Flat caps are fans.
#include "platform/render/MeshFactory.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace engine
{
namespace
{
constexpr float k_Pi = 3.14159265358979f;

struct Sample
{
    Vector3 position;
    Vector3 normal;
};

// The three vertices must already be in the mesh, because their positions and normals decide
// whether and how the triangle is stored. Callers can therefore pass corners in either order.
void AddTriangle(Mesh& io_Mesh, uint32_t i_A, uint32_t i_B, uint32_t i_C)
{
    const auto& v = io_Mesh.Vertices();
    const Vector3 cross = glm::cross(v[i_B].position - v[i_A].position, v[i_C].position - v[i_A].position);
    // The cross product's length is twice the area, so this drops triangles with an area below
    // about 5e-8, such as those whose corners meet at a pole.
    if (glm::dot(cross, cross) < 1e-14f)
    {
        return;
    }
    const Vector3 normal = v[i_A].normal + v[i_B].normal + v[i_C].normal;
    auto& idx = io_Mesh.Indices();
    // The cross product points to the side from which A, B, C run counter-clockwise. If it opposes
    // the summed normals, swapping B and C turns the face round.
    if (glm::dot(cross, normal) >= 0.0f)
    {
        idx.insert(idx.end(), {i_A, i_B, i_C});
    }
    else
    {
        idx.insert(idx.end(), {i_A, i_C, i_B});
    }
}

// Appends (columns + 1) × (rows + 1) vertices row by row, then two triangles per cell. On closed
// shapes the first and last columns share positions but not texture coordinates, so the texture
// does not run backwards across the seam. A 24 × 16 sphere gets 425 vertices and 720 triangles:
// 768 less the 48 that collapse at the poles.
template <class F>
void AddGrid(Mesh& io_Mesh, int i_Columns, int i_Rows, F&& i_At)
{
    // Indices start after the vertices already present, which lets several grids and caps share
    // one mesh.
    const uint32_t base = static_cast<uint32_t>(io_Mesh.Vertices().size());
    for (int r = 0; r <= i_Rows; ++r)
    {
        for (int c = 0; c <= i_Columns; ++c)
        {
            const float s = static_cast<float>(c) / static_cast<float>(i_Columns);
            const float t = static_cast<float>(r) / static_cast<float>(i_Rows);
            const Sample sample = i_At(s, t, c, r);
            // The callback may return a normal of any length except zero, since it is normalized
            // here.
            io_Mesh.Vertices().push_back(
                {sample.position, glm::normalize(sample.normal), Vector2(s, 1.0f - t)});
        }
    }
    const uint32_t stride = static_cast<uint32_t>(i_Columns + 1);
    for (int r = 0; r < i_Rows; ++r)
    {
        for (int c = 0; c < i_Columns; ++c)
        {
            // a and a + 1 are neighbours in row r, and b and b + 1 lie in the next row; both
            // triangles share the diagonal from b to a + 1.
            const uint32_t a = base + static_cast<uint32_t>(r) * stride + static_cast<uint32_t>(c);
            const uint32_t b = a + stride;
            AddTriangle(io_Mesh, a, b, a + 1);
            AddTriangle(io_Mesh, a + 1, b, b + 1);
        }
    }
}

// A flat disc at height i_Y facing i_Up (±1) of radius 0.5.
void AddCap(Mesh& io_Mesh, int i_Segments, float i_Y, float i_Up)
{
    // The cap has its own rim vertices instead of reusing the side's, because its normals point
    // along y and the edge must stay sharp.
    const uint32_t centre = static_cast<uint32_t>(io_Mesh.Vertices().size());
    const Vector3 normal(0.0f, i_Up, 0.0f);
    io_Mesh.Vertices().push_back({Vector3(0.0f, i_Y, 0.0f), normal, Vector2(0.5f)});
    // The rim's first point is repeated at the end, so the fan needs no wrap-around: 24 segments
    // give 26 vertices with the centre, and 24 triangles.
    for (int i = 0; i <= i_Segments; ++i)
    {
        const float a = 2.0f * k_Pi * static_cast<float>(i) / static_cast<float>(i_Segments);
        const float x = std::cos(a) * 0.5f;
        const float z = std::sin(a) * 0.5f;
        io_Mesh.Vertices().push_back({Vector3(x, i_Y, z), normal, Vector2(x + 0.5f, z + 0.5f)});
    }
    for (int i = 0; i < i_Segments; ++i)
    {
        AddTriangle(io_Mesh, centre, centre + 1 + static_cast<uint32_t>(i),
                    centre + 2 + static_cast<uint32_t>(i));
    }
}

// One face of a box of half size 0.5: the grid runs over the given coordinates along u and v,
// and each point is pulled onto a box with rounded edges of radius i_Radius.
void AddRoundedFace(Mesh& io_Mesh, const Vector3& i_Normal, const Vector3& i_U, const Vector3& i_V,
                    const std::vector<float>& i_Coords, float i_Radius)
{
    // Half size of the inner cube that is left when the radius is taken off every side; the
    // rounded surface lies i_Radius away from it.
    const float inner = 0.5f - i_Radius;
    const int n = static_cast<int>(i_Coords.size()) - 1;
    AddGrid(io_Mesh, n, n,
            [&](float, float, int c, int r)
            {
                const Vector3 p = i_Normal * 0.5f + i_U * i_Coords[static_cast<std::size_t>(c)] +
                                  i_V * i_Coords[static_cast<std::size_t>(r)];
                // With no radius the inner cube reaches the face, p - core would be zero and could
                // not be normalized.
                if (i_Radius <= 0.0f)
                {
                    return Sample{p, i_Normal};
                }
                // In the flat middle only the face's own axis is clamped, so the point stays put.
                // Near an edge a second axis is clamped as well: with radius 0.1, p = (0.5, 0.5,
                // 0) has core (0.4, 0.4, 0) and lands at about (0.471, 0.471, 0). The neighbouring
                // face computes the same point, so the faces meet without a gap.
                const Vector3 core = glm::clamp(p, Vector3(-inner), Vector3(inner));
                const Vector3 n = glm::normalize(p - core);
                return Sample{core + n * i_Radius, n};
            });
}

// Builds six separate face grids from one list of coordinates. Faces share no vertices, so a plain
// box keeps flat normals: 4 vertices per face, 24 in all, and 12 triangles.
std::shared_ptr<Mesh> BuildRoundedBox(float i_Radius, int i_Segments)
{
    auto mesh = std::make_shared<Mesh>(i_Radius > 0.0f ? "RoundedBox" : "Box");
    std::vector<float> coords;
    if (i_Radius <= 0.0f)
    {
        coords = {-0.5f, 0.5f};
    }
    else
    {
        // Equal angles along each rounded edge: the face covers the first 45 degrees of it.
        const float inner = 0.5f - i_Radius;
        // Counts down so that the coordinates ascend from -0.5 to -inner. Radius 0.1 with 4
        // segments gives about -0.5, -0.467, -0.441, -0.420 and -0.4; the second loop mirrors
        // them, making 10 coordinates and a 9 × 9 grid per face.
        for (int k = i_Segments; k >= 0; --k)
        {
            const float angle = 0.25f * k_Pi * static_cast<float>(k) / static_cast<float>(i_Segments);
            coords.push_back(-inner - i_Radius * std::tan(angle));
        }
        for (int k = 0; k <= i_Segments; ++k)
        {
            const float angle = 0.25f * k_Pi * static_cast<float>(k) / static_cast<float>(i_Segments);
            coords.push_back(inner + i_Radius * std::tan(angle));
        }
        // At radius 0.5 the inner cube shrinks to a point and both loops produce 0 for k = 0. The
        // first of the two sits at index i_Segments.
        if (inner <= 0.0f)
        {
            coords.erase(coords.begin() + i_Segments);  // the two middle points coincide
        }
    }
    const Vector3 x = Axis::Right, y = Axis::Up, z = Axis::Forward;
    AddRoundedFace(*mesh, x, -z, y, coords, i_Radius);
    AddRoundedFace(*mesh, -x, z, y, coords, i_Radius);
    AddRoundedFace(*mesh, y, x, -z, coords, i_Radius);
    AddRoundedFace(*mesh, -y, x, z, coords, i_Radius);
    AddRoundedFace(*mesh, z, x, y, coords, i_Radius);
    AddRoundedFace(*mesh, -z, -x, y, coords, i_Radius);
    return mesh;
}

std::shared_ptr<Mesh> BuildSphere(int i_Segments, int i_Rings)
{
    auto mesh = std::make_shared<Mesh>("Sphere");
    AddGrid(*mesh, i_Segments, i_Rings,
            [](float s, float t, int, int)
            {
                // phi runs from the +y pole down to the -y pole and theta once around the y axis.
                // On a sphere centred on the origin the unit direction is also the normal.
                const float phi = k_Pi * t;
                const float theta = 2.0f * k_Pi * s;
                const Vector3 n(std::sin(phi) * std::cos(theta), std::cos(phi),
                                std::sin(phi) * std::sin(theta));
                return Sample{n * 0.5f, n};
            });
    return mesh;
}

std::shared_ptr<Mesh> BuildCylinder(int i_Segments)
{
    auto mesh = std::make_shared<Mesh>("Cylinder");
    // One row is enough because the side is straight along y, and its normals have no y part.
    AddGrid(*mesh, i_Segments, 1,
            [](float s, float t, int, int)
            {
                const float theta = 2.0f * k_Pi * s;
                const Vector3 n(std::cos(theta), 0.0f, std::sin(theta));
                return Sample{Vector3(n.x * 0.5f, 0.5f - t, n.z * 0.5f), n};
            });
    // The caps use the same segment count as the side, so their rims fall on the same angles.
    AddCap(*mesh, i_Segments, 0.5f, 1.0f);
    AddCap(*mesh, i_Segments, -0.5f, -1.0f);
    return mesh;
}

std::shared_ptr<Mesh> BuildCone(int i_Segments)
{
    auto mesh = std::make_shared<Mesh>("Cone");
    AddGrid(*mesh, i_Segments, 1,
            [](float s, float t, int, int)
            {
                const float theta = 2.0f * k_Pi * s;
                // The radius shrinks to zero at the apex. The apex vertices coincide there, yet
                // each keeps the normal of its own column, so the shading still varies around the
                // tip.
                const float radius = 0.5f * (1.0f - t);
                // Slope of a cone of radius 0.5 and height 1.
                const Vector3 n(std::cos(theta), 0.5f, std::sin(theta));
                return Sample{Vector3(std::cos(theta) * radius, -0.5f + t, std::sin(theta) * radius), n};
            });
    AddCap(*mesh, i_Segments, -0.5f, -1.0f);
    return mesh;
}

std::shared_ptr<Mesh> BuildCapsule(int i_Segments, int i_Rings)
{
    auto mesh = std::make_shared<Mesh>("Capsule");
    // Each half sphere takes i_Rings rows, and the extra row is the straight wall between them.
    const int rows = 2 * i_Rings + 1;
    AddGrid(*mesh, i_Segments, rows,
            [i_Rings](float s, float, int, int r)
            {
                const bool top = r <= i_Rings;
                // The equator is sampled twice, once per half. With 8 rings, rows 8 and 9 both
                // have k = 8 and phi = 90 degrees, but sit at y = 0.5 and y = -0.5, and the cells
                // between them form the cylinder.
                const int k = top ? r : r - 1;
                const float phi = 0.5f * k_Pi * static_cast<float>(k) / static_cast<float>(i_Rings);
                const float theta = 2.0f * k_Pi * s;
                const Vector3 n(std::sin(phi) * std::cos(theta), std::cos(phi),
                                std::sin(phi) * std::sin(theta));
                return Sample{n * 0.5f + Vector3(0.0f, top ? 0.5f : -0.5f, 0.0f), n};
            });
    return mesh;
}

std::shared_ptr<Mesh> BuildTorus(float i_Thickness, int i_Segments, int i_Sides)
{
    auto mesh = std::make_shared<Mesh>("Torus");
    // A thickness of 0.25 gives a tube radius of 0.125 and a ring radius of 0.375, which add up to
    // the outer radius of 0.5.
    const float tube = 0.5f * i_Thickness;
    const float ring = 0.5f - tube;
    AddGrid(*mesh, i_Segments, i_Sides,
            [tube, ring](float s, float t, int, int)
            {
                const float theta = 2.0f * k_Pi * s;
                const float psi = 2.0f * k_Pi * t;
                const Vector3 around(std::cos(theta), 0.0f, std::sin(theta));
                // psi turns around the tube: 0 points away from the y axis and 180 degrees towards
                // it.
                const Vector3 n = around * std::cos(psi) + Vector3(0.0f, std::sin(psi), 0.0f);
                return Sample{around * ring + n * tube, n};
            });
    return mesh;
}

std::shared_ptr<Mesh> BuildQuad(bool i_Plane)
{
    auto mesh = std::make_shared<Mesh>(i_Plane ? "Plane" : "Quad");
    const Vector3 n = i_Plane ? Axis::Up : Axis::Forward;
    const Vector3 u = Axis::Right;
    const Vector3 v = i_Plane ? -Axis::Forward : Axis::Up;
    // The corners go round the square in order, so the two triangles below split it along the
    // diagonal from 0 to 2.
    const Vector2 uvs[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    for (const Vector2& uv : uvs)
    {
        mesh->Vertices().push_back({u * (uv.x - 0.5f) + v * (uv.y - 0.5f), n, uv});
    }
    AddTriangle(*mesh, 0, 1, 2);
    AddTriangle(*mesh, 0, 2, 3);
    return mesh;
}

// A function-local static, created at first use. Nothing here locks the map, so calls that reach
// it must not overlap between threads.
std::map<std::string, std::shared_ptr<const Mesh>>& Cache()
{
    static std::map<std::string, std::shared_ptr<const Mesh>> s_Cache;
    return s_Cache;
}

// The key must hold every parameter that affects the shape, because a hit returns the stored mesh
// without running i_Build.
template <class Build>
std::shared_ptr<const Mesh> Cached(const std::string& i_Key, Build&& i_Build)
{
    auto& cache = Cache();
    auto it = cache.find(i_Key);
    if (it != cache.end())
    {
        return it->second;
    }
    std::shared_ptr<Mesh> mesh = i_Build();
    // The builders write straight into the vertex list, so the bounds are still zero until this
    // call.
    mesh->RecalculateBounds();
    cache.emplace(i_Key, mesh);
    return mesh;
}

// std::to_string prints six decimals, so radius 0.1 with 4 segments becomes
// "RoundedBox/0.100000/4/0", and sizes equal to six decimals share an entry.
std::string Key(const char* i_Shape, float i_A, int i_B, int i_C = 0)
{
    return std::string(i_Shape) + "/" + std::to_string(i_A) + "/" + std::to_string(i_B) + "/" +
           std::to_string(i_C);
}
}  // namespace

std::shared_ptr<const Mesh> MeshFactory::Box()
{
    return Cached("Box", [] { return BuildRoundedBox(0.0f, 1); });
}

std::shared_ptr<const Mesh> MeshFactory::RoundedBox(float i_Radius, int i_Segments)
{
    // Parameters are limited before the key is made, so requests for radius 0.5 and 0.9 find the
    // same mesh.
    const float radius = std::clamp(i_Radius, 0.0f, 0.5f);
    const int segments = std::max(1, i_Segments);
    if (radius <= 0.0f)
    {
        return Box();
    }
    return Cached(Key("RoundedBox", radius, segments), [&] { return BuildRoundedBox(radius, segments); });
}

std::shared_ptr<const Mesh> MeshFactory::Sphere(int i_Segments, int i_Rings)
{
    // Three segments are the fewest that enclose a volume. With a single ring both vertex rows
    // would be poles and every triangle would collapse.
    const int segments = std::max(3, i_Segments);
    const int rings = std::max(2, i_Rings);
    return Cached(Key("Sphere", 0.0f, segments, rings), [&] { return BuildSphere(segments, rings); });
}

std::shared_ptr<const Mesh> MeshFactory::Cylinder(int i_Segments)
{
    const int segments = std::max(3, i_Segments);
    return Cached(Key("Cylinder", 0.0f, segments), [&] { return BuildCylinder(segments); });
}

std::shared_ptr<const Mesh> MeshFactory::Cone(int i_Segments)
{
    const int segments = std::max(3, i_Segments);
    return Cached(Key("Cone", 0.0f, segments), [&] { return BuildCone(segments); });
}

std::shared_ptr<const Mesh> MeshFactory::Capsule(int i_Segments, int i_Rings)
{
    const int segments = std::max(3, i_Segments);
    // One ring is the least allowed, as BuildCapsule divides by the ring count.
    const int rings = std::max(1, i_Rings);
    return Cached(Key("Capsule", 0.0f, segments, rings), [&] { return BuildCapsule(segments, rings); });
}

std::shared_ptr<const Mesh> MeshFactory::Torus(float i_Thickness, int i_Segments, int i_Sides)
{
    // At the upper limit of 0.5 the tube's inner side just reaches the centre and the hole closes.
    const float thickness = std::clamp(i_Thickness, 0.01f, 0.5f);
    const int segments = std::max(3, i_Segments);
    const int sides = std::max(3, i_Sides);
    return Cached(Key("Torus", thickness, segments, sides),
                  [&] { return BuildTorus(thickness, segments, sides); });
}

std::shared_ptr<const Mesh> MeshFactory::Quad()
{
    return Cached("Quad", [] { return BuildQuad(false); });
}

std::shared_ptr<const Mesh> MeshFactory::Plane()
{
    return Cached("Plane", [] { return BuildQuad(true); });
}

// A later request builds the shape again as a new mesh with a new id, even while an older copy is
// still held.
void MeshFactory::ClearCache()
{
    Cache().clear();
}
}  // namespace engine
