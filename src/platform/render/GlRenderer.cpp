// The GL renderer. Each frame it gathers the live mesh renderers into instance records once,
// sorts them by (blended, mesh, texture, shading) so that every run of equal keys is one
// instanced draw, uploads all instance records in one buffer, asks the UI source for its list,
// and then for each live camera (by depth): clears, draws opaque groups, paints the gradient
// background where they left the far plane, then blended groups and particles; finally the UI
// draw list over everything. Containers are kept between frames, so steady frames allocate
// nothing; GPU copies of meshes and images are made on first use and again only when their
// version changes.
//
// Pixels nobody sees are not shaded: the gradient goes behind the opaque scene through the depth
// test instead of under it, UI quads with no alpha are left out, and when an opaque UI quad
// covers the whole screen (a splash, a full-screen panel) neither the scene nor the UI below it
// is drawn. An offscreen context presents nothing, so each of its frames is finished before the
// next is queued; otherwise the driver would keep every frame's commands until the end. A software
// driver's shader compiler code is given back after it ran (DriverMemory.h).
//
// A software driver generates machine code for a program the first time a draw uses it in a
// given state (blending, depth, texture format), and that code belongs to the context that drew.
// PrepareFirstFrames therefore lends the window's own context to a thread that builds the
// programs and draws each state once, out of sight, while the caller builds the game; the next
// frame takes the context back. What the first frame does not need is left to the frames after
// it, one state each, so the first frame of the game scene does not pay for them all at once.
#include <epoxy/gl.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/anim/particles/ParticleSystem.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/DriverMemory.h"
#include "platform/render/GameViewport.h"
#include "platform/render/GlShaders.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFactory.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Window.h"

