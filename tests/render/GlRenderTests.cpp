// Windowless renders through SDL's offscreen driver: the captured picture has the expected
// colours at known places. The same tests run on a GL 3.3 core and a GLES 3.0 context.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "TempFolder.h"
#include "platform/anim/particles/ParticleSystem.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/DriverMemory.h"
#include "platform/render/GameViewport.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFactory.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/Window.h"

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine
{
namespace
{
// The tests rely on this 9:16 size: UI quads, sample points and the bar widths are written for 90
// x 160, so a change here means working those numbers out again.
constexpr int k_Width = 90;
constexpr int k_Height = 160;
const Color k_Background{0.2f, 0.4f, 0.8f, 1.0f};

::testing::AssertionResult Near(const glm::u8vec4& i_Pixel, const Color& i_Expected, int i_Tolerance = 6)
{
    // Only red, green and blue are compared; alpha is ignored, so callers may pass colours whose
    // alpha was scaled. The first channel outside the tolerance decides the result.
    for (int c = 0; c < 3; ++c)
    {
        const int want = static_cast<int>(i_Expected[c] * 255.0f + 0.5f);
        if (std::abs(static_cast<int>(i_Pixel[c]) - want) > i_Tolerance)
        {
            return ::testing::AssertionFailure()
                   << "pixel (" << int(i_Pixel.r) << "," << int(i_Pixel.g) << "," << int(i_Pixel.b)
                   << ") expected (" << int(i_Expected.r * 255.0f + 0.5f) << ","
                   << int(i_Expected.g * 255.0f + 0.5f) << "," << int(i_Expected.b * 255.0f + 0.5f) << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

// Gives each test its own engine, offscreen window and GL renderer, with a camera at z -10 looking
// along +z, so a smaller z is nearer to the viewer. Tests add objects to the engine, call Render()
// for the picture and read pixels or Stats() afterwards.
class GlRender : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        WindowConfig config;
        config.mode = eWindowMode::Offscreen;
        config.width = k_Width;
        config.height = k_Height;
        std::string error;
        m_Window = Window::Create(config, error);
        ASSERT_NE(m_Window, nullptr) << error;
        // With the variable set, the window must have the matching kind of context: "es" requires
        // GLES and another value requires desktop GL. Unset, both are accepted.
        const char* profile = std::getenv("GAME_GL_PROFILE");
        if (profile != nullptr)
        {
            EXPECT_EQ(m_Window->IsEs(), std::strcmp(profile, "es") == 0);
        }
        m_Renderer = CreateGlRenderer(*m_Window, error);
        ASSERT_NE(m_Renderer, nullptr) << error;
        m_Engine.AddService(*m_Renderer);

        SceneObject& camera = m_Engine.CreateObject("Camera");
        camera.GetTransform().SetPosition(Vector3(0.0f, 0.0f, -10.0f));
        m_Camera = &camera.AddComponent<Camera>();
        m_Camera->SetBackgroundColor(k_Background);
    }

    void TearDown() override
    {
        // TearDown also runs when SetUp stopped at a failed assertion, and then there may be no
        // renderer to take out.
        if (m_Renderer != nullptr)
        {
            m_Engine.RemoveService(*m_Renderer);
        }
    }

    MeshRenderer& AddBox(const Vector3& i_Position, float i_Size, const Color& i_Color, eShading i_Shading)
    {
        SceneObject& o = m_Engine.CreateObject("Box");
        o.GetTransform().SetPosition(i_Position);
        o.GetTransform().SetLocalScale(Vector3(i_Size));
        auto& r = o.AddComponent<MeshRenderer>(MeshFactory::Box(), i_Color);
        r.SetShading(i_Shading);
        return r;
    }

    CpuImage Render()
    {
        CpuImage image;
        EXPECT_TRUE(RenderFrameToImage(m_Engine, *m_Renderer, image));
        EXPECT_EQ(image.width, k_Width);
        EXPECT_EQ(image.height, k_Height);
        return image;
    }

    Engine m_Engine;
    // Members go in reverse order, so the renderer, which was created from the window, is
    // destroyed before it, and the engine outlives both.
    std::unique_ptr<Window> m_Window;
    std::unique_ptr<Renderer> m_Renderer;
    Camera* m_Camera = nullptr;
};

TEST_F(GlRender, DrawsTheBackgroundAndAnUnlitBoxAndWritesItAsPng)
{
    AddBox(Vector3(0.0f), 4.0f, Colors::Red, eShading::Unlit);
    // A box off to the right of the world is on the right of the picture.
    AddBox(Vector3(2.5f, 4.0f, 0.0f), 1.0f, Color(0.0f, 1.0f, 0.0f, 1.0f), eShading::Unlit);
    const CpuImage image = Render();
    EXPECT_TRUE(Near(PixelAt(image, 2, 2), k_Background));
    EXPECT_TRUE(Near(PixelAt(image, k_Width - 3, k_Height - 3), k_Background));
    EXPECT_TRUE(Near(PixelAt(image, k_Width / 2, k_Height / 2), Colors::Red));
    // Aims at the near face of the box, half a unit in front of its centre, because perspective
    // shifts the projected place with depth.
    const Vector3 green = m_Camera->WorldToScreenPoint(Vector3(2.5f, 4.0f, -0.5f), k_Width, k_Height);
    EXPECT_GT(green.x, k_Width / 2);
    EXPECT_LT(green.y, k_Height / 2);
    EXPECT_TRUE(
        Near(PixelAt(image, static_cast<int>(green.x), static_cast<int>(green.y)), Color(0, 1, 0, 1)));

    const std::string path = (testsupport::ProcessTempDir() / "render_gl_test.png").string();
    ASSERT_TRUE(WritePng(image, path));
    int w = 0, h = 0, channels = 0;
    // Asks for four channels whatever the file holds, so the pixels have the same layout as
    // image.rgba and can be compared byte by byte.
    unsigned char* read = stbi_load(path.c_str(), &w, &h, &channels, 4);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(w, k_Width);
    EXPECT_EQ(h, k_Height);
    EXPECT_EQ(std::memcmp(read, image.rgba.data(), image.rgba.size()), 0);
    stbi_image_free(read);
    std::filesystem::remove(path);
}

// A window outside the game's aspect range shows the game centred with black bars, the camera's
// clear and the scene kept inside; the capture is of the whole window.
TEST_F(GlRender, AWindowOutsideTheAspectRangeGetsBarsAroundTheGame)
{
    AddBox(Vector3(0.0f), 2.0f, Colors::Red, eShading::Unlit);
    const Color black(0.0f, 0.0f, 0.0f, 1.0f);
    GameViewport::SetAspectRange(0.25f, 0.4f);  // the 9:16 window is too wide: 64 of 90 columns
    // 160 rows x 0.4 allow 64 columns, which leaves 26 for the bars, 13 on each side. Columns 3
    // and 86 are therefore bar and column 16 is just inside the game.
    CpuImage image = Render();
    EXPECT_EQ(m_Renderer->Width(), 64);
    EXPECT_EQ(m_Renderer->Height(), k_Height);
    EXPECT_TRUE(Near(PixelAt(image, 3, k_Height / 2), black));
    EXPECT_TRUE(Near(PixelAt(image, k_Width - 4, 5), black));
    EXPECT_TRUE(Near(PixelAt(image, 16, 5), k_Background));
    EXPECT_TRUE(Near(PixelAt(image, k_Width / 2, k_Height / 2), Colors::Red)) << "the scene stays centred";

    // 90 / 0.7 is 128.6, rounded to 129 rows, so 31 rows are split between the top and bottom
    // bars. Rows 3 and 156 lie in them and row 20 lies in the game.
    GameViewport::SetAspectRange(0.7f, 1.0f);  // too tall: 129 of 160 rows
    image = Render();
    EXPECT_EQ(m_Renderer->Height(), 129);
    EXPECT_TRUE(Near(PixelAt(image, k_Width / 2, 3), black));
    EXPECT_TRUE(Near(PixelAt(image, 3, k_Height - 4), black));
    EXPECT_TRUE(Near(PixelAt(image, 3, 20), k_Background));
    // The range is set on the class and not on this window, so it has to be put back or the
    // following tests would render with bars.
    GameViewport::ResetAspectRange();
    image = Render();
    EXPECT_TRUE(Near(PixelAt(image, 3, 3), k_Background)) << "no range: no bars";
}

TEST_F(GlRender, LambertShadingFollowsTheLight)
{
    SceneObject& sphere = m_Engine.CreateObject("Sphere");
    sphere.GetTransform().SetLocalScale(Vector3(6.0f));
    sphere.AddComponent<MeshRenderer>(MeshFactory::Sphere(32, 24), Colors::White);
    SceneObject& lightObject = m_Engine.CreateObject("Light");
    Light& light = lightObject.AddComponent<Light>();
    light.SetLightColor(Color(0.6f, 0.6f, 0.6f, 1.0f));
    light.SetAmbient(Color(0.2f, 0.2f, 0.2f, 1.0f));

    // Shining along +z, away from the camera: the facing side gets ambient + light.
    const CpuImage lit = Render();
    EXPECT_TRUE(Near(PixelAt(lit, k_Width / 2, k_Height / 2), Color(0.8f, 0.8f, 0.8f, 1.0f)));
    // Towards the rim the surface turns away from the light.
    const glm::u8vec4 rim = PixelAt(lit, k_Width / 2 + 34, k_Height / 2);
    // Fully lit is 0.6 + 0.2 = 0.8, or 204, and ambient alone is 51, so these bounds accept a
    // partly lit surface without fixing the exact shade at that pixel.
    EXPECT_LT(rim.r, 175);
    EXPECT_GT(rim.r, 45);

    // From behind, only the ambient colour is left.
    lightObject.GetTransform().SetLocalEulerAngles(Vector3(0.0f, 180.0f, 0.0f));
    const CpuImage back = Render();
    EXPECT_TRUE(Near(PixelAt(back, k_Width / 2, k_Height / 2), Color(0.2f, 0.2f, 0.2f, 1.0f)));
}

// An effect colour written into the material (red on a miss) must show on any authored colour:
// the product alone leaves a red part red and a dark part dark.
TEST_F(GlRender, AnEffectColourShowsOnRedDarkAndWhiteParts)
{
    SceneObject& lightObject = m_Engine.CreateObject("Light");
    Light& light = lightObject.AddComponent<Light>();
    light.SetLightColor(Color(0.6f, 0.6f, 0.6f, 1.0f));
    light.SetAmbient(Color(0.2f, 0.2f, 0.2f, 1.0f));
    // One box serves all cases. The tint stands for the part's authored colour and the material
    // colour for the effect laid over it.
    MeshRenderer& box = AddBox(Vector3(0.0f), 4.0f, Colors::White, eShading::Lambert);
    struct Case
    {
        const char* name;
        Color part;
    };
    const Case cases[] = {
        {"red part", Color(0.8f, 0.1f, 0.1f, 1.0f)},
        {"dark part", Color(0.12f, 0.12f, 0.15f, 1.0f)},
        {"white part", Colors::White},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        box.SetTint(c.part);
        box.SetMaterialColor(Colors::White);
        const glm::u8vec4 rest = PixelAt(Render(), k_Width / 2, k_Height / 2);
        EXPECT_TRUE(Near(rest, c.part * 0.8f)) << "at rest the part keeps its own colour";
        box.SetMaterialColor(Colors::Red);
        const glm::u8vec4 effect = PixelAt(Render(), k_Width / 2, k_Height / 2);
        // Takes the largest change of the three channels, because the effect shows in different
        // ones: a white part loses green and blue while its red hardly moves, and a dark part
        // gains red.
        const int change =
            std::max({std::abs(effect.r - rest.r), std::abs(effect.g - rest.g), std::abs(effect.b - rest.b)});
        EXPECT_GE(change, 80) << "the effect is plain to see";
        EXPECT_GT(effect.r, 2 * std::max(effect.g, effect.b)) << "and it is red";
    }
}

TEST_F(GlRender, GradientBackgroundRunsTopToBottom)
{
    const Color top(1.0f, 0.0f, 0.0f, 1.0f);
    const Color bottom(0.0f, 0.0f, 1.0f, 1.0f);
    m_Camera->SetGradient(top, bottom);
    const CpuImage image = Render();
    // One row is about 255 / 160 = 1.6 steps of the ramp, so a tolerance of 8 allows for a shift
    // of some five rows.
    EXPECT_TRUE(Near(PixelAt(image, 10, 0), top, 8));
    EXPECT_TRUE(Near(PixelAt(image, 10, k_Height - 1), bottom, 8));
    EXPECT_TRUE(Near(PixelAt(image, 10, k_Height / 2), Color(0.5f, 0.0f, 0.5f, 1.0f), 8));
}

// The renderer gives the driver's shader compiler code back after building programs; the driver
// compiles again from that code afterwards, and the pictures stay the same.
TEST_F(GlRender, AfterTheCompilersCodeIsGivenBackShadersStillCompileAndPicturesStayTheSame)
{
    AddBox(Vector3(0.0f), 4.0f, Colors::Red, eShading::Lambert);
    const CpuImage before = Render();
    const std::size_t released = ReleaseShaderCompilerCode();
    if (m_Renderer->Description().find("llvmpipe") != std::string::npos)
    {
        EXPECT_GT(released, 0u) << "the software driver compiles with a code generator of its own";
    }
    const Color top(1.0f, 0.0f, 0.0f, 1.0f);
    m_Camera->SetGradient(top, Color(0.0f, 0.0f, 1.0f, 1.0f));  // a program not built yet
    EXPECT_TRUE(Near(PixelAt(Render(), 10, 0), top, 8));
    ReleaseShaderCompilerCode();
    m_Camera->SetClearMode(eCameraClear::SolidColor);
    const CpuImage after = Render();
    EXPECT_EQ(after.rgba, before.rgba);
}

TEST_F(GlRender, SharedMeshesDrawInOneCallAndOnlyWhileLive)
{
    std::vector<MeshRenderer*> boxes;
    for (int i = 0; i < 40; ++i)
    {
        boxes.push_back(
            &AddBox(Vector3(static_cast<float>(i % 8) - 3.5f, static_cast<float>(i / 8) - 2.0f, 0.0f), 0.5f,
                    Colors::Red, eShading::Unlit));
    }
    // This box reaches from z -4 to 0 and hides the middle of the grid. Its Box() call has to
    // yield the mesh the small boxes use, since all 41 are expected in one draw call although the
    // colours differ.
    SceneObject& big = m_Engine.CreateObject("Big");
    big.GetTransform().SetLocalScale(Vector3(4.0f));
    big.GetTransform().SetPosition(Vector3(0.0f, 0.0f, -2.0f));
    auto& front = big.AddComponent<MeshRenderer>(MeshFactory::Box(), Color(1.0f, 1.0f, 0.0f, 1.0f));
    front.SetShading(eShading::Unlit);
    Render();
    EXPECT_EQ(m_Renderer->Stats().meshInstances, 41);
    EXPECT_EQ(m_Renderer->Stats().drawCalls, 1);

    // Hidden object: what is behind it shows.
    big.SetActive(false);
    const CpuImage image = Render();
    EXPECT_EQ(m_Renderer->Stats().meshInstances, 40);
    // The middle of the near face of box 20: 20 % 8 = 4 gives x 0.5 and 20 / 8 = 2 gives y 0.
    const Vector3 at = m_Camera->WorldToScreenPoint(Vector3(0.5f, 0.0f, -0.25f), k_Width, k_Height);
    EXPECT_TRUE(Near(PixelAt(image, static_cast<int>(at.x), static_cast<int>(at.y)), Colors::Red));
    // Tint multiplies the material colour, and what the tint hides of a material colour glows
    // back, lifted a little towards white: red 1 x 0.5 + 0.6 x (1 - 0) x (1 - 0.5), green and
    // blue 0.3 x that glow.
    for (MeshRenderer* box : boxes)
    {
        box->SetTint(Color(0.5f, 1.0f, 1.0f, 1.0f));
    }
    const CpuImage tinted = Render();
    EXPECT_TRUE(
        Near(PixelAt(tinted, static_cast<int>(at.x), static_cast<int>(at.y)), Color(0.8f, 0.09f, 0.09f, 1)));
}

TEST_F(GlRender, SquashLowersTheTopOfTheModel)
{
    SceneObject& o = m_Engine.CreateObject("Squash");
    o.GetTransform().SetLocalScale(Vector3(4.0f));
    auto& r = o.AddComponent<SkinnedMeshRenderer>(MeshFactory::Box(), Colors::Red);
    r.SetShading(eShading::Unlit);
    // The model is 4 units high, from y -2 to 2. At full weight its top must fall below 1.6 and
    // the bottom strip must stay, so the squash has to work towards the base.
    const Vector3 nearTop = m_Camera->WorldToScreenPoint(Vector3(0.0f, 1.6f, -2.0f), k_Width, k_Height);
    const Vector3 nearBottom = m_Camera->WorldToScreenPoint(Vector3(0.0f, -1.6f, -2.0f), k_Width, k_Height);
    const CpuImage before = Render();
    EXPECT_TRUE(Near(PixelAt(before, int(nearTop.x), int(nearTop.y)), Colors::Red));
    r.SetBlendShapeWeight(0, 100.0f);
    const CpuImage after = Render();
    EXPECT_TRUE(Near(PixelAt(after, int(nearTop.x), int(nearTop.y)), k_Background));
    EXPECT_TRUE(Near(PixelAt(after, int(nearBottom.x), int(nearBottom.y)), Colors::Red));
}

TEST_F(GlRender, ParticlesDrawAsBillboardsAndMeshes)
{
    ParticleSettings s;
    s.rate = 0.0f;
    // With a rate of 0 this burst is the sole source of particles. No speed and a life of 10
    // seconds keep all 20 in place after 0.1 seconds.
    s.bursts = {{0.0f, 20}};
    s.speedMin = s.speedMax = 0.0f;
    s.sizeMin = s.sizeMax = 2.0f;
    s.colorA = s.colorB = Color(0.0f, 1.0f, 0.0f, 1.0f);
    s.lifetimeMin = s.lifetimeMax = 10.0f;
    SceneObject& puff = m_Engine.CreateObject("Puff");
    puff.GetTransform().SetPosition(Vector3(-1.5f, 0.0f, 0.0f));
    puff.AddComponent<ParticleSystem>(s).Simulate(0.1f);

    ParticleSettings m = s;
    m.render = eParticleRender::Mesh;
    m.mesh = MeshFactory::Box();
    m.colorA = m.colorB = Colors::Red;
    SceneObject& chunks = m_Engine.CreateObject("Chunks");
    chunks.GetTransform().SetPosition(Vector3(1.5f, 0.0f, 0.0f));
    chunks.AddComponent<ParticleSystem>(m).Simulate(0.1f);

    const CpuImage image = Render();
    EXPECT_EQ(m_Renderer->Stats().particles, 40);
    const Vector3 left = m_Camera->WorldToScreenPoint(Vector3(-1.5f, 0.0f, 0.0f), k_Width, k_Height);
    const Vector3 right = m_Camera->WorldToScreenPoint(Vector3(1.5f, 0.0f, 0.0f), k_Width, k_Height);
    // Twenty overlapping soft quads saturate at their centre.
    EXPECT_TRUE(Near(PixelAt(image, int(left.x), int(left.y)), Color(0, 1, 0, 1), 10));
    EXPECT_TRUE(Near(PixelAt(image, int(right.x), int(right.y)), Colors::Red, 10));
}

// Rebuilds the same two quads at each call: an opaque red textured one at the top left and a
// half-transparent white one at the bottom right of a 90 x 160 window. The quads hold a pointer to
// the image, which is therefore a member and lives as long as the list. It also notes the size it
// was asked for.
class QuadSource : public IUiDrawSource
{
  public:
    QuadSource()
    {
        m_Image.width = 2;
        m_Image.height = 2;
        m_Image.rgba.assign(16, 0);
        for (int p = 0; p < 4; ++p)
        {
            m_Image.rgba[p * 4] = 255;  // red
            m_Image.rgba[p * 4 + 3] = 255;
        }
    }
    const UiDrawList& BuildUiDrawList(int i_Width, int i_Height) override
    {
        // Without this the quads of earlier calls would stay in the list and be drawn again.
        m_List.Clear();
        lastWidth = i_Width;
        lastHeight = i_Height;
        const Vector2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        UiQuad textured;
        const Vector2 a[4] = {{0, 0}, {30, 0}, {30, 30}, {0, 30}};
        std::copy(a, a + 4, textured.corners);
        std::copy(uvs, uvs + 4, textured.uvs);
        textured.texture = &m_Image;
        m_List.quads.push_back(textured);
        UiQuad plain;
        const Vector2 b[4] = {{60, 130}, {90, 130}, {90, 160}, {60, 160}};
        std::copy(b, b + 4, plain.corners);
        std::copy(uvs, uvs + 4, plain.uvs);
        plain.color = Color(1.0f, 1.0f, 1.0f, 0.5f);
        m_List.quads.push_back(plain);
        return m_List;
    }
    int lastWidth = 0;
    int lastHeight = 0;

  private:
    CpuImage m_Image;
    UiDrawList m_List;
};

TEST_F(GlRender, UiQuadsDrawOverTheSceneInScreenPixels)
{
    AddBox(Vector3(0.0f, 0.0f, 6.0f), 12.0f, Color(0.0f, 0.0f, 1.0f, 1.0f),
           eShading::Unlit);  // fills the view
    QuadSource source;
    m_Renderer->SetUiSource(&source);
    const CpuImage image = Render();
    EXPECT_EQ(source.lastWidth, k_Width);
    EXPECT_EQ(source.lastHeight, k_Height);
    EXPECT_TRUE(Near(PixelAt(image, 5, 5), Colors::Red));
    EXPECT_TRUE(Near(PixelAt(image, 40, 40), Color(0, 0, 1, 1)));
    // Half-transparent white over blue.
    EXPECT_TRUE(Near(PixelAt(image, 80, 150), Color(0.5f, 0.5f, 1.0f, 1.0f), 8));
    EXPECT_EQ(m_Renderer->Stats().uiQuads, 2);
    // The renderer keeps a pointer to the source, which goes out of scope before TearDown runs, so
    // it is cleared here.
    m_Renderer->SetUiSource(nullptr);
}

// A UI source handing back a list the test fills.
class ListSource : public IUiDrawSource
{
  public:
    // Returns the list as the test left it, ignoring the size and clearing nothing, so repeated
    // frames get the same quads.
    const UiDrawList& BuildUiDrawList(int /*i_Width*/, int /*i_Height*/) override { return list; }
    UiDrawList list;
};

// Builds an axis-aligned quad in screen pixels. Corners and texture coordinates run in the same
// order, top left, top right, bottom right, bottom left, so that the image stands upright. The
// texture is held by pointer and has to outlive the quad's use; null means plain colour.
UiQuad ScreenQuad(Vector2 i_Min, Vector2 i_Max, const Color& i_Color, const CpuImage* i_Texture = nullptr)
{
    UiQuad q;
    const Vector2 corners[4] = {i_Min, {i_Max.x, i_Min.y}, i_Max, {i_Min.x, i_Max.y}};
    const Vector2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    std::copy(corners, corners + 4, q.corners);
    std::copy(uvs, uvs + 4, q.uvs);
    q.color = i_Color;
    q.texture = i_Texture;
    return q;
}

// A 2 x 2 white image. Byte 15 is the alpha of the fourth pixel (3 x 4 + 3), so 0 makes a single
// transparent corner and 255 leaves the image opaque.
CpuImage SolidImage(uint8_t i_CornerAlpha)
{
    CpuImage image;
    image.width = 2;
    image.height = 2;
    image.rgba.assign(16, 255);
    image.rgba[15] = i_CornerAlpha;
    return image;
}

// A glyph atlas kept as alpha alone on the GPU draws exactly as its RGBA form: white, with the
// alpha ramp filtered across the quad, tinted by the quad's colour.
TEST_F(GlRender, AWhiteWithAlphaImageDrawsAsItsRgbaForm)
{
    // Alpha runs 0, 85, 170, 255 from left to right in both rows. Red, green and blue stay 255 in
    // both variants, which is what the flag promises, so the flag is the one difference.
    auto ramp = [](bool i_AlphaOnly)
    {
        CpuImage image;
        image.width = 4;
        image.height = 2;
        image.rgba.assign(32, 255);
        for (int p = 0; p < 8; ++p)
        {
            image.rgba[static_cast<std::size_t>(p) * 4 + 3] = static_cast<uint8_t>((p % 4) * 85);
        }
        image.whiteWithAlpha = i_AlphaOnly;
        return image;
    };
    // Stretches the 4 x 2 image over the whole window, so filtering between the texels is compared
    // too, then detaches the local source.
    auto draw = [&](const CpuImage& i_Image)
    {
        ListSource source;
        source.list.quads.push_back(ScreenQuad({0, 0},
                                               {static_cast<float>(k_Width), static_cast<float>(k_Height)},
                                               Color(1.0f, 0.5f, 0.25f, 1.0f), &i_Image));
        m_Renderer->SetUiSource(&source);
        CpuImage image = Render();
        m_Renderer->SetUiSource(nullptr);
        return image;
    };
    const CpuImage rgba = ramp(false);
    const CpuImage alphaOnly = ramp(true);
    const CpuImage expected = draw(rgba);
    const CpuImage drawn = draw(alphaOnly);
    ASSERT_EQ(drawn.rgba.size(), expected.rgba.size());
    EXPECT_EQ(drawn.rgba, expected.rgba);
    // The ramp shows: the right edge is the tint, the left edge the background.
    EXPECT_TRUE(Near(PixelAt(drawn, k_Width - 1, k_Height / 2), Color(1.0f, 0.5f, 0.25f, 1.0f), 8));
    EXPECT_FALSE(Near(PixelAt(drawn, 0, k_Height / 2), Color(1.0f, 0.5f, 0.25f, 1.0f), 8));
}

// The same frame drawn with and without the cuts: the pictures match byte for byte.
struct CutFrames
{
    CpuImage all;
    CpuImage cut;
    RendererStats allStats;
    RendererStats cutStats;
};

class GlRenderCuts : public GlRender
{
  protected:
    // Draws the engine's current scene twice, first in full and then with the cuts. Stats are
    // copied after each picture because they describe the latest frame. On return the cuts stay
    // on, sample counting is off and the UI source is detached, so a test that calls this again
    // has to set its source again.
    CutFrames RenderBoth()
    {
        CutFrames frames;
        m_Renderer->SetMeasureSamples(true);
        m_Renderer->SetHiddenSurfaceCuts(false);
        frames.all = Render();
        frames.allStats = m_Renderer->Stats();
        m_Renderer->SetHiddenSurfaceCuts(true);
        frames.cut = Render();
        frames.cutStats = m_Renderer->Stats();
        m_Renderer->SetMeasureSamples(false);
        m_Renderer->SetUiSource(nullptr);
        return frames;
    }
};

TEST_F(GlRenderCuts, BackgroundInvisibleQuadsAndObjectsOutOfViewAreLeftOutOfTheSamePicture)
{
    m_Camera->SetGradient(Color(1.0f, 0.0f, 0.0f, 1.0f), Color(0.0f, 0.0f, 1.0f, 1.0f));
    AddBox(Vector3(0.0f, 0.0f, 2.0f), 3.0f, Color(0.0f, 1.0f, 0.0f, 1.0f), eShading::Lambert);
    AddBox(Vector3(-0.5f, -1.0f, 0.0f), 1.0f, Color(1.0f, 1.0f, 0.0f, 1.0f), eShading::Unlit);
    AddBox(Vector3(0.5f, 2.0f, 0.0f), 1.5f, Color(1.0f, 1.0f, 1.0f, 0.5f), eShading::Unlit);
    AddBox(Vector3(60.0f, 0.0f, 0.0f), 1.0f, Colors::Red, eShading::Unlit);  // far outside the view
    ListSource ui;
    // Covers the whole window with alpha 0: it costs a full screen of blending but changes no
    // pixel, so it can be dropped.
    ui.list.quads.push_back(ScreenQuad({0, 0}, {k_Width, k_Height}, Color(1.0f, 1.0f, 1.0f, 0.0f)));
    ui.list.quads.push_back(ScreenQuad({10, 10}, {30, 30}, Color(1.0f, 1.0f, 1.0f, 0.5f)));
    m_Renderer->SetUiSource(&ui);

    const CutFrames frames = RenderBoth();
    EXPECT_EQ(frames.all.rgba, frames.cut.rgba);
    EXPECT_EQ(frames.allStats.meshInstances, 4);
    EXPECT_EQ(frames.cutStats.meshInstances, 3);
    EXPECT_EQ(frames.allStats.uiQuads, 2);
    EXPECT_EQ(frames.cutStats.uiQuads, 1);
    EXPECT_LT(frames.cutStats.triangles, frames.allStats.triangles);
    if (m_Window->IsEs())
    {
        EXPECT_EQ(frames.cutStats.samplesShaded, -1);  // GLES 3.0 cannot count samples
    }
    else
    {
        // At least the invisible full-screen quad and the gradient under the boxes are gone.
        EXPECT_GT(frames.cutStats.samplesShaded, 0);
        // The unseen quad alone accounts for 90 x 160 = 14400 samples, which is the least the cut
        // must save.
        EXPECT_LE(frames.cutStats.samplesShaded + k_Width * k_Height, frames.allStats.samplesShaded);
    }
}

TEST_F(GlRenderCuts, AnOpaqueFullScreenQuadHidesTheSceneAndTheUiBelowIt)
{
    const CpuImage opaque = SolidImage(255);
    const CpuImage holed = SolidImage(0);
    // The big quad may hide what is below only if nothing shines through: its colour alpha must be
    // 1 and each texel of its texture opaque. One clear texel or an alpha of 0.9 is enough to keep
    // everything.
    struct Case
    {
        const char* what;
        const CpuImage* texture;
        float alpha;
        bool hides;
    };
    const Case cases[] = {
        {"plain", nullptr, 1.0f, true},
        {"opaque texture", &opaque, 1.0f, true},
        {"texture with a transparent texel", &holed, 1.0f, false},
        {"translucent colour", nullptr, 0.9f, false},
    };
    AddBox(Vector3(0.0f), 3.0f, Colors::Red, eShading::Unlit);
    for (const Case& c : cases)
    {
        ListSource ui;
        ui.list.quads.push_back(ScreenQuad({5, 5}, {20, 20}, Color(0.0f, 1.0f, 0.0f, 1.0f)));
        // Reaches one pixel past the window on each side, so covering must count as enough and an
        // exact fit must not be demanded.
        ui.list.quads.push_back(
            ScreenQuad({-1, -1}, {k_Width + 1, k_Height + 1}, Color(0.3f, 0.2f, 0.6f, c.alpha), c.texture));
        ui.list.quads.push_back(ScreenQuad({40, 40}, {60, 60}, Color(0.0f, 0.0f, 1.0f, 1.0f)));
        m_Renderer->SetUiSource(&ui);
        const CutFrames frames = RenderBoth();
        EXPECT_EQ(frames.all.rgba, frames.cut.rgba) << c.what;
        // When hidden, the box goes (1 to 0) and so does the small quad listed first (3 to 2). The
        // big quad itself and the blue one above it remain.
        EXPECT_EQ(frames.cutStats.meshInstances, c.hides ? 0 : 1) << c.what;
        EXPECT_EQ(frames.cutStats.uiQuads, c.hides ? 2 : 3) << c.what;
        EXPECT_TRUE(Near(PixelAt(frames.cut, 50, 50), Color(0.0f, 0.0f, 1.0f, 1.0f))) << c.what;
    }
}

// A frame after the renderer readied its ways of drawing ahead of them (on a thread of its own
// holding the context, or at once on this one) is the frame an unprepared renderer draws, and
// so is each following frame, after which one more way of drawing is readied.
TEST_F(GlRender, FramesAfterPreparingMatchTheFramesOfAnUnpreparedRenderer)
{
    // The scene mixes gradient, lit, unlit and translucent boxes with plain, RGBA and alpha-only
    // quads, so that many ways of drawing have to be ready.
    m_Camera->SetGradient(Color(1.0f, 0.5f, 0.0f, 1.0f), Color(0.0f, 0.2f, 1.0f, 1.0f));
    AddBox(Vector3(0.0f, 0.0f, 2.0f), 2.5f, Color(0.0f, 1.0f, 0.0f, 1.0f), eShading::Lambert);
    AddBox(Vector3(-0.5f, -1.5f, 0.0f), 1.0f, Color(1.0f, 1.0f, 0.0f, 1.0f), eShading::Unlit);
    AddBox(Vector3(0.5f, 1.5f, 0.0f), 1.5f, Color(1.0f, 1.0f, 1.0f, 0.5f), eShading::Lambert);
    const CpuImage sprite = SolidImage(128);
    CpuImage glyphs = SolidImage(64);
    glyphs.whiteWithAlpha = true;
    ListSource ui;
    ui.list.quads.push_back(ScreenQuad({5, 5}, {40, 30}, Color(0.3f, 0.2f, 0.6f, 0.7f)));
    ui.list.quads.push_back(ScreenQuad({20, 100}, {70, 150}, Color(1.0f, 0.5f, 0.5f, 1.0f), &sprite));
    ui.list.quads.push_back(ScreenQuad({50, 10}, {85, 60}, Color(0.2f, 1.0f, 0.4f, 1.0f), &glyphs));
    m_Renderer->SetUiSource(&ui);
    const CpuImage expected = Render();
    const RendererStats expectedStats = m_Renderer->Stats();

    for (const bool background : {true, false})
    {
        // The engine lets go of the old renderer before it is destroyed, and it is destroyed
        // before the next is made for the same window. The new one knows no UI source, so that is
        // set again below.
        m_Engine.RemoveService(*m_Renderer);
        m_Renderer.reset();
        std::string error;
        m_Renderer = CreateGlRenderer(*m_Window, error);
        ASSERT_NE(m_Renderer, nullptr) << error;
        m_Engine.AddService(*m_Renderer);
        m_Renderer->SetUiSource(&ui);
        // The RGBA sprite goes into the first list and the alpha-only image into the second. Both
        // passes, on a background thread and at once, must give the same frames.
        m_Renderer->PrepareFirstFrames({&sprite}, {&glyphs}, background);
        // Enough frames for every way of drawing to be readied between them.
        for (int frame = 0; frame < 16; ++frame)
        {
            const CpuImage drawn = Render();
            ASSERT_EQ(drawn.rgba, expected.rgba)
                << (background ? "background" : "at once") << ", frame " << frame;
            // An equal picture could still come from different work, so the draw calls and
            // triangles of the unprepared frame have to match too.
            EXPECT_EQ(m_Renderer->Stats().drawCalls, expectedStats.drawCalls);
            EXPECT_EQ(m_Renderer->Stats().triangles, expectedStats.triangles);
        }
    }
    m_Renderer->SetUiSource(nullptr);
}

}  // namespace
}  // namespace engine
