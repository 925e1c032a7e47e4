/*
 * Decides whether the popup may appear at a level, shows it through its canvas object and turns
 * the player's stars into an answer. The rating has no field of its own: ApplySchema and
 * StarButtonOnClick paint star sprites, and NumberOfStars and IsFiveStars read them back by
 * comparing with the selected schema. That schema must therefore stay the same between painting
 * and reading. The permission and the levels already used live in the preferences, while the
 * button listeners last from OnEnable to OnDisable.
 */
#include "ui/settings/RateUsPopUp.h"

#include <algorithm>

#include "framework/AnalyticsManager.h"
#include "framework/GameSettings.h"
#include "framework/Managers.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Prefs.h"

namespace TorvinSDKSlim
{
namespace
{
// The result can be null, so each answer checks it and still closes the popup when there is no
// analytics manager.
AnalyticsManager* Analytics()
{
    return AnalyticsManager::Find();
}
}  // namespace

std::string RateUsPopUp::BlackListEntry(int i_Level)
{
    return "_" + std::to_string(i_Level) + "_";
}

// Gives null for an index outside the list, which includes any index into an empty list; callers
// then leave the graphics alone or report no rating.
const RateUsPopupSchema* RateUsPopUp::Schema() const
{
    if (SelectedSchema < 0 || SelectedSchema >= static_cast<int>(Schemas.size()))
    {
        return nullptr;
    }
    return &Schemas[static_cast<std::size_t>(SelectedSchema)];
}

bool RateUsPopUp::IsAllowedToShow() const
{
    // The default of 1 means that a player who has never answered is allowed to see the popup.
    return engine::Prefs::GetInt(RateUsKeys::IsAllowedToShow, 1) == 1;
}

void RateUsPopUp::SetIsAllowedToShow(bool i_Value) const
{
    engine::Prefs::SetInt(RateUsKeys::IsAllowedToShow, i_Value ? 1 : 0);
    engine::Prefs::Save();
}

const std::vector<int>& RateUsPopUp::RateUsLevels() const
{
    return GameSettings::Instance()->RateUs.RateUsLevels;
}

ePopupMode RateUsPopUp::RateUsPopupMode() const
{
    return GameSettings::Instance()->RateUs.RateUsPopupMode;
}

bool RateUsPopUp::IsRateUsEnabled() const
{
    return GameSettings::Instance()->RateUs.IsRateUsEnabled();
}

// Asks the very object that ShowRateUs and CloseRateUs switch, so no second flag can disagree with
// it; without a canvas the popup counts as closed.
bool RateUsPopUp::IsOpen() const
{
    const engine::Canvas* canvas = CanvasRoot.Get();
    return canvas != nullptr && canvas->Object().ActiveSelf();
}

bool RateUsPopUp::TryShowRateUsOnSpecificLevel(int i_LevelId, ePopupMode i_PopupMode)
{
    // Cleared first, so that after any early return IsShownRateUs answers for this attempt and not
    // for an earlier one.
    m_IsShownRateUs = false;
    if (!IsRateUsEnabled() || i_PopupMode != RateUsPopupMode())
    {
        return false;
    }
    const std::vector<int>& levels = RateUsLevels();
    if (std::find(levels.begin(), levels.end(), i_LevelId) == levels.end())
    {
        return false;
    }
    const std::string entry = BlackListEntry(i_LevelId);
    const std::string blackList = engine::Prefs::GetString(RateUsKeys::RateUsLevelsBlackList, "");
    // Whole numbers only: "_5_" is not found inside "_15_".
    if (blackList.find(entry) != std::string::npos || !IsAllowedToShow())
    {
        return false;
    }
    // Entries are simply joined: after levels 5 and 15 the text is "_5__15_". The level is used up
    // before the player answers, so even "Later" does not bring the popup back at it.
    engine::Prefs::SetString(RateUsKeys::RateUsLevelsBlackList, blackList + entry);
    engine::Prefs::Save();
    ShowRateUs();
    m_IsShownRateUs = true;
    return true;
}

// Makes none of the checks of TryShowRateUsOnSpecificLevel and records no level, so a direct call
// shows the popup regardless of settings and earlier answers.
void RateUsPopUp::ShowRateUs()
{
    if (engine::Canvas* canvas = CanvasRoot.Get())
    {
        canvas->Object().SetActive(true);
    }
}

void RateUsPopUp::CloseRateUs()
{
    if (engine::Canvas* canvas = CanvasRoot.Get())
    {
        canvas->Object().SetActive(false);
    }
}

void RateUsPopUp::Awake()
{
    // The interaction manager offers the popup to the framework.
    if (InteractionManager* interaction = InteractionManager::Find())
    {
        interaction->RateUsPopup = this;
    }
}

void RateUsPopUp::OnDestroy()
{
    // Clears the slot only while it still points here; another popup may have registered itself
    // since, and its entry must stay.
    if (InteractionManager* interaction = InteractionManager::Find();
        interaction != nullptr && interaction->RateUsPopup.Get() == this)
    {
        interaction->RateUsPopup = nullptr;
    }
}

void RateUsPopUp::OnEnable()
{
    const engine::Ref<RateUsPopUp> self(this);
    // Keeps the token of each listener, so that OnDisable can take off exactly this one and leave
    // other listeners on the button.
    auto wire = [&](const engine::Ref<engine::Button>& i_Button, void (RateUsPopUp::*i_Handler)(),
                    engine::EventToken& o_Token)
    {
        if (engine::Button* button = i_Button.Get())
        {
            o_Token = button->AddClickListener(
                [self, i_Handler]
                {
                    if (RateUsPopUp* popup = self.Get())
                    {
                        (popup->*i_Handler)();
                    }
                });
        }
    };
    wire(ButtonLater, &RateUsPopUp::ButtonLaterOnClick, m_LaterToken);
    wire(ButtonNo, &RateUsPopUp::ButtonNoOnClick, m_NoToken);
    wire(ButtonYes, &RateUsPopUp::ButtonYesOnClick, m_YesToken);
    // With the stars starting dark, Yes stays locked until a star is pressed, so it cannot be
    // answered with no rating chosen.
    if (!StarsOnByDefault)
    {
        if (engine::Button* yes = ButtonYes.Get())
        {
            yes->SetInteractable(false);
        }
    }
    for (const engine::Ref<engine::Button>& star : StarsButtons)
    {
        if (engine::Button* button = star.Get())
        {
            // All stars share one handler, so each listener carries its own button to tell which
            // star was pressed.
            const engine::Ref<engine::Button> starRef(button);
            button->AddClickListener(
                [self, starRef]
                {
                    RateUsPopUp* popup = self.Get();
                    engine::Button* pressed = starRef.Get();
                    if (popup != nullptr && pressed != nullptr)
                    {
                        popup->StarButtonOnClick(*pressed);
                    }
                });
        }
    }
}

// Undoes OnEnable; otherwise every further enable would add another set of listeners and one click
// would be handled several times.
void RateUsPopUp::OnDisable()
{
    if (engine::Button* later = ButtonLater.Get())
    {
        later->RemoveClickListener(m_LaterToken);
    }
    if (engine::Button* no = ButtonNo.Get())
    {
        no->RemoveClickListener(m_NoToken);
    }
    if (engine::Button* yes = ButtonYes.Get())
    {
        yes->RemoveClickListener(m_YesToken);
    }
    for (const engine::Ref<engine::Button>& star : StarsButtons)
    {
        if (engine::Button* button = star.Get())
        {
            // No tokens were kept for the stars, so all their click listeners go, including any
            // added elsewhere.
            button->RemoveAllClickListeners();
        }
    }
}

void RateUsPopUp::StarButtonOnClick(engine::Button& i_Button)
{
    if (engine::Button* yes = ButtonYes.Get())
    {
        yes->SetInteractable(true);
    }
    const RateUsPopupSchema* schema = Schema();
    if (schema == nullptr)
    {
        return;
    }
    // The button's place among its siblings serves as the index into Stars, so both must have the
    // same order, starting at 0. Pressing the third star gives 2: stars 0 to 2 are lit and the
    // rest go dark.
    const int lit = i_Button.GetTransform().SiblingIndex();
    for (std::size_t i = 0; i < Stars.size(); ++i)
    {
        if (engine::Image* star = Stars[i].Get())
        {
            star->SetSprite(static_cast<int>(i) <= lit ? schema->StarOn : schema->StarOff);
        }
    }
}

// Counts the images that show the StarOn sprite, so the third of five stars pressed gives 3; a
// missing image does not count.
int RateUsPopUp::NumberOfStars() const
{
    const RateUsPopupSchema* schema = Schema();
    if (schema == nullptr)
    {
        return 0;
    }
    return static_cast<int>(std::count_if(Stars.begin(), Stars.end(),
                                          [&](const engine::Ref<engine::Image>& i_Star) {
                                              return i_Star.Get() != nullptr &&
                                                     i_Star->GetSprite() == schema->StarOn;
                                          }));
}

// Looks for a dark star instead of counting to five: any number of stars passes if none shows
// StarOff, and missing images are ignored.
bool RateUsPopUp::IsFiveStars() const
{
    const RateUsPopupSchema* schema = Schema();
    if (schema == nullptr)
    {
        return false;
    }
    return std::none_of(Stars.begin(), Stars.end(),
                        [&](const engine::Ref<engine::Image>& i_Star)
                        { return i_Star.Get() != nullptr && i_Star->GetSprite() == schema->StarOff; });
}

// Leaves the permission as it is, so the popup can still come up at another listed level.
void RateUsPopUp::ButtonLaterOnClick()
{
    if (AnalyticsManager* analytics = Analytics())
    {
        analytics->LogRateUsEvent("Later");
    }
    CloseRateUs();
}

void RateUsPopUp::ButtonNoOnClick()
{
    SetIsAllowedToShow(false);
    if (AnalyticsManager* analytics = Analytics())
    {
        analytics->LogRateUsEvent("No");
    }
    CloseRateUs();
}

void RateUsPopUp::ButtonYesOnClick()
{
    // Given up whatever the rating, and saved before the store page can take the player out of the
    // game.
    SetIsAllowedToShow(false);
    if (AnalyticsManager* analytics = Analytics())
    {
        // The star count is reported for every rating, also for those that do not lead to the
        // store.
        analytics->LogRateUsEvent("Yes", NumberOfStars());
    }
    if (IsFiveStars())
    {
        GameSettings::Instance()->General.OpenAppStoreURL();
    }
    CloseRateUs();
}

void RateUsPopUp::ApplySchema()
{
    const RateUsPopupSchema* schema = Schema();
    if (schema == nullptr)
    {
        return;
    }
    if (engine::Image* panel = PanelBg.Get())
    {
        panel->SetSprite(schema->PanelBg);
    }
    if (engine::Image* title = TitleBg.Get())
    {
        title->SetSprite(schema->TitleBg);
    }
    if (engine::Image* yes = YesButtonBg.Get())
    {
        yes->SetSprite(schema->YesButtonBg);
    }
    if (engine::Text* title = TitleText.Get())
    {
        title->SetColor(schema->TitleTextColor);
    }
    if (engine::Text* yesText = YesButtonTextColor.Get())
    {
        yesText->SetColor(schema->YesButtonTextColor);
    }
    for (const engine::Ref<engine::Image>& star : Stars)
    {
        if (engine::Image* image = star.Get())
        {
            // This also sets the starting rating: with StarsOnByDefault, pressing Yes without
            // touching a star counts as every star lit.
            image->SetSprite(StarsOnByDefault ? schema->StarOn : schema->StarOff);
        }
    }
}
}  // namespace TorvinSDKSlim
