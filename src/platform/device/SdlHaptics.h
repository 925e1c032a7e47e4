#pragma once
// The desktop haptics service: plays the patterns of Haptics.h as rumble on the first connected
// game controller that can rumble, or else on the first haptic device. It looks for a device when
// a pattern is asked for and none is open (at most once a second), and lets go of one that was
// unplugged, so controllers can come and go while the game runs. Without any device patterns are
// dropped (said once in the log). A pattern of several pulses is played pulse by pulse from the
// platform phase of the frame, on the engine's unscaled clock. SDL's controller support (which
// looks through the system's input devices) starts at the second frame's platform phase, or at the
// first pattern asked for if that comes sooner, so that it never delays the first frame.
#include "platform/core/Engine.h"
#include "platform/device/Haptics.h"

struct _SDL_GameController;
struct _SDL_Haptic;

namespace engine
{
class SdlHaptics final : public IHapticsService, public EngineService
{
  public:
    // Adds itself to the engine's services; SDL's controller and haptic subsystems start later.
    explicit SdlHaptics(Engine& i_Engine);
    ~SdlHaptics() override;

    void Play(const HapticRequest& i_Request) override;
    void PollPlatform() override;

    bool HasDevice() const { return m_Controller != nullptr || m_Haptic != nullptr; }

    // SDL's controller and haptic subsystems were started (and are running).
    bool IsStarted() const { return m_Started; }

  private:
    bool Start();
    bool FindDevice();
    void Release();
    void Pulse(const HapticPulse& i_Pulse);

    Engine& m_Engine;
    bool m_Started = false;
    bool m_StartTried = false;
    bool m_SaidNoDevice = false;
    double m_NextSearch = 0.0;
    _SDL_GameController* m_Controller = nullptr;
    _SDL_Haptic* m_Haptic = nullptr;
    // The pattern being played and when its next pulse is due.
    const HapticShape* m_Shape = nullptr;
    std::size_t m_NextPulse = 0;
    double m_NextPulseAt = 0.0;
};
}  // namespace engine
