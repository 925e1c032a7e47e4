// Single instances, the dispatcher, keep-alive objects and the child search.
#include <gtest/gtest.h>

#include <thread>

#include "framework/HapticManager.h"
#include "framework/InteractionManager.h"
#include "framework/MainThreadDispatcher.h"
#include "framework/Managers.h"
#include "framework/PersistentObject.h"
#include "framework/Singleton.h"
#include "framework/StorageManager.h"
#include "framework/Utils.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/device/PreferenceStore.h"

namespace probe
{
// Counts its own OnCreateEvent calls.
class Probe : public TorvinSDKSlim::Singleton<Probe>
{
  public:
    // Stays 0 for an instance whose creation hook never ran, which is how the tests tell a
    // rejected duplicate from the real one.
    int created = 0;

  protected:
    void OnCreateEvent() override
    {
        // The base class hook runs first, so the base class has done its part before the call is
        // counted.
        Singleton<Probe>::OnCreateEvent();
        ++created;
    }
};
}  // namespace probe

using probe::Probe;
using TorvinSDKSlim::ExtensionMethods;

namespace
{
TEST(SingletonTest, TheLaterDuplicateDestroysItsObjectAndNeverRunsOnCreateEvent)
{
    engine::Engine engine;
    Probe* first = nullptr;
    Probe* second = nullptr;
    engine.RegisterScene("S",
                         [&](engine::Scene&)
                         {
                             // Both probes are made while the scene loads; the one created first
                             // becomes the instance and the later one gives way.
                             first = &engine.CreateObject("First").AddComponent<Probe>();
                             second = &engine.CreateObject("Second").AddComponent<Probe>();
                         });
    engine.LoadScene("S");
    EXPECT_EQ(&Probe::Instance(), first);
    EXPECT_EQ(first->created, 1);
    EXPECT_EQ(second->created, 0);
    EXPECT_TRUE(second->IsDestroyed());
    // Destruction has two stages: the component and its object are marked at once, and the next
    // frame clears them away. The second pointer is therefore read only before that frame.
    EXPECT_TRUE(second->Object().IsPendingDestroy());
    engine.Frame(0.016f);
    EXPECT_EQ(engine::FindObjectsOfType<Probe>().size(), 1u);
}

TEST(SingletonTest, InstanceCreatesOneNamedObjectWhenNoneExists)
{
    engine::Engine engine;
    engine::PreferenceStore store;
    // Asking whether an instance exists must not make one; the call to Instance() on the next line
    // does.
    EXPECT_TRUE(TorvinSDKSlim::StorageManager::IsInstanceNull());
    TorvinSDKSlim::StorageManager& storage = TorvinSDKSlim::StorageManager::Instance();
    EXPECT_EQ(storage.Object().Name(), "[Singleton] TorvinSDKSlim.StorageManager");
    EXPECT_EQ(storage.GameLaunchCount(), 1) << "a created instance runs its creation like any other";
    EXPECT_EQ(&TorvinSDKSlim::StorageManager::Instance(), &storage);
    EXPECT_EQ(engine::FindObjectsOfType<TorvinSDKSlim::StorageManager>().size(), 1u);
    EXPECT_FALSE(TorvinSDKSlim::StorageManager::IsInstanceNull());
    // Takes effect without running a frame, so the check below may follow directly.
    engine::DestroyImmediate(storage.Object());
    EXPECT_TRUE(TorvinSDKSlim::StorageManager::IsInstanceNull()) << "a destroyed instance stops counting";
}

// Readers that look at a game without being part of it must never start a manager (or the
// registry, whose creation switches the log off).
TEST(SingletonTest, FindingAManagerNeverCreatesOneNorTheRegistry)
{
    using namespace TorvinSDKSlim;
    // No manager exists yet. The lookups have to return null and the haptics query false, and the
    // searches for components come afterwards so that they would reveal anything those calls had
    // created.
    engine::Engine engine;
    EXPECT_EQ(StorageManager::Find(), nullptr);
    EXPECT_EQ(HapticManager::Find(), nullptr);
    EXPECT_EQ(InteractionManager::Find(), nullptr);
    EXPECT_FALSE(HapticManager::IsAllowed());
    EXPECT_TRUE(engine::FindObjectsOfType<Managers>().empty());
    EXPECT_TRUE(engine::FindObjectsOfType<StorageManager>().empty());

    // Present, they are found: the single instance, and the registry's references.
    engine::SceneObject& root = engine.CreateObject("Managers");
    // Creating the registry turns logging off for the whole process, which is why the test turns
    // it on again at the end.
    Managers& registry = root.AddComponent<Managers>();
    registry.HapticManager =
        &engine.CreateObject("Haptics", &root.GetTransform()).AddComponent<HapticManager>();
    registry.InteractionManager =
        &engine.CreateObject("Interaction", &root.GetTransform()).AddComponent<InteractionManager>();
    // The managers are reached through the references set in the registry above, so an unset
    // reference is not what this part covers.
    EXPECT_EQ(HapticManager::Find(), registry.HapticManager.Get());
    EXPECT_EQ(InteractionManager::Find(), registry.InteractionManager.Get());
    engine::Log::SetEnabled(true);
}

TEST(SingletonTest, InstanceFindsAnExistingComponentBeforeItsCreationHookRan)
{
    engine::Engine engine;
    engine::SceneObject& holder = engine.CreateObject("Holder");
    // The component is added while its object is inactive and the object is activated afterwards.
    // However the creation is triggered, activation and lookup together must run it exactly once.
    holder.SetActive(false);
    Probe& probe = holder.AddComponent<Probe>();
    holder.SetActive(true);
    EXPECT_EQ(&Probe::Instance(), &probe);
    EXPECT_EQ(probe.created, 1);
}

TEST(SingletonTest, DontDestroyLoadMovesTheObjectToTheRootAndKeepsItAcrossLoads)
{
    engine::Engine engine;
    Probe* probe = nullptr;
    engine.RegisterScene("A",
                         [&](engine::Scene&)
                         {
                             engine::SceneObject& parent = engine.CreateObject("Parent");
                             engine::SceneObject& child = engine.CreateObject("Kept", &parent.GetTransform());
                             probe = &child.AddComponent<Probe>();
                             // Set after the component was added and still honoured, so the flag
                             // is read later than AddComponent, once the scene has been built.
                             // Code that builds a scene may rely on this.
                             probe->DontDestroyLoad = true;
                         });
    engine.RegisterScene("B", [](engine::Scene&) {});
    engine.LoadScene("A");
    // A checked reference is used across the next load, because a plain pointer could not tell
    // whether the object survived.
    engine::Ref<Probe> ref(probe);
    // The object has left its parent, which belongs to scene A and would otherwise take it along
    // when that scene is unloaded.
    EXPECT_EQ(probe->Object().Parent(), nullptr);
    engine.LoadScene("B");
    ASSERT_TRUE(ref.IsAlive());
    EXPECT_EQ(ref->Object().GetScene()->Name(), "KeepAlive");
    EXPECT_EQ(engine::FindObjectOfType<Probe>(), ref.Get());
}

// Covers work posted from another thread and a delayed call together, with game time standing
// still so that only real seconds can release the delayed one.
TEST(DispatcherTest, DelayedCallRunsAfterRealSecondsEvenAtTimeScaleZero)
{
    engine::Engine engine;
    engine.CreateObject("Dispatcher").AddComponent<TorvinSDKSlim::MainThreadDispatcher>();
    ASSERT_TRUE(TorvinSDKSlim::MainThreadDispatcher::Exists());
    int ran = 0;
    double ranAt = -1.0;
    std::thread poster([&] { TorvinSDKSlim::MainThreadDispatcher::Enqueue([&] { ++ran; }); });
    // Joining before the frame guarantees that the work is already queued when the frame runs.
    poster.join();
    TorvinSDKSlim::MainThreadDispatcher::Enqueue([&] { ranAt = engine::Time::UnscaledElapsed(); }, 2.0f);
    engine::Time::SetTimeScale(0.0f);
    engine.Frame(0.1f);
    EXPECT_EQ(ran, 1) << "queued work runs in the next frame, on the main thread";
    // With the frame above this makes 19 steps of 0.1 s, or 1.9 s, so the 2 s call must still be
    // waiting and ranAt still be -1.
    for (int i = 0; i < 18; ++i)
    {
        engine.Frame(0.1f);
    }
    EXPECT_LT(ranAt, 0.0) << "not before 2 s";
    engine.Frame(0.1f);
    engine.Frame(0.1f);
    // Nineteen steps plus two reach 2.1 s. Rounding of the 0.1 steps may push the call from the
    // 2.0 s frame to the 2.1 s one, and the tolerance of 0.11 accepts both.
    EXPECT_NEAR(ranAt, 2.0, 0.11);
    EXPECT_EQ(TorvinSDKSlim::MainThreadDispatcher::PendingCount(), 0u);
}

// Unlike the storage manager above, whose Instance() makes an object on demand, the dispatcher
// answers with null, so callers have to check for it.
TEST(DispatcherTest, WithoutADispatcherInstanceIsNullAndNothingIsCreated)
{
    engine::Engine engine;
    EXPECT_FALSE(TorvinSDKSlim::MainThreadDispatcher::Exists());
    EXPECT_EQ(TorvinSDKSlim::MainThreadDispatcher::Instance(), nullptr);
    EXPECT_EQ(engine::FindObjectOfType<TorvinSDKSlim::MainThreadDispatcher>(), nullptr);
}

TEST(PersistentObjectTest, SecondObjectWithTheSameNameAndSiblingIndexDestroysItself)
{
    // The keys are static and may hold entries from an earlier test, which would make the first
    // object here look like a duplicate.
    TorvinSDKSlim::PersistentObject::PersistentKeys.clear();
    engine::Engine engine;
    engine::SceneObject& first = engine.CreateObject("Music");
    first.AddComponent<TorvinSDKSlim::PersistentObject>();
    engine::SceneObject& parent = engine.CreateObject("Other");
    // It sits under a different parent, but its name is Music and it is the first child, so name
    // and sibling index match those of the first object. The parent plays no part in the
    // comparison.
    engine::SceneObject& second = engine.CreateObject("Music", &parent.GetTransform());
    second.AddComponent<TorvinSDKSlim::PersistentObject>();
    EXPECT_FALSE(first.IsPendingDestroy());
    EXPECT_EQ(first.GetScene()->Name(), "KeepAlive");
    EXPECT_TRUE(second.IsPendingDestroy());
    // Quitting empties the static key list, so a later run in the same process starts without old
    // keys.
    engine.NotifyQuit();
    EXPECT_TRUE(TorvinSDKSlim::PersistentObject::PersistentKeys.empty());
}

// The tree is Root with children First and Target, where First holds another Target and the
// inactive Hidden with a Leaf. A plain depth-first search from Root would meet the deeper Target
// first, so direct children have to be checked before descending.
TEST(FindDeepChildTest, PrefersADirectChildOverAGrandchildFoundFirst)
{
    engine::Engine engine;
    engine::SceneObject& root = engine.CreateObject("Root");
    engine::SceneObject& first = engine.CreateObject("First", &root.GetTransform());
    engine::SceneObject& deep = engine.CreateObject("Target", &first.GetTransform());
    engine::SceneObject& direct = engine.CreateObject("Target", &root.GetTransform());
    engine::SceneObject& hidden = engine.CreateObject("Hidden", &first.GetTransform());
    hidden.SetActive(false);
    engine::SceneObject& underHidden = engine.CreateObject("Leaf", &hidden.GetTransform());
    EXPECT_EQ(ExtensionMethods::FindDeepChild<engine::SceneObject>(root.GetTransform(), "Target"), &direct);
    EXPECT_EQ(ExtensionMethods::FindDeepChild<engine::SceneObject>(first.GetTransform(), "Target"), &deep);
    // Inactive objects are searched too, since Leaf lies below one.
    EXPECT_EQ(ExtensionMethods::FindDeepChild<engine::SceneObject>(root.GetTransform(), "Leaf"),
              &underHidden);
    EXPECT_EQ(ExtensionMethods::FindDeepChild(root.GetTransform(), "Root"), nullptr) << "descendants only";
    // The name matches but no object called Target carries a Probe, so a typed search gives null.
    EXPECT_EQ(ExtensionMethods::FindDeepChild<Probe>(root.GetTransform(), "Target"), nullptr);
}

TEST(ExtensionMethodsTest, GetItemOutsideTheListIsTheEmptyValue)
{
    const std::vector<std::string> list{"a", "b"};
    EXPECT_EQ(ExtensionMethods::GetItem(list, 1), "b");
    // The list has indexes 0 and 1; both -1 and 2 fall outside it and give an empty string instead
    // of an out-of-range access.
    EXPECT_EQ(ExtensionMethods::GetItem(list, -1), "");
    EXPECT_EQ(ExtensionMethods::GetItem(list, 2), "");
    int calls = 0;
    std::function<void(int)> empty;
    // Calling an empty std::function directly throws; this helper skips it. The sum of 3 at the
    // end shows that only the second call ran.
    ExtensionMethods::InvokeSafe(empty, 3);
    ExtensionMethods::InvokeSafe(std::function<void(int)>([&](int i_V) { calls += i_V; }), 3);
    EXPECT_EQ(calls, 3);
}
}  // namespace
