// Pointer events: which object the raycast finds, who receives down, up, click and drags.
#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Slider.h"

namespace uitest
{
namespace
{
// Writes every pointer event it receives as "<object>.<event>".
class PointerRecorder : public Component,
                        public IPointerDownHandler,
                        public IPointerUpHandler,
                        public IPointerClickHandler,
                        public IBeginDragHandler,
                        public IDragHandler,
                        public IEndDragHandler
{
  public:
    // The log is kept by pointer, so it must outlive the recorder. Several recorders can share one
    // log, which then shows the order of events across objects.
    explicit PointerRecorder(std::vector<std::string>& o_Log) : m_Log(&o_Log) {}
    void OnPointerDown(const PointerEventData&) override { Write("Down"); }
    void OnPointerUp(const PointerEventData&) override { Write("Up"); }
    void OnPointerClick(const PointerEventData&) override { Write("Click"); }
    void OnBeginDrag(const PointerEventData&) override { Write("BeginDrag"); }
    void OnDrag(const PointerEventData& i_Event) override
    {
        Write("Drag");
        // Overwritten on each drag, so after a frame with several moves it holds the delta of the
        // last one only.
        lastDragDelta = i_Event.delta;
    }
    void OnEndDrag(const PointerEventData&) override { Write("EndDrag"); }
    Vector2 lastDragDelta{0.0f};

  private:
    // The prefix is the name of the object the recorder sits on, so a recorder on Front writes
    // "Front.Down".
    void Write(const char* i_What) { m_Log->push_back(Name() + "." + i_What); }
    std::vector<std::string>* m_Log;
};

// Canvas (1080 x 1920 at scale 1):
//   Back    full-screen image with a button
//   Panel   canvas group
//     Front 200 x 200 image with a button at the centre
//   Card    200 x 200 image at (0, 400), no handler of its own
//     Icon  100 x 100 image inside the card
struct EventScene : UiWorld
{
    // Creation order matters: later siblings lie on top, so Back is made first and everything else
    // covers it. Anchors (0, 0) to (1, 1) with a zero size make Back and Panel fill the canvas.
    EventScene()
    {
        canvas = &MakeCanvas("Canvas");
        Transform& root = canvas->GetTransform();
        back = &MakeRect("Back", root, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}).Object();
        back->AddComponent<Image>();
        backButton = &back->AddComponent<Button>();
        panel = &MakeRect("Panel", root, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}).Object();
        group = &panel->AddComponent<CanvasGroup>();
        // Covers -100..100 on both axes around the canvas centre. The card spans y 300..500, so
        // the two never overlap and a point belongs to one or the other.
        front = &MakeImage("Front", panel->GetTransform(), {0, 0}, {200, 200}).Object();
        frontButton = &front->AddComponent<Button>();
        card = &MakeImage("Card", root, {0, 400}, {200, 200}).Object();
        icon = &MakeImage("Icon", card->GetTransform(), {0, 0}, {100, 100}).Object();
        // Both listeners capture this and write to the scene's own log, so a scene must stay where
        // it was constructed and not be copied.
        backButton->AddClickListener([this] { log.push_back("Back.Click"); });
        frontButton->AddClickListener([this] { log.push_back("Front.Click"); });
    }

    std::string HitName(Vector2 i_Screen) const
    {
        // A raycast that hits nothing gives null, which is turned into a name here so that tests
        // can compare plain strings.
        Graphic* hit = EventSystem::Raycast(i_Screen);
        return hit != nullptr ? hit->Name() : "none";
    }

    // These three only queue input. The events reach the objects during the next engine.Frame, so
    // a test must run a frame before it checks the log.
    void Down(Vector2 i_Screen) { Input::Instance().QueueDown(i_Screen); }
    void Move(Vector2 i_Screen) { Input::Instance().QueueMove(i_Screen); }
    void Up(Vector2 i_Screen) { Input::Instance().QueueUp(i_Screen); }

    Canvas* canvas = nullptr;
    SceneObject* back = nullptr;
    SceneObject* panel = nullptr;
    SceneObject* front = nullptr;
    SceneObject* card = nullptr;
    SceneObject* icon = nullptr;
    CanvasGroup* group = nullptr;
    Button* backButton = nullptr;
    Button* frontButton = nullptr;
    std::vector<std::string> log;
};

