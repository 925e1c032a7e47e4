// Mesh bookkeeping: ids, versions and bounds.
#include "platform/render/Mesh.h"

#include <algorithm>
#include <atomic>

namespace engine
{
namespace
{
// Ids come from one atomic counter starting at 1, so meshes built on different threads still get
// distinct ids. Both constructors and the copy constructor draw a fresh one, while assignment does
// not.
uint64_t NextMeshId()
{
    static std::atomic<uint64_t> s_Next{1};
    return s_Next.fetch_add(1);
}
}  // namespace

Mesh::Mesh() : m_Id(NextMeshId()) {}

Mesh::Mesh(std::string i_Name) : m_Name(std::move(i_Name)), m_Id(NextMeshId()) {}

Mesh::Mesh(const Mesh& i_Other)
    : m_Name(i_Other.m_Name),
      m_Vertices(i_Other.m_Vertices),
      m_Indices(i_Other.m_Indices),
      m_Bounds(i_Other.m_Bounds),
      m_Id(NextMeshId())
{
}

// The target keeps its own id and raises its version instead of taking the source's, so a holder
// of this id sees changed contents.
Mesh& Mesh::operator=(const Mesh& i_Other)
{
    if (this != &i_Other)
    {
        m_Name = i_Other.m_Name;
        m_Vertices = i_Other.m_Vertices;
        m_Indices = i_Other.m_Indices;
        m_Bounds = i_Other.m_Bounds;
        ++m_Version;
    }
    return *this;
}

void Mesh::RecalculateBounds()
{
    if (m_Vertices.empty())
    {
        m_Bounds = Bounds{};
        return;
    }
    // Seeding from the first vertex rather than from zero keeps the origin out of the box when the
    // mesh lies away from it.
    Bounds b{m_Vertices[0].position, m_Vertices[0].position};
    for (const Vertex& v : m_Vertices)
    {
        b.min = glm::min(b.min, v.position);
        b.max = glm::max(b.max, v.position);
    }
    m_Bounds = b;
}

void Mesh::MarkChanged()
{
    RecalculateBounds();
    ++m_Version;
}
}  // namespace engine
