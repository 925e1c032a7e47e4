// Shader sources. Attribute locations are fixed in the sources (layout(location)) so that the
// vertex arrays can be set up without asking the program.
#include "platform/render/GlShaders.h"

namespace engine::gl
{
namespace
{
constexpr const char* k_MeshVertex = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_Uv;
layout(location = 3) in vec4 a_Model0;
layout(location = 4) in vec4 a_Model1;
layout(location = 5) in vec4 a_Model2;
layout(location = 6) in vec4 a_Model3;
layout(location = 7) in vec4 a_Color;
layout(location = 8) in vec4 a_UvTransform;
layout(location = 9) in vec4 a_Glow;
uniform mat4 u_ViewProjection;
out vec3 v_Normal;
out vec2 v_Uv;
out vec4 v_Color;
out vec3 v_Glow;
void main()
{
    v_Glow = a_Glow.rgb;
    mat4 model = mat4(a_Model0, a_Model1, a_Model2, a_Model3);
    v_Normal = transpose(inverse(mat3(model))) * a_Normal;
    v_Uv = a_Uv * a_UvTransform.zw + a_UvTransform.xy;
    v_Color = a_Color;
    gl_Position = u_ViewProjection * model * vec4(a_Position, 1.0);
}
)";

// One source serves four variants through TEXTURED and LIT. The normal is normalized again because
// interpolation shortens it, but u_LightDirection is used as given, so it must be unit length and
// point the way the light travels. Glow is added after lighting and clamped to 1.0, leaving alpha
// untouched.
constexpr const char* k_MeshFragment = R"(
in vec3 v_Normal;
in vec2 v_Uv;
in vec4 v_Color;
in vec3 v_Glow;
uniform vec3 u_LightDirection;
uniform vec3 u_LightColor;
uniform vec3 u_Ambient;
uniform sampler2D u_Texture;
layout(location = 0) out vec4 o_Color;
void main()
{
    vec4 color = v_Color;
#ifdef TEXTURED
    color *= texture(u_Texture, v_Uv);
#endif
#ifdef LIT
    float lambert = max(dot(normalize(v_Normal), -u_LightDirection), 0.0);
    color.rgb *= u_Ambient + u_LightColor * lambert;
#endif
    // An effect colour shows on any base colour, shaded or not.
    color.rgb = min(color.rgb + v_Glow, vec3(1.0));
    o_Color = color;
}
)";

// Needs no vertex buffer: ids 0, 1 and 2 give p = (0,0), (2,0) and (0,2), thus clip corners
// (-1,-1), (3,-1) and (-1,3), one triangle that covers the whole screen. Depth lands on the far
// plane, and v_T runs from 0 at the bottom edge to 1 at the top edge.
constexpr const char* k_BackgroundVertex = R"(
out float v_T;
void main()
{
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_T = p.y;
    gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

constexpr const char* k_BackgroundFragment = R"(
in float v_T;
uniform vec4 u_Top;
uniform vec4 u_Bottom;
layout(location = 0) out vec4 o_Color;
void main()
{
    o_Color = mix(u_Bottom, u_Top, clamp(v_T, 0.0, 1.0));
}
)";

// Ids 0 to 3 select the corners (-0.5,-0.5), (0.5,-0.5), (-0.5,0.5) and (0.5,0.5), the order of a
// triangle strip. Size in w is therefore the full edge length, not a radius. Rotation happens in
// the camera's plane before the offset is added, while v_Local keeps the unrotated corner in -1 to
// 1.
constexpr const char* k_BillboardVertex = R"(
layout(location = 0) in vec4 a_CentreSize;
layout(location = 1) in vec4 a_Color;
layout(location = 2) in float a_Rotation;
uniform mat4 u_ViewProjection;
uniform vec3 u_CameraRight;
uniform vec3 u_CameraUp;
out vec2 v_Local;
out vec4 v_Color;
void main()
{
    vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1)) - 0.5;
    float c = cos(a_Rotation);
    float s = sin(a_Rotation);
    vec2 turned = vec2(corner.x * c - corner.y * s, corner.x * s + corner.y * c) * a_CentreSize.w;
    vec3 world = a_CentreSize.xyz + u_CameraRight * turned.x + u_CameraUp * turned.y;
    v_Local = corner * 2.0;
    v_Color = a_Color;
    gl_Position = u_ViewProjection * vec4(world, 1.0);
}
)";

