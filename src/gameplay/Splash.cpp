/*
 * Dresses a pooled splat and runs its short life. SetColor applies the look and starts Scale,
 * which waits, launches its tweens side by side and hands the object to the pool when the shrink
 * completes. Both use the image handle that Awake fills.
 */
#include "gameplay/Splash.h"

#include "gameplay/PoolManager.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"

namespace TorvinSDKSlim
{
void Splash::Awake()
{
    m_Image = GetComponent<engine::Image>();
}

void Splash::SetColor(const engine::Color& i_Color, const engine::Sprite& i_Sprite,
                      const engine::Vector3& i_Scale)
{
    if (engine::Image* image = m_Image.Get())
    {
        image->SetColor(i_Color);
        image->SetSprite(i_Sprite);
    }
    GetTransform().SetLocalScale(i_Scale);
    StartRoutine(Scale());
}

engine::Routine Splash::Scale()
{
    co_await engine::WaitForSeconds{engine::Random::Range(k_MinWait, k_MaxWait)};
    engine::Transform& transform = GetTransform();
    const float drop = engine::Random::Range(MinMoveY, MaxMoveY);
    // The target is measured from the height held once the wait is over: at y 100 with a drop of
    // 12 the splat heads for 88.
    engine::Tweens::MoveY(transform, transform.Position().y - drop, MoveDuration);
    engine::SceneObject* self = &Object();
    engine::Tweens::Scale(transform, engine::Vector3(0.0f), ScaleDuration)
        .OnComplete(
            [self]()
            {
                // A longer slide or fade must not go on moving the splat once it is back in its pool.
                engine::Tweens::KillTarget(*self);
                PoolManager::Instance().Queue(ePoolType::Splat, *self);
            });
    // An object with no image still slides, shrinks and returns; only the fade is dropped.
    if (engine::Image* image = m_Image.Get())
    {
        engine::Tweens::To(
            Object(), [image]() { return image->Alpha(); },
            [image](float i_Alpha) { image->SetAlpha(i_Alpha); }, 0.0f, OpacityDuration);
    }
}
}  // namespace TorvinSDKSlim
