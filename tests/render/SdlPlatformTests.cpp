// The SDL adapter: pointer translation from mouse and touch events, and window and application
// events turned into the engine's notifications.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/SdlPlatform.h"

namespace engine
{
namespace
{
// Feeds hand-made SDL events to the input adapter and the platform, so neither a window nor a real
// device is needed. Small builders fill zeroed events. Pointer tests pass them through the adapter
// into the shared Input and drain its queue; platform tests call HandleEvent, or queue events with
// SDL for a frame to pump, and look at a recording component, the quit flag or the shared
// Keyboard. Input and Keyboard outlive a single test, so tests that read them clear them first.
SDL_Event MouseButton(bool i_Down, int i_X, int i_Y, Uint32 i_Which = 0, Uint8 i_Button = SDL_BUTTON_LEFT)
{
    SDL_Event e{};
    e.type = i_Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.which = i_Which;
    e.button.button = i_Button;
    e.button.x = i_X;
    e.button.y = i_Y;
    return e;
}

SDL_Event MouseMove(int i_X, int i_Y, Uint32 i_Which = 0)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = i_Which;
    e.motion.x = i_X;
    e.motion.y = i_Y;
    return e;
}

// Finger coordinates are fractions of the window from 0 to 1, unlike the mouse's whole window
// points. The default touch id is an ordinary device, distinct from the id SDL gives to touches
// made from the mouse.
SDL_Event Finger(Uint32 i_Type, float i_X, float i_Y, SDL_FingerID i_Finger = 1, SDL_TouchID i_Touch = 7)
{
    SDL_Event e{};
    e.type = i_Type;
    e.tfinger.touchId = i_Touch;
    e.tfinger.fingerId = i_Finger;
    e.tfinger.x = i_X;
    e.tfinger.y = i_Y;
    return e;
}

// Turns events into one string so that kind, order and number are compared at once. Coordinates
// are cut to whole numbers, and each event ends with a space, which is why the expected texts do
// too. An empty string means that nothing was reported.
std::string Describe(const std::vector<PointerEvent>& i_Events)
{
    std::string out;
    for (const PointerEvent& e : i_Events)
    {
        const char* kind =
            e.type == ePointerEventType::Down ? "down" : (e.type == ePointerEventType::Up ? "up" : "move");
        out += std::string(kind) + "(" + std::to_string(static_cast<int>(e.position.x)) + "," +
               std::to_string(static_cast<int>(e.position.y)) + ") ";
    }
    return out;
}

// Clears the shared queue and uses a new adapter for each call, so a press left open by one case,
// as several do, cannot affect the next.
std::string Translate(const std::vector<SDL_Event>& i_Events, float i_PixelsPerPoint = 1.0f)
{
    Input& input = Input::Instance();
    input.Reset();
    SdlInputAdapter adapter;
    adapter.SetScreen(540, 960, i_PixelsPerPoint);
    for (const SDL_Event& e : i_Events)
    {
        adapter.Translate(e, input);
    }
    std::vector<PointerEvent> drained;
    input.Drain(drained);
    return Describe(drained);
}

TEST(SdlInputAdapter, MouseAndFirstFingerShareOnePointer)
{
    struct Case
    {
        const char* name;
        std::vector<SDL_Event> events;
        float scale;
        std::string expected;
    };
    // Fingers are scaled by the screen size: 0.5 * 540 = 270 and 0.25 * 960 = 240. The mouse is
    // scaled by pixels per point, so 10,20 at 2.0 becomes 20,40. In the two-finger row finger 2
    // gives nothing, not even its release, while finger 1 is down; only its new press after finger
    // 1 lifts is reported.
    const Case cases[] = {
        {"mouse press, drag, release",
         {MouseButton(true, 10, 20), MouseMove(15, 25), MouseButton(false, 16, 26)},
         1.0f,
         "down(10,20) move(15,25) up(16,26) "},
        {"high-DPI mouse is scaled to pixels", {MouseButton(true, 10, 20)}, 2.0f, "down(20,40) "},
        {"other buttons are not the pointer", {MouseButton(true, 10, 20, 0, SDL_BUTTON_RIGHT)}, 1.0f, ""},
        {"finger coordinates become pixels",
         {Finger(SDL_FINGERDOWN, 0.5f, 0.25f), Finger(SDL_FINGERMOTION, 0.1f, 0.5f),
          Finger(SDL_FINGERUP, 1.0f, 1.0f)},
         1.0f,
         "down(270,240) move(54,480) up(540,960) "},
        {"mouse made from a touch is dropped",
         {Finger(SDL_FINGERDOWN, 0.5f, 0.5f), MouseButton(true, 270, 480, SDL_TOUCH_MOUSEID),
          MouseMove(271, 481, SDL_TOUCH_MOUSEID), MouseButton(false, 270, 480, SDL_TOUCH_MOUSEID),
          Finger(SDL_FINGERUP, 0.5f, 0.5f)},
         1.0f,
         "down(270,480) up(270,480) "},
        {"touch made from the mouse is dropped",
         {MouseButton(true, 5, 6), Finger(SDL_FINGERDOWN, 0.5f, 0.5f, 0, SDL_MOUSE_TOUCHID),
          Finger(SDL_FINGERUP, 0.5f, 0.5f, 0, SDL_MOUSE_TOUCHID), MouseButton(false, 5, 6)},
         1.0f,
         "down(5,6) up(5,6) "},
        {"a second finger is ignored until the first lifts",
         {Finger(SDL_FINGERDOWN, 0.1f, 0.1f, 1), Finger(SDL_FINGERDOWN, 0.9f, 0.9f, 2),
          Finger(SDL_FINGERMOTION, 0.8f, 0.8f, 2), Finger(SDL_FINGERUP, 0.9f, 0.9f, 2),
          Finger(SDL_FINGERUP, 0.2f, 0.2f, 1), Finger(SDL_FINGERDOWN, 0.5f, 0.5f, 2)},
         1.0f,
         "down(54,96) up(108,192) down(270,480) "},
        {"a repeated press is one press",
         {MouseButton(true, 1, 1), MouseButton(true, 2, 2)},
         1.0f,
         "down(1,1) "},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Translate(c.events, c.scale), c.expected) << c.name;
    }
}

