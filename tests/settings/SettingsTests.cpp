// The settings screen's switches, the start screen's settings and vibration buttons, and the
// consent screen, pressed as a player would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "SettingsFixture.h"

using namespace TorvinSDKSlim;
using SettingsScene = settingstest::SettingsScreensScene;

namespace
{
// Tests press the row's own button instead of setting the toggle, so the whole path from the tap
// to the stored value is exercised.
engine::Button& RowButton(ToggleButton& i_Toggle)
{
    return *i_Toggle.m_Button.Get();
}

// Read in the same way as MarkerX, so the two values can be compared directly.
float KnobX(const ToggleButton& i_Toggle)
{
    return i_Toggle.m_ToggleImage->GetComponent<engine::RectTransform>()->AnchoredPosition().x;
}

float MarkerX(const engine::Ref<engine::SceneObject>& i_Marker)
{
    return i_Marker->GetComponent<engine::RectTransform>()->AnchoredPosition().x;
}

// True only if the on image is active and the off image is not, so a toggle showing both or
// neither does not count as on. It reads each object's own flag, not that of its parents.
bool OnImageShown(const ToggleButton& i_Toggle)
{
    return i_Toggle.m_ToggleImage->OnImage->Object().ActiveSelf() &&
           !i_Toggle.m_ToggleImage->OffImage->Object().ActiveSelf();
}

// Opens the settings screen from the start screen and waits until it takes taps (a screen that has
// just been shown holds its buttons for a moment).
void OpenSettings(SettingsScene& i_Scene)
{
    // 20 frames are a third of a second. The wait comes before the press for the start screen's
    // buttons and after it for those of the settings screen.
    constexpr int k_GuardFrames = 20;
    i_Scene.Frames(k_GuardFrames);
    i_Scene.Welcome().GetTransform().Find("SettingsButton")->Object().GetComponent<ExtendedButton>()->Press();
    i_Scene.Frames(k_GuardFrames);
}

TEST(SettingsScreen, AFreshInstallShowsEverythingOnAndTheSettingsButtonOpensIt)
{
    SettingsScene scene("fresh");
    EXPECT_FALSE(scene.Settings().IsShown());
    OpenSettings(scene);
    Screen_Settings& settings = scene.Settings();
    ASSERT_TRUE(settings.IsShown());
    // An assertion, because the loop below indexes three toggles.
    ASSERT_EQ(settings.m_Toggles.size(), 3u);
    const char* titles[] = {"Music", "SFX", "Vibration"};
    for (std::size_t i = 0; i < 3; ++i)
    {
        ToggleButton& toggle = *settings.m_Toggles[i].Get();
        EXPECT_TRUE(toggle.IsOn()) << titles[i];
        EXPECT_TRUE(OnImageShown(toggle)) << titles[i];
        EXPECT_EQ(toggle.m_Title->GetText(), titles[i]);
        // Checks that opening puts the knob straight on its marker. Sliding is for taps only.
        EXPECT_FLOAT_EQ(KnobX(toggle), MarkerX(toggle.m_OnPosition)) << "placed at once, not slid";
    }
    settings.m_CloseButton->Press();
    // The close is checked after a frame, not directly after the press.
    scene.Frame();
    EXPECT_FALSE(settings.IsShown());
}

TEST(SettingsScreen, ATapMutesAtOnceSlidesTheKnobAndASecondTapTurnsBackFromWhereItIs)
{
    SettingsScene scene("slide");
    OpenSettings(scene);
    ToggleButton& music = *scene.Settings().m_Toggles[0].Get();
    const float on = MarkerX(music.m_OnPosition);
    const float off = MarkerX(music.m_OffPosition);

    RowButton(music).Press();
    // No frame has run since the press, so the mute cannot be waiting for the slide to finish.
    EXPECT_TRUE(scene.Sound().IsMusicMuted()) << "at once";
    EXPECT_TRUE(scene.Sound().MusicSource->Mute());
    EXPECT_FALSE(music.IsOn());
    EXPECT_TRUE(!OnImageShown(music));
    scene.Frames(6);  // 0.1 s of 0.25
    const float midway = KnobX(music);
    // The margin of one unit on both sides shows that the knob is really between its markers,
    // neither still at the start nor already at the end.
    EXPECT_LT(midway, on - 1.0f);
    EXPECT_GT(midway, off + 1.0f);

    RowButton(music).Press();  // mid-slide
    EXPECT_FALSE(scene.Sound().IsMusicMuted());
    // One frame tells the outcomes apart: a slide restarted from the off marker would leave the
    // knob below midway, and a jump would put it exactly on the on marker.
    scene.Frame();
    EXPECT_GT(KnobX(music), midway) << "turns back from where the knob was";
    EXPECT_LT(KnobX(music), on);
    // A third of a second, more than the whole 0.25 s slide, so the knob must have arrived.
    scene.Frames(20);
    EXPECT_FLOAT_EQ(KnobX(music), on);
    EXPECT_FALSE(scene.Sound().MusicSource->Mute());
}

TEST(SettingsScreen, HammeredSwitchesStoreWhatTheyShow)
{
    SettingsScene scene("hammer");
    OpenSettings(scene);
    Screen_Settings& settings = scene.Settings();
    // An odd number of taps, so each switch has to end opposite to where it began.
    for (int tap = 0; tap < 31; ++tap)
    {
        for (std::size_t i = 0; i < 3; ++i)
        {
            RowButton(*settings.m_Toggles[i].Get()).Press();
        }
        // A frame runs only after taps 0, 3, 6 and so on, so up to three presses of one switch
        // fall between two frames and slides are cut short again and again.
        if (tap % 3 == 0)
        {
            scene.Frame();
        }
    }
    scene.Frames(30);
    // Music and effects are stored as mutes, so the switch is the opposite of the stored value.
    // Vibration is stored as on and compares directly.
    EXPECT_EQ(settings.m_Toggles[0]->IsOn(), !scene.Sound().IsMusicMuted());
    EXPECT_EQ(settings.m_Toggles[1]->IsOn(), !scene.Sound().IsSFXMuted());
    EXPECT_EQ(settings.m_Toggles[2]->IsOn(), scene.Storage().IsVibrationOn());
    EXPECT_FALSE(settings.m_Toggles[2]->IsOn()) << "31 taps from on";
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(scene.Store().GetInt("IsVibrationOn", -1), 0);
    EXPECT_TRUE(scene.Sound().SFXGameAudioSource->Mute());
}

TEST(SettingsScreen, ReopeningShowsTheStoredStateAndNeverWritesAStaleOneBack)
{
    SettingsScene scene("reopen");
    OpenSettings(scene);
    Screen_Settings& settings = scene.Settings();
    RowButton(*settings.m_Toggles[1].Get()).Press();  // effects off
    settings.Close();
    scene.Frame();

    OpenSettings(scene);
    // Showing the stored state must not count as a tap: if opening fired a change, the effects
    // would be unmuted again.
    EXPECT_FALSE(settings.m_Toggles[1]->IsOn()) << "its last state";
    EXPECT_TRUE(scene.Sound().IsSFXMuted()) << "no change fired";
    EXPECT_TRUE(settings.m_Toggles[0]->IsOn());
    settings.Close();
    scene.Frame();

    // Changed elsewhere while closed: shown as stored, not overwritten by the switch's old state.
    scene.Sound().SetMusicMute(true);
    // Music and vibration are both changed behind the closed screen, whose switches still hold on
    // from the last visit.
    scene.Storage().SetIsVibrationOn(false);
    OpenSettings(scene);
    EXPECT_FALSE(settings.m_Toggles[0]->IsOn());
    EXPECT_FALSE(settings.m_Toggles[2]->IsOn());
    EXPECT_TRUE(scene.Sound().IsMusicMuted());
    EXPECT_FALSE(scene.Storage().IsVibrationOn());
}

TEST(VibrationButton, EachTapFlipsTheStoredSettingAndItsImage)
{
    SettingsScene scene("vibration");
    engine::SceneObject& object = scene.Welcome().GetTransform().Find("VibrationButton")->Object();
    VibrationButton& vibration = *object.GetComponent<VibrationButton>();
    ImageToggle& image = *vibration.m_VibrationImageToggle.Get();
    EXPECT_TRUE(image.m_State);
    // Starts from on, so the three taps give off, on and off, and the stored value and the image
    // are compared after each.
    for (const bool expected : {false, true, false})
    {
        vibration.m_VibrationButton->Press();
        EXPECT_EQ(scene.Storage().IsVibrationOn(), expected);
        EXPECT_EQ(image.m_State, expected);
        EXPECT_EQ(image.OnImage->Object().ActiveSelf(), expected);
    }
    // Going off and on again must read the store, which holds off after the last tap, and must not
    // add a second click listener. With two, one tap would flip the setting twice and leave it
    // unchanged.
    object.SetActive(false);
    object.SetActive(true);
    EXPECT_FALSE(image.m_State) << "shown from the store when it comes back";
    EXPECT_EQ(vibration.m_VibrationButton->ClickListenerCount(), 1u) << "one listener, not one per enable";
}

TEST(ConsentScreen, FadesInWithItsConfiguredTextsAndAcceptingStoresConsentOnce)
{
    SettingsScene scene("consent");
    // Set before the screen opens, to show that the title comes from the configuration and not
    // from the authored text.
    GameConfig::Instance()->Menus.GDPR.Text.TitleText = "New terms";
    int accepted = 0;
    // The event is static and outlives this test, while the handler refers to the local counter.
    // The token is what allows it to be removed at the end.
    const engine::EventToken token = engine::EventToken::Make();
    Screen_GDPR::OnAcceptButtonPressed.Subscribe(token, [&] { ++accepted; });

    GameConfig::Instance()->Menus.OpenGDPRScreen();
    Screen_GDPR& consent = scene.Consent();
    ASSERT_TRUE(consent.IsShown());
    // Read before any frame has run, so the screen never appears at full strength for a moment.
    EXPECT_FLOAT_EQ(consent.m_CanvasGroup->Alpha(), 0.0f) << "from 0 at once";
    EXPECT_EQ(consent.m_TitleText->GetText(), "New terms");
    EXPECT_EQ(consent.m_AcceptButtonText->GetText(), "Accept");
    EXPECT_EQ(consent.m_AgreeConditionText->GetText(), "By tapping \"Accept\" you aggree to them");
    // 24 frames are 0.4 s, a little more than the fade takes.
    scene.Frames(24);
    EXPECT_FLOAT_EQ(consent.m_CanvasGroup->Alpha(), 1.0f) << "after 0.3 s";

    // Showing the screen alone must not count as consent.
    EXPECT_FALSE(scene.Storage().IsGDPRConsentGiven());
    consent.m_AcceptButton->Press();
    EXPECT_EQ(scene.Store().GetInt("IsGDPRConsentGiven"), 1);
    EXPECT_EQ(accepted, 1);
    scene.Frame();
    EXPECT_FALSE(consent.IsShown());
    Screen_GDPR::OnAcceptButtonPressed.Unsubscribe(token);
}

TEST(ConsentScreen, LinksOpenOnlyHttpsAddressesAndLeaveTheScreenOpen)
{
    SettingsScene scene("links");
    // A reference into the live configuration: the loop changes the addresses while the screen is
    // open, so the buttons have to read them at the moment of the tap.
    GDPRData& gdpr = GameConfig::Instance()->Menus.GDPR;
    GameConfig::Instance()->Menus.OpenGDPRScreen();
    Screen_GDPR& consent = scene.Consent();
    scene.Frames(20);  // past the moment a new screen holds its buttons
    struct Case
    {
        const char* url;
        bool opens;
    };
    const Case cases[] = {
        {"https://studio.example/terms", true},
        {"HTTPS://studio.example/privacy", true},
        {"http://studio.example/terms", false},
        {"javascript:alert(1)", false},
        {"market://details?id=x", false},
        {"", false},
        {"https://", false},
    };
    for (const Case& c : cases)
    {
        scene.Opener().Clear();
        // The opener can be cleared for each case but the log lines only grow, so their count is
        // kept to look at the new ones alone.
        const std::size_t linesBefore = scene.Lines().size();
        gdpr.TermsOfServiceURL = c.url;
        gdpr.PrivacyPolicyURL = c.url;
        consent.m_TermsOfServiceButton->Press();
        consent.m_PrivacyPolicyButton->Press();
        // Two buttons are pressed in each case, so an accepted address is opened twice and a
        // refused one not at all.
        EXPECT_EQ(scene.Opener().Opened().size(), c.opens ? 2u : 0u) << c.url;
        if (!c.opens)
        {
            const auto refusals = std::count_if(
                scene.Lines().begin() + static_cast<std::ptrdiff_t>(linesBefore), scene.Lines().end(),
                [](const std::string& i_Line)
                { return i_Line.find("not an https address") != std::string::npos; });
            EXPECT_EQ(refusals, 2) << c.url << ": one line per refusal";
        }
        EXPECT_TRUE(consent.IsShown()) << c.url;
    }
    // Reading the terms, or trying to, must not be stored as agreeing to them.
    EXPECT_FALSE(scene.Storage().IsGDPRConsentGiven());
}
}  // namespace
