#pragma once
// Procedural primitives. Each shape is built once per set of parameters and shared: asking twice
// for the same shape returns the same mesh. Every primitive is centred on the origin and spans
// one unit along each axis it has (a unit box, a sphere of diameter 1, a cylinder of diameter 1 and
// height 1, ...) so that the object's scale gives its size; normals are unit length and face out,
// triangles wind counter-clockwise seen from outside.
#include <memory>

#include "platform/render/Mesh.h"

namespace engine
{
class MeshFactory
{
  public:
    // Unit cube, flat faces.
    static std::shared_ptr<const Mesh> Box();
    // Unit cube whose edges are rounded with i_Radius (0..0.5), i_Segments steps per quarter turn.
    static std::shared_ptr<const Mesh> RoundedBox(float i_Radius = 0.1f, int i_Segments = 4);
    // Diameter 1.
    static std::shared_ptr<const Mesh> Sphere(int i_Segments = 24, int i_Rings = 16);
    // Diameter 1, height 1, along y, capped.
    static std::shared_ptr<const Mesh> Cylinder(int i_Segments = 24);
    // Base of diameter 1 at y = -0.5, apex at y = +0.5.
    static std::shared_ptr<const Mesh> Cone(int i_Segments = 24);
    // Diameter 1, total height 2 (a cylinder of height 1 between two half spheres), along y.
    static std::shared_ptr<const Mesh> Capsule(int i_Segments = 24, int i_Rings = 8);
    // In the xz plane; the ring's centre line has radius 0.5 - i_Thickness / 2 so the outer
    // diameter is 1. i_Thickness is the tube's diameter.
    static std::shared_ptr<const Mesh> Torus(float i_Thickness = 0.25f, int i_Segments = 32,
                                             int i_Sides = 12);
    // A unit square in the xy plane facing +z (for particles and flat decals).
    static std::shared_ptr<const Mesh> Quad();
    // A plane of 1 × 1 in the xz plane facing +y, texture coordinates 0..1.
    static std::shared_ptr<const Mesh> Plane();

    // Forgets the cache (meshes still held elsewhere stay valid).
    static void ClearCache();
};
}  // namespace engine
