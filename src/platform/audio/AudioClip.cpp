// AudioClip: storage and sample access.
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine
{
AudioClip::AudioClip(std::string i_Name, std::vector<float> i_Samples, int i_Channels, int i_SampleRate)
    : m_Name(std::move(i_Name)), m_Samples(std::move(i_Samples))
{
    assert((i_Channels == 1 || i_Channels == 2) && "an audio clip is mono or stereo");
    assert(i_SampleRate > 0 && "an audio clip needs a positive sample rate");
    m_Channels = std::clamp(i_Channels, 1, 2);
    m_SampleRate = std::max(i_SampleRate, 1);
    m_Samples.resize(m_Samples.size() - m_Samples.size() % static_cast<std::size_t>(m_Channels));
}

AudioClip AudioClip::Silence(float i_Seconds, int i_Channels, int i_SampleRate)
{
    const int channels = std::clamp(i_Channels, 1, 2);
    const double frames = std::max(0.0, std::round(static_cast<double>(i_Seconds) * i_SampleRate));
    return AudioClip("silence", std::vector<float>(static_cast<std::size_t>(frames) * channels, 0.0f),
                     channels, i_SampleRate);
}

float AudioClip::SampleAt(std::size_t i_Frame, int i_Channel) const
{
    if (i_Frame >= FrameCount())
    {
        return 0.0f;
    }
    const int channel = m_Channels == 1 ? 0 : std::clamp(i_Channel, 0, m_Channels - 1);
    return m_Samples[i_Frame * static_cast<std::size_t>(m_Channels) + static_cast<std::size_t>(channel)];
}

float AudioClip::Peak() const
{
    float peak = 0.0f;
    for (const float sample : m_Samples)
    {
        peak = std::max(peak, std::fabs(sample));
    }
    return peak;
}
}  // namespace engine