// After Math.h, so glm sees the same configuration in every file.
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace engine
{
namespace
{
struct MeshInstance
{
    Matrix4 model;
    Color color;
    Vector4 uvTransform;  // offset xy, scale zw
    Color glow;           // added after shading
};

struct BillboardInstance
{
    Vector4 centreSize;
    Color color;
    float rotation;
};

struct UiVertex
{
    Vector2 position;
    Vector2 uv;
    Color color;
};

struct DrawItem
{
    bool blended;
    bool lit;
    bool cull;
    uint64_t meshId;
    const CpuImage* texture;
    const Mesh* mesh;
    const std::shared_ptr<const Mesh>* owner;
    uint32_t instance;  // index into the unsorted instance records
    float radius;       // of the bounding sphere in the world
};

// A run of items drawn by one instanced call.
struct DrawGroup
{
    std::size_t first;
    std::size_t end;
    float radius;  // the largest of its items
};

bool ItemBefore(const DrawItem& a, const DrawItem& b)
{
    if (a.blended != b.blended)
    {
        return !a.blended;
    }
    if (a.meshId != b.meshId)
    {
        return a.meshId < b.meshId;
    }
    if (a.texture != b.texture)
    {
        return std::less<const CpuImage*>()(a.texture, b.texture);
    }
    if (a.lit != b.lit)
    {
        return a.lit;
    }
    if (a.cull != b.cull)
    {
        return a.cull;
    }
    // Equal keys keep the order they were gathered in, so leaving some out (out of view) never
    // reorders the rest, and surfaces meeting at equal depth keep their winner.
    return a.instance < b.instance;
}

bool SameGroup(const DrawItem& a, const DrawItem& b)
{
    return a.blended == b.blended && a.meshId == b.meshId && a.texture == b.texture && a.lit == b.lit &&
           a.cull == b.cull;
}

struct GpuMesh
{
    std::weak_ptr<const Mesh> owner;
    GLuint vao = 0;
    GLuint vertices = 0;
    GLuint indices = 0;
    GLsizei indexCount = 0;
    uint32_t version = 0;
};

struct GpuTexture
{
    GLuint texture = 0;
    uint32_t version = 0;
};

class GlRenderer final : public Renderer
{
  public:
    explicit GlRenderer(Window& i_Window) : m_Window(i_Window) {}
    ~GlRenderer() override;

    bool Init(std::string& o_Error);

    bool IsNull() const override { return false; }
    int Width() const override { return GameViewport::Fit(m_Window.Width(), m_Window.Height()).width; }
    int Height() const override { return GameViewport::Fit(m_Window.Width(), m_Window.Height()).height; }
    void Resize(int /*i_Width*/, int /*i_Height*/) override {}
    void CaptureNextFrame() override { m_CaptureRequested = true; }
    bool TakeCapture(CpuImage& o_Image) override
    {
        if (!m_CaptureReady)
        {
            return false;
        }
        // Handed over, not copied: a full-screen frame is megabytes the program holds once.
        o_Image = std::move(m_Capture);
        m_Capture = CpuImage{};
        m_CaptureReady = false;
        return true;
    }
    void Render() override;
    void PrepareFirstFrames(const std::vector<const CpuImage*>& i_FirstImages,
                            const std::vector<const CpuImage*>& i_LaterImages, bool i_InBackground) override;
    void Finish() override
    {
        TakeContextBack();
        glFinish();
    }
    // These and the statistics are the preparing thread's too until it is done.
    void SetMeasureSamples(bool i_On) override
    {
        TakeContextBack();
        m_MeasureSamples = i_On;
    }
    void SetHiddenSurfaceCuts(bool i_On) override
    {
        TakeContextBack();
        m_HiddenCuts = i_On;
    }
    std::string Description() const override
    {
        TakeContextBack();
        const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        return std::string(version != nullptr ? version : "?") + " on " +
               (renderer != nullptr ? renderer : "?");
    }

  private:
    void CompleteStats() const override { TakeContextBack(); }
    // Whether a mesh's bounding sphere reaches into the view of at least one camera.
    bool InSomeView(const Matrix4& i_Model, const Bounds& i_Bounds, float i_Radius) const;
    void FormGroups();
    void CollectMeshes();
    void CollectParticles();
    void DrawCamera(const Camera& i_Camera, int i_Width, int i_Height);
    void DrawGradient(const Color& i_Top, const Color& i_Bottom);
    void DrawGroups(bool i_Blended, const Matrix4& i_ViewProjection);
    void DrawBillboards(const Matrix4& i_ViewProjection, const Vector3& i_Right, const Vector3& i_Up);
    void DrawUi(const UiDrawList& i_List, std::size_t i_First, int i_Width, int i_Height);
    // The last opaque quad that covers the whole screen, if any.
    bool FindCoveringUiQuad(const UiDrawList& i_List, int i_Width, int i_Height, std::size_t& o_Index);
    bool OpaqueOver(const CpuImage& i_Image, Vector2 i_UvMin, Vector2 i_UvMax);
    GpuMesh& Upload(const DrawItem& i_Item);
    GLuint TextureFor(const CpuImage& i_Image, bool i_Repeat);
    void SetInstanceAttributes(std::size_t i_FirstInstance);
    void ReadBack(int i_Width, int i_Height);
    // Clears the bars around the game's rectangle and draws into it from here on.
    ScreenRect BeginGameViewport(int i_WindowWidth, int i_WindowHeight);
    void SweepMeshes();

    Window& m_Window;
    GLuint m_Programs[static_cast<int>(gl::eProgram::Count)] = {};
    // Uniform locations of each program, by eUniform (-1: the program has none of that name).
    enum eUniform
    {
        k_ViewProjection,
        k_LightDirection,
        k_LightColor,
        k_Ambient,
        k_Texture,
        k_Top,
        k_Bottom,
        k_CameraRight,
        k_CameraUp,
        k_ScreenSize,
        k_UniformCount,
    };
    GLint m_Uniforms[static_cast<int>(gl::eProgram::Count)][k_UniformCount] = {};
    bool m_ProgramFailed[static_cast<int>(gl::eProgram::Count)] = {};
    // Builds a program on its first use and makes it current; false (logged once) when it cannot
    // be built, and the draw is left out.
    bool Use(gl::eProgram i_Program);
    bool Build(gl::eProgram i_Program, std::string& o_Error);
    GLint Uniform(gl::eProgram i_Program, eUniform i_Uniform) const
    {
        return m_Uniforms[static_cast<int>(i_Program)][i_Uniform];
    }

    GLuint m_InstanceBuffer = 0;
    GLuint m_EmptyVao = 0;
    GLuint m_BillboardVao = 0, m_BillboardBuffer = 0;
    GLuint m_UiVao = 0, m_UiBuffer = 0, m_UiIndices = 0;
    std::size_t m_UiIndexCapacity = 0;

    std::vector<DrawItem> m_Items;
    std::vector<DrawGroup> m_Groups;
    std::vector<MeshInstance> m_Unsorted;
    std::vector<MeshInstance> m_Instances;
    std::vector<BillboardInstance> m_Billboards;
    struct BillboardRun
    {
        std::size_t first;
        std::size_t count;
        bool additive;
    };
    std::vector<BillboardRun> m_BillboardRuns;
    std::vector<UiVertex> m_UiVertices;
    std::vector<const CpuImage*> m_UiTextures;
    std::vector<Camera*> m_Cameras;
    // Clip planes of each camera's view (xyz · p + w >= 0 inside), in camera order.
    struct Frustum
    {
        Vector4 planes[6];
    };
    std::vector<Frustum> m_Frustums;
    std::unordered_map<uint64_t, GpuMesh> m_Meshes;
    std::unordered_map<const CpuImage*, GpuTexture> m_Textures;

    Vector3 m_LightDirection{0.0f};
    Vector3 m_LightColor{1.0f};
    Vector3 m_Ambient{0.35f};

    bool m_CaptureRequested = false;
    bool m_CaptureReady = false;
    CpuImage m_Capture;

    bool m_HiddenCuts = true;
    bool m_MeasureSamples = false;
    bool m_BuiltThisFrame = false;  // a shader program was built since the last frame ended
    void GiveBackCompilerCode();
    std::thread m_GiveBackThread;
    std::mutex m_GiveBackMutex;
    std::condition_variable m_GiveBackWake;
    bool m_GiveBackAsked = false;
    bool m_GiveBackStop = false;
    GLuint m_SamplesQuery = 0;

    // Ways of drawing readied ahead of their first use, in the order the frames need them.
    enum class eWarmUp
    {
        UiImage,  // a UI quad with one of the prepared images (or the white texel)
        MeshOpaque,
        MeshBlended,
        Gradient,
        BillboardBlended,
        BillboardAdditive,
    };
    struct WarmUpStep
    {
        eWarmUp kind;
        bool lit = false;                 // meshes
        const CpuImage* image = nullptr;  // UI quads
        bool firstFrame = false;          // the next frame waits for it rather than go without
    };
    // Draws in a window of the given size (asked of the window on the thread that owns it).
    void RunWarmUp(const WarmUpStep& i_Step, int i_WindowWidth, int i_WindowHeight);
    // Joins the preparing thread, if any, and makes the context current on this thread again.
    void TakeContextBack() const;
    std::vector<WarmUpStep> m_WarmUps;
    std::size_t m_NextWarmUp = 0;  // steps before it are done
    std::shared_ptr<const Mesh> m_WarmUpMesh;
    mutable std::thread m_Preparer;
    mutable std::atomic<bool> m_PreparerStop{false};
    // Plain UI quads sample this white texel, so that they and textured ones share one program.
    CpuImage m_White;
    // The last answer of OpaqueOver: full-screen quads are few and keep their sprite.
    struct OpaqueAnswer
    {
        const CpuImage* image = nullptr;
        uint32_t version = 0;
        Vector2 uvMin{0.0f};
        Vector2 uvMax{0.0f};
        bool opaque = false;
    };
    OpaqueAnswer m_LastOpaque;
};

void GlRenderer::GiveBackCompilerCode()
{
    // On a thread of its own, so no frame waits for the unmapping (up to a few milliseconds after
    // a compile); made on the first request, so steady frames allocate nothing for it.
    {
        const std::lock_guard<std::mutex> lock(m_GiveBackMutex);
        m_GiveBackAsked = true;
    }
    if (!m_GiveBackThread.joinable())
    {
        m_GiveBackThread = std::thread(
            [this]
            {
                std::unique_lock<std::mutex> lock(m_GiveBackMutex);
                for (;;)
                {
                    m_GiveBackWake.wait(lock, [this] { return m_GiveBackAsked || m_GiveBackStop; });
                    if (m_GiveBackStop)
                    {
                        return;
                    }
                    m_GiveBackAsked = false;
                    lock.unlock();
                    ReleaseShaderCompilerCode();
                    lock.lock();
                }
            });
    }
    m_GiveBackWake.notify_one();
}

GlRenderer::~GlRenderer()
{
    TakeContextBack();
    if (m_GiveBackThread.joinable())
    {
        {
            const std::lock_guard<std::mutex> lock(m_GiveBackMutex);
            m_GiveBackStop = true;
        }
        m_GiveBackWake.notify_one();
        m_GiveBackThread.join();
    }
    m_Window.MakeCurrent();
    for (auto& [id, mesh] : m_Meshes)
    {
        glDeleteVertexArrays(1, &mesh.vao);
        glDeleteBuffers(1, &mesh.vertices);
        glDeleteBuffers(1, &mesh.indices);
    }
    for (auto& [image, texture] : m_Textures)
    {
        glDeleteTextures(1, &texture.texture);
    }
    const GLuint buffers[] = {m_InstanceBuffer, m_BillboardBuffer, m_UiBuffer, m_UiIndices};
    glDeleteBuffers(4, buffers);
    const GLuint arrays[] = {m_EmptyVao, m_BillboardVao, m_UiVao};
    glDeleteVertexArrays(3, arrays);
    if (m_SamplesQuery != 0)
    {
        glDeleteQueries(1, &m_SamplesQuery);
    }
    for (GLuint program : m_Programs)
    {
        glDeleteProgram(program);
    }
}

bool GlRenderer::Init(std::string& o_Error)
{
    m_Window.MakeCurrent();
    // Programs are built on first use (or ahead of it, PrepareFirstFrames), so a frame pays only
    // for what it draws; a program that cannot be built is logged and its draws are left out.
    m_White.width = 1;
    m_White.height = 1;
    m_White.rgba = {255, 255, 255, 255};

    glGenBuffers(1, &m_InstanceBuffer);
    glGenVertexArrays(1, &m_EmptyVao);

    glGenVertexArrays(1, &m_BillboardVao);
    glGenBuffers(1, &m_BillboardBuffer);

    glGenVertexArrays(1, &m_UiVao);
    glGenBuffers(1, &m_UiBuffer);
    glGenBuffers(1, &m_UiIndices);
    glBindVertexArray(m_UiVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_UiBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_UiIndices);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, color)));
    glBindVertexArray(0);

    m_Items.reserve(2048);
    m_Groups.reserve(512);
    m_Unsorted.reserve(2048);
    m_Instances.reserve(2048);
    m_Billboards.reserve(2048);
    m_BillboardRuns.reserve(64);
    m_UiVertices.reserve(4096);
    m_UiTextures.reserve(1024);
    m_Cameras.reserve(4);
    m_Frustums.reserve(4);
    // Loading the driver leaves much of its compiler resident. An offscreen run (a capture) gives
    // it back before the scene is built on top of it, at the cost of mapping some of it again for
    // the first frame's shaders; a window keeps it until then, so its first frame is not later
    // for it.
    m_BuiltThisFrame = false;
    if (m_Window.IsOffscreen())
    {
        ReleaseShaderCompilerCode();
    }

    const GLenum error = glGetError();
    if (error != GL_NO_ERROR)
    {
        o_Error = "GL error " + std::to_string(error) + " while setting up";
        return false;
    }
    return true;
}

