#pragma once
// Throws coloured splats onto the screen when a juicy breakable object is smashed. Nothing
// happens unless EnableSplat is on; then a smash splats with probability ProbabilityToSpawn (a
// draw r in [0, 1] splats when r < ProbabilityToSpawn), throwing SpawnCountMin .. SpawnCountMax-1
// splats in the type's colour at random points of [MinX, MaxX] x [MinY, MaxY], each with a random
// image of Splashes and a random uniform scale of [MinScale, MaxScale].
#include <vector>

#include "framework/Singleton.h"
#include "gameplay/ObjectTypes.h"
#include "gameplay/eSplashType.h"
#include "platform/core/Math.h"
#include "platform/ui/SpriteAtlas.h"

namespace TorvinSDKSlim
{
class SplashManager : public Singleton<SplashManager>
{
  public:
    bool EnableSplat = false;
    float MinScale = 0.8f;
    float MaxScale = 1.0f;
    int SpawnCountMin = 3;
    int SpawnCountMax = 5;
    float MinX = 0.0f;
    float MaxX = 0.0f;
    float MinY = 0.0f;
    float MaxY = 0.0f;
    float ProbabilityToSpawn = 0.5f;
    std::vector<engine::Sprite> Splashes;
    engine::Color AppleColor = engine::Colors::White;
    engine::Color WatermelonColor = engine::Colors::White;
    engine::Color IceCreamColor = engine::Colors::White;
    engine::Color MangoColor = engine::Colors::White;
    engine::Color CanColor = engine::Colors::White;
    engine::Color CoffeeColor = engine::Colors::White;
    engine::Color EggColor = engine::Colors::White;
    engine::Color LimeColor = engine::Colors::White;
    engine::Color TomatoColor = engine::Colors::White;

    void SpawnFx(eBreakableObjectTypes i_BreakableObjectTypes);
    void SpawnFx(eSplashType i_SplashType);

    const engine::Color& ColorOf(eSplashType i_SplashType) const;
    const engine::Color& SelectedColor() const { return m_SelectedColor; }

  private:
    engine::Color m_SelectedColor = engine::Colors::White;
};
}  // namespace TorvinSDKSlim
