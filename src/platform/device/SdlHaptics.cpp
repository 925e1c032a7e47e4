// SdlHaptics: device search and pulse playback over SDL's controller and haptic APIs.
#include "platform/device/SdlHaptics.h"

#include <SDL.h>

#include <algorithm>

#include "platform/core/Log.h"

namespace engine
{
namespace
{
// Seconds of the engine's unscaled time that must pass between two device searches.
constexpr double k_SearchInterval = 1.0;

// Maps 0..1 to SDL's 16-bit motor range. Clamping comes first because converting an out-of-range
// float to Uint16 is undefined; 0.5 gives 32767, the fraction being cut off.
Uint16 Strength(float i_Value)
{
    return static_cast<Uint16>(std::clamp(i_Value, 0.0f, 1.0f) * 65535.0f);
}
}  // namespace

SdlHaptics::SdlHaptics(Engine& i_Engine) : m_Engine(i_Engine)
{
    i_Engine.AddService(*this);
}

// Initialises SDL's subsystems at most once. A failure is remembered, so later calls return false
// without trying again.
bool SdlHaptics::Start()
{
    if (m_StartTried)
    {
        return m_Started;
    }
    m_StartTried = true;
    m_Started = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC) == 0;
    if (!m_Started)
    {
        LOG_INFO("Haptics", "Start", "no controller support: vibrations are not felt (", SDL_GetError(), ")");
        m_SaidNoDevice = true;
    }
    return m_Started;
}

SdlHaptics::~SdlHaptics()
{
    // Devices must be closed while their subsystems are still running.
    Release();
    if (m_Started)
    {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC);
    }
}

// Also drops the rest of the pattern, so a device found later does not resume it halfway.
void SdlHaptics::Release()
{
    if (m_Controller != nullptr)
    {
        SDL_GameControllerClose(m_Controller);
        m_Controller = nullptr;
    }
    if (m_Haptic != nullptr)
    {
        SDL_HapticClose(m_Haptic);
        m_Haptic = nullptr;
    }
    m_Shape = nullptr;
}

// Prefers a game controller with rumble; plain haptic devices are tried only when no such
// controller was found.
bool SdlHaptics::FindDevice()
{
    if (!Start())
    {
        return false;
    }
    const double now = m_Engine.GetClock().unscaledTime;
    if (now < m_NextSearch)
    {
        return false;
    }
    // Set before searching, so a failed search counts too: after one at 10.0 s, a request at 10.4
    // s returns false at once and one at 11.0 s searches again.
    m_NextSearch = now + k_SearchInterval;
    for (int i = 0; i < SDL_NumJoysticks() && m_Controller == nullptr; ++i)
    {
        if (SDL_IsGameController(i) == SDL_FALSE)
        {
            continue;
        }
        SDL_GameController* controller = SDL_GameControllerOpen(i);
        if (controller != nullptr && SDL_GameControllerHasRumble(controller) == SDL_TRUE)
        {
            m_Controller = controller;
            LOG_INFO("Haptics", "FindDevice", "vibrations play on the controller ",
                     SDL_GameControllerName(controller));
        }
        else if (controller != nullptr)
        {
            SDL_GameControllerClose(controller);
        }
    }
    for (int i = 0; i < SDL_NumHaptics() && m_Controller == nullptr && m_Haptic == nullptr; ++i)
    {
        SDL_Haptic* haptic = SDL_HapticOpen(i);
        // SDL requires the rumble initialisation to succeed before SDL_HapticRumblePlay can be
        // used on the device.
        if (haptic != nullptr && SDL_HapticRumbleSupported(haptic) == SDL_TRUE &&
            SDL_HapticRumbleInit(haptic) == 0)
        {
            m_Haptic = haptic;
            LOG_INFO("Haptics", "FindDevice", "vibrations play on the haptic device ", SDL_HapticName(i));
        }
        else if (haptic != nullptr)
        {
            SDL_HapticClose(haptic);
        }
    }
    if (HasDevice())
    {
        // Lets the message below appear again if this device is lost and a later search finds
        // none.
        m_SaidNoDevice = false;
        return true;
    }
    if (!m_SaidNoDevice)
    {
        LOG_INFO("Haptics", "FindDevice",
                 "no controller or haptic device that can rumble: vibrations are not felt");
        m_SaidNoDevice = true;
    }
    return false;
}

void SdlHaptics::Pulse(const HapticPulse& i_Pulse)
{
    if (m_Controller != nullptr)
    {
        SDL_GameControllerRumble(m_Controller, Strength(i_Pulse.low), Strength(i_Pulse.high),
                                 i_Pulse.milliseconds);
    }
    else if (m_Haptic != nullptr)
    {
        // Simple haptic rumble takes a single strength, so the stronger of the two is played.
        SDL_HapticRumblePlay(m_Haptic, std::max(i_Pulse.low, i_Pulse.high), i_Pulse.milliseconds);
    }
}

void SdlHaptics::Play(const HapticRequest& i_Request)
{
    // Only the shape's address is kept, so it must outlive the playback.
    const HapticShape& shape = ShapeOf(i_Request.pattern);
    if (shape.count == 0 || (!HasDevice() && !FindDevice()))
    {
        return;
    }
    // A new pattern replaces the rest of the one playing, as a phone's vibrator does.
    m_Shape = &shape;
    m_NextPulse = 0;
    // The first pulse is due immediately, and the poll below sends it within this call.
    m_NextPulseAt = m_Engine.GetClock().unscaledTime;
    PollPlatform();
}

void SdlHaptics::PollPlatform()
{
    // Until SDL has been started, polling only waits for the first frame to finish; a Play before
    // that starts it sooner through FindDevice.
    if (!m_StartTried)
    {
        // Polled at the start of a frame: a frame count above 0 means the first one is done.
        if (m_Engine.GetClock().frameCount > 0)
        {
            Start();
        }
        return;
    }
    if (m_Controller != nullptr && SDL_GameControllerGetAttached(m_Controller) == SDL_FALSE)
    {
        LOG_INFO("Haptics", "PollPlatform", "the controller was unplugged");
        Release();
    }
    if (m_Shape == nullptr || !HasDevice())
    {
        return;
    }
    const double now = m_Engine.GetClock().unscaledTime;
    // After a slow frame, several pulses may be due; they are sent in order within one poll.
    while (m_Shape != nullptr && m_NextPulse < m_Shape->count && now >= m_NextPulseAt)
    {
        const HapticPulse& pulse = m_Shape->pulses[m_NextPulse++];
        Pulse(pulse);
        // Counted from the due time rather than from now, so late frames do not stretch the
        // rhythm: a 40 ms pulse with a 60 ms gap due at 2.000 s puts the next at 2.100 s, even
        // when polled at 2.016 s.
        m_NextPulseAt += (pulse.milliseconds + pulse.gapAfter) / 1000.0;
    }
    // The last pulse has been handed over with its own duration, so the pattern can be forgotten
    // while it still sounds.
    if (m_Shape != nullptr && m_NextPulse >= m_Shape->count)
    {
        m_Shape = nullptr;
    }
}
}  // namespace engine
