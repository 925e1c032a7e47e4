/*
 * Builds the whole WAV image in memory, a 44-byte header followed by the samples, and writes it in
 * one call. The sizes are known from the sample count beforehand, so nothing is patched
 * afterwards. The Put helpers append low byte first, as the format requires, whatever the host's
 * byte order.
 */
#include "platform/audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

#include "platform/core/Log.h"

namespace engine
{
namespace
{
void Put32(std::vector<char>& io_Out, uint32_t i_Value)
{
    for (int i = 0; i < 4; ++i)
    {
        io_Out.push_back(static_cast<char>((i_Value >> (8 * i)) & 0xFFu));
    }
}
void Put16(std::vector<char>& io_Out, uint16_t i_Value)
{
    io_Out.push_back(static_cast<char>(i_Value & 0xFFu));
    io_Out.push_back(static_cast<char>((i_Value >> 8) & 0xFFu));
}
// The array of 5 is four characters and the terminator, which is not written.
void PutTag(std::vector<char>& io_Out, const char (&i_Tag)[5])
{
    io_Out.insert(io_Out.end(), i_Tag, i_Tag + 4);
}
}  // namespace

bool WriteWav(const std::filesystem::path& i_Path, std::span<const float> i_Interleaved, int i_Channels,
              int i_SampleRate)
{
    const auto channels = static_cast<uint16_t>(std::clamp(i_Channels, 1, 2));
    const auto dataBytes = static_cast<uint32_t>(i_Interleaved.size() * 2);
    std::vector<char> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // Counts what follows this field: 10 samples make 20 data bytes and a size of 56.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, channels);
    Put32(out, static_cast<uint32_t>(i_SampleRate));
    Put32(out, static_cast<uint32_t>(i_SampleRate) * channels * 2);
    Put16(out, static_cast<uint16_t>(channels * 2));
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (const float sample : i_Interleaved)
    {
        // Scaling by 32767 maps both extremes symmetrically, to 32767 and -32767.
        const auto value = static_cast<int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
        Put16(out, static_cast<uint16_t>(value));
    }
    std::ofstream file(i_Path, std::ios::binary | std::ios::trunc);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    // Also catches a failed open, since writing to such a stream leaves it failed.
    if (!file)
    {
        LOG_WARNING("WavFile", "WriteWav", "cannot write ", i_Path.string());
        return false;
    }
    return true;
}
}  // namespace engine