// With bars around the game, positions are the game's: the bars' width is taken off.
TEST(SdlInputAdapter, PositionsAreRelativeToTheGamesRectangle)
{
    Input& input = Input::Instance();
    input.Reset();
    SdlInputAdapter adapter;
    adapter.SetScreen(1536, 2048, 2.0f);
    // The origin is in pixels and comes off after scaling: 200 * 2 - 192 = 208. Taking it off
    // first would give 16. The finger lands at 0.5 * 1536 - 192 = 576 and 0.25 * 2048 = 512.
    adapter.SetGameOrigin(Vector2(192.0f, 0.0f));
    adapter.Translate(MouseButton(true, 200, 100), input);  // window points: pixel 400, 200
    adapter.Translate(MouseButton(false, 200, 100), input);
    // Accepted because the mouse has been released; the two share one pointer.
    adapter.Translate(Finger(SDL_FINGERDOWN, 0.5f, 0.25f), input);
    std::vector<PointerEvent> drained;
    input.Drain(drained);
    EXPECT_EQ(Describe(drained), "down(208,200) up(208,200) down(576,512) ");
}

// Appends a word for each notification, so a single string comparison catches a wrong order, a
// missing call and a repeated one.
class LifecycleRecorder : public Component
{
  public:
    void OnApplicationPause(bool i_Paused) override { log += i_Paused ? "pause " : "resume "; }
    void OnApplicationFocus(bool i_Focused) override { log += i_Focused ? "focus " : "blur "; }
    void OnApplicationQuit() override { log += "quit "; }
    std::string log;
};

SDL_Event WindowEvent(SDL_WindowEventID i_Id)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(i_Id);
    return e;
}

SDL_Event AppEvent(Uint32 i_Type)
{
    SDL_Event e{};
    e.type = i_Type;
    return e;
}

