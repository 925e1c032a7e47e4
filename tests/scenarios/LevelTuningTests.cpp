// The authored level tuning against the pools the level part fills: every level places at least
// one object, can always draw an allowed object of each class, and grows from gentle to dense.
#include <gtest/gtest.h>

#include <algorithm>

#include "framework/GameConfig.h"
#include "scene/art/ObjectModels.h"
#include "scene/level/LevelPart.h"

namespace
{
using namespace TorvinSDKSlim;

// Depth along the belt of the deepest collider of each class (the collider is a little larger than
// the model, as the belt object builds it).
float DeepestBreakable()
{
    float depth = 0.0f;
    for (int kind = 0; kind < art::k_BreakableKindCount; ++kind)
    {
        depth = std::max(
            depth, art::BoundsOf(art::BreakableModel(static_cast<eBreakableObjectTypes>(kind))).Size().z);
    }
    return depth + 0.1f;
}

float DeepestUnBreakable()
{
    float depth = 0.0f;
    for (int kind = 0; kind < art::k_UnBreakableKindCount; ++kind)
    {
        depth = std::max(
            depth, art::BoundsOf(art::UnBreakableModel(static_cast<eUnBreakableObjectTypes>(kind))).Size().z);
    }
    return depth + 0.1f;
}

template <class Gates>
int AllowedKinds(const Gates& i_Gates, int i_KindCount, int i_Level)
{
    int allowed = 0;
    for (int kind = 0; kind < i_KindCount; ++kind)
    {
        bool refused = false;
        for (const auto& gate : i_Gates)
        {
            refused = refused || (static_cast<int>(gate.Type) == kind && i_Level < gate.LevelToShow);
        }
        allowed += refused ? 0 : 1;
    }
    return allowed;
}

TEST(LevelTuning, EveryLevelCanBeLaidOutFromThePools)
{
    const std::unique_ptr<GameConfig> config = GameConfig::LoadBuiltIn();
    ASSERT_NE(config, nullptr);
    const LevelsVariablesEditor& levels = config->Levels;
    const float breakableDepth = DeepestBreakable();
    const float unbreakableDepth = DeepestUnBreakable();
    for (int level = 1; level <= 120; ++level)
    {
        SCOPED_TRACE(level);
        const int count = levels.ObjectCountForLevel(level);
        ASSERT_GE(count, 1);
        const int breakable = AllowedKinds(levels.BreakableObjectConfigs, art::k_BreakableKindCount, level);
        const int unbreakable =
            AllowedKinds(levels.UnBreakableObjectConfigs, art::k_UnBreakableKindCount, level);
        ASSERT_GE(breakable, 1);
        ASSERT_GE(unbreakable, 1);
        // Every slot may be breakable; the first and last never hold an unbreakable object, and
        // the carry rule makes more than half unbreakable slots vanishingly rare.
        EXPECT_GE(breakable * level::k_BeltObjectPasses, count);
        EXPECT_GE(unbreakable * level::k_BeltObjectPasses, std::min(count - 2, (count + 1) / 2 + 4));
        // Between a breakable object and the unbreakable one behind it there is a moment when only
        // the breakable one is in the hit area: from its entering until the unbreakable one
        // enters. A strike landing then smashes it alone; the moment must last at least six
        // frames, even in the densest level with the deepest kinds side by side, or the row asks
        // for luck rather than timing.
        const float gap =
            levels.DistanceBetweenObjectsForLevel(level) - 0.5f * (breakableDepth + unbreakableDepth);
        EXPECT_GE(gap / config->GamePlay.CharacterSpeed, 0.1f);
        const float beltLength = levels.ObjectStartDistance +
                                 float(count - 1) * levels.DistanceBetweenObjectsForLevel(level) + 8.0f;
        EXPECT_LE(beltLength, float(level::k_SegmentPasses) + 1.0f) << "the belt pool covers the row";
    }
}

TEST(LevelTuning, LevelsStartGentleAndGrowDenser)
{
    const std::unique_ptr<GameConfig> config = GameConfig::LoadBuiltIn();
    const LevelsVariablesEditor& levels = config->Levels;
    EXPECT_NEAR(levels.ObjectCountForLevel(1), 8, 1);
    EXPECT_NEAR(levels.ObjectCountForLevel(50), 40, 3);
    EXPECT_LT(levels.DistanceBetweenObjectsForLevel(50), levels.DistanceBetweenObjectsForLevel(1));
    for (int level = 2; level <= 50; ++level)
    {
        EXPECT_GE(levels.ObjectCountForLevel(level), levels.ObjectCountForLevel(level - 1)) << level;
    }
    const auto kindsAt = [&](int i_Level)
    {
        return AllowedKinds(levels.BreakableObjectConfigs, art::k_BreakableKindCount, i_Level) +
               AllowedKinds(levels.UnBreakableObjectConfigs, art::k_UnBreakableKindCount, i_Level);
    };
    EXPECT_LE(kindsAt(1), 8) << "a few kinds to start with";
    EXPECT_EQ(kindsAt(20), art::k_BreakableKindCount + art::k_UnBreakableKindCount)
        << "all kinds by level 20";
}
}  // namespace
