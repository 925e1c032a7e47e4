// Render components without a context: which renderers count as drawn, the squash blend shape,
// and the camera's screen mapping.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFactory.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Renderer.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace engine
{
namespace
{
// Searches the world's shared list by address and never dereferences the pointer, so the answer is
// about membership alone.
bool Registered(const MeshRenderer* i_Renderer)
{
    const auto& list = RenderWorld::Instance().Renderers();
    return std::find(list.begin(), list.end(), i_Renderer) != list.end();
}

TEST(MeshRendererLiveness, DrawnOnlyWhileLive)
{
    Engine engine;
    NullRenderer renderer;
    engine.AddService(renderer);
    SceneObject& parent = engine.CreateObject("Parent");
    SceneObject& child = engine.CreateObject("Child", &parent.GetTransform());
    auto& a = child.AddComponent<MeshRenderer>(MeshFactory::Box());
    auto& b = parent.AddComponent<MeshRenderer>(MeshFactory::Sphere());
    engine.Frame(0.02f);
    EXPECT_TRUE(Registered(&a));
    EXPECT_TRUE(Registered(&b));
    EXPECT_EQ(renderer.Stats().meshInstances, 2);

    parent.SetActive(false);  // the child goes with it
    EXPECT_FALSE(Registered(&a));
    EXPECT_FALSE(Registered(&b));
    parent.SetActive(true);
    // The parent is active again, so only the renderer's own switch keeps a out; b shows that the
    // switch does not reach other objects.
    a.SetEnabled(false);
    EXPECT_FALSE(Registered(&a));
    EXPECT_TRUE(Registered(&b));
    // Registration changes at once, but the counts in Stats() describe a rendered frame, so
    // another frame has to run before the new count can be read.
    engine.Frame(0.02f);
    EXPECT_EQ(renderer.Stats().meshInstances, 1);

    engine.DestroyImmediate(parent);
    EXPECT_TRUE(RenderWorld::Instance().Renderers().empty());
    engine.Frame(0.02f);
    EXPECT_EQ(renderer.Stats().meshInstances, 0);
    EXPECT_EQ(renderer.Stats().frames, 3);
}

// Counts how often the UI is laid out.
class CountingUiSource : public IUiDrawSource
{
  public:
    CountingUiSource() { m_List.quads.resize(3); }
    const UiDrawList& BuildUiDrawList(int /*i_Width*/, int /*i_Height*/) override
    {
        ++builds;
        return m_List;
    }
    int builds = 0;

  private:
    UiDrawList m_List;
};

// Reading Stats() is what triggers the layout, so builds has to be compared with 0 before the
// first read. Two reads after the tenth frame share one build; the eleventh frame makes that
// result stale and the next read builds again.
TEST(NullRenderer, LaysOutTheUiOnlyWhenItsCountIsRead)
{
    Engine engine;
    NullRenderer renderer;
    CountingUiSource ui;
    renderer.SetUiSource(&ui);
    engine.AddService(renderer);
    for (int i = 0; i < 10; ++i)
    {
        engine.Frame(0.02f);
    }
    EXPECT_EQ(ui.builds, 0);
    EXPECT_EQ(renderer.Stats().uiQuads, 3);
    EXPECT_EQ(renderer.Stats().frames, 10);
    EXPECT_EQ(ui.builds, 1);  // once per rendered frame at most, however often it is read
    engine.Frame(0.02f);
    EXPECT_EQ(renderer.Stats().uiQuads, 3);
    EXPECT_EQ(ui.builds, 2);
    engine.RemoveService(renderer);
}

TEST(MeshRendererLiveness, RemovalKeepsTheOthersRegistered)
{
    Engine engine;
    std::vector<MeshRenderer*> renderers;
    std::vector<SceneObject*> objects;
    for (int i = 0; i < 5; ++i)
    {
        objects.push_back(&engine.CreateObject("O"));
        renderers.push_back(&objects.back()->AddComponent<MeshRenderer>(MeshFactory::Box()));
    }
    // Takes out one from the middle, then the last created, then the first, so a removal that
    // disturbed another entry's place in the list would lose renderer 2 or 3.
    objects[1]->SetActive(false);
    objects[4]->SetActive(false);
    objects[0]->SetActive(false);
    EXPECT_EQ(RenderWorld::Instance().Renderers().size(), 2u);
    EXPECT_TRUE(Registered(renderers[2]));
    EXPECT_TRUE(Registered(renderers[3]));
    objects[1]->SetActive(true);
    EXPECT_TRUE(Registered(renderers[1]));
    EXPECT_EQ(RenderWorld::Instance().Renderers().size(), 3u);
}

TEST(SkinnedMeshRenderer, SquashFlattensAndWidensAboutTheBottom)
{
    Engine engine;
    SceneObject& object = engine.CreateObject("Squash");
    object.GetTransform().SetPosition(Vector3(2.0f, 1.0f, 0.0f));
    auto& renderer = object.AddComponent<SkinnedMeshRenderer>(MeshFactory::Box());
    // At full weight the height shrinks by 0.8 and the width grows by 0.5. Weight 50 applies half
    // of each: height 1 - 0.4 = 0.6 and half width 0.5 x 1.25 = 0.625. Weights 250 and -10 must
    // give the results of 100 and 0.
    renderer.SetSquashShape(0.8f, 0.5f);

    struct Case
    {
        float weight;
        float expectTopY;
        float expectRightX;
    };
    // The unit box spans y 0.5..1.5 and x 1.5..2.5 in the world.
    const Case cases[] = {{0.0f, 1.5f, 2.5f},
                          {50.0f, 0.5f + 0.6f, 2.0f + 0.625f},
                          {100.0f, 0.5f + 0.2f, 2.75f},
                          {250.0f, 0.5f + 0.2f, 2.75f},
                          {-10.0f, 1.5f, 2.5f}};
    for (const Case& c : cases)
    {
        renderer.SetBlendShapeWeight(0, c.weight);
        const Matrix4 m = renderer.DrawMatrix();
        const Vector3 top = Vector3(m * Vector4(0.5f, 0.5f, 0.0f, 1.0f));
        const Vector3 bottom = Vector3(m * Vector4(0.0f, -0.5f, 0.0f, 1.0f));
        EXPECT_NEAR(top.y, c.expectTopY, 1e-5f) << c.weight;
        EXPECT_NEAR(top.x, c.expectRightX, 1e-5f) << c.weight;
        // The base stays put at each weight. Scaling about the centre at y 1 would lift it to 0.9
        // at full weight.
        EXPECT_NEAR(bottom.y, 0.5f, 1e-5f) << c.weight;
    }
    renderer.SetBlendShapeWeight(0, 40.0f);
    renderer.SetBlendShapeWeight(1, 90.0f);  // there is no second shape
    EXPECT_FLOAT_EQ(renderer.GetBlendShapeWeight(0), 40.0f);
    EXPECT_FLOAT_EQ(renderer.GetBlendShapeWeight(1), 0.0f);
}

TEST(Camera, ScreenMappingFollowsTheTransform)
{
    Engine engine;
    SceneObject& object = engine.CreateObject("Camera");
    object.GetTransform().SetPosition(Vector3(0.0f, 0.0f, -10.0f));
    Camera& camera = object.AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), &camera);

    // The camera sits 10 units behind the origin looking along +z, so the origin lands in the
    // middle of 540 x 960 and z carries the distance in front of the camera.
    const Vector3 centre = camera.WorldToScreenPoint(Vector3(0.0f), 540, 960);
    EXPECT_NEAR(centre.x, 270.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 480.0f, 1e-3f);
    EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
    // World right is screen right, world up is screen up (smaller y).
    EXPECT_GT(camera.WorldToScreenPoint(Vector3(1.0f, 0.0f, 0.0f), 540, 960).x, 280.0f);
    EXPECT_LT(camera.WorldToScreenPoint(Vector3(0.0f, 1.0f, 0.0f), 540, 960).y, 470.0f);
    // This point is 10 units behind the camera, and a negative z is how a caller can tell.
    EXPECT_LT(camera.WorldToScreenPoint(Vector3(0.0f, 0.0f, -20.0f), 540, 960).z, 0.0f);

    // A ray through a projected point passes through the point.
    object.GetTransform().SetLocalEulerAngles(Vector3(30.0f, 20.0f, 0.0f));
    const Vector3 target(1.5f, -2.0f, 4.0f);
    const Vector3 screen = camera.WorldToScreenPoint(target, 540, 960);
    const Ray ray = camera.ScreenPointToRay(Vector2(screen), 540, 960);
    // Drops the target onto the ray to get the nearest point on it. The formula needs a direction
    // of length 1; with another length the point would miss even on a correct ray.
    const Vector3 along = ray.origin + ray.direction * glm::dot(target - ray.origin, ray.direction);
    EXPECT_NEAR(glm::length(along - target), 0.0f, 1e-3f);

    // A camera tagged MainCamera wins over an untagged one, whatever its depth.
    SceneObject& other = engine.CreateObject("Other");
    other.SetTag("MainCamera");
    Camera& tagged = other.AddComponent<Camera>();
    tagged.SetDepth(5);
    EXPECT_EQ(Camera::Main(), &tagged);
    // Main() must answer for live cameras alone: with the tagged one inactive, it falls back to
    // the untagged one without a frame in between.
    other.SetActive(false);
    EXPECT_EQ(Camera::Main(), &camera);
}
}  // namespace
}  // namespace engine