bool GlRenderer::Build(gl::eProgram i_Program, std::string& o_Error)
{
    const int index = static_cast<int>(i_Program);
    const GLuint program = gl::BuildProgram(i_Program, m_Window.IsEs(), o_Error);
    if (program == 0)
    {
        m_ProgramFailed[index] = true;
        return false;
    }
    m_Programs[index] = program;
    m_BuiltThisFrame = true;
    static constexpr const char* k_Names[k_UniformCount] = {
        "u_ViewProjection", "u_LightDirection", "u_LightColor", "u_Ambient",   "u_Texture", "u_Top",
        "u_Bottom",         "u_CameraRight",    "u_CameraUp",   "u_ScreenSize"};
    for (int u = 0; u < k_UniformCount; ++u)
    {
        m_Uniforms[index][u] = glGetUniformLocation(program, k_Names[u]);
    }
    return true;
}

bool GlRenderer::Use(gl::eProgram i_Program)
{
    const int index = static_cast<int>(i_Program);
    if (m_Programs[index] == 0)
    {
        if (m_ProgramFailed[index])
        {
            return false;
        }
        std::string error;
        if (!Build(i_Program, error))
        {
            LOG_ERROR("Renderer", "Use", "shader program ", index, " cannot be built: ", error);
            return false;
        }
    }
    glUseProgram(m_Programs[index]);
    return true;
}

GpuMesh& GlRenderer::Upload(const DrawItem& i_Item)
{
    GpuMesh& gpu = m_Meshes[i_Item.meshId];
    const Mesh& mesh = *i_Item.mesh;
    if (gpu.vao != 0 && gpu.version == mesh.Version())
    {
        return gpu;
    }
    if (gpu.vao == 0)
    {
        gpu.owner = *i_Item.owner;
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vertices);
        glGenBuffers(1, &gpu.indices);
        glBindVertexArray(gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, uv)));
        for (GLuint a = 3; a <= 9; ++a)
        {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
    }
    else
    {
        glBindVertexArray(gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices);
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Vertices().size() * sizeof(Vertex)),
                 mesh.Vertices().data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Indices().size() * sizeof(uint32_t)),
                 mesh.Indices().data(), GL_STATIC_DRAW);
    gpu.indexCount = static_cast<GLsizei>(mesh.Indices().size());
    gpu.version = mesh.Version();
    return gpu;
}

GLuint GlRenderer::TextureFor(const CpuImage& i_Image, bool i_Repeat)
{
    i_Image.EnsurePixels();
    GpuTexture& gpu = m_Textures[&i_Image];
    if (gpu.texture != 0 && gpu.version == i_Image.version)
    {
        return gpu.texture;
    }
    if (gpu.texture == 0)
    {
        glGenTextures(1, &gpu.texture);
        glBindTexture(GL_TEXTURE_2D, gpu.texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        const GLint wrap = i_Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    }
    else
    {
        glBindTexture(GL_TEXTURE_2D, gpu.texture);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const std::size_t pixels =
        static_cast<std::size_t>(i_Image.width) * static_cast<std::size_t>(i_Image.height);
    const bool complete = i_Image.width > 0 && i_Image.height > 0 && i_Image.rgba.size() >= pixels * 4;
    const uint8_t white[4] = {255, 255, 255, 255};
    if (complete && i_Image.whiteWithAlpha)
    {
        // One channel read as (1, 1, 1, a): the same texels as the RGBA image, in a quarter of
        // the memory.
        std::vector<uint8_t> alpha(pixels);
        for (std::size_t p = 0; p < pixels; ++p)
        {
            alpha[p] = i_Image.rgba[p * 4 + 3];
        }
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, i_Image.width, i_Image.height, 0, GL_RED, GL_UNSIGNED_BYTE,
                     alpha.data());
        const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, swizzle[0]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, swizzle[1]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, swizzle[2]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, swizzle[3]);
    }
    else
    {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, complete ? i_Image.width : 1, complete ? i_Image.height : 1,
                     0, GL_RGBA, GL_UNSIGNED_BYTE, complete ? i_Image.rgba.data() : white);
    }
    gpu.version = i_Image.version;
    return gpu.texture;
}

