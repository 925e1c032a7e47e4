// The screens and the HUD laid out on a phone, a tall phone and a tablet: every text fits its box,
// no two elements of a screen overlap each other or the HUD, buttons are at least 48 dp, and the
// top bar stays below the notch band.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameFixture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "scene/ui/UiPart.h"
#include "ui/settings/RateUsPopUp.h"

namespace
{
using namespace menutest;

// One device the suite runs on. width and height are in pixels and size the Game; dpi is used only
// to turn pixel lengths into dp. name goes into the test's directory and into gtest's own test
// name, so it must be unique and hold only letters, digits or underscores.
struct Device
{
    const char* name;
    int width;
    int height;
    float dpi;
};

class ScreenLayoutTest : public ::testing::TestWithParam<Device>
{
};

// The object must carry a RectTransform, because the component found is dereferenced at once.
engine::UiRect ScreenRectOf(const engine::SceneObject& i_Object)
{
    return i_Object.GetComponent<engine::RectTransform>()->ScreenRect();
}

// Two rects overlap only if their spans cross on both axes. With the slack, spans 0 to 100 and 99
// to 200 on x do not cross (99 < 99 fails), while 0 to 100 and 98 to 200 do.
bool Overlap(const engine::UiRect& i_A, const engine::UiRect& i_B)
{
    // A pixel of slack for edges that touch.
    return i_A.min.x < i_B.max.x - 1.0f && i_B.min.x < i_A.max.x - 1.0f && i_A.min.y < i_B.max.y - 1.0f &&
           i_B.min.y < i_A.max.y - 1.0f;
}

// The pieces of a screen a player reads or taps, one level below its panel (for the start screen,
// below its full-screen tap surface), with the HUD's pieces over it.
std::vector<engine::SceneObject*> Pieces(engine::SceneObject& i_Screen)
{
    std::vector<engine::SceneObject*> pieces;
    for (engine::Transform* child : i_Screen.GetTransform().Children())
    {
        engine::SceneObject& object = child->Object();
        // Hidden children are not on display, and a background is meant to lie under the other
        // pieces, so either would give overlaps that are no layout mistake.
        if (!object.ActiveInHierarchy() || object.Name() == "Background")
        {
            continue;
        }
        // A tap surface encloses what it holds. Its children stand in for it, so that they are
        // compared with each other and not with their own container.
        if (object.Name() == "Tap To Start" || object.Name() == "Tap To Restart")
        {
            for (engine::Transform* inner : child->Children())
            {
                pieces.push_back(&inner->Object());
            }
            continue;
        }
        pieces.push_back(&object);
    }
    return pieces;
}

TEST_P(ScreenLayoutTest, EveryScreenFitsWithoutOverlapsAndWithButtonsLargeEnoughToTap)
{
    const Device& device = GetParam();
    // The directory name holds the device and a prefix of its own for each test, so no two
    // instances ask for the same one.
    Game game(FreshDir(std::string("layout-") + device.name), device.width, device.height);
    game.Frame();
    engine::Engine& engine = game.engine;
    // Canvas units times this factor give screen pixels. The safe band is in canvas units and the
    // rects are in pixels, so the band has to be scaled before the two are compared.
    const float scale = engine::Canvas::LiveCanvases().front()->ScaleFactor();
    // Screen y grows downwards from the top edge, which is why the smallest y of the bar is the
    // one that must clear the band.
    const engine::UiRect topBar = ScreenRectOf(*engine.FindObject("Top Bar", true));
    EXPECT_GE(topBar.min.y, TorvinSDKSlim::uipart::k_TopSafeBand * scale - 1.0f) << "clear of the notch band";
    const std::vector<engine::SceneObject*> hud = {engine.FindObject("Level ID", true),
                                                   engine.FindObject("Top Coins", true),
                                                   engine.FindObject("Multiplier", true)};
    // j starts after i, so each pair is compared once and nothing with itself: three HUD pieces
    // give three pairs.
    for (std::size_t i = 0; i < hud.size(); ++i)
    {
        for (std::size_t j = i + 1; j < hud.size(); ++j)
        {
            EXPECT_FALSE(Overlap(ScreenRectOf(*hud[i]), ScreenRectOf(*hud[j])))
                << hud[i]->Name() << " and " << hud[j]->Name();
        }
    }

    for (const char* name :
         {"Screen_Welcome", "Screen_LevelCompleted", "Screen_LevelFailedwithRevive", "Screen_LevelFailed"})
    {
        SCOPED_TRACE(name);
        engine::SceneObject& screen = *engine.FindObject(name, true);
        screen.SetActive(true);
        // The rects are read only after a frame has run with the screen active.
        game.Frame();
        const std::vector<engine::SceneObject*> pieces = Pieces(screen);
        // With fewer than two pieces the loop over pairs would compare nothing and the test would
        // pass without proof.
        ASSERT_GE(pieces.size(), 2u);
        for (std::size_t i = 0; i < pieces.size(); ++i)
        {
            const engine::UiRect rect = ScreenRectOf(*pieces[i]);
            for (std::size_t j = i + 1; j < pieces.size(); ++j)
            {
                EXPECT_FALSE(Overlap(rect, ScreenRectOf(*pieces[j])))
                    << pieces[i]->Name() << " and " << pieces[j]->Name();
            }
            for (engine::SceneObject* piece : hud)
            {
                EXPECT_FALSE(Overlap(rect, ScreenRectOf(*piece)))
                    << pieces[i]->Name() << " and " << piece->Name();
            }
            // Pieces are held to the left and right edges only; the panel test below also checks
            // buttons against the top and bottom.
            EXPECT_GE(rect.min.x, 0.0f) << pieces[i]->Name();
            EXPECT_LE(rect.max.x, static_cast<float>(device.width)) << pieces[i]->Name();
        }
        std::vector<engine::Button*> buttons;
        screen.GetComponentsInChildren<engine::Button>(buttons);
        for (const engine::Button* button : buttons)
        {
            const engine::UiRect rect = ScreenRectOf(button->Object());
            // The shorter side decides whether a finger can hit the button. A dp is 1/160 inch, so
            // pixels × 160 / dpi gives dp: 48 dp is 63 pixels at 210 dpi and 120 pixels at 400
            // dpi.
            const float smaller = std::min(rect.max.x - rect.min.x, rect.max.y - rect.min.y);
            EXPECT_GE(smaller * 160.0f / device.dpi, 48.0f) << button->Name() << " is under 48 dp";
        }
        std::vector<engine::Text*> texts;
        screen.GetComponentsInChildren<engine::Text>(texts);
        for (const engine::Text* text : texts)
        {
            // Text and box are compared in the text's own layout units, not in screen pixels, so
            // no scale factor is applied; one unit is allowed for rounding.
            const engine::Vector2 box = text->GetComponent<engine::RectTransform>()->Size();
            EXPECT_LE(text->PreferredWidth(), box.x + 1.0f)
                << '"' << text->GetText() << "\" is wider than its box";
            EXPECT_LE(text->PreferredHeight(), box.y + 1.0f)
                << '"' << text->GetText() << "\" is taller than its box";
        }
        // The other screens are switched off before the next one is measured, while the welcome
        // screen stays active. That does not disturb the later overlap checks, since Pieces walks
        // only the screen it is given.
        if (std::string(name) != "Screen_Welcome")
        {
            screen.SetActive(false);
        }
    }
}

// The panels over the start screen: settings, consent and the rate-us popup.
TEST_P(ScreenLayoutTest, EveryPanelFitsTheScreenWithButtonsLargeEnoughToTapAndTextsInTheirBoxes)
{
    const Device& device = GetParam();
    Game game(FreshDir(std::string("panels-") + device.name), device.width, device.height);
    game.Frame();
    auto* popup = engine::FindObjectOfType<TorvinSDKSlim::RateUsPopUp>(true);
    ASSERT_NE(popup, nullptr);
    // name selects how the panel is opened and closed, and root is where its buttons and texts are
    // collected. The roots are fetched before anything is opened, so all three objects must exist
    // from the start.
    struct Panel
    {
        const char* name;
        engine::SceneObject* root;
    };
    auto& menus = TorvinSDKSlim::MenuManagerBase::Instance();
    const Panel panels[] = {
        {"Screen_Settings", &menus.FindScreen("Screen_Settings")->Object()},
        {"Screen_GDPR", &menus.FindScreen("Screen_GDPR")->Object()},
        {"RateUsPopup", &popup->Object()},
    };
    for (const Panel& panel : panels)
    {
        SCOPED_TRACE(panel.name);
        // The popup is opened and closed through its own methods, the other two panels through the
        // menu manager by name.
        if (std::string(panel.name) == "RateUsPopup")
        {
            popup->ShowRateUs();
        }
        else
        {
            menus.OpenMenuScreen(panel.name);
        }
        // Half a second of game time passes before measuring, so any opening motion has that long
        // to play out.
        game.Run(0.5f);
        std::vector<engine::Button*> buttons;
        panel.root->GetComponentsInChildren<engine::Button>(buttons);
        // An empty list would let the size and edge checks below pass unseen.
        ASSERT_FALSE(buttons.empty());
        for (const engine::Button* button : buttons)
        {
            const engine::UiRect rect = ScreenRectOf(button->Object());
            const float smaller = std::min(rect.max.x - rect.min.x, rect.max.y - rect.min.y);
            EXPECT_GE(smaller * 160.0f / device.dpi, 48.0f) << button->Name() << " is under 48 dp";
            EXPECT_GE(rect.min.x, 0.0f) << button->Name();
            EXPECT_LE(rect.max.x, static_cast<float>(device.width)) << button->Name();
            EXPECT_GE(rect.min.y, 0.0f) << button->Name();
            EXPECT_LE(rect.max.y, static_cast<float>(device.height)) << button->Name();
        }
        std::vector<engine::Text*> texts;
        panel.root->GetComponentsInChildren<engine::Text>(texts);
        for (const engine::Text* text : texts)
        {
            const engine::Vector2 box = text->GetComponent<engine::RectTransform>()->Size();
            EXPECT_LE(text->PreferredWidth(), box.x + 1.0f)
                << '"' << text->GetText() << "\" is wider than its box (" << text->PreferredWidth() << " in "
                << box.x << ")";
            EXPECT_LE(text->PreferredHeight(), box.y + 1.0f)
                << '"' << text->GetText() << "\" is taller than its box";
        }
        // Each panel is closed, and given half a second, before the next opens, so that they are
        // measured one at a time.
        if (std::string(panel.name) == "RateUsPopup")
        {
            popup->CloseRateUs();
        }
        else
        {
            menus.CloseMenuScreen(panel.name);
        }
        game.Run(0.5f);
    }
}

// Both tests run once per device, six runs in all. In dp the screens are about 411, 432 and 931
// wide (540 × 160 / 210 and so on), so the two phones differ mostly in height and density and the
// tablet in width.
INSTANTIATE_TEST_SUITE_P(Devices, ScreenLayoutTest,
                         ::testing::Values(Device{"Phone540x960", 540, 960, 210.0f},
                                           Device{"TallPhone1080x2400", 1080, 2400, 400.0f},
                                           Device{"Tablet1536x2048", 1536, 2048, 264.0f}),
                         [](const auto& i_Info) { return std::string(i_Info.param.name); });
}  // namespace
