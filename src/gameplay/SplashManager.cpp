/*
 * Turns a smashed object into a burst of pooled splats. The object-type overload maps to a splash
 * type and forwards to the other, which passes two gates, picks the colour, then takes, places,
 * parents and dresses one pooled object per turn. Each Splash returns itself to the pool, so
 * nothing here tracks live splats.
 */
#include "gameplay/SplashManager.h"

#include "gameplay/PoolManager.h"
#include "gameplay/Splash.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"

namespace TorvinSDKSlim
{
const engine::Color& SplashManager::ColorOf(eSplashType i_SplashType) const
{
    switch (i_SplashType)
    {
        case eSplashType::Apple:
            return AppleColor;
        case eSplashType::Watermelon:
            return WatermelonColor;
        case eSplashType::IceCream:
            return IceCreamColor;
        case eSplashType::Mango:
            return MangoColor;
        case eSplashType::Can:
            return CanColor;
        case eSplashType::Coffee:
            return CoffeeColor;
        case eSplashType::Egg:
            return EggColor;
        case eSplashType::Lime:
            return LimeColor;
        case eSplashType::Tomato:
            return TomatoColor;
    }
    // Reached only by a value outside the enumerators, since a reference must still be returned.
    return AppleColor;
}

void SplashManager::SpawnFx(eBreakableObjectTypes i_BreakableObjectTypes)
{
    if (const std::optional<eSplashType> type = SplashTypeOf(i_BreakableObjectTypes))
    {
        SpawnFx(*type);
    }
}

void SplashManager::SpawnFx(eSplashType i_SplashType)
{
    if (!EnableSplat)
    {
        return;
    }
    // A draw equal to the probability is refused, so a probability of 0 never splats.
    if (engine::Random::Value() >= ProbabilityToSpawn)
    {
        return;
    }
    m_SelectedColor = ColorOf(i_SplashType);
    // The upper bound is exclusive: the defaults 3 and 5 give 3 or 4 splats.
    const int count = engine::Random::Range(SpawnCountMin, SpawnCountMax);
    const float z = GetTransform().Position().z;
    PoolManager& pools = PoolManager::Instance();
    for (int i = 0; i < count; ++i)
    {
        const float x = engine::Random::Range(MinX, MaxX);
        const float y = engine::Random::Range(MinY, MaxY);
        engine::SceneObject* object = pools.Dequeue(ePoolType::Splat, engine::Vector3(x, y, z));
        // A null object ends the whole burst; splats already thrown stay.
        if (object == nullptr)
        {
            return;
        }
        object->GetTransform().SetParent(&GetTransform(), true);
        engine::Sprite sprite;
        // With no images the splat gets a default sprite, as the index draw needs at least one
        // entry.
        if (!Splashes.empty())
        {
            sprite = Splashes[static_cast<std::size_t>(
                engine::Random::Range(0, static_cast<int>(Splashes.size())))];
        }
        const float scale = engine::Random::Range(MinScale, MaxScale);
        if (Splash* splash = object->GetComponent<Splash>())
        {
            splash->SetColor(m_SelectedColor, sprite, engine::Vector3(scale));
        }
    }
}
}  // namespace TorvinSDKSlim