// For tests that need one scene. The table tests build an EventScene for each row instead, so no
// row sees the changes of another.
class EventFixture : public ::testing::Test, public EventScene
{
};

TEST(EventSystem, RaycastFindsTheTopMostTargetRespectingGroupsAndActiveFlags)
{
    struct Case
    {
        const char* name;
        // A plain function pointer: the lambdas in the table can't capture and must work through
        // the scene they are given.
        void (*setup)(EventScene&);
        const char* expected;
    };
    const Case cases[] = {
        {"the later sibling is on top", [](EventScene&) {}, "Front"},
        {"a group that does not block raycasts lets the pointer through",
         [](EventScene& f) { f.group->SetBlocksRaycasts(false); }, "Back"},
        {"a non-interactable group still blocks", [](EventScene& f) { f.group->SetInteractable(false); },
         "Front"},
        {"a disabled group does not count",
         [](EventScene& f)
         {
             // Blocking is switched off first so that the group would let the pointer through if
             // it still counted. Front being hit shows that a disabled group's flags are ignored.
             f.group->SetBlocksRaycasts(false);
             f.group->SetEnabled(false);
         },
         "Front"},
        {"an inactive parent hides its children", [](EventScene& f) { f.panel->SetActive(false); }, "Back"},
        {"a graphic that is not a raycast target is skipped",
         [](EventScene& f) { f.front->GetComponent<Image>()->SetRaycastTarget(false); }, "Back"},
        {"a disabled graphic is skipped",
         [](EventScene& f) { f.front->GetComponent<Image>()->SetEnabled(false); }, "Back"},
        {"a canvas of higher sort order wins",
         [](EventScene& f)
         {
             // The popup covers only -25..25 around the centre, so it wins at (0, 0) but leaves
             // the second check point at (300, -300) to Back.
             Canvas& overlay = f.MakeCanvas("Overlay", 5);
             f.MakeImage("Popup", overlay.GetTransform(), {0, 0}, {50, 50});
         },
         "Popup"},
        {"a canvas of lower sort order is below",
         [](EventScene& f)
         {
             Canvas& under = f.MakeCanvas("Under", -5);
             f.MakeImage("Hidden", under.GetTransform(), {0, 0}, {50, 50});
         },
         "Front"},
    };
    for (const Case& c : cases)
    {
        EventScene fixture;
        c.setup(fixture);
        EXPECT_EQ(fixture.HitName(UiWorld::Screen({0, 0})), c.expected) << c.name;
        // Front reaches only to 100 and the popup to 25, so this point lies over Back alone. It
        // must stay reachable whatever the row did to the panel.
        EXPECT_EQ(fixture.HitName(UiWorld::Screen({300, -300})), "Back") << c.name;  // away from the others
    }
}

TEST(EventSystem, ClickNeedsDownAndUpOnTheSameInteractableObject)
{
    struct Case
    {
        const char* name;
        // In canvas units from the centre with y up, converted by Screen when the input is queued.
        Vector2 upAt;
        void (*between)(EventScene&);
        std::vector<std::string> expected;
        // Last and defaulted to null, so that rows needing no preparation before the down can
        // leave it out.
        void (*before)(EventScene&) = nullptr;
    };
    const Case cases[] = {
        {"same object", {0, 0}, [](EventScene&) {}, {"Front.Click"}},
        {"moved off onto another button", {300, -300}, [](EventScene&) {}, {}},
        {"moved off and back", {10, 10}, [](EventScene&) {}, {"Front.Click"}},
        {"button became non-interactable",
         {0, 0},
         [](EventScene& f) { f.frontButton->SetInteractable(false); },
         {}},
        {"its group became non-interactable",
         {0, 0},
         [](EventScene& f) { f.group->SetInteractable(false); },
         {}},
        {"its object was deactivated", {0, 0}, [](EventScene& f) { f.front->SetActive(false); }, {}},
        {"it went down while not interactable and was interactable again by the up",
         {0, 0},
         [](EventScene& f) { f.frontButton->SetInteractable(true); },
         {},
         [](EventScene& f) { f.frontButton->SetInteractable(false); }},
        {"it went down while its group held taps, released by the up",
         {0, 0},
         [](EventScene& f) { f.group->SetHoldsTaps(false); },
         {},
         [](EventScene& f) { f.group->SetHoldsTaps(true); }},
        {"its group held taps by the up", {0, 0}, [](EventScene& f) { f.group->SetHoldsTaps(true); }, {}},
        {"its group held taps for a frame while the finger stayed down",
         {0, 0},
         [](EventScene& f)
         {
             // The frame between the two calls lets the engine run while the button is blocked.
             // Without it the flag would be back to true before any frame could see the change.
             // The expected empty log means that one blocked frame is enough to cancel the press
             // for good.
             f.group->SetInteractable(false);
             f.engine.Frame(0.016f);
             f.group->SetInteractable(true);
         },
         {}},
    };
    for (const Case& c : cases)
    {
        // Each row plays the same gesture: down on Front, a move out over Back, the row's change
        // while the finger is still down, then the up at the row's point. Each step gets its own
        // frame.
        EventScene f;
        if (c.before != nullptr)
        {
            c.before(f);
        }
        f.Down(UiWorld::Screen({0, 0}));
        f.engine.Frame(0.016f);
        // The pointer leaves Front in every row, so a row that expects "Front.Click" also shows
        // that leaving and coming back does not cancel the press.
        f.Move(UiWorld::Screen({300, -300}));
        f.engine.Frame(0.016f);
        c.between(f);
        f.Up(UiWorld::Screen(c.upAt));
        f.engine.Frame(0.016f);
        // The whole log is compared. For the up at (300, -300) this means that Back, which lies
        // under the finger at that moment, does not click either.
        EXPECT_EQ(f.log, c.expected) << c.name;
    }
}

