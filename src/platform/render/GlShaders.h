#pragma once
// The renderer's shader programs. Each source is written once in the common subset of GLSL 3.30
// core and GLSL ES 3.00; the version line (and the ES precision line) is prepended at load.
// Lighting and texturing are variants chosen by defines, not branches on uniforms: a software
// rasteriser runs both sides of such a branch for every pixel, so a plain colour would pay for
// a texture fetch it throws away.
#include <epoxy/gl.h>

#include <string>

namespace engine::gl
{
enum class eProgram
{
    MeshUnlit,  // instanced meshes in their vertex colour
    MeshLit,    // ... with Lambert lighting
    MeshUnlitTextured,
    MeshLitTextured,
    Background,  // full-screen vertical gradient
    Billboard,   // instanced camera-facing particle quads
    Ui,          // screen-space textured, coloured quads (plain ones sample a white texel)
    Count,
};

// The mesh program for a shading and texturing.
inline eProgram MeshProgram(bool i_Lit, bool i_Textured)
{
    return i_Textured ? (i_Lit ? eProgram::MeshLitTextured : eProgram::MeshUnlitTextured)
                      : (i_Lit ? eProgram::MeshLit : eProgram::MeshUnlit);
}

// Compiles and links; 0 and o_Error on failure.
GLuint BuildProgram(eProgram i_Program, bool i_Es, std::string& o_Error);
}  // namespace engine::gl
