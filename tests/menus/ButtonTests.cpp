// Buttons through the pointer: one-shot set-up and reset, the delayed fade-in, the rewarded-video
// button's availability, result and close steps, and recolouring.
#include <gtest/gtest.h>

#include <vector>

#include "MenuFixture.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/buttons/ExtendedButton.h"
#include "ui/buttons/ExtendedButton_FadeAnim.h"
#include "ui/buttons/ExtendedButton_RV.h"

namespace
{
using namespace menutest;
using TorvinSDKSlim::eRewardVideoCallResult;
using TorvinSDKSlim::ExtendedButton;
using TorvinSDKSlim::ExtendedButton_FadeAnim;
using TorvinSDKSlim::ExtendedButton_RV;
using TorvinSDKSlim::TweenData;

// No channel is 0, so multiplying by a tint can show in every one of them; a zero channel would
// look the same tinted or not.
const engine::Color k_IconColor{0.2f, 0.6f, 1.0f, 1.0f};

// One button of each kind side by side, each with a canvas group, an icon and a label.
struct Buttons
{
    ExtendedButton* plain = nullptr;
    ExtendedButton_FadeAnim* fade = nullptr;
    ExtendedButton_RV* video = nullptr;
};

// Builds the children before the button component, and calls CollectGraphics last, so the icon and
// the label already exist when the button gathers what it has to tint.
template <class T>
T& AddButton(engine::Engine& i_Engine, engine::SceneObject& i_Canvas, const char* i_Name, float i_X)
{
    engine::SceneObject& object = MakeElement(i_Engine, i_Canvas, i_Name, {i_X, 0.0f}, {300.0f, 200.0f});
    object.AddComponent<engine::CanvasGroup>();
    engine::SceneObject& icon = MakeElement(i_Engine, object, "Icon", {0.0f, 0.0f}, {80.0f, 80.0f});
    icon.GetComponent<engine::Image>()->SetColor(k_IconColor);
    // The icon and label lie over the button, so they are taken out of hit testing; a tap at the
    // centre then lands on the button's own image.
    icon.GetComponent<engine::Image>()->SetRaycastTarget(false);
    engine::SceneObject& label = i_Engine.CreateObject("Label", &object.GetTransform());
    label.AddComponent<engine::RectTransform>();
    auto& text = label.AddComponent<engine::Text>();
    text.SetRaycastTarget(false);
    // A coloured outline lets a test check that the tint reaches the outline of a text too, not
    // just its fill.
    text.SetOutline({0.0f, 0.0f, 1.0f, 1.0f}, 4.0f);
    T& button = object.AddComponent<T>();
    button.CollectGraphics();
    return button;
}

class ButtonTest : public ::testing::Test
{
  protected:
    // As the callback fills buttons, that member has to be declared before world, or its null
    // initialisers would run afterwards and clear the pointers. The buttons are 300 wide at x =
    // -350, 0 and 350, which leaves gaps of 50, so a tap on one cannot hit its neighbour.
    ButtonTest()
        : world(
              [this](engine::Engine& i_Engine, engine::SceneObject& i_Canvas)
              {
                  buttons.plain = &AddButton<ExtendedButton>(i_Engine, i_Canvas, "Plain", -350.0f);
                  buttons.fade = &AddButton<ExtendedButton_FadeAnim>(i_Engine, i_Canvas, "Fade", 0.0f);
                  buttons.video = &AddButton<ExtendedButton_RV>(i_Engine, i_Canvas, "Video", 350.0f);
              })
    {
        world.Frame();
    }

    static engine::Color IconColor(const ExtendedButton& i_Button)
    {
        return i_Button.GetTransform().Find("Icon")->Object().GetComponent<engine::Image>()->GetColor();
    }
    static float Alpha(const ExtendedButton& i_Button)
    {
        return i_Button.GetComponent<engine::CanvasGroup>()->Alpha();
    }
    // The callbacks hold references to the caller's variables, so the button may call them only
    // while those are alive. Each outcome goes to its own counter, which lets a test tell a
    // result, a reward and a failed video apart.
    void SetUpVideo(std::vector<eRewardVideoCallResult>& o_Results, int& o_Success, int& o_Fail)
    {
        buttons.video->Setup([&o_Results](eRewardVideoCallResult i_Result) { o_Results.push_back(i_Result); },
                             [&o_Success] { ++o_Success; }, [&o_Fail] { ++o_Fail; }, "Placement");
    }

