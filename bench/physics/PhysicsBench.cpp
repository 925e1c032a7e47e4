// Cost of our physics step against its floor, the same scene in Bullet alone (BareScene.h), in a
// level-sized scene (LevelScene.h). "Active" keeps the pieces flying with an explosion every
// second; "Settled" lets them come to rest as they do after a smash. The Layered runs use the
// layers a level is authored with, so pieces never meet the triggers.
//
// Each run builds both scenes and first checks that they simulate the same thing: the same bodies,
// shapes and sleeping rules, and over a stretch of steps the same sub-steps, contacts, awake bodies
// and trigger pairs, printed side by side. The floor holds bare shapes where that gives the same
// scene and shapes wrapped as ours are where it does not (see BareScene.h). Then the two step in turns (ours,
// floor, floor, ours,
// ...), a block of one explosion period each, so that both see the same load on the machine; each
// round gives one ratio of our time per step to the floor's. A scene whose counts differ is
// labelled so in the results. Reported: the median ratio with its
// 10th and 90th percentiles, the median time per step of each side, and our allocations per step
// once warm (the goal is zero). The goal is a median ratio of at most 1.1.
//
// For a profiler: `physics_bench --steps=SIDE:SCENE:N` runs N steps of one side (ours, floor or
// wrapped, the floor with wrapped shapes) of one scene (Active, Settled, ActiveLayered,
// SettledLayered) and nothing else.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BareScene.h"
#include "LevelScene.h"
#include "SceneCounts.h"
#include "common/CountingAllocator.h"

namespace
{
using physicsbench::BareScene;
using physicsbench::Contents;
using physicsbench::LevelScene;
using physicsbench::StepTotals;

constexpr int k_WarmSteps = 300;
constexpr int k_CheckSteps = 500;
constexpr int k_BlockSteps = physicsbench::k_ExplosionPeriod;
constexpr int k_Rounds = 120;
// Contacts, awake bodies and trigger pairs of two runs of a chaotic scene drift apart a little
// once their pieces have tumbled differently in the last bits; beyond this the scenes differ.
constexpr double k_CountTolerance = 0.10;

struct Scenario
{
    const char* name;
    bool active;
    bool layered;
};
constexpr Scenario k_Scenarios[] = {
    {"Active", true, false},
    {"Settled", false, false},
    {"ActiveLayered", true, true},
    {"SettledLayered", false, true},
};

template <class Scene>
double MicrosecondsPerStep(Scene& io_Scene)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < k_BlockSteps; ++i)
    {
        io_Scene.Step();
    }
    const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / k_BlockSteps;
}

double Percentile(std::vector<double> i_Values, double i_Fraction)
{
    if (i_Values.empty())
    {
        return 0.0;
    }
    std::sort(i_Values.begin(), i_Values.end());
    const std::size_t at =
        static_cast<std::size_t>(i_Fraction * static_cast<double>(i_Values.size() - 1) + 0.5);
    return i_Values[at];
}

bool Near(double i_Ours, double i_Floor)
{
    const double scale = std::max({std::abs(i_Ours), std::abs(i_Floor), 1.0});
    return std::abs(i_Ours - i_Floor) <= k_CountTolerance * scale;
}

// Steps both scenes side by side, prints what each simulates, and says what differs (empty when
// they are the same scene).
std::string CheckSameScene(const char* i_Name, LevelScene& io_Ours, BareScene& io_Floor)
{
    const Contents ours = io_Ours.Census();
    const Contents floor = io_Floor.Census();
    StepTotals oursTotals;
    StepTotals floorTotals;
    for (int i = 0; i < k_CheckSteps; ++i)
    {
        io_Ours.Step();
        oursTotals.Add(io_Ours.Counts());
        io_Floor.Step();
        floorTotals.Add(io_Floor.Counts());
    }
    std::printf("%s, floor with %s shapes\n  ours:  %s\n  floor: %s\n", i_Name,
                io_Floor.Wrapped() ? "wrapped" : "bare", physicsbench::Describe(ours).c_str(),
                physicsbench::Describe(floor).c_str());
    std::printf("  per step over %d steps    ours    floor\n", k_CheckSteps);
    std::string differs = ours == floor ? "" : "contents";
    auto row = [&](const char* i_What, long long StepTotals::*i_Total)
    {
        const double o = oursTotals.PerStep(oursTotals.*i_Total);
        const double f = floorTotals.PerStep(floorTotals.*i_Total);
        const bool near = i_Total == &StepTotals::substeps ? o == f : Near(o, f);
        std::printf("    %-22s %7.2f  %7.2f%s\n", i_What, o, f, near ? "" : "   <- differs");
        if (!near)
        {
            differs += differs.empty() ? i_What : std::string(", ") + i_What;
        }
    };
    row("sub-steps", &StepTotals::substeps);
    row("awake bodies", &StepTotals::awake);
    row("contact manifolds", &StepTotals::manifolds);
    row("contact points", &StepTotals::contacts);
    row("trigger pairs", &StepTotals::triggerPairs);
    std::fflush(stdout);
    return differs;
}

