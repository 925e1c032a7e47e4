// Exact overlap of two collider shapes as the trigger world holds them: boxes (half extents, no
// margin) and spheres, each posed by its collision object. A trigger pair needs only a yes or a
// no, so this answers it without building contact points. Shapes that only touch do not overlap.
#include <btBulletCollisionCommon.h>

#include <cmath>

#include "platform/physics/PhysicsWorldImpl.h"

namespace engine::physics_detail
{
namespace
{
bool SpheresOverlap(const btVector3& i_A, float i_RadiusA, const btVector3& i_B, float i_RadiusB)
{
    const float reach = i_RadiusA + i_RadiusB;
    return (i_A - i_B).length2() < reach * reach;
}

bool SphereOverlapsBox(const btVector3& i_Centre, float i_Radius, const btTransform& i_Box,
                       const btVector3& i_Half)
{
    const btVector3 local = i_Box.invXform(i_Centre);
    btVector3 nearest = local;
    nearest.setMax(-i_Half);
    nearest.setMin(i_Half);
    return (local - nearest).length2() < i_Radius * i_Radius;
}

// Separating axes: the three faces of each box, then the nine products of their edges. An edge
// product of two nearly parallel edges is nearly zero; a small allowance keeps it from
// separating boxes by rounding alone.
bool BoxesOverlap(const btTransform& i_A, const btVector3& i_HalfA, const btTransform& i_B,
                  const btVector3& i_HalfB)
{
    constexpr float k_Parallel = 1e-6f;
    const btMatrix3x3 r = i_A.getBasis().transposeTimes(i_B.getBasis());       // B's axes in A's frame
    const btVector3 t = (i_B.getOrigin() - i_A.getOrigin()) * i_A.getBasis();  // B's centre in A's frame
    float abs[3][3];
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
        {
            abs[i][j] = std::abs(r[i][j]);
        }
    }
    const btVector3& a = i_HalfA;
    const btVector3& b = i_HalfB;
    for (int i = 0; i < 3; ++i)
    {
        if (std::abs(t[i]) >= a[i] + b[0] * abs[i][0] + b[1] * abs[i][1] + b[2] * abs[i][2])
        {
            return false;
        }
    }
    for (int j = 0; j < 3; ++j)
    {
        const float distance = std::abs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]);
        if (distance >= a[0] * abs[0][j] + a[1] * abs[1][j] + a[2] * abs[2][j] + b[j])
        {
            return false;
        }
    }
    for (auto& row : abs)
    {
        for (float& value : row)
        {
            value += k_Parallel;
        }
    }
    // Axis A_i x B_j, with (i1, i2) and (j1, j2) the other two axes of each box.
    for (int i = 0; i < 3; ++i)
    {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j)
        {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            const float ra = a[i1] * abs[i2][j] + a[i2] * abs[i1][j];
            const float rb = b[j1] * abs[i][j2] + b[j2] * abs[i][j1];
            const float distance = std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]);
            if (distance > ra + rb)
            {
                return false;
            }
        }
    }
    return true;
}

float RadiusOf(const btCollisionShape& i_Shape)
{
    return static_cast<const btSphereShape&>(i_Shape).getRadius();
}

btVector3 HalfOf(const btCollisionShape& i_Shape)
{
    return static_cast<const btBoxShape&>(i_Shape).getHalfExtentsWithMargin();
}
}  // namespace

bool ShapesOverlap(const btCollisionObject& i_A, const btCollisionObject& i_B)
{
    const btCollisionShape& a = *i_A.getCollisionShape();
    const btCollisionShape& b = *i_B.getCollisionShape();
    const btTransform& poseA = i_A.getWorldTransform();
    const btTransform& poseB = i_B.getWorldTransform();
    const bool sphereA = a.getShapeType() == SPHERE_SHAPE_PROXYTYPE;
    const bool sphereB = b.getShapeType() == SPHERE_SHAPE_PROXYTYPE;
    if (sphereA && sphereB)
    {
        return SpheresOverlap(poseA.getOrigin(), RadiusOf(a), poseB.getOrigin(), RadiusOf(b));
    }
    if (sphereA)
    {
        return SphereOverlapsBox(poseA.getOrigin(), RadiusOf(a), poseB, HalfOf(b));
    }
    if (sphereB)
    {
        return SphereOverlapsBox(poseB.getOrigin(), RadiusOf(b), poseA, HalfOf(a));
    }
    return BoxesOverlap(poseA, HalfOf(a), poseB, HalfOf(b));
}
}  // namespace engine::physics_detail
