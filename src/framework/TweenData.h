/*
 * Defines nested animation settings, each able to describe itself to a visitor. Reflect passes
 * every field by reference with its name and, for numeric fields, the range it must lie in, so one
 * method can serve visitors that read and visitors that write. The coin record contains a flight
 * record, which in turn ends with a plain tween record.
 */
#pragma once
// Timing records shared by buttons, screens and the coin flights: plain values read from the
// configuration at each use.
#include "framework/ConfigRange.h"
#include "platform/core/Math.h"
#include "platform/tween/Ease.h"

namespace TorvinSDKSlim
{
struct TweenData
{
    float Delay = 0.0f;
    float Duration = 0.0f;
    engine::eEase Ease = engine::eEase::Unset;
    int LoopCount = 0;

    TweenData() = default;
    TweenData(float i_Delay, float i_Duration, engine::eEase i_Ease, int i_LoopCount)
        : Delay(i_Delay), Duration(i_Duration), Ease(i_Ease), LoopCount(i_LoopCount)
    {
    }

    // The name strings are independent of the member names: renaming a member does not change what
    // visitors see, but editing a string does. A new field stays unknown to visitors until it is
    // added here.
    template <class V>
    void Reflect(V& i_Visitor)
    {
        i_Visitor("Delay", Delay, k_NonNegative);
        i_Visitor("Duration", Duration, k_NonNegative);
        i_Visitor("Ease", Ease);
        // The lower bound is -1, not 0 as for the times above, so -1 is an accepted loop count.
        i_Visitor("LoopCount", LoopCount, ConfigRange{-1.0, 1000.0});
    }
};

struct CoinLerpAnimData
{
    float InitialSizeDeltaAmount = 0.0f;
    float InitialSizeDeltaDuration = 0.0f;
    engine::eEase InitialSizeDeltaEase = engine::eEase::Unset;
    engine::Vector3 MoveOffset{0.0f};
    float MoveDuration = 0.0f;
    engine::eEase MoveEase = engine::eEase::Unset;
    float FinalSizeDeltaAmount = 0.0f;
    float FinalSizeDeltaDuration = 0.0f;
    engine::eEase FinalSizeDeltaEase = engine::eEase::Unset;
    TweenData FinalAnimData;

    template <class V>
    void Reflect(V& i_Visitor)
    {
        i_Visitor("InitialSizeDeltaAmount", InitialSizeDeltaAmount, k_NonNegative);
        i_Visitor("InitialSizeDeltaDuration", InitialSizeDeltaDuration, k_NonNegative);
        i_Visitor("InitialSizeDeltaEase", InitialSizeDeltaEase);
        // Offsets may point either way along an axis, so negative components are allowed here,
        // unlike the sizes and durations.
        i_Visitor("MoveOffset", MoveOffset, k_AnyFinite);
        i_Visitor("MoveDuration", MoveDuration, k_NonNegative);
        i_Visitor("MoveEase", MoveEase);
        i_Visitor("FinalSizeDeltaAmount", FinalSizeDeltaAmount, k_NonNegative);
        i_Visitor("FinalSizeDeltaDuration", FinalSizeDeltaDuration, k_NonNegative);
        i_Visitor("FinalSizeDeltaEase", FinalSizeDeltaEase);
        // The nested record is passed whole and without a range; its limits come from its own
        // Reflect.
        i_Visitor("FinalAnimData", FinalAnimData);
    }
};

// The coin fly-to-counter animation: at most AmountCoins images per grant, DelayBetweenCoins
// apart. A fresh asset holds zeros; the authored asset must give AmountCoins of at least 1.
struct CoinUIAnimData
{
    int AmountCoins = 0;
    float DelayBetweenCoins = 0.0f;
    CoinLerpAnimData AnimData;

    template <class V>
    void Reflect(V& i_Visitor)
    {
        // The default of 0 lies outside this range, so an untouched record does not satisfy it.
        i_Visitor("AmountCoins", AmountCoins, ConfigRange{1.0, 1000.0});
        i_Visitor("DelayBetweenCoins", DelayBetweenCoins, k_NonNegative);
        i_Visitor("AnimData", AnimData);
    }
};
}  // namespace TorvinSDKSlim