float WorldRadius(const Matrix4& i_Model, const Bounds& i_Bounds)
{
    const float scale = std::max({glm::length(Vector3(i_Model[0])), glm::length(Vector3(i_Model[1])),
                                  glm::length(Vector3(i_Model[2]))});
    return glm::length(i_Bounds.Size()) * 0.5f * scale;
}

bool GlRenderer::InSomeView(const Matrix4& i_Model, const Bounds& i_Bounds, float i_Radius) const
{
    const Vector3 centre = Vector3(i_Model * Vector4(i_Bounds.Center(), 1.0f));
    const float radius = i_Radius;
    for (const Frustum& frustum : m_Frustums)
    {
        bool inside = true;
        for (const Vector4& plane : frustum.planes)
        {
            if (glm::dot(Vector3(plane), centre) + plane.w < -radius)
            {
                inside = false;
                break;
            }
        }
        if (inside)
        {
            return true;
        }
    }
    return false;
}

void GlRenderer::CollectMeshes()
{
    m_Items.clear();
    m_Unsorted.clear();
    for (MeshRenderer* renderer : RenderWorld::Instance().Renderers())
    {
        const auto& mesh = renderer->GetMesh();
        if (mesh == nullptr || mesh->Indices().empty())
        {
            continue;
        }
        const Matrix4 model = renderer->DrawMatrix();
        const float radius = WorldRadius(model, mesh->GetBounds());
        if (m_HiddenCuts && !InSomeView(model, mesh->GetBounds(), radius))
        {
            continue;
        }
        const Material& material = renderer->GetMaterial();
        const Color color = renderer->DrawColor();
        const bool blended = color.a < 0.999f;
        m_Items.push_back({blended, material.shading == eShading::Lambert, !blended, mesh->Id(),
                           material.texture, mesh.get(), &mesh, static_cast<uint32_t>(m_Unsorted.size()),
                           radius});
        m_Unsorted.push_back({model, color,
                              Vector4(material.textureOffset.x, material.textureOffset.y,
                                      material.textureScale.x, material.textureScale.y),
                              renderer->GlowColor()});
    }
}

void GlRenderer::CollectParticles()
{
    m_Billboards.clear();
    m_BillboardRuns.clear();
    constexpr float k_DegToRad = 3.14159265358979f / 180.0f;
    const Vector3 spinAxis = glm::normalize(Vector3(0.4f, 1.0f, 0.3f));
    for (ParticleSystem* system : ParticleSystem::LiveSystems())
    {
        if (system->ParticleCount() == 0)
        {
            continue;
        }
        const ParticleSettings& settings = system->Settings();
        const Matrix4 toWorld = system->ParticleToWorld();
        if (settings.render == eParticleRender::Mesh && settings.mesh != nullptr &&
            !settings.mesh->Indices().empty())
        {
            for (const Particle& p : system->Particles())
            {
                Matrix4 model = glm::translate(toWorld, p.position);
                model = glm::rotate(model, p.rotation * k_DegToRad, spinAxis);
                model = glm::scale(model, Vector3(p.size));
                m_Items.push_back({true, false, false, settings.mesh->Id(), nullptr, settings.mesh.get(),
                                   &settings.mesh, static_cast<uint32_t>(m_Unsorted.size()), p.size});
                m_Unsorted.push_back({model, p.color, Vector4(0.0f, 0.0f, 1.0f, 1.0f), Color(0.0f)});
            }
            continue;
        }
        const std::size_t first = m_Billboards.size();
        for (const Particle& p : system->Particles())
        {
            const Vector3 world = Vector3(toWorld * Vector4(p.position, 1.0f));
            m_Billboards.push_back({Vector4(world, p.size), p.color, p.rotation * k_DegToRad});
        }
        m_BillboardRuns.push_back({first, m_Billboards.size() - first, settings.additive});
    }
}

void GlRenderer::SetInstanceAttributes(std::size_t i_FirstInstance)
{
    glBindBuffer(GL_ARRAY_BUFFER, m_InstanceBuffer);
    const std::size_t base = i_FirstInstance * sizeof(MeshInstance);
    for (GLuint column = 0; column < 4; ++column)
    {
        glVertexAttribPointer(
            3 + column, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
            reinterpret_cast<void*>(base + offsetof(MeshInstance, model) + column * sizeof(Vector4)));
    }
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                          reinterpret_cast<void*>(base + offsetof(MeshInstance, color)));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                          reinterpret_cast<void*>(base + offsetof(MeshInstance, uvTransform)));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                          reinterpret_cast<void*>(base + offsetof(MeshInstance, glow)));
}

void GlRenderer::DrawGroups(bool i_Blended, const Matrix4& i_ViewProjection)
{
    glActiveTexture(GL_TEXTURE0);
    int current = -1;

    for (const DrawGroup& group : m_Groups)
    {
        const std::size_t i = group.first;
        const std::size_t end = group.end;
        const DrawItem& item = m_Items[i];
        if (item.blended == i_Blended)
        {
            const gl::eProgram program = gl::MeshProgram(item.lit, item.texture != nullptr);
            if (static_cast<int>(program) != current)
            {
                if (!Use(program))
                {
                    continue;
                }
                current = static_cast<int>(program);
                glUniformMatrix4fv(Uniform(program, k_ViewProjection), 1, GL_FALSE,
                                   glm::value_ptr(i_ViewProjection));
                glUniform3fv(Uniform(program, k_LightDirection), 1, glm::value_ptr(m_LightDirection));
                glUniform3fv(Uniform(program, k_LightColor), 1, glm::value_ptr(m_LightColor));
                glUniform3fv(Uniform(program, k_Ambient), 1, glm::value_ptr(m_Ambient));
                glUniform1i(Uniform(program, k_Texture), 0);
            }
            GpuMesh& gpu = Upload(item);
            glBindVertexArray(gpu.vao);
            SetInstanceAttributes(i);
            if (item.texture != nullptr)
            {
                glBindTexture(GL_TEXTURE_2D, TextureFor(*item.texture, true));
            }
            if (item.cull)
            {
                glEnable(GL_CULL_FACE);
            }
            else
            {
                glDisable(GL_CULL_FACE);
            }
            glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(end - i));
            ++m_Stats.drawCalls;
            m_Stats.triangles += static_cast<int64_t>(gpu.indexCount / 3) * static_cast<int64_t>(end - i);
        }
    }
    glDisable(GL_CULL_FACE);
}

