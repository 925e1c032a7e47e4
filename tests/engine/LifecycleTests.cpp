// Hook order at scene load, on activation, inside hooks, and around deferred destruction.
#include <gtest/gtest.h>

#include <functional>

#include "Recorder.h"
#include "platform/core/Log.h"

using namespace engine;
using enginetest::Only;
using enginetest::Recorder;
using enginetest::Take;
using Strings = std::vector<std::string>;

namespace
{
// A recorder whose hooks can also run a piece of test code.
class Scripted : public Recorder
{
  public:
    // Each override logs first and then runs its script, so whatever the script logs follows the
    // hook's own entry. An empty function is skipped, because calling one throws
    // std::bad_function_call. A script for Awake or OnEnable has to be set while the hooks are
    // still held back, during a scene or template build or on an inactive object; on a live object
    // both have run by the time AddComponent returns.
    std::function<void()> onAwake, onEnable, onStart, onUpdate, onLate;
    void Awake() override
    {
        Recorder::Awake();
        if (onAwake)
            onAwake();
    }
    void OnEnable() override
    {
        Recorder::OnEnable();
        if (onEnable)
            onEnable();
    }
    void Start() override
    {
        Recorder::Start();
        if (onStart)
            onStart();
    }
    void Update() override
    {
        Recorder::Update();
        if (onUpdate)
            onUpdate();
    }
    void LateUpdate() override
    {
        Recorder::LateUpdate();
        if (onLate)
            onLate();
    }
};

class LifecycleTest : public ::testing::Test
{
  protected:
    // The log is a static shared by the whole program, so entries left by an earlier test are
    // dropped here.
    void SetUp() override { Take(); }
    Engine engine;
};

// Shorter than the fixed delta of 0.02, so the first frame runs no physics step and its full log
// holds no FixedUpdate. A second frame brings the sum to 0.033 and does run one, so later frames
// are compared through Only.
constexpr float k_Frame = 1.0f / 60.0f;

// Execution order decides, not the hierarchy: C is a child of A but has order -300, so it runs
// before A with order 0. C and B share -300 and keep their creation order. Awake and OnEnable run
// as a pair per component, whereas Start, Update and LateUpdate are separate passes over the
// components.
TEST_F(LifecycleTest, SceneLoadInterleavesCreationAndEnableInExecutionOrderThenStartsInOrder)
{
    engine.RegisterScene("Test",
                         [this](Scene&)
                         {
                             SceneObject& a = engine.CreateObject("A");
                             a.AddComponent<enginetest::OrderedRecorder<0>>().label = "A";
                             SceneObject& c = engine.CreateObject("C", &a.GetTransform());
                             c.AddComponent<enginetest::OrderedRecorder<-300>>().label = "C";
                             SceneObject& b = engine.CreateObject("B");
                             b.AddComponent<enginetest::OrderedRecorder<-300>>().label = "B";
                             SceneObject& d = engine.CreateObject("D");
                             d.AddComponent<enginetest::OrderedRecorder<100>>().label = "D";
                             // Nothing may run while the scene is being built.
                             EXPECT_TRUE(enginetest::Log().empty());
                         });
    // The builder and the Awake and OnEnable hooks have finished when this returns; Start waits
    // for the first frame.
    engine.LoadScene("Test");
    EXPECT_EQ(Take(), (Strings{"C.Awake", "C.OnEnable", "B.Awake", "B.OnEnable", "A.Awake", "A.OnEnable",
                               "D.Awake", "D.OnEnable"}));
    engine.Frame(k_Frame);
    EXPECT_EQ(Take(), (Strings{"C.Start", "B.Start", "A.Start", "D.Start", "C.Update", "B.Update", "A.Update",
                               "D.Update", "C.LateUpdate", "B.LateUpdate", "A.LateUpdate", "D.LateUpdate"}));
}

TEST_F(LifecycleTest, ActivatingInsideAHookRunsTheHooksBelowBeforeReturning)
{
    engine.RegisterScene("Test",
                         [this](Scene&)
                         {
                             SceneObject& hidden = engine.CreateObject("Hidden");
                             hidden.AddComponent<Recorder>().label = "Hidden";
                             SceneObject& child = engine.CreateObject("HiddenChild", &hidden.GetTransform());
                             child.AddComponent<Recorder>().label = "HiddenChild";
                             // Switched off during the build, so the load runs no hook on Hidden
                             // or its child; those appear only through the script below.
                             hidden.SetActive(false);
                             SceneObject& first = engine.CreateObject("First");
                             auto& s = first.AddComponent<Scripted>();
                             s.label = "First";
                             // The script runs after the builder has returned, when its local
                             // references are gone, so a handle is captured by value.
                             Ref<SceneObject> target = hidden;
                             s.onAwake = [target]
                             {
                                 // The nested activation completes inside First's Awake: Hidden
                                 // and then its child go through both hooks, "returned" is logged,
                                 // and only afterwards does First get its OnEnable.
                                 target->SetActive(true);
                                 enginetest::Log().push_back("returned");
                             };
                         });
    engine.LoadScene("Test");
    EXPECT_EQ(Take(), (Strings{"First.Awake", "Hidden.Awake", "Hidden.OnEnable", "HiddenChild.Awake",
                               "HiddenChild.OnEnable", "returned", "First.OnEnable"}));
}

TEST_F(LifecycleTest, CreationWaitsForActivationAndRunsEvenForADisabledComponent)
{
    // Activity in the hierarchy needs the object and its ancestors to be active. With the parent
    // off, the component gets no hook, which also leaves time to set the label and disable it
    // before Awake.
    SceneObject& parent = engine.CreateObject("Parent");
    parent.SetActive(false);
    SceneObject& object = engine.CreateObject("Obj", &parent.GetTransform());
    auto& rec = object.AddComponent<Recorder>();
    rec.label = "Obj";
    rec.SetEnabled(false);
    EXPECT_TRUE(Take().empty());

    object.SetActive(false);  // no change to active-in-hierarchy: no hook
    // The object's own flag is on again, but the parent still holds it inactive.
    object.SetActive(true);
    EXPECT_TRUE(Take().empty());

    parent.SetActive(true);
    EXPECT_EQ(Take(), (Strings{"Obj.Awake"}));  // creation runs, enable does not (disabled)
    rec.SetEnabled(true);
    EXPECT_EQ(Take(), (Strings{"Obj.OnEnable"}));
    parent.SetActive(false);
    EXPECT_EQ(Take(), (Strings{"Obj.OnDisable"}));
    parent.SetActive(true);
    EXPECT_EQ(Take(), (Strings{"Obj.OnEnable"}));  // creation only once
    EXPECT_TRUE(object.ActiveInHierarchy());
}

TEST_F(LifecycleTest, TemplateBuildsItsTreeBeforeAnyHookParentsBeforeChildren)
{
    // The builder runs with hooks held back, so a label or script set after AddComponent is still
    // in time for Awake.
    Template tmpl("Thing",
                  [](SceneObject& root)
                  {
                      auto& rec = root.AddComponent<Scripted>();
                      rec.label = "Root";
                      SceneObject& child = Engine::Current().CreateObject("Child", &root.GetTransform());
                      child.AddComponent<Recorder>().label = "Child";
                      // The capture refers to the object itself and not to the builder's
                      // parameter, so it stays valid when Awake runs after the builder has
                      // returned.
                      rec.onAwake = [&root]
                      {
                          const bool found = root.GetTransform().Find("Child") != nullptr;
                          enginetest::Log().push_back(found ? "child-found" : "child-missing");
                      };
                  });
    // Root gets both of its hooks before Child gets its first. Child already exists by then, which
    // is why the Find in Root's Awake succeeds.
    SceneObject& made = engine.Instantiate(tmpl);
    EXPECT_EQ(made.Name(), "Thing");
    EXPECT_EQ(Take(),
              (Strings{"Root.Awake", "child-found", "Root.OnEnable", "Child.Awake", "Child.OnEnable"}));
}

TEST_F(LifecycleTest, ObjectCreatedDuringUpdateStartsBeforeLateUpdateOfTheSameFrame)
{
    SceneObject& spawner = engine.CreateObject("Spawner");
    // Inactive while it is set up, so that the label is in place when Awake logs it.
    spawner.SetActive(false);
    auto& s = spawner.AddComponent<Scripted>();
    s.label = "Spawner";
    spawner.SetActive(true);
    // Limits the script to a single new object, although Update runs again in the second frame.
    bool spawned = false;
    s.onUpdate = [&]
    {
        if (!spawned)
        {
            spawned = true;
            enginetest::MakeRecorded(engine, "New");
        }
    };
    // New.Awake and New.OnEnable are logged from within Spawner's Update. The running Update pass
    // does not pick up the new object, but Start reaches it before the LateUpdate pass, so New has
    // a LateUpdate in this frame without an Update.
    engine.Frame(k_Frame);
    EXPECT_EQ(Take(),
              (Strings{"Spawner.Awake", "Spawner.OnEnable", "Spawner.Start", "Spawner.Update", "New.Awake",
                       "New.OnEnable", "New.Start", "Spawner.LateUpdate", "New.LateUpdate"}))
        << "the new object joins from the next pass, after its first-frame hook";
    engine.Frame(k_Frame);
    EXPECT_EQ(Only(Take(), {"Update"}), (Strings{"Spawner.Update", "New.Update"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameImmediateDestroyIsSkippedAtOnce)
{
    SceneObject& killer = engine.CreateObject("Killer");
    auto& k = killer.AddComponent<Scripted>();
    k.label = "Killer";
    SceneObject& deferred = enginetest::MakeRecorded(engine, "Deferred");
    SceneObject& immediate = enginetest::MakeRecorded(engine, "Immediate");
    Ref<SceneObject> deferredRef = deferred;
    Ref<SceneObject> immediateRef = immediate;
    Ref<Recorder> recRef = deferred.GetComponent<Recorder>();
    // Gets Start out of the way, so the next frame shows plain updates and the effects of the
    // destruction.
    engine.Frame(k_Frame);
    Take();

    k.onUpdate = [&]
    {
        // Destroy only marks the object: Deferred still receives Update and LateUpdate in this
        // frame, and its OnDisable and OnDestroy come at the end of the log.
        engine.Destroy(*deferredRef);
        EXPECT_TRUE(deferredRef->IsPendingDestroy());
        // Immediate would have been updated later in this same pass. Its teardown hooks run inside
        // this call, and the pass then skips it.
        engine.DestroyImmediate(*immediateRef);
        // Has to stay the last statement: the assignment replaces the closure that is running, and
        // k is one of its captures.
        k.onUpdate = nullptr;
    };
    engine.Frame(k_Frame);
    EXPECT_EQ(
        Only(Take(), {"Update", "LateUpdate", "OnDisable", "OnDestroy"}),
        (Strings{"Killer.Update", "Immediate.OnDisable", "Immediate.OnDestroy", "Deferred.Update",
                 "Killer.LateUpdate", "Deferred.LateUpdate", "Deferred.OnDisable", "Deferred.OnDestroy"}));
    EXPECT_FALSE(deferredRef);
    EXPECT_FALSE(immediateRef);
    EXPECT_FALSE(recRef) << "component handles die with their object";
}

TEST_F(LifecycleTest, DestroyHookOnlyForComponentsThatWereCreated)
{
    SceneObject& parent = engine.CreateObject("P");
    parent.SetActive(false);
    // MakeRecorded switches the object itself on, but under an inactive parent that triggers no
    // Awake. Without an Awake there is neither an OnDisable nor an OnDestroy later.
    enginetest::MakeRecorded(engine, "Never", &parent.GetTransform());
    engine.Destroy(parent);
    // Destroy is deferred, so a frame has to pass before the empty log proves anything.
    engine.Frame(k_Frame);
    EXPECT_TRUE(Take().empty());
}

TEST_F(LifecycleTest, ComponentThatDestroysItsOwnObjectAndOthersDuringAPassLeavesTheListsSound)
{
    std::vector<Ref<SceneObject>> objects;
    for (int i = 0; i < 6; ++i)
    {
        SceneObject& o = engine.CreateObject("O" + std::to_string(i));
        auto& s = o.AddComponent<Scripted>();
        s.label = o.Name();
        objects.emplace_back(o);
    }
    // O1 destroys itself and O4 at once; O2 disables O3's component.
    auto* s1 = objects[1]->GetComponent<Scripted>();
    // In the first frame O0 and O1 update, O1 removes O4 and itself, O2 disables O3, and O5 is
    // still reached. That covers removing the current entry as well as entries further on without
    // skipping a neighbour. The second frame is left with O0, O2 and O5.
    s1->onUpdate = [&]
    {
        engine.DestroyImmediate(*objects[4]);
        engine.DestroyImmediate(*objects[1]);
    };
    // This script runs in both frames. The second time the handle to O3 still works, since O3 was
    // disabled and not destroyed.
    objects[2]->GetComponent<Scripted>()->onUpdate = [&]
    { objects[3]->GetComponent<Scripted>()->SetEnabled(false); };
    engine.Frame(k_Frame);
    EXPECT_EQ(Only(Take(), {"Update"}), (Strings{"O0.Update", "O1.Update", "O2.Update", "O5.Update"}));
    engine.Frame(k_Frame);
    EXPECT_EQ(Only(Take(), {"Update"}), (Strings{"O0.Update", "O2.Update", "O5.Update"}));
}

TEST_F(LifecycleTest, ReparentingUnderAnInactiveParentDisablesAndBackEnables)
{
    SceneObject& inactive = engine.CreateObject("Inactive");
    inactive.SetActive(false);
    SceneObject& moving = enginetest::MakeRecorded(engine, "Moving");
    Take();
    // Moving's own flag stays on; it is the new parent that makes it inactive in the hierarchy, so
    // OnDisable runs within this call. Going back to the root reverses that.
    moving.GetTransform().SetParent(&inactive.GetTransform());
    EXPECT_EQ(Take(), (Strings{"Moving.OnDisable"}));
    EXPECT_FALSE(moving.ActiveInHierarchy());
    moving.GetTransform().SetParent(nullptr);
    EXPECT_EQ(Take(), (Strings{"Moving.OnEnable"}));
}

TEST_F(LifecycleTest, FailingHookLogsAndTheFrameGoesOn)
{
    class Thrower : public Component
    {
      public:
        void Update() override { throw std::runtime_error("boom"); }
    };
    std::vector<std::string> lines;
    // The sink is static state and the lambda refers to the local vector, so it must be replaced
    // before the test returns.
    engine::Log::SetSink([&](engine::eLogLevel, const std::string& i_Line) { lines.push_back(i_Line); });
    // Created before Good and therefore updated first, so Good.Update in the log shows that the
    // pass went on after the exception.
    engine.CreateObject("Bad").AddComponent<Thrower>();
    enginetest::MakeRecorded(engine, "Good");
    engine.Frame(k_Frame);
    // Comes before the ASSERT below, which returns from the test when it fails and would leave a
    // sink pointing to a dead vector.
    engine::Log::SetSink({});
    EXPECT_EQ(Only(Take(), {"Update"}), (Strings{"Good.Update"}));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Bad : Update() threw: boom");
}

TEST_F(LifecycleTest, AddComponentOnALiveObjectRunsItsHooksAtOnce)
{
    SceneObject& object = engine.CreateObject("Obj");
    auto& rec = object.AddComponent<Recorder>();
    // The default label shows up because both hooks ran inside AddComponent, before the caller
    // could set one. MakeRecorded avoids this by adding the component to an inactive object.
    EXPECT_EQ(Take(), (Strings{"?.Awake", "?.OnEnable"}));
    EXPECT_TRUE(rec.IsLive());
}

TEST_F(LifecycleTest, ActivationHooksThatActivateManyOtherTreesLeaveTheOuterWalkIntact)
{
    // Each creation hook activates a fresh tree of its own, nesting activations deeply.
    std::vector<Ref<SceneObject>> hidden;
    for (int i = 0; i < 40; ++i)
    {
        SceneObject& h = engine.CreateObject("H" + std::to_string(i));
        h.SetActive(false);
        h.AddComponent<Scripted>().label = h.Name();
        hidden.emplace_back(h);
    }
    // Links the trees into a chain: the Awake of H0 activates H1, that of H1 activates H2, and so
    // on. H39 gets no script and ends it, so one activation nests 40 deep.
    for (int i = 0; i + 1 < 40; ++i)
    {
        Ref<SceneObject> next = hidden[static_cast<std::size_t>(i + 1)];
        hidden[static_cast<std::size_t>(i)]->GetComponent<Scripted>()->onAwake = [next]
        { next->SetActive(true); };
    }
    SceneObject& root = engine.CreateObject("Root");
    root.SetActive(false);
    enginetest::MakeRecorded(engine, "Child1", &root.GetTransform());
    enginetest::MakeRecorded(engine, "Child2", &root.GetTransform());
    // Set while root is inactive, so the whole chain runs inside root's Awake, before the walk has
    // come to Child1 and Child2.
    root.AddComponent<Scripted>().onAwake = [&] { hidden[0]->SetActive(true); };
    Take();
    root.SetActive(true);
    const Strings log = Take();
    // The 40 chained objects plus Root, Child1 and Child2 make 43.
    EXPECT_EQ(Only(log, {"Awake"}).size(), 40u + 3u);
    EXPECT_EQ(log.back(), "Child2.OnEnable") << "the outer walk reaches its last child after the nested ones";
}
}  // namespace
