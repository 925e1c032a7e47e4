/*
 * Finds the game screen that is shown and turns it into a tap point plus the names of the screen
 * and of the answer. Both entry points look screens up by type through the menu manager, in a
 * fixed order, and pass a button to Pick, which asks Tappable whether a raycast at its centre
 * lands on it. AnswerShownScreen follows a policy and holds back until the plain choice can be
 * tapped; AnyButtonOfShownScreen starts from a number and tries the candidates in turn. No tap is
 * sent from here and no state is kept between calls.
 */
#include "scene/bot/ScreenAnswers.h"

#include <algorithm>
#include <vector>

#include "framework/MenuManager.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "ui/LevelScreens.h"
#include "ui/buttons/ExtendedButton_FadeAnim.h"
#include "ui/buttons/ExtendedButton_RV.h"

namespace scene
{
namespace
{
using namespace TorvinSDKSlim;

// A missing menu manager, a missing screen and a hidden screen all come back as null, so callers
// need one test only.
template <class T>
T* Shown()
{
    MenuManagerBase* menus = MenuManagerBase::Find();
    T* screen = menus != nullptr ? menus->GetMenuScreen<T>() : nullptr;
    return screen != nullptr && screen->IsShown() ? screen : nullptr;
}

// The button's centre, when a tap there would click it now.
bool Tappable(const engine::Button* i_Button, engine::Vector2& o_Point)
{
    if (i_Button == nullptr || !i_Button->IsLive() || !i_Button->TakesTaps())
    {
        return false;
    }
    const engine::RectTransform* rect = i_Button->GetComponent<engine::RectTransform>();
    if (rect == nullptr)
    {
        return false;
    }
    // The point is written before the raycast, so it may have changed even when the result is
    // false.
    o_Point = rect->ScreenRect().Center();
    return TapReaches(*i_Button, o_Point);
}

bool Pick(const engine::Button* i_Button, std::string_view i_Screen, std::string_view i_Answer,
          ScreenAnswer& o_Answer)
{
    if (!Tappable(i_Button, o_Answer.point))
    {
        return false;
    }
    // These are views, not copies. Callers pass string literals, which live as long as the
    // program; a temporary string would leave the answer dangling.
    o_Answer.screen = i_Screen;
    o_Answer.answer = i_Answer;
    return true;
}
}  // namespace

bool TapReaches(const engine::Component& i_Button, engine::Vector2 i_Point)
{
    const engine::Graphic* hit = engine::EventSystem::Raycast(i_Point);
    // The raycast may hit a child such as a label, so the walk climbs from the hit object through
    // its parents until it meets the button's object. No hit leaves the loop at once.
    for (const engine::Transform* t = hit != nullptr ? &hit->GetTransform() : nullptr; t != nullptr;
         t = t->Parent())
    {
        if (&t->Object() == &i_Button.Object())
        {
            return true;
        }
    }
    return false;
}

bool AnswerShownScreen(const ScreenPolicy& i_Policy, ScreenAnswer& o_Answer)
{
    if (Screen_LevelFailedwithRevive* revive = Shown<Screen_LevelFailedwithRevive>())
    {
        // The no-thanks button acts as a gate here: its point is thrown away, and even a wanted
        // video is not chosen before that button can be tapped.
        engine::Vector2 unused{0.0f};
        if (!Tappable(revive->m_NoThanks.Get(), unused))
        {
            return false;
        }
        // When the video is wanted but its button cannot be tapped, Pick fails and the || falls
        // through to declining.
        return (i_Policy.revive &&
                Pick(revive->m_ReviveButton.Get(), "Screen_LevelFailedwithRevive", "revive", o_Answer)) ||
               Pick(revive->m_NoThanks.Get(), "Screen_LevelFailedwithRevive", "declined", o_Answer);
    }
    if (Screen_LevelCompleted* completed = Shown<Screen_LevelCompleted>())
    {
        engine::Vector2 unused{0.0f};
        if (!Tappable(completed->m_NoThanks.Get(), unused))
        {
            return false;
        }
        return (i_Policy.triple &&
                Pick(completed->m_ClaimRV.Get(), "Screen_LevelCompleted", "triple", o_Answer)) ||
               Pick(completed->m_NoThanks.Get(), "Screen_LevelCompleted", "collect", o_Answer);
    }
    if (Screen_LevelFailed* failed = Shown<Screen_LevelFailed>())
    {
        return Pick(failed->m_TapToRestart.Get(), "Screen_LevelFailed", "restart", o_Answer);
    }
    if (Screen_Welcome* welcome = Shown<Screen_Welcome>())
    {
        return Pick(welcome->m_TapToStart.Get(), "Screen_Welcome", "start", o_Answer);
    }
    return false;
}

bool AnyButtonOfShownScreen(float i_Pick, bool i_IncludeVideos, ScreenAnswer& o_Answer)
{
    struct Choice
    {
        const engine::Button* button;
        std::string_view screen;
        std::string_view answer;
    };
    // The branches exclude each other and the fullest adds two buttons, so a screen with a third
    // needs a larger array.
    Choice choices[2]{};
    int count = 0;
    if (Screen_LevelFailedwithRevive* revive = Shown<Screen_LevelFailedwithRevive>())
    {
        if (i_IncludeVideos)
        {
            choices[count++] = {revive->m_ReviveButton.Get(), "Screen_LevelFailedwithRevive", "revive"};
        }
        choices[count++] = {revive->m_NoThanks.Get(), "Screen_LevelFailedwithRevive", "declined"};
    }
    else if (Screen_LevelCompleted* completed = Shown<Screen_LevelCompleted>())
    {
        if (i_IncludeVideos)
        {
            choices[count++] = {completed->m_ClaimRV.Get(), "Screen_LevelCompleted", "triple"};
        }
        choices[count++] = {completed->m_NoThanks.Get(), "Screen_LevelCompleted", "collect"};
    }
    else if (Screen_LevelFailed* failed = Shown<Screen_LevelFailed>())
    {
        choices[count++] = {failed->m_TapToRestart.Get(), "Screen_LevelFailed", "restart"};
    }
    if (count == 0)
    {
        return false;
    }
    // With two choices 0.4 gives 0 and 0.5 gives 1; 1.0 would give 2 and is clamped to 1.
    const int first = std::min(static_cast<int>(i_Pick * static_cast<float>(count)), count - 1);
    for (int i = 0; i < count; ++i)
    {
        // The index wraps round, so starting at 1 of 2 tries 1, then 0.
        const Choice& choice = choices[(first + i) % count];
        if (Pick(choice.button, choice.screen, choice.answer, o_Answer))
        {
            return true;
        }
    }
    return false;
}
}  // namespace scene
