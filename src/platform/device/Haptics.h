#pragma once
// The haptics service: plays a vibration pattern by kind. The game reaches it through the
// framework's haptic manager, which decides whether a vibration is allowed at all; the service
// only plays. Implementations: SdlHaptics (desktop: rumble on a connected controller or haptic
// device), RecordingHaptics (tests and headless runs; also the default until one is installed).
//
// The patterns, and what each becomes on the phones:
//
// | kind         | desktop pulses (motor strength, ms) | Android                                   | iOS |
// |--------------|-------------------------------------|-------------------------------------------|---------------------------------------------|
// | Selection    | high 0.30 for 12                    | predefined EFFECT_TICK                    |
// UISelectionFeedbackGenerator                | | Success      | 0.45 for 35, gap 70, 0.80 for 45    |
// waveform {0,35,70,45} amp {0,115,0,205}   | UINotificationFeedbackGenerator .success    | | Warning      |
// 0.80 for 45, gap 90, 0.45 for 35    | waveform {0,45,90,35} amp {0,205,0,115}   |
// UINotificationFeedbackGenerator .warning    | | Failure      | 0.70 ×3 for 40, gaps 60             |
// waveform {0,40,60,40,60,40} amp 180 each  | UINotificationFeedbackGenerator .error      | | LightImpact  |
// 0.35 for 18                         | one-shot 18 ms, amplitude 90              | UIImpactFeedbackGenerator
// .light            | | MediumImpact | 0.60 for 28                         | one-shot 28 ms, amplitude 155 |
// UIImpactFeedbackGenerator .medium           | | HeavyImpact  | 1.00 for 40                         |
// one-shot 40 ms, amplitude 255             | UIImpactFeedbackGenerator .heavy            | | RigidImpact  |
// high 0.90 for 14                    | predefined EFFECT_CLICK                   | UIImpactFeedbackGenerator
// .rigid (13+)      | | SoftImpact   | low 0.45 for 45                     | one-shot 45 ms, amplitude 100 |
// UIImpactFeedbackGenerator .soft (13+)       | | None         | nothing                             |
// nothing                                   | nothing                                     |
//
// The two flags travel with every request. i_DefaultToRegularVibrate: where a device cannot play
// the pattern (Android without amplitude control, an iPhone without a haptic engine), play a plain
// vibration of the pattern's length instead of nothing. i_AllowVibrationOnLegacyDevices: whether
// older devices (Android before API 26, iOS before 13, where rigid and soft become heavy and
// light) vibrate at all. The desktop plays the pulses whenever a device can rumble.
// Main thread only.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace engine
{
// The values are stored in configuration (as the framework's haptic kinds): append, never renumber.
enum class eHapticPattern : int
{
    Selection = 0,
    Success = 1,
    Warning = 2,
    Failure = 3,
    LightImpact = 4,
    MediumImpact = 5,
    HeavyImpact = 6,
    RigidImpact = 7,
    SoftImpact = 8,
    None = 9,
};
inline constexpr int k_HapticPatternCount = 10;

struct HapticPulse
{
    float low = 0.0f;   // strength of the low-frequency (heavy) motor, 0..1
    float high = 0.0f;  // strength of the high-frequency (light) motor, 0..1
    uint16_t milliseconds = 0;
    uint16_t gapAfter = 0;  // silence before the next pulse
};

struct HapticShape
{
    std::array<HapticPulse, 3> pulses{};
    std::size_t count = 0;
    // Pulses and gaps together.
    int TotalMilliseconds() const;
};

// The desktop pulses of a pattern (empty for None and for values outside the kinds).
const HapticShape& ShapeOf(eHapticPattern i_Pattern);
std::string_view PatternName(eHapticPattern i_Pattern);

struct HapticRequest
{
    eHapticPattern pattern = eHapticPattern::None;
    bool defaultToRegularVibrate = false;
    bool allowVibrationOnLegacyDevices = true;
};

class IHapticsService
{
  public:
    virtual ~IHapticsService() = default;
    virtual void Play(const HapticRequest& i_Request) = 0;
};

// Remembers what it was asked to play: a count per pattern and the latest requests (a fixed ring,
// so a long headless run never grows it).
class RecordingHaptics final : public IHapticsService
{
  public:
    static constexpr std::size_t k_Kept = 64;

    void Play(const HapticRequest& i_Request) override;
    int Total() const { return m_Total; }
    int CountOf(eHapticPattern i_Pattern) const;
    // The i-th latest request (0 = the last one); only valid for i < min(Total(), k_Kept).
    const HapticRequest& Latest(std::size_t i_Back = 0) const;
    void Clear();

  private:
    std::array<HapticRequest, k_Kept> m_Ring{};
    std::array<int, k_HapticPatternCount> m_Counts{};
    int m_Total = 0;
};

class Haptics
{
  public:
    // The installed service, or a built-in recording one.
    static IHapticsService& Service();
    // Not owned; nullptr restores the built-in recording service.
    static void SetService(IHapticsService* i_Service);
    static RecordingHaptics& BuiltInRecorder();
};
}  // namespace engine
