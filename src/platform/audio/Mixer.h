#pragma once
// The mixer: an engine service that plays every live AudioSource through SDL's audio device
// (float stereo, 48000 Hz), or silently when there is no device.
//
// Threads: the main thread owns the sources. At the end of each frame the mixer writes a
// snapshot of every playing sound (clip, position, gain, loop) into a lock-free triple buffer;
// the audio callback picks up the newest snapshot when it runs and never waits for the main
// thread. The audio thread keeps its own play positions for sounds it already knows (so playback
// is smooth) and takes the snapshot's position only for new sounds, or when it has drifted far
// from the main thread's view. Clips stay alive through the snapshots, and every clip is
// released on the main thread.
//
// Clicks: a sound that stops or is muted while it plays fades out over k_RampFrames (5 ms)
// instead of being cut, and one the audio side picks up after its start fades in; the master bus
// goes through a peak limiter, so many sounds at once duck instead of clipping. A paused or
// unfocused application fades the output out and holds every sound where it is until it resumes.
//
// Devices: without one (none present, or none asked for as in headless runs) the game runs silent
// and the mixer says so once in the log. Opening one (starting SDL's audio, which looks through
// the system's devices) may wait until the first frame is done: a program that opens its window
// first shows its first picture sooner, and the first frame's sounds still start, a frame late. A device that
// goes away mid-play (SDL reports it) is closed and the game goes on silent; when a new device arrives the
// mixer opens it. The mixer watches SDL's event queue for those reports itself, so no event pump needs to
// know about it. RenderOffline mixes into a buffer exactly as the device would, for tests and tools.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Engine.h"

union SDL_Event;

namespace engine
{
class AudioSource;

struct MixerSettings
{
    bool openDevice = true;  // false in headless runs and tests
    // Open the device at the start of the second frame instead of in the constructor.
    bool openDeviceAfterFirstFrame = false;
    int sampleRate = AudioClip::k_DefaultSampleRate;
    int deviceBufferFrames = 1024;
    float masterVolume = 1.0f;
};

class Mixer : public EngineService
{
  public:
    static constexpr int k_OutputChannels = 2;
    // Sounds mixed at once; further ones are left out of the mix (and logged once).
    static constexpr std::size_t k_MaxVoices = 64;
    // Length of every gain change the mixer makes on its own (fades at start, stop, mute, pause).
    static constexpr int k_RampFrames = 240;
    // The limiter holds the master bus at or below this level.
    static constexpr float k_LimiterCeiling = 0.89f;

    // Adds itself to i_Engine's services and picks up the sources already live in it. A mixer
    // must not outlive its engine.
    explicit Mixer(Engine& i_Engine, const MixerSettings& i_Settings = {});
    ~Mixer() override;
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // The newest mixer alive; sources register with it when they become live.
    static Mixer* Current();

    bool HasDevice() const { return m_Device != 0; }
    // A device is asked for and waits for the end of the first frame to be opened.
    bool IsDeviceDeferred() const { return m_DeviceDeferred; }
    // The SDL id of the open output device (0 when silent).
    uint32_t DeviceId() const { return m_Device; }
    int SampleRate() const { return m_SampleRate; }
    float MasterVolume() const { return m_MasterVolume; }
    void SetMasterVolume(float i_Volume);
    // Sounds in the last snapshot handed to the audio side.
    std::size_t PublishedVoiceCount() const { return m_PublishedCount; }

    // Mixes i_Frames stereo frames of the current state (published first) into an interleaved
    // buffer of 2 × i_Frames samples. Play positions advance as if a device had played them.
    std::vector<float> RenderOffline(std::size_t i_Frames);
    void RenderOffline(std::span<float> o_Interleaved);

    // The audio side: mixes the newest published snapshot into o_Interleaved (2 samples a frame).
    // This is what the device callback runs; other audio backends call it from their own audio
    // thread. One thread at a time, never concurrently with RenderOffline.
    void MixBlock(std::span<float> o_Interleaved);

    // Suspends the output (faded) while any reason holds; sounds keep their place meanwhile.
    enum class eSuspendReason : uint8_t
    {
        Paused = 1,
        Unfocused = 2,
    };
    void SetSuspended(eSuspendReason i_Reason, bool i_Suspended);
    bool IsSuspended() const { return m_SuspendReasons != 0; }

