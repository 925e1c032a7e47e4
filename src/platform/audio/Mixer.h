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
// Without a device (none present, or none asked for as in headless runs) the game runs silent
// and the mixer says so once in the log. RenderOffline mixes into a buffer exactly as the device
// would, for tests and tools.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Engine.h"

namespace engine
{
class AudioSource;

struct MixerSettings
{
    bool openDevice = true;  // false in headless runs and tests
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

    // Adds itself to i_Engine's services and picks up the sources already live in it. A mixer
    // must not outlive its engine.
    explicit Mixer(Engine& i_Engine, const MixerSettings& i_Settings = {});
    ~Mixer() override;
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // The newest mixer alive; sources register with it when they become live.
    static Mixer* Current();

    bool HasDevice() const { return m_Device != 0; }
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

    void EndOfFrame() override;
    void OnApplicationPause(bool i_Paused) override;

  private:
    friend class AudioSource;

    struct SnapshotVoice
    {
        uint64_t key = 0;
        AudioClipPtr clip;
        double position = 0.0;
        float gain = 0.0f;
        bool loop = false;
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
        bool loop = false;
        bool done = false;
    };

    void Register(AudioSource& i_Source);
    void Unregister(AudioSource& i_Source);
    void Publish();
    // Audio side: runs on the device's thread, or on the main thread for RenderOffline.
    void Mix(float* o_Interleaved, std::size_t i_Frames);
    void TakeNewestSnapshot();
    static void DeviceCallback(void* i_User, uint8_t* o_Stream, int i_Bytes);

    Engine& m_Engine;
    Mixer* m_Previous = nullptr;
    uint32_t m_Device = 0;
    int m_SampleRate = AudioClip::k_DefaultSampleRate;
    float m_MasterVolume = 1.0f;
    bool m_SdlAudioStarted = false;
    bool m_WarnedOverflow = false;
    std::vector<AudioSource*> m_Sources;
    std::size_t m_PublishedCount = 0;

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
};
}  // namespace engine
