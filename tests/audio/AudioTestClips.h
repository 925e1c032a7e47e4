#pragma once
// Small clips whose samples tell where playback is: a constant level, and a ramp whose value is
// its own position (frame / frame count).
#include <cstddef>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace audio_test
{
// A frame length exact in binary, so clip ends land on frame boundaries.
constexpr float k_Dt = 0.125f;

inline engine::AudioClipPtr Constant(float i_Level, float i_Seconds,
                                     int i_Rate = engine::AudioClip::k_DefaultSampleRate)
{
    const auto frames = static_cast<std::size_t>(i_Seconds * static_cast<float>(i_Rate));
    return engine::Share(engine::AudioClip("constant", std::vector<float>(frames, i_Level), 1, i_Rate));
}

inline engine::AudioClipPtr Ramp(std::size_t i_Frames, int i_Rate = engine::AudioClip::k_DefaultSampleRate)
{
    std::vector<float> samples(i_Frames);
    for (std::size_t i = 0; i < i_Frames; ++i)
    {
        samples[i] = static_cast<float>(i) / static_cast<float>(i_Frames);
    }
    return engine::Share(engine::AudioClip("ramp", std::move(samples), 1, i_Rate));
}
}  // namespace audio_test
