// The UI tween helpers drive their component's value and are found by the component as kill key.
#include <functional>
#include <string>

#include "UiFixture.h"
#include "platform/tween/TweenEngine.h"
#include "platform/ui/UiTweens.h"

namespace uitest
{
// Runs UI tweens against a headless engine and checks the component values they write. The fixture
// adds a tween engine to the UI world, so a tween started through a helper moves on with each
// engine frame. The first test takes a table of start and read functions through the start, the
// midpoint and the end of a one-second tween. The second checks how tweens stop early: killed
// through the component they drive, or dropped once its object is destroyed.
class UiTweenFixture : public UiFixture
{
  protected:
    // Base classes are built before members, so the engine it refers to already exists, and it is
    // destroyed before that engine.
    TweenEngine tweens{engine};
};

TEST_F(UiTweenFixture, EachHelperDrivesItsValueToTheEnd)
{
    Canvas& canvas = MakeCanvas("Canvas");
    Image& image = MakeImage("Image", canvas.GetTransform(), {0, 0}, {100, 100}, {1, 1, 1, 1});
    RectTransform& rect = *image.GetRectTransform();
    rect.Object().AddComponent<CanvasGroup>();
    Text& text =
        MakeRect("Label", canvas.GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10})
            .Object()
            .AddComponent<Text>();
    CanvasGroup& group = *rect.Object().GetComponent<CanvasGroup>();
    struct Case
    {
        // Added to each failure message, since all the cases share the same loop.
        const char* name;
        std::function<Tween()> start;
        std::function<float()> read;  // one component of the driven value
        float from, to;
    };
    // The lambdas capture by reference and run only in the loop below, so a tween starts in its
    // own case's turn, never while the table is built.
    const Case cases[] = {
        {"image colour",
         [&] {
             return UiTweens::ColorTo(image, {0, 1, 1, 1}, 1.0f);
         },
         [&] { return image.GetColor().r; }, 1.0f, 0.0f},
        {"image fade", [&] { return UiTweens::Fade(image, 0.0f, 1.0f); }, [&] { return image.Alpha(); }, 1.0f,
         0.0f},
        {"text colour",
         [&] {
             return UiTweens::ColorTo(text, {1, 0, 0, 1}, 1.0f);
         },
         [&] { return text.GetColor().g; }, 1.0f, 0.0f},
        {"text fade", [&] { return UiTweens::Fade(text, 0.0f, 1.0f); }, [&] { return text.Alpha(); }, 1.0f,
         0.0f},
        {"group fade", [&] { return UiTweens::Fade(group, 0.0f, 1.0f); }, [&] { return group.Alpha(); }, 1.0f,
         0.0f},
        {"fill amount", [&] { return UiTweens::FillAmount(image, 0.0f, 1.0f); },
         [&] { return image.FillAmount(); }, 1.0f, 0.0f},
        {"size delta",
         [&] {
             return UiTweens::SizeDelta(rect, {300, 100}, 1.0f);
         },
         [&] { return rect.Size().x; }, 100.0f, 300.0f},
        {"anchored position",
         [&] {
             return UiTweens::AnchoredPosition(rect, {0, 200}, 1.0f);
         },
         [&] { return rect.GetTransform().Position().y; }, 960.0f, 1160.0f},
    };
    for (const Case& c : cases)
    {
        // Guards the reset at the end of the loop: a value left over from an earlier case fails
        // here, before it can distort the midpoint.
        ASSERT_NEAR(c.read(), c.from, 1e-4f) << c.name;
        // Linear easing makes the value at half time the plain average. The size case, for
        // example, goes from 100 to 300 and must read 200 after 0.5 s. The returned handle is
        // dropped, and the tween runs on without it.
        c.start().SetEase(eEase::Linear);
        engine.Frame(0.5f / 2.0f);
        engine.Frame(0.5f / 2.0f);
        EXPECT_NEAR(c.read(), (c.from + c.to) * 0.5f, 1e-3f) << c.name;
        // Brings the total to 1.1 s, past the one-second duration, so the value must rest on its
        // target and not overshoot.
        engine.Frame(0.3f);
        engine.Frame(0.3f);
        EXPECT_NEAR(c.read(), c.to, 1e-4f) << c.name;
        // Put the value back for cases that read the same component.
        image.SetColor({1, 1, 1, 1});
        text.SetColor({1, 1, 1, 1});
        image.SetFillAmount(1.0f);
        group.SetAlpha(1.0f);
        rect.SetSizeDelta({100, 100});
        rect.SetAnchoredPosition({0, 0});
    }
}

TEST_F(UiTweenFixture, TweensAreKilledByComponentKeyAndWithTheirObject)
{
    Canvas& canvas = MakeCanvas("Canvas");
    Image& bar = MakeImage("Bar", canvas.GetTransform(), {0, 0}, {100, 100});
    Image& other = MakeImage("Other", canvas.GetTransform(), {0, 0}, {100, 100});
    UiTweens::Fade(bar, 0.0f, 1.0f);
    UiTweens::FillAmount(bar, 0.0f, 1.0f);
    UiTweens::Fade(other, 0.0f, 1.0f);
    // The count covers the fade and the fill started on this bar. The other image's fade has a
    // different key and goes on.
    EXPECT_EQ(Tweens::KillTarget(&bar), 2);
    engine.Frame(0.5f);
    // No frame ran between start and kill, so the fade never lowered the alpha.
    EXPECT_FLOAT_EQ(bar.Alpha(), 1.0f);
    EXPECT_LT(other.Alpha(), 1.0f);

    ASSERT_EQ(Tweens::ActiveCount(), 1);
    engine.Destroy(other.Object());
    engine.Frame(0.1f);  // removed at the end of this frame; the tween notices at its next advance
    engine.Frame(0.1f);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}
}  // namespace uitest
