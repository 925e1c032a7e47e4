// The GL renderer. Each frame it gathers the live mesh renderers into instance records once,
// sorts them by (blended, mesh, texture, shading) so that every run of equal keys is one
// instanced draw, uploads all instance records in one buffer, and then for each live camera (by
// depth): clears or paints the gradient, draws opaque groups, blended groups and particles, and
// finally the UI draw list over everything. Containers are kept between frames, so steady
// frames allocate nothing; GPU copies of meshes and images are made on first use and again only
// when their version changes.
#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "platform/anim/particles/ParticleSystem.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/GameViewport.h"
#include "platform/render/GlShaders.h"
#include "platform/render/Light.h"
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
    return a.cull && !b.cull;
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
        o_Image = m_Capture;
        m_CaptureReady = false;
        return true;
    }
    void Render() override;
    void Finish() override { glFinish(); }
    std::string Description() const override
    {
        const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        return std::string(version != nullptr ? version : "?") + " on " +
               (renderer != nullptr ? renderer : "?");
    }

  private:
    void CollectMeshes();
    void CollectParticles();
    void DrawCamera(const Camera& i_Camera, int i_Width, int i_Height);
    void DrawGroups(bool i_Blended, const Matrix4& i_ViewProjection);
    void DrawBillboards(const Matrix4& i_ViewProjection, const Camera& i_Camera);
    void DrawUi(int i_Width, int i_Height);
    GpuMesh& Upload(const DrawItem& i_Item);
    GLuint TextureFor(const CpuImage& i_Image, bool i_Repeat);
    void SetInstanceAttributes(std::size_t i_FirstInstance);
    void ReadBack(int i_Width, int i_Height);
    // Clears the bars around the game's rectangle and draws into it from here on.
    ScreenRect BeginGameViewport();
    void SweepMeshes();

    Window& m_Window;
    GLuint m_Programs[static_cast<int>(gl::eProgram::Count)] = {};
    GLint m_MeshViewProjection = -1, m_MeshLightDirection = -1, m_MeshLightColor = -1, m_MeshAmbient = -1,
          m_MeshLit = -1, m_MeshTextured = -1, m_MeshTexture = -1;
    GLint m_BackgroundTop = -1, m_BackgroundBottom = -1;
    GLint m_BillboardViewProjection = -1, m_BillboardRight = -1, m_BillboardUp = -1;
    GLint m_UiScreenSize = -1, m_UiTextured = -1, m_UiTexture = -1;

    GLuint m_InstanceBuffer = 0;
    GLuint m_EmptyVao = 0;
    GLuint m_BillboardVao = 0, m_BillboardBuffer = 0;
    GLuint m_UiVao = 0, m_UiBuffer = 0, m_UiIndices = 0;
    std::size_t m_UiIndexCapacity = 0;

    std::vector<DrawItem> m_Items;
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
    std::vector<Camera*> m_Cameras;
    std::unordered_map<uint64_t, GpuMesh> m_Meshes;
    std::unordered_map<const CpuImage*, GpuTexture> m_Textures;

    Vector3 m_LightDirection{0.0f};
    Vector3 m_LightColor{1.0f};
    Vector3 m_Ambient{0.35f};

    bool m_CaptureRequested = false;
    bool m_CaptureReady = false;
    CpuImage m_Capture;
};

GlRenderer::~GlRenderer()
{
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
    for (GLuint program : m_Programs)
    {
        glDeleteProgram(program);
    }
}