// Cuts the quad to a disc. d is the squared distance from the centre, so alpha falls with its
// fourth power: halfway out d is 0.25 and alpha keeps 0.9375 of its value, reaching 0 at the rim.
constexpr const char* k_BillboardFragment = R"(
in vec2 v_Local;
in vec4 v_Color;
layout(location = 0) out vec4 o_Color;
void main()
{
    float d = dot(v_Local, v_Local);
    if (d > 1.0)
    {
        discard;
    }
    o_Color = vec4(v_Color.rgb, v_Color.a * (1.0 - d * d));
}
)";

// Positions are in the units of u_ScreenSize with the origin at the top left and y down, hence the
// flipped y. On an 800 by 600 screen, (200,150) becomes (-0.5,0.5).
constexpr const char* k_UiVertex = R"(
layout(location = 0) in vec2 a_Position;
layout(location = 1) in vec2 a_Uv;
layout(location = 2) in vec4 a_Color;
uniform vec2 u_ScreenSize;
out vec2 v_Uv;
out vec4 v_Color;
void main()
{
    v_Uv = a_Uv;
    v_Color = a_Color;
    gl_Position = vec4(a_Position.x / u_ScreenSize.x * 2.0 - 1.0, 1.0 - a_Position.y / u_ScreenSize.y * 2.0, 0.0, 1.0);
}
)";

// The texture is always sampled, so a plain coloured shape needs a white texel bound.
constexpr const char* k_UiFragment = R"(
in vec2 v_Uv;
in vec4 v_Color;
uniform sampler2D u_Texture;
layout(location = 0) out vec4 o_Color;
void main()
{
    o_Color = v_Color * texture(u_Texture, v_Uv);
}
)";

// Returns a shader object the caller must delete, or 0 with the driver's log in o_Error. On
// success o_Error is left untouched.
GLuint Compile(GLenum i_Stage, const char* i_Body, const char* i_Defines, bool i_Es, std::string& o_Error)
{
    const char* header =
        i_Es ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
    // GLSL wants #version ahead of everything else, and the defines must precede the #ifdef tests
    // in the body, so this order is fixed.
    const char* sources[3] = {header, i_Defines, i_Body};
    const GLuint shader = glCreateShader(i_Stage);
    glShaderSource(shader, 3, sources, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == 0)
    {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof(log) - 1, nullptr, log);
        o_Error = std::string(i_Stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}
}  // namespace

// Returns a linked program owned by the caller, or 0 on failure with no GL objects left behind.
// Needs a current GL context.
GLuint BuildProgram(eProgram i_Program, bool i_Es, std::string& o_Error)
{
    const char* vertex = nullptr;
    const char* fragment = nullptr;
    const char* defines = "";
    // A new enumerator needs its own case, or both source pointers stay null.
    switch (i_Program)
    {
        case eProgram::MeshUnlit:
        case eProgram::MeshLit:
        case eProgram::MeshUnlitTextured:
        case eProgram::MeshLitTextured:
        {
            // Indexed by distance from MeshUnlit, so the four mesh enumerators must stay
            // consecutive and in this table's order: the entry at offset 2 is textured but unlit.
            static constexpr const char* k_Defines[] = {"", "#define LIT\n", "#define TEXTURED\n",
                                                        "#define LIT\n#define TEXTURED\n"};
            vertex = k_MeshVertex;
            fragment = k_MeshFragment;
            defines = k_Defines[static_cast<int>(i_Program) - static_cast<int>(eProgram::MeshUnlit)];
            break;
        }
        case eProgram::Background:
            vertex = k_BackgroundVertex;
            fragment = k_BackgroundFragment;
            break;
        case eProgram::Billboard:
            vertex = k_BillboardVertex;
            fragment = k_BillboardFragment;
            break;
        case eProgram::Ui:
            vertex = k_UiVertex;
            fragment = k_UiFragment;
            break;
        // Not a real program; o_Error is not written here.
        case eProgram::Count:
            return 0;
    }
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, defines, i_Es, o_Error);
    if (vs == 0)
    {
        return 0;
    }
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, defines, i_Es, o_Error);
    if (fs == 0)
    {
        // The vertex shader already exists at this point and would leak without this.
        glDeleteShader(vs);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Detached, the shader objects go with their compiled code: a linked program needs neither,
    // and an attached one keeps the driver's copy alive for the whole run.
    glDetachShader(program, vs);
    glDetachShader(program, fs);
    glDeleteShader(vs);
    glDeleteShader(fs);
    // Link status and log belong to the program, so they can still be read once the shaders are
    // gone.
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == 0)
    {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof(log) - 1, nullptr, log);
        o_Error = std::string("link: ") + log;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}
}  // namespace engine::gl
