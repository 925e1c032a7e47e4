// Canvas scaling and anchored rectangles: where elements land on screens of different shapes, and
// how the rect stays consistent with the object's Transform.
#include <cmath>

#include "UiFixture.h"

namespace uitest
{
namespace
{
void ExpectRect(const UiRect& i_Actual, const UiRect& i_Expected, const std::string& i_What)
{
    constexpr float k_Tolerance = 0.01f;
    EXPECT_NEAR(i_Actual.min.x, i_Expected.min.x, k_Tolerance) << i_What;
    EXPECT_NEAR(i_Actual.min.y, i_Expected.min.y, k_Tolerance) << i_What;
    EXPECT_NEAR(i_Actual.max.x, i_Expected.max.x, k_Tolerance) << i_What;
    EXPECT_NEAR(i_Actual.max.y, i_Expected.max.y, k_Tolerance) << i_What;
}
}  // namespace

using CanvasScaling = UiFixture;

TEST_F(CanvasScaling, MatchWeightBlendsWidthAndHeightInLogSpace)
{
    struct Case
    {
        int width, height;
        float match;
        float scale;
    };
    const Case cases[] = {
        {540, 960, 0.0f, 0.5f},       // same shape, half size
        {1080, 1080, 0.0f, 1.0f},     // width matches exactly
        {1080, 1080, 1.0f, 0.5625f},  // height 1080 / 1920
        {1080, 1080, 0.5f, 0.75f},    // geometric mean of 1 and 0.5625
    };
    Canvas& canvas = MakeCanvas("Canvas");
    for (const Case& c : cases)
    {
        canvas.SetMatchWidthOrHeight(c.match);
        SetScreen(c.width, c.height);
        EXPECT_NEAR(canvas.ScaleFactor(), c.scale, 1e-5f)
            << c.width << "x" << c.height << " match " << c.match;
        EXPECT_NEAR(canvas.Size().x * canvas.ScaleFactor(), static_cast<float>(c.width), 1e-3f);
        EXPECT_NEAR(canvas.Size().y * canvas.ScaleFactor(), static_cast<float>(c.height), 1e-3f);
    }
}

// Each element is laid out on a 540 x 960 screen (canvas 1080 x 1920 at scale 0.5) and on a
// taller 1080 x 2400 screen (canvas 1080 x 2400 at scale 1); expected screen rects in pixels.
TEST_F(CanvasScaling, AnchoredRectsLandWhereTheirAnchorsSayOnTwoScreens)
{
    Canvas& canvas = MakeCanvas("Canvas");
    Transform& root = canvas.GetTransform();
    struct Case
    {
        const char* name;
        RectTransform* rect;
        UiRect small;  // 540 x 960
        UiRect tall;   // 1080 x 2400
    };
    RectTransform& centre =
        MakeRect("Centre", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 300});
    RectTransform& topLeft = MakeRect("TopLeft", root, {0, 1}, {0, 1}, {0, 1}, {20, -40}, {200, 100});
    const Case cases[] = {
        {"stretch",
         &MakeRect("Stretch", root, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}),
         {{0, 0}, {540, 960}},
         {{0, 0}, {1080, 2400}}},
        {"stretch with margins",
         &MakeRect("Margins", root, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -200}),
         {{25, 50}, {515, 910}},
         {{50, 100}, {1030, 2300}}},
        {"top-left corner", &topLeft, {{10, 20}, {110, 70}}, {{20, 40}, {220, 140}}},
        {"bottom-right corner",
         &MakeRect("BottomRight", root, {1, 0}, {1, 0}, {1, 0}, {-10, 30}, {100, 50}),
         {{485, 920}, {535, 945}},
         {{970, 2320}, {1070, 2370}}},
        {"centre", &centre, {{195, 405}, {345, 555}}, {{390, 1050}, {690, 1350}}},
        {"top bar",
         &MakeRect("TopBar", root, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 150}),
         {{0, 0}, {540, 75}},
         {{0, 0}, {1080, 150}}},
        {"nested stretch",
         &MakeRect("Inner", centre.GetTransform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}),
         {{200, 410}, {340, 550}},
         {{400, 1060}, {680, 1340}}},
        {"nested corner",
         &MakeRect("Badge", topLeft.GetTransform(), {1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 50}),
         {{85, 20}, {110, 45}},
         {{170, 40}, {220, 90}}},
    };
    SetScreen(540, 960);
    for (const Case& c : cases)
    {
        ExpectRect(c.rect->ScreenRect(), c.small, std::string(c.name) + " on 540x960");
    }
    SetScreen(1080, 2400);
    for (const Case& c : cases)
    {
        ExpectRect(c.rect->ScreenRect(), c.tall, std::string(c.name) + " on 1080x2400");
    }
}

