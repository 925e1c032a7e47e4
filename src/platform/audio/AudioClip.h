#pragma once
// A sound: interleaved float PCM samples, mono or stereo, at a sample rate (48000 Hz unless
// made otherwise). A clip is immutable once shared: sources and the mixer hold it as
// std::shared_ptr<const AudioClip>, so the audio thread can read it without locks.
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine
{
class AudioClip
{
  public:
    static constexpr int k_DefaultSampleRate = 48000;

    AudioClip() = default;
    // i_Samples are interleaved by channel; a trailing partial frame is dropped. Channel counts
    // other than 1 or 2 and non-positive rates are programmer errors (asserted; clamped in release).
    AudioClip(std::string i_Name, std::vector<float> i_Samples, int i_Channels = 1,
              int i_SampleRate = k_DefaultSampleRate);

    // A silent clip of the given length.
    static AudioClip Silence(float i_Seconds, int i_Channels = 1, int i_SampleRate = k_DefaultSampleRate);

    const std::string& Name() const { return m_Name; }
    void SetName(std::string i_Name) { m_Name = std::move(i_Name); }
    int Channels() const { return m_Channels; }
    int SampleRate() const { return m_SampleRate; }
    // Sample frames (one sample per channel each).
    std::size_t FrameCount() const { return m_Samples.size() / static_cast<std::size_t>(m_Channels); }
    float Length() const { return static_cast<float>(FrameCount()) / static_cast<float>(m_SampleRate); }
    bool Empty() const { return m_Samples.empty(); }

    std::span<const float> Samples() const { return m_Samples; }
    std::span<float> MutableSamples() { return m_Samples; }
    // The sample of a channel at a frame; a mono clip answers the same for every channel, and
    // frames outside the clip read 0.
    float SampleAt(std::size_t i_Frame, int i_Channel) const;
    // Largest absolute sample value.
    float Peak() const;

  private:
    std::string m_Name;
    std::vector<float> m_Samples;
    int m_Channels = 1;
    int m_SampleRate = k_DefaultSampleRate;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

// Freezes a clip for sharing.
inline AudioClipPtr Share(AudioClip i_Clip)
{
    return std::make_shared<const AudioClip>(std::move(i_Clip));
}
}  // namespace engine
