// What the UI hands the renderer: fill geometry, colour transitions, draw order, glyphs, sprites.
#include <cmath>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Font.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/Text.h"

namespace uitest
{
namespace
{
// Sums the cross products of neighbouring corners, which gives twice the signed area. The corners
// must run around the outline in order, but either direction works. Two corners may coincide, so a
// quad collapsed to a triangle is measured correctly too.
float QuadArea(const UiQuad& i_Quad)
{
    float twice = 0.0f;
    for (int i = 0; i < 4; ++i)
    {
        const Vector2 a = i_Quad.corners[i];
        // The modulo pairs the last corner with the first and closes the outline.
        const Vector2 b = i_Quad.corners[(i + 1) % 4];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::abs(twice) * 0.5f;
}

// Compares corner by corner, so the starting corner and the direction count as well as the shape.
// An unrotated quad runs top-left, top-right, bottom-right, bottom-left on screen. i_Expected must
// hold at least four points.
void ExpectCorners(const UiQuad& i_Quad, const std::vector<Vector2>& i_Expected, const std::string& i_What)
{
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(i_Quad.corners[i].x, i_Expected[i].x, 1e-3f) << i_What << " corner " << i;
        EXPECT_NEAR(i_Quad.corners[i].y, i_Expected[i].y, 1e-3f) << i_What << " corner " << i;
    }
}

bool SameColor(const Color& i_A, const Color& i_B)
{
    // All four channels, alpha included, must differ by less than 1e-4.
    return glm::all(glm::lessThan(glm::abs(i_A - i_B), Color(1e-4f)));
}
}  // namespace

using ImageFill = UiFixture;

// A 200 x 100 image at the centre of a 1080 x 1920 screen covers x 440..640, y 910..1010.
TEST_F(ImageFill, FillAmountsCutTheQuadGeometry)
{
    Image& image = MakeImage("Bar", MakeCanvas("Canvas").GetTransform(), {0, 0}, {200, 100});
    struct Case
    {
        eFillMethod method;
        float amount;
        // A horizontal or vertical fill is one quad, or none at amount 0. A radial fill uses one
        // quad for each quarter it has entered, so 0.125 and 0.25 need one, 0.5 two and 1.0 four.
        std::size_t quads;
    };
    const Case cases[] = {
        {eFillMethod::Horizontal, 0.0f, 0}, {eFillMethod::Horizontal, 0.25f, 1},
        {eFillMethod::Horizontal, 0.5f, 1}, {eFillMethod::Horizontal, 1.0f, 1},
        {eFillMethod::Vertical, 0.0f, 0},   {eFillMethod::Vertical, 0.25f, 1},
        {eFillMethod::Vertical, 0.5f, 1},   {eFillMethod::Vertical, 1.0f, 1},
        {eFillMethod::Radial360, 0.0f, 0},  {eFillMethod::Radial360, 0.125f, 1},
        {eFillMethod::Radial360, 0.25f, 1}, {eFillMethod::Radial360, 0.5f, 2},
        {eFillMethod::Radial360, 1.0f, 4},
    };
    for (const Case& c : cases)
    {
        // The same image serves all rows, so each row sets both the method and the amount.
        image.SetFillMethod(c.method);
        image.SetFillAmount(c.amount);
        const UiDrawList& list = ui.BuildUiDrawList(1080, 1920);
        const std::string what =
            "method " + std::to_string(static_cast<int>(c.method)) + " amount " + std::to_string(c.amount);
        ASSERT_EQ(list.quads.size(), c.quads) << what;
        float area = 0.0f;
        for (const UiQuad& quad : list.quads)
        {
            area += QuadArea(quad);
        }
        // The full image is 200 x 100 = 20000 square pixels. Radial at 0.5, for example, must give
        // 10000 over its two quads: the amount is a share of the area for every method.
        EXPECT_NEAR(area, 20000.0f * c.amount, 0.5f) << what;
    }
}

TEST_F(ImageFill, FillsStartAtTheirOriginAndKeepTheSpriteInPlace)
{
    Image& image = MakeImage("Bar", MakeCanvas("Canvas").GetTransform(), {0, 0}, {200, 100});
    image.SetFillAmount(0.25f);

    image.SetFillMethod(eFillMethod::Horizontal);
    // Taken by value, because the next build reuses the list's storage and a reference would then
    // show the new quad.
    const UiQuad left = ui.BuildUiDrawList(1080, 1920).quads.at(0);
    // A quarter of the 200 pixel width is 50, so the bar ends at 440 + 50 = 490.
    ExpectCorners(left, {{440, 910}, {490, 910}, {490, 1010}, {440, 1010}}, "horizontal from the left");
    // Corner 1 is the top-right one. Its u of 0.25 means the sprite is cut off at the fill edge
    // and not squeezed into the smaller quad.
    EXPECT_NEAR(left.uvs[1].x, 0.25f, 1e-5f);

    image.SetFillOrigin(eFillOrigin::Right);
    const UiQuad right = ui.BuildUiDrawList(1080, 1920).quads.at(0);
    ExpectCorners(right, {{590, 910}, {640, 910}, {640, 1010}, {590, 1010}}, "horizontal from the right");
    // Filled from the right, the quad starts at 640 - 50 = 590, three quarters into the image, and
    // the texture starts at the same place.
    EXPECT_NEAR(right.uvs[0].x, 0.75f, 1e-5f);

    image.SetFillMethod(eFillMethod::Vertical);
    image.SetFillOrigin(eFillOrigin::Bottom);
    const UiQuad bottom = ui.BuildUiDrawList(1080, 1920).quads.at(0);
    // A quarter of the 100 pixel height is 25, so the top edge is at 1010 - 25 = 985.
    ExpectCorners(bottom, {{440, 985}, {640, 985}, {640, 1010}, {440, 1010}}, "vertical from the bottom");
    EXPECT_NEAR(bottom.uvs[0].y, 0.75f, 1e-5f);  // texture rows run top-down

    // Radial from the bottom middle: clockwise on screen sweeps through the bottom-left corner.
    image.SetFillMethod(eFillMethod::Radial360);
    const UiQuad clockwise = ui.BuildUiDrawList(1080, 1920).quads.at(0);
    // The origin is still Bottom from the step before. A quarter turn gives one quad: the image
    // centre, the middle of the bottom edge, the bottom-left corner and the middle of the left
    // edge.
    ExpectCorners(clockwise, {{540, 960}, {540, 1010}, {440, 1010}, {440, 960}}, "radial clockwise");
    image.SetFillClockwise(false);
    const UiQuad counter = ui.BuildUiDrawList(1080, 1920).quads.at(0);
    ExpectCorners(counter, {{540, 960}, {540, 1010}, {640, 1010}, {640, 960}}, "radial counter-clockwise");
    // The fill stays counter-clockwise here, so from the top middle it sweeps towards the top-left
    // corner.
    image.SetFillOrigin(eFillOrigin::Top);
    const UiQuad top = ui.BuildUiDrawList(1080, 1920).quads.at(0);
    ExpectCorners(top, {{540, 960}, {540, 910}, {440, 910}, {440, 960}},
                  "radial from the top, counter-clockwise");
}

using ButtonTint = UiFixture;

TEST_F(ButtonTint, ColourBlockTintsTheTargetGraphicOverTheFade)
{
    Image& image =
        MakeImage("Button", MakeCanvas("Canvas").GetTransform(), {0, 0}, {200, 200}, {1, 0.5f, 0.5f, 1});
    Button& button = image.Object().AddComponent<Button>();
    Time::SetTimeScale(0.0f);  // the fade runs on unscaled time
    engine.Frame(0.05f);
    // Read before any input, so the later fades start from a known colour.
    EXPECT_TRUE(SameColor(image.Tint(), button.Colors().normalColor));

    const float pressed = 0.78f;
    // (1 + 0.78) / 2 = 0.89, the red channel in the middle of the fade between the normal and the
    // pressed tint.
    const float halfway = (1.0f + pressed) * 0.5f;
    Input::Instance().QueueDown(Screen({0, 0}));
    engine.Frame(0.05f);
    EXPECT_EQ(button.CurrentState(), eSelectionState::Pressed);
    // One frame of 0.05 s covers half the fade and a second one completes it. The state itself has
    // already switched to Pressed in the first frame.
    EXPECT_NEAR(image.Tint().r, halfway, 1e-4f);
    engine.Frame(0.05f);
    EXPECT_TRUE(SameColor(image.Tint(), button.Colors().pressedColor));

    Input::Instance().QueueUp(Screen({0, 0}));
    engine.Frame(0.05f);
    EXPECT_EQ(button.CurrentState(), eSelectionState::Normal);
    EXPECT_NEAR(image.Tint().r, halfway, 1e-4f);
    engine.Frame(0.05f);
    EXPECT_TRUE(SameColor(image.Tint(), button.Colors().normalColor));

    button.SetInteractable(false);
    // A single frame as long as the two fade frames above together, so the disabled tint is
    // reached in one step.
    engine.Frame(0.1f);
    EXPECT_TRUE(SameColor(image.Tint(), Color(0.78f, 0.78f, 0.78f, 0.5f)));
    // The quad carries colour x tint.
    EXPECT_TRUE(
        SameColor(ui.BuildUiDrawList(1080, 1920).quads.at(0).color, Color(0.78f, 0.39f, 0.39f, 0.5f)));

    // A canvas group above turns it disabled too; enabling snaps without a fade.
    button.SetInteractable(true);
    // The group sits on the button's own object, so a group there counts for the button as well.
    CanvasGroup& group = image.Object().AddComponent<CanvasGroup>();
    group.SetInteractable(false);
    engine.Frame(0.1f);
    EXPECT_EQ(button.CurrentState(), eSelectionState::Disabled);
    group.SetInteractable(true);
    // No frame runs between here and the check, so a fade could not have advanced. The normal tint
    // must be set by the activation itself.
    image.Object().SetActive(false);
    image.Object().SetActive(true);
    EXPECT_TRUE(SameColor(image.Tint(), button.Colors().normalColor));
}

using DrawOrder = UiFixture;

TEST_F(DrawOrder, CanvasesInSortOrderAndGraphicsInHierarchyOrder)
{
    // Each visible image gets its own colour, because the draw list is checked by colour to tell
    // which image a quad came from.
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1}, white{1, 1, 1, 1},
        grey{0.5f, 0.5f, 0.5f, 1};
    Canvas& top = MakeCanvas("Top", 1);  // made first, drawn last
    Image& a = MakeImage("A", top.GetTransform(), {0, 0}, {100, 100}, red);
    // Children follow their parent and come before the parent's next sibling, so this quad is
    // expected between A and B.
    MakeImage("A.Child", a.GetTransform(), {0, 0}, {50, 50}, green);
    MakeImage("B", top.GetTransform(), {200, 0}, {100, 100}, blue);

