// Haptic pattern shapes, the recording service and the service slot.
#include "platform/device/Haptics.h"

#include <initializer_list>

namespace engine
{
namespace
{
using P = HapticPulse;

// Copies the pulses in order and counts them; unused slots stay zero. The shape has room for
// three, so a longer list would write past the array.
constexpr HapticShape Shape(std::initializer_list<HapticPulse> i_Pulses)
{
    HapticShape shape;
    for (const HapticPulse& pulse : i_Pulses)
    {
        shape.pulses[shape.count++] = pulse;
    }
    return shape;
}

// Indexed by the enum's value, so the order must match eHapticPattern. A new pattern needs an
// entry here and in k_Names and a higher k_HapticPatternCount; a forgotten entry still compiles
// and is simply empty.
const std::array<HapticShape, k_HapticPatternCount> k_Shapes{
    Shape({P{0.0f, 0.30f, 12, 0}}),                                                     // Selection
    Shape({P{0.45f, 0.45f, 35, 70}, P{0.80f, 0.80f, 45, 0}}),                           // Success
    Shape({P{0.80f, 0.80f, 45, 90}, P{0.45f, 0.45f, 35, 0}}),                           // Warning
    Shape({P{0.70f, 0.70f, 40, 60}, P{0.70f, 0.70f, 40, 60}, P{0.70f, 0.70f, 40, 0}}),  // Failure
    Shape({P{0.35f, 0.35f, 18, 0}}),                                                    // LightImpact
    Shape({P{0.60f, 0.60f, 28, 0}}),                                                    // MediumImpact
    Shape({P{1.00f, 1.00f, 40, 0}}),                                                    // HeavyImpact
    Shape({P{0.0f, 0.90f, 14, 0}}),                                                     // RigidImpact
    Shape({P{0.45f, 0.0f, 45, 0}}),                                                     // SoftImpact
    Shape({}),                                                                          // None
};

constexpr std::array<std::string_view, k_HapticPatternCount> k_Names{
    "Selection",    "Success",     "Warning",     "Failure",    "LightImpact",
    "MediumImpact", "HeavyImpact", "RigidImpact", "SoftImpact", "None"};

IHapticsService* s_Service = nullptr;

// An enum can carry any int, for example one cast from a stored number, so this check guards each
// table index.
bool IsKnown(eHapticPattern i_Pattern)
{
    const int value = static_cast<int>(i_Pattern);
    return value >= 0 && value < k_HapticPatternCount;
}
}  // namespace

// Success gives 35 + 70 + 45 + 0 = 150 ms. The last pulse of each table entry has no gap, so no
// trailing silence is counted.
int HapticShape::TotalMilliseconds() const
{
    int total = 0;
    for (std::size_t i = 0; i < count; ++i)
    {
        total += pulses[i].milliseconds + pulses[i].gapAfter;
    }
    return total;
}

const HapticShape& ShapeOf(eHapticPattern i_Pattern)
{
    return k_Shapes[static_cast<std::size_t>(IsKnown(i_Pattern) ? static_cast<int>(i_Pattern)
                                                                : static_cast<int>(eHapticPattern::None))];
}

std::string_view PatternName(eHapticPattern i_Pattern)
{
    return IsKnown(i_Pattern) ? k_Names[static_cast<std::size_t>(i_Pattern)] : std::string_view("Unknown");
}

// The slot is the running total modulo 64, so the 65th request overwrites the first. An unknown
// pattern enters the ring and the total but no per-pattern count.
void RecordingHaptics::Play(const HapticRequest& i_Request)
{
    m_Ring[static_cast<std::size_t>(m_Total) % k_Kept] = i_Request;
    ++m_Total;
    if (IsKnown(i_Request.pattern))
    {
        ++m_Counts[static_cast<std::size_t>(i_Request.pattern)];
    }
}

int RecordingHaptics::CountOf(eHapticPattern i_Pattern) const
{
    return IsKnown(i_Pattern) ? m_Counts[static_cast<std::size_t>(i_Pattern)] : 0;
}

const HapticRequest& RecordingHaptics::Latest(std::size_t i_Back) const
{
    // After 70 requests, the latest is at (70 + 64 - 1 - 0) % 64 = 5, the slot where Play() put
    // it. Adding k_Kept keeps the unsigned subtraction from wrapping at small totals.
    const std::size_t index = (static_cast<std::size_t>(m_Total) + k_Kept - 1 - i_Back % k_Kept) % k_Kept;
    return m_Ring[index];
}

void RecordingHaptics::Clear()
{
    // The ring keeps its old entries; with the total at zero, no index into Latest() is valid
    // until the next Play().
    m_Counts.fill(0);
    m_Total = 0;
}

RecordingHaptics& Haptics::BuiltInRecorder()
{
    static RecordingHaptics s_Recorder;
    return s_Recorder;
}

IHapticsService& Haptics::Service()
{
    return s_Service != nullptr ? *s_Service : BuiltInRecorder();
}

// Only the pointer is stored, so the service must stay alive until another one or nullptr is set.
void Haptics::SetService(IHapticsService* i_Service)
{
    s_Service = i_Service;
}
}  // namespace engine
