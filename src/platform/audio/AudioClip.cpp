// AudioClip: storage and sample access.
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>
#include <mutex>

namespace engine
{
// Stores interleaved samples and reads them back, either directly or through a recipe that makes
// them on demand. Copies of a deferred clip share one Recipe, so its work is done once for all of
// them. Sample reads go through Made(), which answers the clip itself or enters MadeFromRecipe(),
// where call_once holds back other readers until the result is ready. MutableSamples() detaches a
// clip from its recipe.
struct AudioClip::Recipe
{
    std::once_flag once;
    std::function<AudioClip()> make;
    AudioClip clip;
    // A once_flag cannot be asked whether it has run, so IsMade() reads this instead, without
    // waiting.
    std::atomic<bool> made{false};
};

AudioClip::AudioClip(std::string i_Name, std::vector<float> i_Samples, int i_Channels, int i_SampleRate)
    : m_Name(std::move(i_Name)), m_Samples(std::move(i_Samples))
{
    assert((i_Channels == 1 || i_Channels == 2) && "an audio clip is mono or stereo");
    assert(i_SampleRate > 0 && "an audio clip needs a positive sample rate");
    m_Channels = std::clamp(i_Channels, 1, 2);
    m_SampleRate = std::max(i_SampleRate, 1);
    // Seven stereo samples lose 7 % 2 = 1, leaving three whole frames. Needs the clamped channel
    // count, which cannot be 0.
    m_Samples.resize(m_Samples.size() - m_Samples.size() % static_cast<std::size_t>(m_Channels));
}

AudioClip AudioClip::Silence(float i_Seconds, int i_Channels, int i_SampleRate)
{
    const int channels = std::clamp(i_Channels, 1, 2);
    const double frames = std::max(0.0, std::round(static_cast<double>(i_Seconds) * i_SampleRate));
    return AudioClip("silence", std::vector<float>(static_cast<std::size_t>(frames) * channels, 0.0f),
                     channels, i_SampleRate);
}

AudioClip AudioClip::Deferred(std::string i_Name, std::function<AudioClip()> i_Recipe)
{
    AudioClip clip;
    clip.m_Name = std::move(i_Name);
    clip.m_Recipe = std::make_shared<Recipe>();
    clip.m_Recipe->make = std::move(i_Recipe);
    return clip;
}

bool AudioClip::IsMade() const
{
    return m_Recipe == nullptr || m_Recipe->made.load(std::memory_order_acquire);
}

const AudioClip& AudioClip::MadeFromRecipe() const
{
    Recipe& recipe = *m_Recipe;
    std::call_once(recipe.once,
                   [&]
                   {
                       // If the recipe throws, call_once stays unspent and make is still set, so
                       // the next read tries again.
                       AudioClip made = recipe.make ? recipe.make() : AudioClip();
                       // What the recipe made stands alone (a recipe may return a deferred clip).
                       if (made.m_Recipe != nullptr)
                       {
                           // Copied out first: the clip Made() returns lives inside the recipe
                           // that the assignment below lets go of.
                           AudioClip flat = made.Made();
                           made = std::move(flat);
                       }
                       made.m_Name = m_Name;
                       recipe.clip = std::move(made);
                       recipe.make = nullptr;  // what it captured is not needed any more
                       // Set last, so whoever sees true finds the clip complete.
                       recipe.made.store(true, std::memory_order_release);
                   });
    return recipe.clip;
}

std::span<float> AudioClip::MutableSamples()
{
    if (m_Recipe != nullptr)
    {
        // Copied because other clips may share the recipe's result; the copy has no recipe, so
        // assigning it detaches this clip.
        AudioClip own = Made();
        own.m_Name = m_Name;
        *this = std::move(own);
    }
    return m_Samples;
}

float AudioClip::SampleAt(std::size_t i_Frame, int i_Channel) const
{
    if (i_Frame >= FrameCount())
    {
        return 0.0f;
    }
    const AudioClip& made = Made();
    const int channel = made.m_Channels == 1 ? 0 : std::clamp(i_Channel, 0, made.m_Channels - 1);
    return made
        .m_Samples[i_Frame * static_cast<std::size_t>(made.m_Channels) + static_cast<std::size_t>(channel)];
}

float AudioClip::Peak() const
{
    float peak = 0.0f;
    for (const float sample : Made().m_Samples)
    {
        peak = std::max(peak, std::fabs(sample));
    }
    return peak;
}
}  // namespace engine
