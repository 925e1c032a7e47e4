// Multicast events: order, removal by member function or token, and the list a raise runs.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/SceneObject.h"

using namespace engine;

namespace
{
// Checks Event and EventToken by letting handlers append to a local log, or bump a counter, and
// comparing the result after a Raise. A handler is registered under a key, either an object with a
// member function or an EventToken, and it is removed with that same key. Later tests change the
// subscriber list from inside a running raise, and the last one destroys a subscribing component
// there through an Engine.
struct Listener
{
    std::vector<std::string>* log;
    std::string name;
    void OnRaised(int i_Value) { log->push_back(name + ":" + std::to_string(i_Value)); }
    void Other(int) { log->push_back(name + ":other"); }
};
}  // namespace

TEST(EventTest, HandlersRunInSubscriptionOrderAndLeaveByTheSameHandler)
{
    std::vector<std::string> log;
    Event<int> event;
    Listener a{&log, "a"};
    Listener b{&log, "b"};
    const EventToken token = EventToken::Make();
    // The member function is a template argument and the object a runtime one; together they form
    // the key. The same object can therefore hold a second, independent entry for Other.
    event.Subscribe<&Listener::OnRaised>(&a);
    event.Subscribe(token, [&](int i_V) { log.push_back("lambda:" + std::to_string(i_V)); });
    event.Subscribe<&Listener::OnRaised>(&b);
    event.Subscribe<&Listener::Other>(&a);
    event.Raise(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "lambda:1", "b:1", "a:other"}));

    log.clear();
    event.Unsubscribe<&Listener::OnRaised>(&a);  // not a.Other
    event.Unsubscribe(token);
    event.Unsubscribe<&Listener::OnRaised>(&a);  // absent: nothing happens
    event.Raise(2);
    // Removing entries keeps the relative order of the rest: b still comes before a.Other.
    EXPECT_EQ(log, (std::vector<std::string>{"b:2", "a:other"}));
}

TEST(EventTest, ARaiseRunsTheListAsItWasWhenItBegan)
{
    std::vector<std::string> log;
    Event<> event;
    const EventToken first = EventToken::Make();
    const EventToken second = EventToken::Make();
    const EventToken late = EventToken::Make();
    event.Subscribe(first,
                    [&]
                    {
                        log.push_back("first");
                        event.Unsubscribe(second);                              // still runs in this raise
                        event.Subscribe(late, [&] { log.push_back("late"); });  // from the next raise
                    });
    event.Subscribe(second, [&] { log.push_back("second"); });
    event.Raise();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    log.clear();
    // This raise subscribes late a second time, but that addition again waits for the next raise,
    // so late is logged once here.
    event.Raise();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "late"}));
}

TEST(EventTest, AnEmptyEventRaisesNothing)
{
    Event<int, float> event;
    EXPECT_EQ(event.Count(), 0u);
    event.Raise(1, 2.0f);
}

TEST(EventTest, HandlersRemovedInsideARaiseStillRunWhileTheListIsReusedAfterwards)
{
    Event<> event;
    std::vector<std::string> log;
    const EventToken self = EventToken::Make();
    const EventToken other = EventToken::Make();
    event.Subscribe(self,
                    [&]
                    {
                        log.push_back("self");
                        // The handler drops its own entry while it is running, yet still uses its
                        // captures in the two calls below, so the raise has to keep the callable
                        // alive until it returns.
                        event.Unsubscribe(self);
                        event.Unsubscribe(other);
                        event.Clear();
                    });
    event.Subscribe(other, [&] { log.push_back("other"); });
    event.Raise();
    EXPECT_EQ(log, (std::vector<std::string>{"self", "other"}));
    EXPECT_EQ(event.Count(), 0u);
    log.clear();
    // A token is only a key and can be used again after its handler was removed.
    event.Subscribe(other, [&] { log.push_back("again"); });
    event.Raise();
    EXPECT_EQ(log, (std::vector<std::string>{"again"}));
}

namespace
{
struct Counting : Component
{
    // Shared by both components of the test, so it counts calls in total. It must be set before a
    // raise, since OnRaised dereferences it unchecked.
    int* calls = nullptr;
    void OnRaised(int) { ++*calls; }
};
}  // namespace

// A component is kept by its handle: one destroyed by an earlier handler of the same raise is
// not called (it used to be called after it was freed).
TEST(EventTest, AComponentDestroyedDuringARaiseIsNotCalled)
{
    Engine engine;
    Event<int> event;
    int calls = 0;
    SceneObject& doomed = engine.CreateObject("Doomed");
    Counting& subscriber = doomed.AddComponent<Counting>();
    subscriber.calls = &calls;
    SceneObject& survivor = engine.CreateObject("Survivor");
    Counting& other = survivor.AddComponent<Counting>();
    other.calls = &calls;

    const EventToken killer = EventToken::Make();
    // Subscribed first, so the object dies before the raise reaches its component's entry.
    event.Subscribe(killer, [&](int) { engine.DestroyImmediate(doomed); });
    event.Subscribe<&Counting::OnRaised>(&subscriber);
    event.Subscribe<&Counting::OnRaised>(&other);
    event.Raise(1);
    EXPECT_EQ(calls, 1) << "only the living subscriber ran";

    // This handler refers to doomed, which no longer exists, so it has to go before the next
    // raise.
    event.Unsubscribe(killer);
    event.Raise(2);
    EXPECT_EQ(calls, 2) << "a dead subscriber left in the list is skipped on later raises too";
}