TEST_F(EventFixture, AGroupHoldingTapsKeepsItsButtonsLookingAsTheyAreAndSwallowsTheirTaps)
{
    group->SetHoldsTaps(true);
    engine.Frame(0.016f);
    EXPECT_EQ(frontButton->CurrentState(), eSelectionState::Normal) << "not drawn disabled";
    EXPECT_EQ(HitName(UiWorld::Screen({0, 0})), "Front") << "the tap does not reach what is below";
    // Press is called directly, without a pointer. The log must stay empty after it too, so the
    // hold applies to presses from code as well as to taps.
    frontButton->Press();
    Down(UiWorld::Screen({0, 0}));
    Up(UiWorld::Screen({0, 0}));
    engine.Frame(0.016f);
    // Covers the direct press, the tap on Front and a possible click of Back below it.
    EXPECT_TRUE(log.empty());
    group->SetHoldsTaps(false);
    Down(UiWorld::Screen({0, 0}));
    Up(UiWorld::Screen({0, 0}));
    engine.Frame(0.016f);
    // Exactly one click: the taps swallowed during the hold are dropped, not delivered once it
    // ends.
    EXPECT_EQ(log, (std::vector<std::string>{"Front.Click"}));
}

TEST_F(EventFixture, UpGoesToThePressedObjectAndEventsBubbleToTheFirstHandler)
{
    card->AddComponent<PointerRecorder>(log);
    // Front's button listener writes "Front.Click" as well, the same text as the recorder. Its
    // absence below rules out both.
    front->AddComponent<PointerRecorder>(log);
    // The icon has no handler: its parent card receives the events.
    Down(Screen({0, 400}));
    Up(Screen({0, 400}));
    engine.Frame(0.016f);
    // Down and up are queued together and handled in one frame, with the up sent before the click.
    EXPECT_EQ(log, (std::vector<std::string>{"Card.Down", "Card.Up", "Card.Click"}));
    // The up ends the press, so no object stays recorded as pressed for the next gesture.
    EXPECT_EQ(events.PressedObject(), nullptr);

    // Released over the card: the front still receives its up (the jump to the card is a drag of
    // the front), and nobody clicks.
    log.clear();
    Down(Screen({0, 0}));
    Up(Screen({0, 400}));
    engine.Frame(0.016f);
    // The pointer jumps 400 units between down and up with no move queued, and that alone starts a
    // drag. Up comes before EndDrag, and the card under the finger logs nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"Front.Down", "Front.BeginDrag", "Front.Drag", "Front.Up",
                                             "Front.EndDrag"}));
}

