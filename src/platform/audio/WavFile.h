#pragma once
// Writes interleaved float samples as a 16-bit PCM WAV file (for offline renders in tests and
// tools). Samples beyond [-1, 1] are clamped. False, with a log line, when the file cannot be
// written.
#include <filesystem>
#include <span>

namespace engine
{
bool WriteWav(const std::filesystem::path& i_Path, std::span<const float> i_Interleaved, int i_Channels,
              int i_SampleRate);
}  // namespace engine
