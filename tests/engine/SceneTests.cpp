// Scenes, keep-alive objects, asynchronous loads, find by name and by type, handles and transforms.
#include <gtest/gtest.h>

#include "Recorder.h"

using namespace engine;
using enginetest::Only;
using enginetest::Recorder;
using enginetest::Take;
using Strings = std::vector<std::string>;

namespace
{
// Checks which objects exist, can be found and keep their handles as scenes are replaced and
// objects are destroyed or moved. Scenes are registered as builder functions and then loaded, at
// once or over several frames, with the shared Recorder log showing the order of teardown and
// creation. The other tests create objects directly in an engine and compare lookups, handles and
// transform values before and after a change.
class Marker : public Component
{
};
}  // namespace

TEST(SceneTest, LoadReplacesTheSceneButKeepsKeepAliveObjects)
{
    Engine engine;
    Take();
    engine.RegisterScene("One",
                         [&](Scene&)
                         {
                             enginetest::MakeRecorded(engine, "Plain");
                             SceneObject& kept = enginetest::MakeRecorded(engine, "Kept");
                             // Takes the object out of the scene's lifetime, so the next load
                             // gives it neither teardown nor creation hooks.
                             engine.DontDestroyOnLoad(kept);
                         });
    engine.RegisterScene("Two", [&](Scene&) { enginetest::MakeRecorded(engine, "Next"); });
    engine.LoadScene("One");
    Take();
    // The old scene is torn down completely before the hooks of the new one run.
    engine.LoadScene("Two");
    EXPECT_EQ(Take(), (Strings{"Plain.OnDisable", "Plain.OnDestroy", "Next.Awake", "Next.OnEnable"}));
    EXPECT_EQ(engine.ActiveScene()->Name(), "Two");
    ASSERT_NE(FindObjectOfType<Recorder>(), nullptr);
    std::vector<std::string> names;
    for (Recorder* r : FindObjectsOfType<Recorder>())
    {
        names.push_back(r->label);
    }
    // Objects of the active scene come before kept ones, although Kept was created earlier.
    EXPECT_EQ(names, (Strings{"Next", "Kept"}));
}

TEST(SceneTest, AsyncLoadHoldsActivationUntilAllowedThenSwapsAtTheEndOfThatFrame)
{
    Engine engine;
    engine.RegisterScene("Loading", [&](Scene&) { enginetest::MakeRecorded(engine, "Bar"); });
    engine.RegisterScene("Game", [&](Scene&) { enginetest::MakeRecorded(engine, "Game"); });
    engine.LoadScene("Loading");
    Take();
    std::shared_ptr<AsyncSceneLoad> op = engine.LoadSceneAsync("Game");
    // Must be set before the next frame, or the load would be free to activate there.
    op->SetAllowSceneActivation(false);
    EXPECT_FLOAT_EQ(op->Progress(), 0.0f);
    engine.Frame(0.016f);
    // 0.9 means that the scene is staged and waits for permission; 1.0 is reached only with the
    // swap.
    EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
    EXPECT_TRUE(Only(Take(), {"Awake"}).empty()) << "held back: no hook of the new scene ran";
    EXPECT_EQ(FindObjectsOfType<Recorder>().size(), 1u) << "a staged scene is not searched";
    // A further frame shows that the load stays held and does not time out into activation.
    engine.Frame(0.016f);
    EXPECT_FALSE(op->IsDone());
    op->SetAllowSceneActivation(true);
    // The whole swap fits into this one frame: Bar is destroyed before Game wakes.
    engine.Frame(0.016f);
    EXPECT_TRUE(op->IsDone());
    EXPECT_FLOAT_EQ(op->Progress(), 1.0f);
    EXPECT_EQ(Only(Take(), {"OnDestroy", "Awake"}), (Strings{"Bar.OnDestroy", "Game.Awake"}));
    EXPECT_EQ(engine.ActiveScene()->Name(), "Game");
}

TEST(SceneTest, FindObjectTakesTheFirstOfItsNameAndSkipsInactiveUnlessAsked)
{
    Engine engine;
    SceneObject& first = engine.CreateObject("Twin");
    SceneObject& parent = engine.CreateObject("Parent");
    engine.CreateObject("Twin", &parent.GetTransform());
    SceneObject& hidden = engine.CreateObject("Hidden", &parent.GetTransform());
    hidden.SetActive(false);
    // Both objects named Twin are active here, and the one created first is returned.
    EXPECT_EQ(engine.FindObject("Twin"), &first);
    EXPECT_EQ(engine.FindObject("Hidden"), nullptr);
    EXPECT_EQ(engine.FindObject("Hidden", true), &hidden);
    EXPECT_EQ(engine.FindObject("Nobody", true), nullptr);
    parent.SetActive(false);  // inactive in the hierarchy, though active itself
    first.SetActive(false);
    // Neither Twin qualifies now: the first is off itself, and the second sits under an inactive
    // parent. With inactive ones included, the first wins again.
    EXPECT_EQ(engine.FindObject("Twin"), nullptr);
    EXPECT_EQ(engine.FindObject("Twin", true), &first);
}