void GlRenderer::FormGroups()
{
    m_Groups.clear();
    std::size_t i = 0;
    while (i < m_Items.size())
    {
        std::size_t end = i + 1;
        float radius = m_Items[i].radius;
        while (end < m_Items.size() && SameGroup(m_Items[i], m_Items[end]))
        {
            radius = std::max(radius, m_Items[end].radius);
            ++end;
        }
        m_Groups.push_back({i, end, radius});
        i = end;
    }
    if (!m_HiddenCuts)
    {
        return;
    }
    // Opaque groups go small first: small things stand in front of big ones (the floor, the
    // belt), so the big surfaces come last and the depth test drops their hidden pixels before
    // they are shaded. Blended groups keep their order; they come after every opaque one.
    const auto opaqueEnd = std::find_if(m_Groups.begin(), m_Groups.end(),
                                        [&](const DrawGroup& g) { return m_Items[g.first].blended; });
    std::sort(m_Groups.begin(), opaqueEnd,
              [](const DrawGroup& a, const DrawGroup& b)
              { return a.radius != b.radius ? a.radius < b.radius : a.first < b.first; });
}

void GlRenderer::DrawBillboards(const Matrix4& i_ViewProjection, const Vector3& i_Right, const Vector3& i_Up)
{
    if (m_BillboardRuns.empty())
    {
        return;
    }
    constexpr gl::eProgram k_Program = gl::eProgram::Billboard;
    if (!Use(k_Program))
    {
        return;
    }
    glUniformMatrix4fv(Uniform(k_Program, k_ViewProjection), 1, GL_FALSE, glm::value_ptr(i_ViewProjection));
    glUniform3fv(Uniform(k_Program, k_CameraRight), 1, glm::value_ptr(i_Right));
    glUniform3fv(Uniform(k_Program, k_CameraUp), 1, glm::value_ptr(i_Up));
    glBindVertexArray(m_BillboardVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_BillboardBuffer);
    for (const BillboardRun& run : m_BillboardRuns)
    {
        const std::size_t base = run.first * sizeof(BillboardInstance);
        for (GLuint a = 0; a < 3; ++a)
        {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(BillboardInstance),
                              reinterpret_cast<void*>(base + offsetof(BillboardInstance, centreSize)));
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(BillboardInstance),
                              reinterpret_cast<void*>(base + offsetof(BillboardInstance, color)));
        glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(BillboardInstance),
                              reinterpret_cast<void*>(base + offsetof(BillboardInstance, rotation)));
        glBlendFunc(GL_SRC_ALPHA, run.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(run.count));
        ++m_Stats.drawCalls;
        m_Stats.triangles += 2 * static_cast<int64_t>(run.count);
    }
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void GlRenderer::DrawGradient(const Color& i_Top, const Color& i_Bottom)
{
    constexpr gl::eProgram k_Program = gl::eProgram::Background;
    if (!Use(k_Program))
    {
        return;
    }
    glUniform4fv(Uniform(k_Program, k_Top), 1, glm::value_ptr(i_Top));
    glUniform4fv(Uniform(k_Program, k_Bottom), 1, glm::value_ptr(i_Bottom));
    glBindVertexArray(m_EmptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++m_Stats.drawCalls;
    ++m_Stats.triangles;
}

void GlRenderer::DrawCamera(const Camera& i_Camera, int i_Width, int i_Height)
{
    glDepthMask(GL_TRUE);
    // The gradient lies on the far plane: drawn after the opaque scene with the depth test, it
    // fills only what the scene left uncovered, and the picture is the same as painting it first.
    const bool gradient = i_Camera.ClearMode() == eCameraClear::Gradient;
    const bool gradientBehind = gradient && m_HiddenCuts;
    switch (i_Camera.ClearMode())
    {
        case eCameraClear::SolidColor:
        {
            const Color& c = i_Camera.BackgroundColor();
            glClearColor(c.r, c.g, c.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        case eCameraClear::Gradient:
        {
            glClear(GL_DEPTH_BUFFER_BIT);
            if (!gradientBehind)
            {
                glDisable(GL_DEPTH_TEST);
                glDisable(GL_BLEND);
                DrawGradient(i_Camera.GradientTop(), i_Camera.GradientBottom());
            }
            break;
        }
        case eCameraClear::DepthOnly:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
    }

    const Matrix4 viewProjection =
        i_Camera.ProjectionMatrix(static_cast<float>(i_Width) / static_cast<float>(i_Height)) *
        i_Camera.ViewMatrix();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    DrawGroups(false, viewProjection);
    if (gradientBehind)
    {
        glDepthMask(GL_FALSE);
        DrawGradient(i_Camera.GradientTop(), i_Camera.GradientBottom());
    }

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawGroups(true, viewProjection);
    DrawBillboards(viewProjection, i_Camera.GetTransform().Right(), i_Camera.GetTransform().Up());
    glDepthMask(GL_TRUE);
}

bool GlRenderer::OpaqueOver(const CpuImage& i_Image, Vector2 i_UvMin, Vector2 i_UvMax)
{
    OpaqueAnswer& last = m_LastOpaque;
    if (last.image == &i_Image && last.version == i_Image.version && last.uvMin == i_UvMin &&
        last.uvMax == i_UvMax)
    {
        return last.opaque;
    }
    last = {&i_Image, i_Image.version, i_UvMin, i_UvMax, false};
    i_Image.EnsurePixels();
    if (i_Image.width <= 0 || i_Image.height <= 0 ||
        i_Image.rgba.size() <
            static_cast<std::size_t>(i_Image.width) * static_cast<std::size_t>(i_Image.height) * 4)
    {
        return false;
    }
    // Every texel that linear filtering can reach from the region.
    const Vector2 lo = glm::min(i_UvMin, i_UvMax);
    const Vector2 hi = glm::max(i_UvMin, i_UvMax);
    const auto texel = [](float i_Uv, int i_Size, float i_Round)
    {
        return std::clamp(static_cast<int>(std::floor(i_Uv * static_cast<float>(i_Size) + i_Round)), 0,
                          i_Size - 1);
    };
    const int x0 = texel(lo.x, i_Image.width, -0.5f);
    const int x1 = texel(hi.x, i_Image.width, 0.5f);
    const int y0 = texel(lo.y, i_Image.height, -0.5f);
    const int y1 = texel(hi.y, i_Image.height, 0.5f);
    for (int y = y0; y <= y1; ++y)
    {
        for (int x = x0; x <= x1; ++x)
        {
            if (i_Image.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(i_Image.width) +
                              static_cast<std::size_t>(x)) *
                                 4 +
                             3] != 255)
            {
                return false;
            }
        }
    }
    last.opaque = true;
    return true;
}

bool GlRenderer::FindCoveringUiQuad(const UiDrawList& i_List, int i_Width, int i_Height, std::size_t& o_Index)
{
    if (!m_HiddenCuts)
    {
        return false;
    }
    const float width = static_cast<float>(i_Width);
    const float height = static_cast<float>(i_Height);
    for (std::size_t i = i_List.quads.size(); i-- > 0;)
    {
        const UiQuad& q = i_List.quads[i];
        if (q.color.a < 1.0f)
        {
            continue;
        }
        // Axis-aligned (top-left, top-right, bottom-right, bottom-left) and over the whole screen.
        const Vector2* c = q.corners;
        const bool aligned = c[0].y == c[1].y && c[2].y == c[3].y && c[0].x == c[3].x && c[1].x == c[2].x;
        if (!aligned || std::min(c[0].x, c[1].x) > 0.0f || std::max(c[0].x, c[1].x) < width ||
            std::min(c[0].y, c[3].y) > 0.0f || std::max(c[0].y, c[3].y) < height)
        {
            continue;
        }
        if (q.texture != nullptr &&
            !OpaqueOver(*q.texture, glm::min(glm::min(q.uvs[0], q.uvs[1]), glm::min(q.uvs[2], q.uvs[3])),
                        glm::max(glm::max(q.uvs[0], q.uvs[1]), glm::max(q.uvs[2], q.uvs[3]))))
        {
            continue;
        }
        o_Index = i;
        return true;
    }
    return false;
}

void GlRenderer::DrawUi(const UiDrawList& i_List, std::size_t i_First, int i_Width, int i_Height)
{
    // The quads drawn, in list order; each keeps its texture for batching.
    m_UiVertices.clear();
    m_UiTextures.clear();
    for (std::size_t i = i_First; i < i_List.quads.size(); ++i)
    {
        const UiQuad& q = i_List.quads[i];
        if (m_HiddenCuts && q.color.a <= 0.0f)
        {
            continue;
        }
        for (int c = 0; c < 4; ++c)
        {
            m_UiVertices.push_back({q.corners[c], q.uvs[c], q.color});
        }
        m_UiTextures.push_back(q.texture);
    }
    const std::size_t quads = m_UiTextures.size();
    if (quads == 0)
    {
        return;
    }
    glBindVertexArray(m_UiVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_UiBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_UiVertices.size() * sizeof(UiVertex)),
                 m_UiVertices.data(), GL_STREAM_DRAW);
    if (m_UiIndexCapacity < quads)
    {
        // Grows by doubling, so this happens a handful of times per run, not per frame.
        m_UiIndexCapacity = std::max<std::size_t>(quads, m_UiIndexCapacity * 2);
        std::vector<uint32_t> indices;
        indices.reserve(m_UiIndexCapacity * 6);
        for (uint32_t q = 0; q < m_UiIndexCapacity; ++q)
        {
            const uint32_t b = q * 4;
            indices.insert(indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
    }

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);

    std::size_t i = 0;
    while (i < quads)
    {
        std::size_t end = i + 1;
        while (end < quads && m_UiTextures[end] == m_UiTextures[i])
        {
            ++end;
        }
        // Plain quads sample a white texel: colour times one is the colour, and one program (and
        // one state of it) serves every quad.
        const CpuImage* texture = m_UiTextures[i] != nullptr ? m_UiTextures[i] : &m_White;
        constexpr gl::eProgram k_Program = gl::eProgram::Ui;
        if (!Use(k_Program))
        {
            i = end;
            continue;
        }
        glUniform2f(Uniform(k_Program, k_ScreenSize), static_cast<float>(i_Width),
                    static_cast<float>(i_Height));
        glUniform1i(Uniform(k_Program, k_Texture), 0);
        glBindTexture(GL_TEXTURE_2D, TextureFor(*texture, false));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((end - i) * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(i * 6 * sizeof(uint32_t)));
        ++m_Stats.drawCalls;
        i = end;
    }
    m_Stats.uiQuads = static_cast<int>(quads);
    m_Stats.triangles += 2 * static_cast<int64_t>(quads);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void GlRenderer::ReadBack(int i_Width, int i_Height)
{
    m_Capture.width = i_Width;
    m_Capture.height = i_Height;
    m_Capture.rgba.resize(static_cast<std::size_t>(i_Width) * static_cast<std::size_t>(i_Height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, i_Width, i_Height, GL_RGBA, GL_UNSIGNED_BYTE, m_Capture.rgba.data());
    FlipRows(m_Capture);
    // The window's alpha channel says nothing about the picture; a screenshot is opaque.
    for (std::size_t p = 3; p < m_Capture.rgba.size(); p += 4)
    {
        m_Capture.rgba[p] = 255;
    }
    ++m_Capture.version;
    m_CaptureReady = true;
    m_CaptureRequested = false;
}

void GlRenderer::SweepMeshes()
{
    for (auto it = m_Meshes.begin(); it != m_Meshes.end();)
    {
        if (it->second.owner.expired())
        {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vertices);
            glDeleteBuffers(1, &it->second.indices);
            it = m_Meshes.erase(it);
        }
        else
        {
            ++it;
        }
    }
}

ScreenRect GlRenderer::BeginGameViewport(int i_WindowWidth, int i_WindowHeight)
{
    const int windowWidth = std::max(1, i_WindowWidth);
    const int windowHeight = std::max(1, i_WindowHeight);
    const ScreenRect game = GameViewport::Fit(windowWidth, windowHeight);
    glDisable(GL_SCISSOR_TEST);
    if (game.width != windowWidth || game.height != windowHeight)
    {
        glViewport(0, 0, windowWidth, windowHeight);
        glDepthMask(GL_TRUE);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // GL counts rows from the bottom. The scissor keeps the cameras' clears inside the game.
    const int bottom = windowHeight - game.y - game.height;
    glViewport(game.x, bottom, game.width, game.height);
    glScissor(game.x, bottom, game.width, game.height);
    glEnable(GL_SCISSOR_TEST);
    return game;
}

void GlRenderer::Render()
{
    TakeContextBack();
    const ScreenRect game = BeginGameViewport(m_Window.Width(), m_Window.Height());
    const int width = game.width;
    const int height = game.height;
    m_Stats.drawCalls = 0;
    m_Stats.uiQuads = 0;
    m_Stats.triangles = 0;
    m_Stats.samplesShaded = -1;
    glFrontFace(GL_CW);
    // Sample counting needs GL_SAMPLES_PASSED, which GLES 3.0 lacks.
    const bool measure = m_MeasureSamples && !m_Window.IsEs();
    if (measure)
    {
        if (m_SamplesQuery == 0)
        {
            glGenQueries(1, &m_SamplesQuery);
        }
        glBeginQuery(GL_SAMPLES_PASSED, m_SamplesQuery);
    }

    const auto& lights = RenderWorld::Instance().Lights();
    if (!lights.empty())
    {
        const Light& light = *lights.front();
        m_LightDirection = glm::normalize(light.Direction());
        m_LightColor = Vector3(light.LightColor()) * light.Intensity();
        m_Ambient = Vector3(light.Ambient());
    }
    else
    {
        m_LightDirection = glm::normalize(Vector3(0.35f, -1.0f, 0.55f));
        m_LightColor = Vector3(1.0f);
        m_Ambient = Vector3(0.35f);
    }

    static const UiDrawList s_NoUi;
    const UiDrawList& ui = m_UiSource != nullptr ? m_UiSource->BuildUiDrawList(width, height) : s_NoUi;
    // An opaque quad over the whole screen hides the scene and the UI below it: nothing of them
    // is gathered or drawn.
    std::size_t firstUi = 0;
    const bool sceneHidden = FindCoveringUiQuad(ui, width, height, firstUi);

    m_Cameras.clear();
    if (!sceneHidden)
    {
        m_Cameras.assign(RenderWorld::Instance().Cameras().begin(), RenderWorld::Instance().Cameras().end());
    }
    // Insertion sort: stable, and unlike std::stable_sort it never allocates a buffer.
    for (std::size_t i = 1; i < m_Cameras.size(); ++i)
    {
        for (std::size_t j = i; j > 0 && m_Cameras[j]->Depth() < m_Cameras[j - 1]->Depth(); --j)
        {
            std::swap(m_Cameras[j], m_Cameras[j - 1]);
        }
    }
    m_Frustums.clear();
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    for (const Camera* camera : m_Cameras)
    {
        const Matrix4 m = camera->ProjectionMatrix(aspect) * camera->ViewMatrix();
        const Vector4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
        const Vector4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
        const Vector4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
        const Vector4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
        Frustum frustum{{row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2}};
        for (Vector4& plane : frustum.planes)
        {
            const float length = glm::length(Vector3(plane));
            plane = length > 0.0f ? plane / length : Vector4(0.0f, 0.0f, 0.0f, 1.0f);
        }
        m_Frustums.push_back(frustum);
    }

    m_Items.clear();
    m_Unsorted.clear();
    m_Billboards.clear();
    m_BillboardRuns.clear();
    if (!sceneHidden)
    {
        CollectMeshes();
    }
    m_Stats.meshInstances = static_cast<int>(m_Items.size());
    if (!sceneHidden)
    {
        CollectParticles();
    }
    m_Stats.particles = static_cast<int>(m_Billboards.size() +
                                         (m_Items.size() - static_cast<std::size_t>(m_Stats.meshInstances)));
    std::sort(m_Items.begin(), m_Items.end(), ItemBefore);
    FormGroups();
    m_Instances.clear();
    for (const DrawItem& item : m_Items)
    {
        m_Instances.push_back(m_Unsorted[item.instance]);
    }
    glBindBuffer(GL_ARRAY_BUFFER, m_InstanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_Instances.size() * sizeof(MeshInstance)),
                 m_Instances.empty() ? nullptr : m_Instances.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, m_BillboardBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_Billboards.size() * sizeof(BillboardInstance)),
                 m_Billboards.empty() ? nullptr : m_Billboards.data(), GL_STREAM_DRAW);

    if (m_Cameras.empty())
    {
        glDepthMask(GL_TRUE);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (const Camera* camera : m_Cameras)
    {
        DrawCamera(*camera, width, height);
    }
    DrawUi(ui, firstUi, width, height);
    glBindVertexArray(0);

    if (measure)
    {
        glEndQuery(GL_SAMPLES_PASSED);
        GLuint64 samples = 0;
        glGetQueryObjectui64v(m_SamplesQuery, GL_QUERY_RESULT, &samples);
        m_Stats.samplesShaded = static_cast<int64_t>(samples);
    }
    glDisable(GL_SCISSOR_TEST);
    if (m_CaptureRequested)
    {
        // The whole window, bars included: what the player sees.
        ReadBack(std::max(1, m_Window.Width()), std::max(1, m_Window.Height()));
    }
    m_Window.Swap();
    if (m_Window.IsOffscreen())
    {
        glFinish();
    }
    ++m_Stats.frames;
    if (m_Stats.frames % 600 == 0)
    {
        SweepMeshes();
    }
    // One way of drawing left to ready per frame, after the frame is on its way; not after the
    // first, which is shown as soon as it can be.
    if (m_NextWarmUp < m_WarmUps.size() && m_Stats.frames > 1)
    {
        RunWarmUp(m_WarmUps[m_NextWarmUp++], m_Window.Width(), m_Window.Height());
    }
    // The driver compiles shader variants when a draw first needs them, which we do not see:
    // its compiler's code is given back after frames that built a program of ours and once a
    // second, so no compile keeps it resident for long; not while readying is under way, which
    // would only map it again.
    if ((m_BuiltThisFrame || m_Stats.frames % 60 == 0) && m_NextWarmUp == m_WarmUps.size())
    {
        GiveBackCompilerCode();
        m_BuiltThisFrame = false;
    }

    const GLenum error = glGetError();
    if (error != GL_NO_ERROR)
    {
        LOG_ERROR("Renderer", "Render()", "GL error ", error);
    }
}
void GlRenderer::PrepareFirstFrames(const std::vector<const CpuImage*>& i_FirstImages,
                                    const std::vector<const CpuImage*>& i_LaterImages, bool i_InBackground)
{
    TakeContextBack();
    m_WarmUps.clear();
    m_NextWarmUp = 0;
    // The UI comes first: a loading screen or a splash is all the first frame shows. Images
    // sharing a format share their driver code, so the later ones cost only their upload.
    m_WarmUps.push_back({eWarmUp::UiImage, false, &m_White, true});
    for (const CpuImage* image : i_FirstImages)
    {
        if (image != nullptr)
        {
            m_WarmUps.push_back({eWarmUp::UiImage, false, image, true});
        }
    }
    for (const CpuImage* image : i_LaterImages)
    {
        if (image != nullptr)
        {
            m_WarmUps.push_back({eWarmUp::UiImage, false, image, false});
        }
    }
    // Then the game scene: lit meshes, the sky behind them, unlit meshes, fading ones, particles.
    m_WarmUps.push_back({eWarmUp::MeshOpaque, true});
    m_WarmUps.push_back({eWarmUp::Gradient});
    m_WarmUps.push_back({eWarmUp::MeshOpaque, false});
    m_WarmUps.push_back({eWarmUp::MeshBlended, true});
    m_WarmUps.push_back({eWarmUp::MeshBlended, false});
    m_WarmUps.push_back({eWarmUp::BillboardBlended});
    m_WarmUps.push_back({eWarmUp::BillboardAdditive});
    if (m_WarmUpMesh == nullptr)
    {
        m_WarmUpMesh = MeshFactory::Box();
    }

    const int width = m_Window.Width();
    const int height = m_Window.Height();
    if (!i_InBackground)
    {
        while (m_NextWarmUp < m_WarmUps.size() && m_WarmUps[m_NextWarmUp].firstFrame)
        {
            RunWarmUp(m_WarmUps[m_NextWarmUp++], width, height);
        }
        return;
    }
    // A context is current on one thread at a time: this one lets go of it for the preparer.
    m_Window.ReleaseCurrent();
    m_PreparerStop = false;
    m_Preparer = std::thread(
        [this, width, height]
        {
            // A driver that cannot move the context leaves everything to the frames, on the
            // thread that renders them.
            if (!m_Window.MakeCurrent())
            {
                Window::ForgetThread();
                return;
            }
            while (m_NextWarmUp < m_WarmUps.size() &&
                   (m_WarmUps[m_NextWarmUp].firstFrame || !m_PreparerStop.load(std::memory_order_relaxed)))
            {
                RunWarmUp(m_WarmUps[m_NextWarmUp++], width, height);
            }
            glFinish();
            m_Window.ReleaseCurrent();
            Window::ForgetThread();
        });
}

void GlRenderer::TakeContextBack() const
{
    if (!m_Preparer.joinable())
    {
        return;
    }
    m_PreparerStop = true;
    m_Preparer.join();
    m_Window.MakeCurrent();
}

void GlRenderer::RunWarmUp(const WarmUpStep& i_Step, int i_WindowWidth, int i_WindowHeight)
{
    // Each step goes through the same drawing code as a frame, so the driver sees the very state
    // the frame will set, with geometry outside the view: nothing is drawn. Only the gradient,
    // which always covers the screen, is kept out by the depth test instead.
    const RendererStats stats = m_Stats;
    const ScreenRect game = BeginGameViewport(i_WindowWidth, i_WindowHeight);
    const Matrix4 identity(1.0f);
    glFrontFace(GL_CW);
    switch (i_Step.kind)
    {
        case eWarmUp::UiImage:
        {
            static UiDrawList s_List;
            s_List.quads.assign(1, UiQuad{});
            UiQuad& quad = s_List.quads.front();
            const float left = -16.0f;
            const Vector2 corners[4] = {{left - 8.0f, 0.0f}, {left, 0.0f}, {left, 8.0f}, {left - 8.0f, 8.0f}};
            const Vector2 uvs[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
            std::copy(std::begin(corners), std::end(corners), quad.corners);
            std::copy(std::begin(uvs), std::end(uvs), quad.uvs);
            quad.texture = i_Step.image == &m_White ? nullptr : i_Step.image;
            DrawUi(s_List, 0, game.width, game.height);
            break;
        }
        case eWarmUp::MeshOpaque:
        case eWarmUp::MeshBlended:
        {
            const bool blended = i_Step.kind == eWarmUp::MeshBlended;
            m_Items.assign(1, DrawItem{blended, i_Step.lit, !blended, m_WarmUpMesh->Id(), nullptr,
                                       m_WarmUpMesh.get(), &m_WarmUpMesh, 0, 1.0f});
            m_Groups.assign(1, DrawGroup{0, 1, 1.0f});
            // Far to the side of the clip volume.
            const MeshInstance instance{glm::translate(identity, Vector3(8.0f, 0.0f, 0.0f)), Color(1.0f),
                                        Vector4(0.0f, 0.0f, 1.0f, 1.0f), Color(0.0f)};
            glBindBuffer(GL_ARRAY_BUFFER, m_InstanceBuffer);
            glBufferData(GL_ARRAY_BUFFER, sizeof(MeshInstance), &instance, GL_STREAM_DRAW);
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
            if (blended)
            {
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                glDepthMask(GL_FALSE);
            }
            else
            {
                glDisable(GL_BLEND);
                glDepthMask(GL_TRUE);
            }
            DrawGroups(blended, identity);
            m_Items.clear();
            m_Groups.clear();
            break;
        }
        case eWarmUp::Gradient:
        {
            // As a camera draws it behind its opaque scene, against a depth that fails it: every
            // frame clears the depth before its first depth-tested draw.
            glDepthMask(GL_TRUE);
            const auto clearDepth = [this](float i_Depth)
            {
                if (m_Window.IsEs())
                {
                    glClearDepthf(i_Depth);
                }
                else
                {
                    glClearDepth(i_Depth);
                }
            };
            clearDepth(0.0f);
            glClear(GL_DEPTH_BUFFER_BIT);
            clearDepth(1.0f);
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
            glDisable(GL_BLEND);
            glDepthMask(GL_FALSE);
            DrawGradient(Color(0.0f), Color(0.0f));
            break;
        }
        case eWarmUp::BillboardBlended:
        case eWarmUp::BillboardAdditive:
        {
            const BillboardInstance particle{Vector4(8.0f, 0.0f, 0.0f, 0.1f), Color(1.0f), 0.0f};
            glBindBuffer(GL_ARRAY_BUFFER, m_BillboardBuffer);
            glBufferData(GL_ARRAY_BUFFER, sizeof(BillboardInstance), &particle, GL_STREAM_DRAW);
            m_BillboardRuns.assign(1, BillboardRun{0, 1, i_Step.kind == eWarmUp::BillboardAdditive});
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            DrawBillboards(identity, Vector3(1.0f, 0.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f));
            m_BillboardRuns.clear();
            break;
        }
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    m_Stats = stats;
}
}  // namespace

std::unique_ptr<Renderer> CreateGlRenderer(Window& i_Window, std::string& o_Error)
{
    auto renderer = std::make_unique<GlRenderer>(i_Window);
    if (!renderer->Init(o_Error))
    {
        return nullptr;
    }
    return renderer;
}
}  // namespace engine
