/*
 * Draws the multiplier on the HUD and blinks it. The child objects are looked up by name once, at
 * creation, and a part that was not found is skipped by the methods that use it. Both blinks begin
 * with StopLoopBlink, which restores the resting look, so a new blink replaces the running one.
 */
#include "gameplay/MultiplierUiHandler.h"

#include "gameplay/GameplayAccess.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace TorvinSDKSlim
{
namespace
{
template <class G>
engine::Tween ColorTo(G& i_Graphic, const engine::Color& i_End, float i_Duration)
{
    // The lambdas keep this raw pointer, so the graphic must outlive the tween. The tween is
    // registered on the graphic's own object, which is where StopLoopBlink kills it.
    G* graphic = &i_Graphic;
    return engine::Tweens::To(
        i_Graphic.Object(), [graphic]() { return graphic->GetColor(); },
        [graphic](const engine::Vector4& i_Value) { graphic->SetColor(i_Value); }, i_End, i_Duration);
}
}  // namespace

void MultiplierUiHandler::OnCreateEvent()
{
    Singleton<MultiplierUiHandler>::OnCreateEvent();
    m_RestScale = GetTransform().LocalScale();
    if (engine::Transform* text = GameplayAccess::FindChild(GetTransform(), "Text"))
    {
        m_Text = text->Object().GetComponent<engine::Text>();
    }
    if (engine::Transform* fill = GameplayAccess::FindChild(GetTransform(), "MultiplierFill"))
    {
        m_Image = fill->Object().GetComponent<engine::Image>();
    }
    if (engine::Transform* fire = GameplayAccess::FindChild(GetTransform(), "Fire"))
    {
        m_Fire = &fire->Object();
    }
}

void MultiplierUiHandler::SetAmount(float i_Amount)
{
    if (engine::Image* image = m_Image.Get())
    {
        image->SetFillAmount(i_Amount);
    }
}

void MultiplierUiHandler::SetText(std::string_view i_Text, bool i_EnableFire)
{
    if (engine::Text* text = m_Text.Get())
    {
        // Holds the x and at most 30 characters; longer text is cut. The view carries its length,
        // so no terminator is written.
        char label[32];
        std::size_t length = 0;
        label[length++] = 'x';
        for (const char c : i_Text)
        {
            if (length + 1 >= sizeof(label))
            {
                break;
            }
            label[length++] = c;
        }
        text->SetText(std::string_view(label, length));
    }
    if (engine::SceneObject* fire = m_Fire.Get())
    {
        fire->SetActive(i_EnableFire);
    }
    if (engine::SceneObject* fever = m_Fever.Get())
    {
        fever->SetActive(i_EnableFire);
    }
}

// Each loop is one leg, so an even count ends on the starting colour: 4 legs of 0.3 s take 1.2 s
// and finish back at white. An odd count would leave the graphics red; -1 repeats without end.
void MultiplierUiHandler::TweenColors(float i_Duration, int i_Loops)
{
    if (engine::Text* text = m_Text.Get())
    {
        ColorTo(*text, engine::Colors::Red, i_Duration).SetLoops(i_Loops, engine::eLoopType::Yoyo);
    }
    if (engine::Image* image = m_Image.Get())
    {
        ColorTo(*image, engine::Colors::Red, i_Duration).SetLoops(i_Loops, engine::eLoopType::Yoyo);
    }
}

void MultiplierUiHandler::StartLoopBlink()
{
    StopLoopBlink();
    engine::Tweens::Scale(GetTransform(), engine::Vector3(k_LoopBlinkScale), k_LoopBlinkDuration)
        .SetLoops(-1, engine::eLoopType::Yoyo);
    TweenColors(k_LoopBlinkDuration, -1);
}

void MultiplierUiHandler::StartBlink()
{
    StopLoopBlink();
    TweenColors(k_BlinkDuration, k_BlinkLoops);
}

void MultiplierUiHandler::StopLoopBlink()
{
    // The pulse is registered on the transform and the colour tweens on the text's and image's
    // objects, so each target needs its own kill. Killing comes before restoring, or a live tween
    // would overwrite the restored value.
    engine::Tweens::KillTarget(GetTransform());
    engine::Tweens::KillTarget(Object());
    // A pulse killed half way would leave the label enlarged.
    GetTransform().SetLocalScale(m_RestScale);
    if (engine::Text* text = m_Text.Get())
    {
        engine::Tweens::KillTarget(text->Object());
        text->SetColor(engine::Colors::White);
    }
    if (engine::Image* image = m_Image.Get())
    {
        engine::Tweens::KillTarget(image->Object());
        image->SetColor(engine::Colors::White);
    }
}
}  // namespace TorvinSDKSlim
