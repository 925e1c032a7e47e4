#pragma once
// The renderer's shader programs. Each source is written once in the common subset of GLSL 3.30
// core and GLSL ES 3.00; the version line (and the ES precision line) is prepended at load.
#include <epoxy/gl.h>

#include <string>

namespace engine::gl
{
enum class eProgram
{
    Mesh,        // instanced lit or unlit meshes
    Background,  // full-screen vertical gradient
    Billboard,   // instanced camera-facing particle quads
    Ui,          // screen-space textured quads
    Count,
};

// Compiles and links; 0 and o_Error on failure.
GLuint BuildProgram(eProgram i_Program, bool i_Es, std::string& o_Error);
}  // namespace engine::gl