TEST(SdlPlatform, WindowAndAppEventsBecomeLifecycleNotifications)
{
    Engine engine;
    auto& recorder = engine.CreateObject("Recorder").AddComponent<LifecycleRecorder>();
    SdlPlatform platform(engine, nullptr, nullptr);

    // Six events give four notifications. Minimizing pauses, so entering the background adds
    // nothing; returning to the foreground resumes, so the restored window adds nothing either.
    // Focus is reported separately from pausing.
    const SDL_Event events[] = {
        WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST),   WindowEvent(SDL_WINDOWEVENT_MINIMIZED),
        AppEvent(SDL_APP_WILLENTERBACKGROUND),  // already paused: reported once
        AppEvent(SDL_APP_DIDENTERFOREGROUND),      WindowEvent(SDL_WINDOWEVENT_RESTORED),
        WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED),
    };
    for (const SDL_Event& e : events)
    {
        platform.HandleEvent(e);
    }
    EXPECT_EQ(recorder.log, "blur pause resume focus ");
    EXPECT_FALSE(engine.QuitRequested());

    // A quit event only raises the request flag; components hear of it later, through
    // NotifyQuitOnce.
    platform.HandleEvent(AppEvent(SDL_QUIT));
    EXPECT_TRUE(engine.QuitRequested());
    EXPECT_EQ(recorder.log, "blur pause resume focus ");  // the program's shutdown says quit
    platform.NotifyQuitOnce();
    // The quit notification has already been sent, so neither this event nor the further call may
    // send it again.
    platform.HandleEvent(AppEvent(SDL_APP_TERMINATING));
    platform.NotifyQuitOnce();
    EXPECT_EQ(recorder.log, "blur pause resume focus quit ");
}

TEST(SdlPlatform, PumpsQueuedSdlEventsInThePlatformPhase)
{
    // SDL's event queue must be running before anything is pushed. The flush removes events left
    // from earlier, so that exactly one pointer event is found below.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    Input::Instance().Reset();
    {
        Engine engine;
        SdlPlatform platform(engine, nullptr, nullptr);
        engine.AddService(platform);
        SDL_Event down = MouseButton(true, 30, 40);
        SDL_Event quit = AppEvent(SDL_QUIT);
        // SDL_PushEvent copies the event into its queue and returns 1 on success; 0 would mean
        // that a filter dropped it.
        ASSERT_EQ(SDL_PushEvent(&down), 1);
        ASSERT_EQ(SDL_PushEvent(&quit), 1);
        // Nothing calls HandleEvent here: the platform, added as a service, has to fetch both
        // events during the frame.
        engine.Frame(1.0f / 60.0f);
        EXPECT_TRUE(engine.QuitRequested());
        EXPECT_TRUE(Input::Instance().HasQueued());
        std::vector<PointerEvent> drained;
        Input::Instance().Drain(drained);
        ASSERT_EQ(drained.size(), 1u);
        EXPECT_EQ(drained[0].position, Vector2(30.0f, 40.0f));
        // No release was sent, so the pointer is still held even though the queue has been
        // drained.
        EXPECT_TRUE(Input::IsPointerPressed());
    }
    Input::Instance().Reset();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}
// A nonzero i_Repeat marks the event as the system's auto-repeat of a key already held, not a new
// press.
SDL_Event Key(bool i_Down, SDL_Keycode i_Key, Uint8 i_Repeat = 0)
{
    SDL_Event e{};
    e.type = i_Down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = i_Key;
    e.key.repeat = i_Repeat;
    return e;
}

TEST(SdlPlatform, KeysReachTheKeyboardByNameWithEdgesOfTheCurrentFrameOnly)
{
    Engine engine;
    SdlPlatform platform(engine, nullptr, nullptr);
    Keyboard& keyboard = Keyboard::Instance();
    keyboard.ReleaseAll();

    // Opens a new frame for the edges. It must come before that frame's events, since WentDown and
    // WentUp answer only for what arrived after it.
    keyboard.BeginFrame();
    platform.HandleEvent(Key(true, SDLK_F1));
    platform.HandleEvent(Key(true, SDLK_LSHIFT));
    EXPECT_TRUE(keyboard.WentDown("F1"));
    EXPECT_TRUE(keyboard.IsPressed("Left Shift"));

    // Forgets the F1 edge but not that the key is held, so the repeat below has to leave WentDown
    // false and IsPressed true.
    keyboard.BeginFrame();
    platform.HandleEvent(Key(true, SDLK_F1, 1));
    EXPECT_FALSE(keyboard.WentDown("F1")) << "a key repeat is no new press";
    EXPECT_TRUE(keyboard.IsPressed("F1"));
    platform.HandleEvent(Key(false, SDLK_F1));
    EXPECT_TRUE(keyboard.WentUp("F1"));
    EXPECT_FALSE(keyboard.IsPressed("F1"));

    // Left Shift has been held since the first frame without a key-up. Once the window loses focus
    // its release may go elsewhere, so losing focus itself has to let go of the key.
    SDL_Event focusLost{};
    focusLost.type = SDL_WINDOWEVENT;
    focusLost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    platform.HandleEvent(focusLost);
    EXPECT_FALSE(keyboard.IsPressed("Left Shift")) << "keys released while unfocused never stay held";
}
}  // namespace
}  // namespace engine