    // Audio-device reports from SDL (removed, added). The event watch passes them here; tests may
    // call it directly. The device is closed or opened at the next platform phase.
    void HandleDeviceEvent(const ::SDL_Event& i_Event);

    void PollPlatform() override;
    void EndOfFrame() override;
    void OnApplicationPause(bool i_Paused) override;
    void OnApplicationFocus(bool i_Focused) override;

  private:
    friend class AudioSource;

    struct SnapshotVoice
    {
        uint64_t key = 0;
        AudioClipPtr clip;
        double position = 0.0;
        float gain = 0.0f;
        float pitch = 1.0f;
        bool loop = false;
        bool fading = false;  // left the sources; kept only so that it fades out
    };
    // A sound that left the snapshot (stopped, its source disabled): kept in the next snapshots at
    // gain 0 for a short while so that the audio side fades it out with its clip still alive.
    struct FadingVoice
    {
        SnapshotVoice voice;
        double expires = 0.0;  // engine unscaled time
        int publishesLeft = 0;
    };
    struct Snapshot
    {
        std::array<SnapshotVoice, k_MaxVoices> voices;
        std::size_t count = 0;
        float masterVolume = 1.0f;
    };
    // What the audio side plays; it points into the snapshot it last took.
    struct PlayingVoice
    {
        uint64_t key = 0;
        const AudioClip* clip = nullptr;
        double position = 0.0;
        float gain = 0.0f;
        float targetGain = 0.0f;
        float step = 1.0f;  // clip frames per output frame
        bool loop = false;
        bool done = false;
    };

    void Register(AudioSource& i_Source);
    void Unregister(AudioSource& i_Source);
    void Publish();
    void StartAudio();
    bool OpenDevice();
    void CloseDevice();
    static int EventWatch(void* i_User, ::SDL_Event* i_Event);
    // Audio side: runs on the device's thread, or on the main thread for RenderOffline.
    void Mix(float* o_Interleaved, std::size_t i_Frames);
    void TakeNewestSnapshot();
    static void DeviceCallback(void* i_User, uint8_t* o_Stream, int i_Bytes);

    Engine& m_Engine;
    Mixer* m_Previous = nullptr;
    uint32_t m_Device = 0;
    int m_SampleRate = AudioClip::k_DefaultSampleRate;
    float m_MasterVolume = 1.0f;
    int m_DeviceBufferFrames = 1024;
    bool m_WantDevice = false;
    bool m_DeviceDeferred = false;
    bool m_SdlAudioStarted = false;
    bool m_WarnedOverflow = false;
    bool m_SaidSilent = false;
    uint8_t m_SuspendReasons = 0;
    std::vector<AudioSource*> m_Sources;
    std::size_t m_PublishedCount = 0;
    std::array<SnapshotVoice, k_MaxVoices> m_LastPublished;
    std::size_t m_LastPublishedCount = 0;
    double m_LastPublishTime = 0.0;
    std::array<FadingVoice, k_MaxVoices> m_Fading;
    std::size_t m_FadingCount = 0;

    // Set by the SDL event watch (any thread), taken by PollPlatform.
    std::atomic<uint32_t> m_LostDevice{0};
    std::atomic<bool> m_DeviceArrived{false};
    std::atomic<bool> m_Suspended{false};

    // Triple buffer: the main thread writes m_Slots[m_Back], then swaps it with the middle slot
    // (m_Middle, with a fresh bit); the audio side swaps the middle with its front slot when fresh.
    std::array<Snapshot, 3> m_Slots;
    uint8_t m_Back = 0;
    std::atomic<uint8_t> m_Middle{1};
    uint8_t m_Front = 2;

    // Audio side state.
    std::array<PlayingVoice, k_MaxVoices> m_Playing;
    std::size_t m_PlayingCount = 0;
    float m_PlayingMaster = 1.0f;
    float m_SuspendGain = 1.0f;
    float m_LimiterGain = 1.0f;
    float m_LimiterRelease = 0.0f;  // per-frame recovery coefficient
};
}  // namespace engine