TEST_F(EventFixture, DragEventsGoToThePressedObject)
{
    PointerRecorder& recorder = front->AddComponent<PointerRecorder>(log);
    // The pointer passes over the card later on. With a recorder there, an event sent to the
    // object under the pointer would show up in the log.
    card->AddComponent<PointerRecorder>(log);
    Down(Screen({0, 0}));
    Move(Screen({5, 0}));  // under the threshold: no drag yet
    engine.Frame(0.016f);
    EXPECT_EQ(log, (std::vector<std::string>{"Front.Down"}));
    EXPECT_FALSE(events.Pointer().dragging);

    Move(Screen({0, 400}));  // over the card, far beyond the threshold
    // Both moves fall into one frame and are delivered separately: the first gives BeginDrag and
    // Drag, the second another Drag. The last delta is therefore the step from 400 to 420, not the
    // whole distance from the down.
    Move(Screen({0, 420}));
    engine.Frame(0.016f);
    EXPECT_TRUE(events.Pointer().dragging);
    EXPECT_EQ(recorder.lastDragDelta, Vector2(0.0f, -20.0f));  // screen y grows downward
    // Released where the last move ended, so no further Drag is expected before the up.
    Up(Screen({0, 420}));
    engine.Frame(0.016f);
    EXPECT_EQ(log, (std::vector<std::string>{"Front.Down", "Front.BeginDrag", "Front.Drag", "Front.Drag",
                                             "Front.Up", "Front.EndDrag"}));
    EXPECT_FALSE(events.Pointer().dragging);
}

TEST_F(EventFixture, PointerCoordinatesGoThroughTheCanvasScale)
{
    // Half-size screen: the front button (200 x 200 canvas units) covers 100 x 100 pixels.
    SetScreen(540, 960);
    // At scale 0.5 Front reaches 50 pixels from the centre (270, 480), so 45 is inside and 55 is
    // outside. If the scale were ignored it would reach 100 pixels and both points would hit it.
    EXPECT_EQ(HitName({270.0f + 45.0f, 480.0f}), "Front");
    EXPECT_EQ(HitName({270.0f + 55.0f, 480.0f}), "Back");
    Down({270.0f + 45.0f, 480.0f - 45.0f});
    Up({270.0f + 45.0f, 480.0f - 45.0f});
    engine.Frame(0.016f);
    EXPECT_EQ(log, (std::vector<std::string>{"Front.Click"}));
}
TEST_F(EventFixture, SliderFollowsThePointerAndDrivesItsFill)
{
    // A 400-unit slider across the centre, x 340..740 on screen, above the other elements.
    Image& track = MakeImage("Slider", canvas->GetTransform(), {0, -300}, {400, 40});
    Slider& slider = track.Object().AddComponent<Slider>();
    Image& fill = MakeImage("Fill", track.GetTransform(), {0, 0}, {400, 40});
    // The fill lies over the whole track. With its raycast off, the pointer finds the track that
    // carries the slider.
    fill.SetRaycastTarget(false);
    slider.SetFillImage(&fill);
    std::vector<float> changes;
    slider.OnValueChanged.Subscribe(EventToken::Make(), [&](float i_Value) { changes.push_back(i_Value); });

    Down(Screen({100, -300}));  // three quarters along
    engine.Frame(0.016f);
    // The track runs from -200 to 200, so x = 100 gives (100 + 200) / 400 = 0.75. The down alone
    // sets the value, with no drag needed.
    EXPECT_NEAR(slider.Value(), 0.75f, 1e-4f);
    EXPECT_NEAR(fill.FillAmount(), 0.75f, 1e-4f);
    // Unclamped, this point would give (400 + 200) / 400 = 1.5.
    Move(Screen({400, -300}));  // dragged past the end: clamped
    Up(Screen({400, -300}));
    engine.Frame(0.016f);
    EXPECT_FLOAT_EQ(slider.Value(), 1.0f);
    // One change to 0.75 and one to 1. The up at the same place adds no third notification.
    EXPECT_EQ(changes.size(), 2u);

    slider.SetRange(0.0f, 4.0f);
    slider.SetValue(3.0f);
    // The fill shows the value's place within the range, not the value itself: 3 of 0..4 is 0.75.
    EXPECT_NEAR(fill.FillAmount(), 0.75f, 1e-4f);
    slider.SetInteractable(false);
    Down(Screen({-200, -300}));
    Up(Screen({-200, -300}));
    engine.Frame(0.016f);
    // The tap is at the left end and would have set 0. A slider that is not interactable keeps the
    // value it was given from code.
    EXPECT_FLOAT_EQ(slider.Value(), 3.0f);
}
}  // namespace
}  // namespace uitest
