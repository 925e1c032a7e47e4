#pragma once
// The rate-us popup: at a few configured level numbers (as analytics reports them) and at one
// configured moment (loading or completing a level) it asks the player for one to five stars.
// It is shown and hidden by activating its own canvas, not as a menu screen. Any answer is
// reported to the analytics manager; "No" and "Yes" switch it off for good, "Later" leaves it on;
// "Yes" with every star lit opens the store page. Each listed level shows it at most once, ever
// (the levels already shown are stored as "_<level>_" pieces of "RateUsLevelsBlackList"), and a
// level shows it at most once however often it is asked.
#include <string>
#include <vector>

#include "framework/GameSettings.h"
#include "framework/InteractionManager.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/Text.h"

namespace TorvinSDKSlim
{
// One look of the popup.
struct RateUsPopupSchema
{
    engine::Sprite PanelBg;
    engine::Sprite TitleBg;
    engine::Color TitleTextColor{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Sprite StarOn;
    engine::Sprite StarOff;
    engine::Sprite YesButtonBg;
    engine::Color YesButtonTextColor{1.0f, 1.0f, 1.0f, 1.0f};
};

struct RateUsKeys
{
    static constexpr const char* IsAllowedToShow = "IsAllowedToShow";
    static constexpr const char* RateUsLevelsBlackList = "RateUsLevelsBlackList";
};

class RateUsPopUp : public engine::Component, public IRateUsPopup
{
  public:
    engine::Ref<engine::Canvas> CanvasRoot;
    engine::Ref<engine::Button> ButtonLater;
    engine::Ref<engine::Button> ButtonNo;
    engine::Ref<engine::Button> ButtonYes;
    std::vector<engine::Ref<engine::Button>> StarsButtons;
    std::vector<engine::Ref<engine::Image>> Stars;
    bool StarsOnByDefault = true;
    std::vector<RateUsPopupSchema> Schemas;
    int SelectedSchema = 0;
    engine::Ref<engine::Image> PanelBg;
    engine::Ref<engine::Image> TitleBg;
    engine::Ref<engine::Image> YesButtonBg;
    engine::Ref<engine::Text> TitleText;
    engine::Ref<engine::Text> YesButtonTextColor;

    bool TryShowRateUsOnSpecificLevel(int i_LevelId, ePopupMode i_PopupMode) override;
    void ShowRateUs() override;
    void CloseRateUs() override;
    void StarButtonOnClick(engine::Button& i_Button);
    void ButtonLaterOnClick();
    void ButtonNoOnClick();
    void ButtonYesOnClick();

    int NumberOfStars() const;
    bool IsFiveStars() const;
    bool IsAllowedToShow() const;
    void SetIsAllowedToShow(bool i_Value) const;
    const std::vector<int>& RateUsLevels() const;
    ePopupMode RateUsPopupMode() const;
    bool IsRateUsEnabled() const;
    bool IsShownRateUs() const { return m_IsShownRateUs; }
    bool IsOpen() const;

    // Authoring step: styles the panel, title and yes button from the selected schema.
    void ApplySchema();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    static std::string BlackListEntry(int i_Level);
    const RateUsPopupSchema* Schema() const;

    bool m_IsShownRateUs = false;
    engine::EventToken m_LaterToken;
    engine::EventToken m_NoToken;
    engine::EventToken m_YesToken;
};
}  // namespace TorvinSDKSlim