// Both sides built, warmed and checked; the floor with bare shapes when that is the same scene,
// else with shapes wrapped as ours are.
struct Pair
{
    std::unique_ptr<LevelScene> ours;
    std::unique_ptr<BareScene> floor;
    std::string differs;
};

Pair MakePair(const Scenario& i_Scenario)
{
    Pair pair;
    for (const bool wrapped : {false, true})
    {
        pair.ours = std::make_unique<LevelScene>(i_Scenario.active, i_Scenario.layered);
        pair.floor = std::make_unique<BareScene>(i_Scenario.active, i_Scenario.layered, wrapped);
        for (int i = 0; i < k_WarmSteps; ++i)
        {
            pair.ours->Step();
            pair.floor->Step();
        }
        pair.differs = CheckSameScene(i_Scenario.name, *pair.ours, *pair.floor);
        if (pair.differs.empty())
        {
            break;
        }
    }
    return pair;
}

void BM_StepAgainstFloor(benchmark::State& state, Scenario i_Scenario)
{
    Pair pair = MakePair(i_Scenario);
    LevelScene& ours = *pair.ours;
    BareScene& floor = *pair.floor;
    // A scene that differs is still timed, and labelled: its ratio says little about our layer.
    state.SetLabel(pair.differs.empty() ? (floor.Wrapped() ? "floor wrapped" : "floor bare")
                                        : "NOT THE SAME SCENE: " + pair.differs);

    std::vector<double> ratios;
    std::vector<double> oursTimes;
    std::vector<double> floorTimes;
    long long allocations = 0;
    long long round = 0;
    for (auto _ : state)
    {
        double oursTime = 0.0;
        double floorTime = 0.0;
        const long long before = benchalloc::Count();
        if (round % 2 == 0)
        {
            oursTime = MicrosecondsPerStep(ours);
            allocations += benchalloc::Count() - before;
            floorTime = MicrosecondsPerStep(floor);
        }
        else
        {
            floorTime = MicrosecondsPerStep(floor);
            const long long between = benchalloc::Count();
            oursTime = MicrosecondsPerStep(ours);
            allocations += benchalloc::Count() - between;
        }
        ratios.push_back(oursTime / floorTime);
        oursTimes.push_back(oursTime);
        floorTimes.push_back(floorTime);
        ++round;
    }
    state.counters["ratio"] = Percentile(ratios, 0.5);
    state.counters["ratio_p10"] = Percentile(ratios, 0.1);
    state.counters["ratio_p90"] = Percentile(ratios, 0.9);
    state.counters["ours_us"] = Percentile(oursTimes, 0.5);
    state.counters["floor_us"] = Percentile(floorTimes, 0.5);
    state.counters["allocs/step"] =
        static_cast<double>(allocations) / static_cast<double>(std::max<long long>(1, round * k_BlockSteps));
}

const Scenario* FindScenario(const std::string& i_Name)
{
    for (const Scenario& scenario : k_Scenarios)
    {
        if (i_Name == scenario.name)
        {
            return &scenario;
        }
    }
    return nullptr;
}

// --steps=SIDE:SCENE:N
int RunSteps(const std::string& i_Spec)
{
    const std::size_t first = i_Spec.find(':');
    const std::size_t second = i_Spec.find(':', first == std::string::npos ? first : first + 1);
    if (first == std::string::npos || second == std::string::npos)
    {
        std::fprintf(stderr, "--steps wants SIDE:SCENE:N, got %s\n", i_Spec.c_str());
        return 2;
    }
    const std::string side = i_Spec.substr(0, first);
    const Scenario* scenario = FindScenario(i_Spec.substr(first + 1, second - first - 1));
    const long steps = std::strtol(i_Spec.c_str() + second + 1, nullptr, 10);
    if (scenario == nullptr || (side != "ours" && side != "floor" && side != "wrapped") || steps <= 0)
    {
        std::fprintf(stderr,
                     "--steps: side is ours, floor or wrapped, scenes are Active, Settled, ActiveLayered, "
                     "SettledLayered, N > 0\n");
        return 2;
    }
    const bool wrapped = side == "wrapped";
    if (side == "ours")
    {
        LevelScene scene(scenario->active, scenario->layered);
        for (long i = 0; i < steps; ++i)
        {
            scene.Step();
        }
    }
    else
    {
        BareScene scene(scenario->active, scenario->layered, wrapped);
        for (long i = 0; i < steps; ++i)
        {
            scene.Step();
        }
    }
    return 0;
}
}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
    {
        if (std::strncmp(argv[i], "--steps=", 8) == 0)
        {
            return RunSteps(argv[i] + 8);
        }
    }
    for (const Scenario& scenario : k_Scenarios)
    {
        benchmark::RegisterBenchmark((std::string("BM_StepAgainstFloor/") + scenario.name).c_str(),
                                     BM_StepAgainstFloor, scenario)
            ->Iterations(k_Rounds)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
    {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
