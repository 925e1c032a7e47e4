#pragma once
// A sound: interleaved float PCM samples, mono or stereo, at a sample rate (48000 Hz unless
// made otherwise). A clip is immutable once shared: sources and the mixer hold it as
// std::shared_ptr<const AudioClip>, so the audio thread can read it without locks.
//
// A deferred clip is made by its recipe the first time anything reads it (its length, its
// samples), on whichever thread reads first; readers on other threads meanwhile wait for it. So
// sounds a run never plays cost nothing, and a worker can make them ahead of their first use.
// Its name is known without making it.
#include <cstddef>
#include <functional>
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
    // A clip made by i_Recipe on its first read; it keeps i_Name whatever the recipe calls it.
    static AudioClip Deferred(std::string i_Name, std::function<AudioClip()> i_Recipe);

    const std::string& Name() const { return m_Name; }
    void SetName(std::string i_Name) { m_Name = std::move(i_Name); }
    int Channels() const { return Made().m_Channels; }
    int SampleRate() const { return Made().m_SampleRate; }
    // Sample frames (one sample per channel each).
    std::size_t FrameCount() const
    {
        const AudioClip& made = Made();
        return made.m_Samples.size() / static_cast<std::size_t>(made.m_Channels);
    }
    float Length() const { return static_cast<float>(FrameCount()) / static_cast<float>(SampleRate()); }
    bool Empty() const { return Made().m_Samples.empty(); }
    // False only for a deferred clip that nothing has read yet. Reading this makes nothing.
    bool IsMade() const;

    std::span<const float> Samples() const { return Made().m_Samples; }
    // A deferred clip is made first and becomes a clip of its own (its copies keep the made one).
    std::span<float> MutableSamples();
    // The sample of a channel at a frame; a mono clip answers the same for every channel, and
    // frames outside the clip read 0.
    float SampleAt(std::size_t i_Frame, int i_Channel) const;
    // Largest absolute sample value.
    float Peak() const;

  private:
    struct Recipe;

    // This clip, or what a deferred clip's recipe made (made now if nothing read it yet).
    const AudioClip& Made() const { return m_Recipe == nullptr ? *this : MadeFromRecipe(); }
    const AudioClip& MadeFromRecipe() const;

    std::string m_Name;
    std::vector<float> m_Samples;
    int m_Channels = 1;
    int m_SampleRate = k_DefaultSampleRate;
    // Set only on a deferred clip; shared by its copies, which read the same made clip.
    std::shared_ptr<Recipe> m_Recipe;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

// Freezes a clip for sharing.
inline AudioClipPtr Share(AudioClip i_Clip)
{
    return std::make_shared<const AudioClip>(std::move(i_Clip));
}
}  // namespace engine