    Buttons buttons;
    MenuWorld world;
};

TEST_F(ButtonTest, SetupWiresTheClickOnceAndResetTakesEveryListenerAway)
{
    int clicks = 0;
    int ignored = 0;
    int downs = 0;
    int ownDowns = 0;
    // Subscribed directly to onDown rather than through Setup, to show that a reset clears only
    // what Setup handed in.
    buttons.plain->onDown.Subscribe(engine::EventToken::Make(), [&] { ++ownDowns; });
    buttons.plain->Setup([&] { ++clicks; }, [&](const engine::PointerEventData&) { ++downs; });
    buttons.plain->Setup([&] { ++ignored; });
    EXPECT_TRUE(buttons.plain->Interactable());
    world.TapOn(*buttons.plain);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(ignored, 0) << "a second set-up while set up is ignored entirely";
    EXPECT_EQ(downs, 1);

    buttons.plain->ResetState();
    // This tap reaches a button that is no longer interactable. The click and down counts stay at
    // 1, while the handler on onDown runs a second time.
    world.TapOn(*buttons.plain);
    EXPECT_FALSE(buttons.plain->Interactable());
    EXPECT_EQ(buttons.plain->ClickListenerCount(), 0u);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(downs, 1) << "the pointer callbacks are emptied";
    EXPECT_EQ(ownDowns, 2) << "onDown keeps its handlers through a reset";

    // Adds 10 instead of 1, so the result shows which callback ran: 10 means this one alone,
    // whereas 11 would mean the refused one from the earlier set-up had been kept too.
    buttons.plain->Setup([&] { ignored += 10; });
    world.TapOn(*buttons.plain);
    EXPECT_EQ(ignored, 10) << "after a reset the next set-up takes";
}

TEST_F(ButtonTest, HidingTheButtonResetsItSoAHiddenScreensButtonNeverFires)
{
    int clicks = 0;
    buttons.plain->Setup([&] { ++clicks; });
    buttons.plain->Object().SetActive(false);
    // Three ways to fire are tried: a tap while hidden, a direct Press that needs no pointer, and
    // a tap once the button is shown again. The last one matters because showing the button does
    // not set it up again.
    world.TapOn(*buttons.plain);
    buttons.plain->Press();
    buttons.plain->Object().SetActive(true);
    world.TapOn(*buttons.plain);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(buttons.plain->IsSetup());
    // The reset also leaves the icon in its disabled colour, so a button that is shown again
    // without a set-up looks as locked as it is.
    EXPECT_EQ(IconColor(*buttons.plain), k_IconColor * buttons.plain->Colors().disabledColor);
}

TEST_F(ButtonTest, AFadeButtonIsHiddenAndLockedForItsDelayThenClickableWhileStillFadingIn)
{
    int clicks = 0;
    // The first number is the delay and the second the fade time, both in seconds: locked until
    // 2.0 s, fully visible at 3.0 s.
    buttons.fade->Setup(TweenData(2.0f, 1.0f, engine::eEase::Linear, 0), [&] { ++clicks; });
    EXPECT_FLOAT_EQ(Alpha(*buttons.fade), 0.0f);
    world.Run(1.9f);
    world.TapOn(*buttons.fade);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(buttons.fade->Interactable());
    // Brings the time to about 2.05 s, just past the delay. A linear fade of 1.0 s is then only
    // about 0.05 in, well under the 0.2 allowed below.
    world.Run(0.15f);
    EXPECT_TRUE(buttons.fade->Interactable());
    EXPECT_LT(Alpha(*buttons.fade), 0.2f) << "clickable when the fade starts, not when it ends";
    world.TapOn(*buttons.fade);
    EXPECT_EQ(clicks, 1);
    world.Run(1.0f);
    EXPECT_FLOAT_EQ(Alpha(*buttons.fade), 1.0f);
}

TEST_F(ButtonTest, HidingAFadeButtonMidFadeCompletesItAtOnceAndNothingFiresLater)
{
    int clicks = 0;
    buttons.fade->Setup(TweenData(2.0f, 1.0f, engine::eEase::Linear, 0), [&] { ++clicks; });
    world.Run(1.0f);
    buttons.fade->Object().SetActive(false);
    // Checked without running a frame, so hiding itself must finish the fade; an object left at
    // alpha 0 would come back invisible.
    EXPECT_FLOAT_EQ(Alpha(*buttons.fade), 1.0f);
    EXPECT_FALSE(buttons.fade->Interactable());
    EXPECT_EQ(buttons.fade->ClickListenerCount(), 0u);
    buttons.fade->Object().SetActive(true);
    // As long as the delay and the fade together, so a delayed step that had survived the hiding
    // would have come due by now.
    world.Run(3.0f);
    EXPECT_FALSE(buttons.fade->Interactable()) << "the delayed step did not fire later";
    world.TapOn(*buttons.fade);
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, AFadeButtonStillWaitingStaysLockedWhenItsScreenUnlocksEveryButton)
{
    buttons.fade->Setup(TweenData(2.0f, 1.0f, engine::eEase::Linear, 0), [] {});
    world.Run(0.5f);
    // Asks for the unlock during the delay, at 0.5 of 2.0 s. The request must not cut the wait
    // short; the button opens on its own once the delay is over, here by about 2.1 s.
    buttons.fade->SetInteractable(true);
    EXPECT_FALSE(buttons.fade->Interactable());
    world.Run(1.6f);
    EXPECT_TRUE(buttons.fade->Interactable());
}

TEST_F(ButtonTest, AVideoButtonFollowsAvailabilityWithTheDisabledTint)
{
    std::vector<eRewardVideoCallResult> results;
    int success = 0;
    int fail = 0;
    SetUpVideo(results, success, fail);
    // No video has been reported as loaded yet, so set-up alone does not make this button
    // clickable, unlike the plain one.
    EXPECT_FALSE(buttons.video->Interactable());
    const engine::Color disabled = buttons.video->Colors().disabledColor;
    EXPECT_EQ(IconColor(*buttons.video), k_IconColor * disabled);
    const engine::Text& label =
        *buttons.video->GetTransform().Find("Label")->Object().GetComponent<engine::Text>();
    EXPECT_EQ(label.OutlineColor(), engine::Color(0.0f, 0.0f, 1.0f, 1.0f) * disabled);
    EXPECT_EQ(buttons.video->GetComponent<engine::Image>()->GetColor(), engine::Colors::White)
        << "the button's own image keeps its colour";

    // No frame runs between the report and the checks: the button has to react to the report
    // itself, not look for it on a later update.
    Ads().SetLoaded(true);
    EXPECT_TRUE(buttons.video->Interactable());
    EXPECT_EQ(IconColor(*buttons.video), k_IconColor);
}

TEST_F(ButtonTest, AVideoThatCannotBeShownIsReportedAndGreysTheButtonUntilTheNextReport)
{
    std::vector<eRewardVideoCallResult> results;
    int success = 0;
    int fail = 0;
    SetUpVideo(results, success, fail);
    Ads().SetLoaded(true);
    // Writes the field directly instead of calling SetLoaded, so no report goes out. The button
    // still believes a video is there, and the tap is what finds out that it is not.
    Ads().loaded = false;  // used up elsewhere; the next availability report is still to come
    world.TapOn(*buttons.video);
    EXPECT_EQ(results,
              std::vector<eRewardVideoCallResult>{eRewardVideoCallResult::RewardVideoIsNotAvailable});
    // Pins the number behind the enumerator, so inserting a value before it would fail here.
    EXPECT_EQ(static_cast<int>(results[0]), 4);
    EXPECT_FALSE(buttons.video->Interactable());
    // The refusal goes to the result callback alone. No video was shown, so neither the success
    // nor the fail callback may run.
    EXPECT_EQ(success + fail, 0);
    Ads().SetLoaded(true);
    EXPECT_TRUE(buttons.video->Interactable());
}

TEST_F(ButtonTest, AWatchedVideoResetsTheButtonAndAFailedOneHandsItBackToAvailability)
{
    std::vector<eRewardVideoCallResult> results;
    int success = 0;
    int fail = 0;
    SetUpVideo(results, success, fail);
    Ads().SetLoaded(true);
    world.TapOn(*buttons.video);
    ASSERT_TRUE(Ads().IsShowing());
    EXPECT_EQ(Ads().lastPlacement, "Placement");
    // The argument of Close tells whether the reward was earned: false ends in the fail callback,
    // true in the success one.
    Ads().Close(false);
    EXPECT_EQ(fail, 1);
    EXPECT_TRUE(buttons.video->Interactable()) << "a failed video gives the button back";

    // No Setup call comes in between, so the failed video must have left the callbacks in place
    // for a second try.
    world.TapOn(*buttons.video);
    Ads().Close(true);
    EXPECT_EQ(success, 1);
    EXPECT_FALSE(buttons.video->IsSetup());
    // A loaded video would unlock a button that still follows availability, so this report shows
    // that the reward ended the tracking.
    Ads().SetLoaded(true);
    EXPECT_FALSE(buttons.video->Interactable()) << "after a reward it no longer follows availability";
    // One result for each of the two taps; closing a video adds none, whichever way it ends.
    EXPECT_EQ(results.size(), 2u);
}

TEST_F(ButtonTest, ADoubleTapOrAnAvailabilityReportDuringTheVideoAsksForOneVideoOnly)
{
    std::vector<eRewardVideoCallResult> results;
    int success = 0;
    int fail = 0;
    SetUpVideo(results, success, fail);
    Ads().SetLoaded(true);
    // The second tap arrives while the first video is already asked for. A second request would
    // make shows 2.
    world.TapOn(*buttons.video, 2);
    EXPECT_EQ(Ads().shows, 1);
    // This is the report that normally unlocks the button, so it is the one most likely to open it
    // too early. The tap after it checks that no further video is requested either.
    Ads().SetLoaded(true);  // the next video loaded while this one plays
    EXPECT_FALSE(buttons.video->Interactable());
    world.TapOn(*buttons.video);
    EXPECT_EQ(Ads().shows, 1);
    Ads().Close(true);
    EXPECT_EQ(success, 1);
}

TEST_F(ButtonTest, AFadingVideoButtonStartsFollowingAvailabilityWhenItBecomesClickable)
{
    std::vector<eRewardVideoCallResult> results;
    // Loaded before the set-up, so availability cannot be what keeps the button locked below; only
    // the 1.0 s delay can.
    Ads().SetLoaded(true);
    // The success and fail callbacks are left empty, as no video is shown in this test.
    buttons.video->Setup(
        TweenData(1.0f, 0.5f, engine::eEase::Linear, 0),
        [&](eRewardVideoCallResult i_Result) { results.push_back(i_Result); }, {}, {}, "P");
    EXPECT_FALSE(buttons.video->Interactable());
    EXPECT_FALSE(buttons.video->IsTrackingAvailability());
    // Just past the 1.0 s delay and only about 0.05 s into the 0.5 s fade, so tracking has to
    // begin with the unlocking, not at the end of the fade.
    world.Run(1.05f);
    EXPECT_TRUE(buttons.video->IsTrackingAvailability());
    EXPECT_TRUE(buttons.video->Interactable());
    // Shows that the tracking is live in the other direction too: losing the video locks the
    // button again at once, although its delay is long over.
    Ads().SetLoaded(false);
    EXPECT_FALSE(buttons.video->Interactable());
}
}  // namespace