TEST(SceneTest, FindObjectOfTypeSkipsInactiveUnlessAsked)
{
    Engine engine;
    SceneObject& hidden = engine.CreateObject("Hidden");
    hidden.AddComponent<Marker>();
    hidden.SetActive(false);
    EXPECT_EQ(FindObjectOfType<Marker>(), nullptr);
    EXPECT_NE(FindObjectOfType<Marker>(true), nullptr);
    SceneObject& parent = engine.CreateObject("Parent");
    SceneObject& child = engine.CreateObject("Child", &parent.GetTransform());
    auto& marker = child.AddComponent<Marker>();
    EXPECT_EQ(parent.GetComponentInChildren<Marker>(), &marker);
    // The search upwards begins at the object itself, so a component on child counts as found in
    // its parents.
    EXPECT_EQ(child.GetComponentInParent<Marker>(), &marker);
    // The component searches follow the same rule as the global one: an inactive child is passed
    // over unless asked for.
    child.SetActive(false);
    EXPECT_EQ(parent.GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(parent.GetComponentInChildren<Marker>(true), &marker);
}

TEST(HandleTest, HandlesToDestroyedThingsReadDeadAndAreNeverRevived)
{
    Engine engine;
    SceneObject& a = engine.CreateObject("A");
    Ref<SceneObject> ref = a;
    Ref<Marker> marker = &a.AddComponent<Marker>();
    // Copied now, because a must not be touched once it is destroyed.
    const int id = a.InstanceId();
    engine.DestroyImmediate(a);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(marker);
    // The slot is reused by the next object but the old handle stays dead.
    SceneObject& b = engine.CreateObject("B");
    EXPECT_FALSE(ref);
    EXPECT_NE(b.InstanceId(), id);
    // A default handle refers to nothing and reads dead as well.
    EXPECT_FALSE(Ref<SceneObject>());
}

TEST(TransformTest, WorldValuesComposeThroughParentsAndReparentingCanKeepThem)
{
    Engine engine;
    SceneObject& parent = engine.CreateObject("Parent");
    parent.GetTransform().SetLocalPosition({10.0f, 0.0f, 0.0f});
    parent.GetTransform().SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
    parent.GetTransform().SetLocalScale(Vector3(2.0f));
    SceneObject& child = engine.CreateObject("Child", &parent.GetTransform());
    child.GetTransform().SetLocalPosition({0.0f, 0.0f, 1.0f});
    // Local values apply as scale, rotation, position: (0, 0, 1) becomes (0, 0, 2), then (2, 0,
    // 0), then (12, 0, 0).
    const Vector3 world = child.GetTransform().Position();
    EXPECT_NEAR(world.x, 12.0f, 1e-4f);  // +z turned 90° about y points along +x, scaled by 2
    EXPECT_NEAR(world.z, 0.0f, 1e-4f);

    SceneObject& other = engine.CreateObject("Other");
    other.GetTransform().SetLocalPosition({-5.0f, 3.0f, 0.0f});
    // Passing true keeps the world values and recomputes the local ones. Other has no rotation or
    // scale, so the new local position is (12, 0, 0) - (-5, 3, 0) = (17, -3, 0), and the child
    // takes over the scale of 2 that came from its old parent.
    child.GetTransform().SetParent(&other.GetTransform(), true);
    const Vector3 kept = child.GetTransform().Position();
    EXPECT_NEAR(glm::length(kept - world), 0.0f, 1e-4f);
    EXPECT_NEAR(child.GetTransform().LossyScale().x, 2.0f, 1e-4f);
    // Passing false does the opposite: the local (17, -3, 0) is kept, and the child moves in the
    // world because it now counts from parent.
    child.GetTransform().SetParent(&parent.GetTransform(), false);
    EXPECT_NEAR(glm::length(child.GetTransform().LocalPosition() - (world - Vector3(-5.0f, 3.0f, 0.0f))),
                0.0f, 1e-4f)
        << "without keeping the world position the local values stay";

    parent.GetTransform().SetPosition({0.0f, 0.0f, 0.0f});
    EXPECT_EQ(child.GetTransform().Parent(), &parent.GetTransform());
    // The child left this parent and came back, and is listed once.
    EXPECT_EQ(parent.GetTransform().ChildCount(), 1);
}