using RectTransformTests = UiFixture;

TEST_F(RectTransformTests, TransformPositionAndAnchoredPositionAreOneValue)
{
    SetScreen(540, 960);
    Canvas& canvas = MakeCanvas("Canvas");
    RectTransform& rect = MakeRect("Element", canvas.GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                   {100, 50}, {10, 10});
    // World space is screen pixels with y up; the canvas centre is (270, 480) at scale 0.5.
    const Vector3 world = rect.GetTransform().Position();
    EXPECT_NEAR(world.x, 320.0f, 1e-3f);
    EXPECT_NEAR(world.y, 505.0f, 1e-3f);

    rect.GetTransform().SetPosition(Vector3(100.0f, 100.0f, 0.0f));
    EXPECT_NEAR(rect.AnchoredPosition().x, -340.0f, 1e-3f);
    EXPECT_NEAR(rect.AnchoredPosition().y, -760.0f, 1e-3f);

    // A resize keeps the anchored position, so the world position follows the new canvas.
    SetScreen(1080, 2400);
    EXPECT_NEAR(rect.AnchoredPosition().x, -340.0f, 1e-3f);
    EXPECT_NEAR(rect.AnchoredPosition().y, -760.0f, 1e-3f);
    EXPECT_NEAR(rect.GetTransform().Position().x, 200.0f, 1e-3f);
    EXPECT_NEAR(rect.GetTransform().Position().y, 440.0f, 1e-3f);
}

TEST_F(RectTransformTests, ChildrenKeepTheirAnchoredPositionsWhenTheParentChanges)
{
    Canvas& canvas = MakeCanvas("Canvas");
    RectTransform& panel = MakeRect("Panel", canvas.GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                    {0, 0}, {400, 200});
    RectTransform& corner =
        MakeRect("Corner", panel.GetTransform(), {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {20, 20});
    panel.SetSizeDelta({600, 300});
    // The corner element stays pinned to the panel's top-right corner, 5 units in.
    EXPECT_EQ(corner.AnchoredPosition(), Vector2(-5, -5));
    ExpectRect(corner.ScreenRect(), {Screen({275, 145}), Screen({295, 125})}, "after resize");
    // The panel keeps its anchored position, so with pivot (0, 0) it now grows up and right from
    // the canvas centre.
    panel.SetPivot({0, 0});
    ExpectRect(corner.ScreenRect(), {Screen({575, 295}), Screen({595, 275})}, "after pivot change");
}

TEST_F(RectTransformTests, SizeWithCurrentAnchorsAndReparentingKeepTheWorldPlace)
{
    Canvas& canvas = MakeCanvas("Canvas");
    RectTransform& bar =
        MakeRect("Bar", canvas.GetTransform(), {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 40});
    bar.SetSizeWithCurrentAnchors(eAxis::Horizontal, 500.0f);
    EXPECT_FLOAT_EQ(bar.Rect().Width(), 500.0f);
    EXPECT_FLOAT_EQ(bar.SizeDelta().x, 500.0f - 1080.0f);
    EXPECT_FLOAT_EQ(bar.Rect().Height(), 40.0f);

    RectTransform& target =
        MakeRect("Target", canvas.GetTransform(), {0, 1}, {0, 1}, {0, 1}, {50, -50}, {100, 100});
    RectTransform& coin =
        MakeRect("Coin", canvas.GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {30, 40}, {10, 10});
    const UiRect before = coin.ScreenRect();
    coin.GetTransform().SetParent(&target.GetTransform(), true);
    ExpectRect(coin.ScreenRect(), before, "re-parented");
    // Anchored to the centre of the target, whose centre sits at (100, -100) from the top-left.
    EXPECT_NEAR(coin.AnchoredPosition().x, 30.0f - (100.0f - 540.0f), 1e-3f);
    EXPECT_NEAR(coin.AnchoredPosition().y, 40.0f - (960.0f - 100.0f), 1e-3f);
}
}  // namespace uitest