bool GlRenderer::Init(std::string& o_Error)
{
    m_Window.MakeCurrent();
    for (int i = 0; i < static_cast<int>(gl::eProgram::Count); ++i)
    {
        m_Programs[i] = gl::BuildProgram(static_cast<gl::eProgram>(i), m_Window.IsEs(), o_Error);
        if (m_Programs[i] == 0)
        {
            return false;
        }
    }
    const GLuint mesh = m_Programs[static_cast<int>(gl::eProgram::Mesh)];
    m_MeshViewProjection = glGetUniformLocation(mesh, "u_ViewProjection");
    m_MeshLightDirection = glGetUniformLocation(mesh, "u_LightDirection");
    m_MeshLightColor = glGetUniformLocation(mesh, "u_LightColor");
    m_MeshAmbient = glGetUniformLocation(mesh, "u_Ambient");
    m_MeshLit = glGetUniformLocation(mesh, "u_Lit");
    m_MeshTextured = glGetUniformLocation(mesh, "u_Textured");
    m_MeshTexture = glGetUniformLocation(mesh, "u_Texture");
    const GLuint background = m_Programs[static_cast<int>(gl::eProgram::Background)];
    m_BackgroundTop = glGetUniformLocation(background, "u_Top");
    m_BackgroundBottom = glGetUniformLocation(background, "u_Bottom");
    const GLuint billboard = m_Programs[static_cast<int>(gl::eProgram::Billboard)];
    m_BillboardViewProjection = glGetUniformLocation(billboard, "u_ViewProjection");
    m_BillboardRight = glGetUniformLocation(billboard, "u_CameraRight");
    m_BillboardUp = glGetUniformLocation(billboard, "u_CameraUp");
    const GLuint ui = m_Programs[static_cast<int>(gl::eProgram::Ui)];
    m_UiScreenSize = glGetUniformLocation(ui, "u_ScreenSize");
    m_UiTextured = glGetUniformLocation(ui, "u_Textured");
    m_UiTexture = glGetUniformLocation(ui, "u_Texture");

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
    m_Unsorted.reserve(2048);
    m_Instances.reserve(2048);
    m_Billboards.reserve(2048);
    m_BillboardRuns.reserve(64);
    m_UiVertices.reserve(4096);
    m_Cameras.reserve(4);

    const GLenum error = glGetError();
    if (error != GL_NO_ERROR)
    {
        o_Error = "GL error " + std::to_string(error) + " while setting up";
        return false;
    }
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
        for (GLuint a = 3; a <= 8; ++a)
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
    const bool complete = i_Image.width > 0 && i_Image.height > 0 &&
                          i_Image.rgba.size() >= static_cast<std::size_t>(i_Image.width * i_Image.height * 4);
    const uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, complete ? i_Image.width : 1, complete ? i_Image.height : 1, 0,
                 GL_RGBA, GL_UNSIGNED_BYTE, complete ? i_Image.rgba.data() : white);
    gpu.version = i_Image.version;
    return gpu.texture;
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
        const Material& material = renderer->GetMaterial();
        const Color color = renderer->DrawColor();
        const bool blended = color.a < 0.999f;
        m_Items.push_back({blended, material.shading == eShading::Lambert, !blended, mesh->Id(),
                           material.texture, mesh.get(), &mesh, static_cast<uint32_t>(m_Unsorted.size())});
        m_Unsorted.push_back({renderer->DrawMatrix(), color,
                              Vector4(material.textureOffset.x, material.textureOffset.y,
                                      material.textureScale.x, material.textureScale.y)});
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
                                   &settings.mesh, static_cast<uint32_t>(m_Unsorted.size())});
                m_Unsorted.push_back({model, p.color, Vector4(0.0f, 0.0f, 1.0f, 1.0f)});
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
}

void GlRenderer::DrawGroups(bool i_Blended, const Matrix4& i_ViewProjection)
{
    glUseProgram(m_Programs[static_cast<int>(gl::eProgram::Mesh)]);
    glUniformMatrix4fv(m_MeshViewProjection, 1, GL_FALSE, glm::value_ptr(i_ViewProjection));
    glUniform3fv(m_MeshLightDirection, 1, glm::value_ptr(m_LightDirection));
    glUniform3fv(m_MeshLightColor, 1, glm::value_ptr(m_LightColor));
    glUniform3fv(m_MeshAmbient, 1, glm::value_ptr(m_Ambient));
    glUniform1i(m_MeshTexture, 0);
    glActiveTexture(GL_TEXTURE0);

    std::size_t i = 0;
    while (i < m_Items.size())
    {
        std::size_t end = i + 1;
        while (end < m_Items.size() && SameGroup(m_Items[i], m_Items[end]))
        {
            ++end;
        }
        const DrawItem& item = m_Items[i];
        if (item.blended == i_Blended)
        {
            GpuMesh& gpu = Upload(item);
            glBindVertexArray(gpu.vao);
            SetInstanceAttributes(i);
            glUniform1f(m_MeshLit, item.lit ? 1.0f : 0.0f);
            glUniform1f(m_MeshTextured, item.texture != nullptr ? 1.0f : 0.0f);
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
        }
        i = end;
    }
    glDisable(GL_CULL_FACE);
}

