#pragma once
// What one side of the physics benchmark simulates, counted the same way on both: the world's
// contents once, and per step the sub-steps, contacts, awake bodies and trigger pairs.
#include <cstdio>
#include <string>

namespace physicsbench
{
// Settings and step of the benchmark scene, shared by both sides.
inline constexpr float k_Step = 0.02f;
inline constexpr int k_ExplosionPeriod = 50;  // steps between two explosions in the active runs

struct Contents
{
    int dynamicBodies = 0;
    int kinematicBodies = 0;
    int staticColliders = 0;
    int triggers = 0;
    int boxes = 0;  // solid shapes
    int spheres = 0;
    float sleepLinear = 0.0f;
    float sleepAngular = 0.0f;
    float sleepDelay = 0.0f;

    bool operator==(const Contents&) const = default;
};

struct StepCounts
{
    int substeps = 0;
    int awake = 0;
    int manifolds = 0;  // solid pairs in contact
    int contacts = 0;   // their contact points
    int triggerPairs = 0;
};

// Per-step counts summed over a run of steps.
struct StepTotals
{
    long long steps = 0;
    long long substeps = 0;
    long long awake = 0;
    long long manifolds = 0;
    long long contacts = 0;
    long long triggerPairs = 0;

    void Add(const StepCounts& i_Counts)
    {
        ++steps;
        substeps += i_Counts.substeps;
        awake += i_Counts.awake;
        manifolds += i_Counts.manifolds;
        contacts += i_Counts.contacts;
        triggerPairs += i_Counts.triggerPairs;
    }
    double PerStep(long long i_Total) const
    {
        return steps > 0 ? static_cast<double>(i_Total) / static_cast<double>(steps) : 0.0;
    }
};

inline std::string Describe(const Contents& i_Contents)
{
    char text[256];
    std::snprintf(text, sizeof text,
                  "%d dynamic, %d kinematic, %d static, %d triggers; %d boxes, %d spheres; sleep under "
                  "%.3g m/s and %.3g rad/s for %.3g s",
                  i_Contents.dynamicBodies, i_Contents.kinematicBodies, i_Contents.staticColliders,
                  i_Contents.triggers, i_Contents.boxes, i_Contents.spheres, i_Contents.sleepLinear,
                  i_Contents.sleepAngular, i_Contents.sleepDelay);
    return text;
}
}  // namespace physicsbench
