#pragma once
// One screen splat: dressed with a colour, an image and a scale, it waits 0.1-0.5 s, then slides
// down, shrinks to nothing and fades at once; it returns to the Splat pool when the shrink ends.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteAtlas.h"

namespace TorvinSDKSlim
{
class Splash : public engine::Component
{
  public:
    static constexpr float k_MinWait = 0.1f;
    static constexpr float k_MaxWait = 0.5f;

    float MinMoveY = 10.0f;
    float MaxMoveY = 15.0f;
    float MoveDuration = 1.5f;
    float ScaleDuration = 1.5f;
    float OpacityDuration = 1.5f;

    void SetColor(const engine::Color& i_Color, const engine::Sprite& i_Sprite,
                  const engine::Vector3& i_Scale);
    engine::Routine Scale();

    engine::Image* GetImage() const { return m_Image.Get(); }

    void Awake() override;

  private:
    engine::Ref<engine::Image> m_Image;
};
}  // namespace TorvinSDKSlim