void GlRenderer::DrawBillboards(const Matrix4& i_ViewProjection, const Camera& i_Camera)
{
    if (m_BillboardRuns.empty())
    {
        return;
    }
    glUseProgram(m_Programs[static_cast<int>(gl::eProgram::Billboard)]);
    glUniformMatrix4fv(m_BillboardViewProjection, 1, GL_FALSE, glm::value_ptr(i_ViewProjection));
    const Vector3 right = i_Camera.GetTransform().Right();
    const Vector3 up = i_Camera.GetTransform().Up();
    glUniform3fv(m_BillboardRight, 1, glm::value_ptr(right));
    glUniform3fv(m_BillboardUp, 1, glm::value_ptr(up));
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
    }
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void GlRenderer::DrawCamera(const Camera& i_Camera, int i_Width, int i_Height)
{
    glDepthMask(GL_TRUE);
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
            glDisable(GL_DEPTH_TEST);
            glDisable(GL_BLEND);
            glUseProgram(m_Programs[static_cast<int>(gl::eProgram::Background)]);
            glUniform4fv(m_BackgroundTop, 1, glm::value_ptr(i_Camera.GradientTop()));
            glUniform4fv(m_BackgroundBottom, 1, glm::value_ptr(i_Camera.GradientBottom()));
            glBindVertexArray(m_EmptyVao);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            ++m_Stats.drawCalls;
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

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawGroups(true, viewProjection);
    DrawBillboards(viewProjection, i_Camera);
    glDepthMask(GL_TRUE);
}

void GlRenderer::DrawUi(int i_Width, int i_Height)
{
    if (m_UiSource == nullptr)
    {
        return;
    }
    const UiDrawList& list = m_UiSource->BuildUiDrawList(i_Width, i_Height);
    if (list.quads.empty())
    {
        return;
    }
    m_UiVertices.clear();
    for (const UiQuad& q : list.quads)
    {
        for (int c = 0; c < 4; ++c)
        {
            m_UiVertices.push_back({q.corners[c], q.uvs[c], q.color});
        }
    }
    glBindVertexArray(m_UiVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_UiBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_UiVertices.size() * sizeof(UiVertex)),
                 m_UiVertices.data(), GL_STREAM_DRAW);
    if (m_UiIndexCapacity < list.quads.size())
    {
        // Grows by doubling, so this happens a handful of times per run, not per frame.
        m_UiIndexCapacity = std::max<std::size_t>(list.quads.size(), m_UiIndexCapacity * 2);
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
    glUseProgram(m_Programs[static_cast<int>(gl::eProgram::Ui)]);
    glUniform2f(m_UiScreenSize, static_cast<float>(i_Width), static_cast<float>(i_Height));
    glUniform1i(m_UiTexture, 0);
    glActiveTexture(GL_TEXTURE0);

    std::size_t i = 0;
    while (i < list.quads.size())
    {
        std::size_t end = i + 1;
        while (end < list.quads.size() && list.quads[end].texture == list.quads[i].texture)
        {
            ++end;
        }
        const CpuImage* texture = list.quads[i].texture;
        glUniform1f(m_UiTextured, texture != nullptr ? 1.0f : 0.0f);
        if (texture != nullptr)
        {
            glBindTexture(GL_TEXTURE_2D, TextureFor(*texture, false));
        }
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((end - i) * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(i * 6 * sizeof(uint32_t)));
        ++m_Stats.drawCalls;
        i = end;
    }
    m_Stats.uiQuads = static_cast<int>(list.quads.size());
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

ScreenRect GlRenderer::BeginGameViewport()
{
    const int windowWidth = std::max(1, m_Window.Width());
    const int windowHeight = std::max(1, m_Window.Height());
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
    const ScreenRect game = BeginGameViewport();
    const int width = game.width;
    const int height = game.height;
    m_Stats.drawCalls = 0;
    m_Stats.uiQuads = 0;
    glFrontFace(GL_CW);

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

    CollectMeshes();
    m_Stats.meshInstances = static_cast<int>(m_Items.size());
    CollectParticles();
    m_Stats.particles = static_cast<int>(m_Billboards.size() +
                                         (m_Items.size() - static_cast<std::size_t>(m_Stats.meshInstances)));
    std::sort(m_Items.begin(), m_Items.end(), ItemBefore);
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

    m_Cameras.assign(RenderWorld::Instance().Cameras().begin(), RenderWorld::Instance().Cameras().end());
    // Insertion sort: stable, and unlike std::stable_sort it never allocates a buffer.
    for (std::size_t i = 1; i < m_Cameras.size(); ++i)
    {
        for (std::size_t j = i; j > 0 && m_Cameras[j]->Depth() < m_Cameras[j - 1]->Depth(); --j)
        {
            std::swap(m_Cameras[j], m_Cameras[j - 1]);
        }
    }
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
    DrawUi(width, height);
    glBindVertexArray(0);

    glDisable(GL_SCISSOR_TEST);
    if (m_CaptureRequested)
    {
        // The whole window, bars included: what the player sees.
        ReadBack(std::max(1, m_Window.Width()), std::max(1, m_Window.Height()));
    }
    m_Window.Swap();
    ++m_Stats.frames;
    if (m_Stats.frames % 600 == 0)
    {
        SweepMeshes();
    }

    const GLenum error = glGetError();
    if (error != GL_NO_ERROR)
    {
        LOG_ERROR("Renderer", "Render()", "GL error ", error);
    }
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