    Canvas& bottom = MakeCanvas("Bottom", 0);
    Image& c = MakeImage("C", bottom.GetTransform(), {0, 0}, {100, 100}, white);
    // Inactive, so it must add no quad. If it did, the count checked below would be six.
    MakeImage("C.Hidden", c.GetTransform(), {0, 0}, {10, 10}, red).Object().SetActive(false);
    RectTransform& faded =
        MakeRect("Faded", bottom.GetTransform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    faded.Object().AddComponent<CanvasGroup>().SetAlpha(0.5f);
    RectTransform& inner =
        MakeRect("Inner", faded.GetTransform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // Nested groups multiply their alphas: 0.5 x 0.5 = 0.25, which is the alpha expected for E.
    inner.Object().AddComponent<CanvasGroup>().SetAlpha(0.5f);
    MakeImage("E", inner.GetTransform(), {0, 0}, {100, 100}, grey);

    const UiDrawList& list = ui.BuildUiDrawList(1080, 1920);
    // The canvas with sort order 0 comes first with C and E, then the one with sort order 1 with
    // A, its child and B.
    const std::vector<Color> expected = {white, {0.5f, 0.5f, 0.5f, 0.25f}, red, green, blue};
    ASSERT_EQ(list.quads.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_TRUE(SameColor(list.quads[i].color, expected[i])) << "quad " << i;
    }

    // Now below the other canvas at 0, so A's red quad becomes the first of the list.
    top.SetSortOrder(-1);
    EXPECT_TRUE(SameColor(ui.BuildUiDrawList(1080, 1920).quads.front().color, red));
    // A disabled canvas draws nothing; the list is rebuilt in place.
    const UiQuad* storage = ui.LastDrawList().quads.data();
    top.SetEnabled(false);
    // Only C and E are left. Going from five quads to two needs no new memory, which is why the
    // storage pointer can be compared on the next line.
    EXPECT_EQ(ui.BuildUiDrawList(1080, 1920).quads.size(), 2u);
    EXPECT_EQ(ui.LastDrawList().quads.data(), storage);
}

TEST(Font, GlyphAtlasHoldsThePrintableAsciiGlyphs)
{
    const Font& font = Font::Default();
    ASSERT_TRUE(font.IsLoaded());
    const CpuImage& atlas = font.Atlas();
    // Runs over the printable characters except the space, which has an advance but is not
    // required to have ink and is checked separately below.
    for (char c = '!'; c <= '~'; ++c)
    {
        const Glyph* glyph = font.Find(c);
        // Stops the test on a missing glyph, since the pointer is used right after.
        ASSERT_NE(glyph, nullptr) << c;
        EXPECT_GT(glyph->advance, 0.0f) << c;
        ASSERT_GT(glyph->size.x, 0.0f) << c;
        // The glyph's cell in the atlas has ink.
        const int x0 = static_cast<int>(glyph->uvMin.x * atlas.width);
        // uvMin is a fraction of the atlas, so multiplying by the atlas dimensions gives the
        // cell's first pixel. The glyph's size is already in atlas pixels.
        const int y0 = static_cast<int>(glyph->uvMin.y * atlas.height);
        int ink = 0;
        for (int y = y0; y < y0 + static_cast<int>(glyph->size.y); ++y)
        {
            for (int x = x0; x < x0 + static_cast<int>(glyph->size.x); ++x)
            {
                // Four bytes per pixel, with the alpha at offset 3. Summing it over the cell finds
                // ink wherever it lies in the glyph.
                ink += atlas.rgba[(static_cast<std::size_t>(y) * atlas.width + x) * 4 + 3];
            }
        }
        EXPECT_GT(ink, 0) << c;
    }
    const Glyph* space = font.Find(' ');
    ASSERT_NE(space, nullptr);
    EXPECT_GT(space->advance, 0.0f);
    // Characters the font doesn't hold give null, so callers have to check the result.
    EXPECT_EQ(font.Find('\t'), nullptr);
}

// Beyond ASCII: Latin-1 and the symbols screens use are in the atlas with ink, and text is read as
// UTF-8, a malformed byte drawing as a space.
TEST(Font, HoldsLatin1AndTheSymbolsAndReadsUtf8)
{
    const Font& font = Font::Default();
    const CpuImage& atlas = font.Atlas();
    for (const char32_t c :
         {U'\u00E9', U'\u00D7', U'\u00FF', U'\u00C5', U'\u20AC', U'\u2605', U'\u2026', U'\u2713'})
    {
        const Glyph* glyph = font.Find(c);
        ASSERT_NE(glyph, nullptr) << static_cast<unsigned>(c);
        const int x0 = static_cast<int>(glyph->uvMin.x * atlas.width);
        const int y0 = static_cast<int>(glyph->uvMin.y * atlas.height);
        int ink = 0;
        for (int y = y0; y < y0 + static_cast<int>(glyph->size.y); ++y)
        {
            for (int x = x0; x < x0 + static_cast<int>(glyph->size.x); ++x)
            {
                ink += atlas.rgba[(static_cast<std::size_t>(y) * atlas.width + x) * 4 + 3];
            }
        }
        // Same ink check as for ASCII: the glyph must be drawn in the atlas, not just listed in
        // the font.
        EXPECT_GT(ink, 0) << static_cast<unsigned>(c);
    }
    EXPECT_EQ(font.Find(U'\u4E2D'), nullptr) << "not in the repertoire";
    EXPECT_TRUE(Font::DefaultLicence().find("Bitstream") != std::string_view::npos);

    struct Case
    {
        std::string_view text;
        std::vector<char32_t> codes;
    };
    // The euro literal is split in two because a hex escape takes in every hex digit that follows,
    // and the "5" would become part of the last byte's escape.
    const Case cases[] = {
        {"a\xC3\xA9", {U'a', U'\u00E9'}},
        {"\xE2\x82\xAC"
         "5",
         {U'\u20AC', U'5'}},
        {"\xF0\x9F\x98\x80", {U'\U0001F600'}},
        {"\xC3", {U'\uFFFD'}},                                // cut short
        {"\xC3(", {U'\uFFFD', U'('}},                         // not a continuation
        {"\xC0\xAF", {U'\uFFFD', U'\uFFFD'}},                 // overlong
        {"\xED\xA0\x80", {U'\uFFFD', U'\uFFFD', U'\uFFFD'}},  // a surrogate
        {"\xFF", {U'\uFFFD'}},
    };
    for (const Case& c : cases)
    {
        std::vector<char32_t> read;
        // The loop has no step of its own: NextCodepoint moves the position on and must consume at
        // least one byte even for bad input. It gives up on a malformed sequence one byte at a
        // time, so the "(" after the stray lead byte is still read and the three bytes of a
        // surrogate give three replacement characters.
        for (std::size_t at = 0; at < c.text.size();)
        {
            read.push_back(NextCodepoint(c.text, at));
        }
        // The pointer difference is the index of the row, as the rows have no names.
        EXPECT_EQ(read, c.codes) << "case " << (&c - cases);
    }
    const float size = font.PixelHeight();
    // At the font's own pixel height the advance is not scaled, so the width of a single character
    // equals its advance.
    EXPECT_FLOAT_EQ(font.MeasureWidth("\xC3\xA9", size), font.Find(U'\u00E9')->advance)
        << "two bytes, one glyph";
    // The malformed byte is measured as a space, the same way it is drawn.
    EXPECT_FLOAT_EQ(font.MeasureWidth("\xC3", size), font.Find(U' ')->advance);
}

using TextLayout = UiFixture;

TEST_F(TextLayout, WidthGrowsWithTheStringAndAlignmentPlacesTheGlyphs)
{
    RectTransform& rect = MakeRect("Label", MakeCanvas("Canvas").GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f},
                                   {0.5f, 0.5f}, {0, 0}, {600, 100});
    Text& text = rect.Object().AddComponent<Text>();
    text.SetFontSize(50.0f);
    float previous = 0.0f;
    // Ordered so that each string is wider than the one before.
    for (const char* s : {"x", "x1", "x12", "x123", "Level 10"})
    {
        text.SetText(s);
        EXPECT_GT(text.PreferredWidth(), previous) << s;
        previous = text.PreferredWidth();
    }
    text.SetFontSize(100.0f);
    // The previous width is that of "Level 10" at size 50, and the text hasn't changed, so twice
    // the size must give twice the width.
    EXPECT_NEAR(text.PreferredWidth(), previous * 2.0f, 1e-3f);
    text.SetFontSize(50.0f);

    // One quad per visible glyph; the outline draws eight offset copies behind the face.
    text.SetText("Hi you");
    // The space takes up width but produces no quad, so the six characters give five.
    EXPECT_EQ(ui.BuildUiDrawList(1080, 1920).quads.size(), 5u);
    text.SetOutline(Colors::Black, 3.0f);
    const UiDrawList& outlined = ui.BuildUiDrawList(1080, 1920);
    // Nine quads per visible glyph, eight for the outline and one for the face: 5 x 9 = 45.
    ASSERT_EQ(outlined.quads.size(), 45u);
    EXPECT_TRUE(SameColor(outlined.quads.front().color, Colors::Black));
    // The face comes last in the list so that it is painted over the outline copies.
    EXPECT_TRUE(SameColor(outlined.quads.back().color, Colors::White));
    // Width 0 turns the outline off. Otherwise its offset copies would widen the bounds measured
    // below.
    text.SetOutlineWidth(0.0f);

    // Rect spans x 240..840 on screen.
    auto inkBounds = [&]
    {
        const UiDrawList& list = ui.BuildUiDrawList(1080, 1920);
        // Starts from a real corner, not from zero, so the origin doesn't end up inside the
        // bounds. This needs at least one quad in the list.
        UiRect bounds{list.quads.front().corners[0], list.quads.front().corners[0]};
        for (const UiQuad& q : list.quads)
        {
            for (const Vector2& p : q.corners)
            {
                bounds.min = glm::min(bounds.min, p);
                bounds.max = glm::max(bounds.max, p);
            }
        }
        return bounds;
    };
    text.SetAlignment(eHorizontalAlignment::Left, eVerticalAlignment::Top);
    const UiRect leftTop = inkBounds();
    // The glyph quads don't start exactly at the edge of the rect, hence the tolerances of 8
    // pixels across and 15 down.
    EXPECT_NEAR(leftTop.min.x, 240.0f, 8.0f);
    EXPECT_NEAR(leftTop.min.y, 910.0f, 15.0f);
    text.SetAlignment(eHorizontalAlignment::Right, eVerticalAlignment::Bottom);
    const UiRect rightBottom = inkBounds();
    EXPECT_NEAR(rightBottom.max.x, 840.0f, 8.0f);
    EXPECT_NEAR(rightBottom.max.y, 1010.0f, 15.0f);
    // Alignment moves the line without changing its spacing, so the width stays the same to within
    // rounding.
    EXPECT_NEAR(rightBottom.Width(), leftTop.Width(), 1e-3f);
    text.SetAlignment(eHorizontalAlignment::Center, eVerticalAlignment::Middle);
    EXPECT_NEAR(inkBounds().Center().x, 540.0f, 8.0f);
}

TEST(SpriteAtlas, ProceduralSpritesHaveTheirShapes)
{
    const SpriteAtlas& atlas = SpriteAtlas::Default();
    auto alphaAt = [&](const Sprite& i_Sprite, Vector2 i_Uv)
    {
        const CpuImage& image = *i_Sprite.texture;
        // Maps a position within the sprite, 0..1 on each axis, to its part of the shared atlas. A
        // coordinate of exactly 1 would land on the pixel just past the sprite.
        const Vector2 uv = glm::mix(i_Sprite.uvMin, i_Sprite.uvMax, i_Uv);
        const int x = static_cast<int>(uv.x * image.width);
        const int y = static_cast<int>(uv.y * image.height);
        return image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4 + 3];
    };
    struct Case
    {
        const char* name;
        bool centreOpaque;
        bool cornerOpaque;
    };
    // The ring and the play icon have a centre that is not fully opaque. White is the only sprite
    // expected to reach into its corner.
    const Case cases[] = {
        {"White", true, true},        {"Circle", true, false},     {"Ring", false, false},
        {"RoundedRect", true, false}, {"Star", true, false},       {"Coin", true, false},
        {"Splat0", true, false},      {"Splat1", true, false},     {"Splat2", true, false},
        {"Splat3", true, false},      {"PlayVideo", false, false}, {"Knob", true, false},
    };
    for (const Case& c : cases)
    {
        const Sprite sprite = atlas.Find(c.name);
        // Must hold before alphaAt is called, which follows the sprite's texture pointer without a
        // check.
        ASSERT_TRUE(sprite) << c.name;
        // All sprites share the one atlas image and differ only in their uv rectangle.
        EXPECT_EQ(sprite.texture, &atlas.Image());
        EXPECT_EQ(alphaAt(sprite, {0.5f, 0.5f}) == 255, c.centreOpaque) << c.name;
        // Sampled just inside the corner. Any alpha above 0 counts as drawn here, while the centre
        // counts as opaque only at the full 255.
        EXPECT_EQ(alphaAt(sprite, {0.01f, 0.01f}) > 0, c.cornerOpaque) << c.name;
    }
    // The ring's band and the play icon's disc around the triangle are drawn.
    EXPECT_EQ(alphaAt(atlas.Find("Ring"), {0.5f + 0.85f * 0.5f, 0.5f}), 255);
    // Four fifths of the way from the centre to the top edge.
    EXPECT_EQ(alphaAt(atlas.Find("PlayVideo"), {0.5f, 0.1f}), 255);
    // An unknown name gives an empty sprite that tests as false.
    EXPECT_FALSE(atlas.Find("NoSuchSprite"));
}
}  // namespace uitest
