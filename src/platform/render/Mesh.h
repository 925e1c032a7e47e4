#pragma once
// A triangle mesh on the CPU: positions, normals and texture coordinates, indexed triangles.
// Meshes are shared between renderers through std::shared_ptr<const Mesh>; the renderer uploads
// a mesh once and again only when its version changes (MarkChanged), so code that edits a copy
// (texture-coordinate panning, for instance) calls MarkChanged after each edit.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace engine
{
struct Vertex
{
    Vector3 position{0.0f};
    Vector3 normal{0.0f, 1.0f, 0.0f};
    Vector2 uv{0.0f};
};

struct Bounds
{
    Vector3 min{0.0f};
    Vector3 max{0.0f};
    Vector3 Center() const { return (min + max) * 0.5f; }
    Vector3 Size() const { return max - min; }
};

class Mesh
{
  public:
    Mesh();
    explicit Mesh(std::string i_Name);
    // A copy is a new mesh: it gets its own id and is uploaded separately.
    Mesh(const Mesh& i_Other);
    Mesh& operator=(const Mesh& i_Other);

    const std::string& Name() const { return m_Name; }
    void SetName(std::string i_Name) { m_Name = std::move(i_Name); }

    std::vector<Vertex>& Vertices() { return m_Vertices; }
    const std::vector<Vertex>& Vertices() const { return m_Vertices; }
    std::vector<uint32_t>& Indices() { return m_Indices; }
    const std::vector<uint32_t>& Indices() const { return m_Indices; }
    int VertexCount() const { return static_cast<int>(m_Vertices.size()); }
    int TriangleCount() const { return static_cast<int>(m_Indices.size() / 3); }

    const Bounds& GetBounds() const { return m_Bounds; }
    void RecalculateBounds();

    // Unique per mesh object for the whole run; never reused.
    uint64_t Id() const { return m_Id; }
    uint32_t Version() const { return m_Version; }
    // Tells the renderer the vertices or indices changed; bounds are recomputed too.
    void MarkChanged();

  private:
    std::string m_Name;
    std::vector<Vertex> m_Vertices;
    std::vector<uint32_t> m_Indices;
    Bounds m_Bounds;
    uint64_t m_Id;
    uint32_t m_Version = 1;
};
}  // namespace engine
