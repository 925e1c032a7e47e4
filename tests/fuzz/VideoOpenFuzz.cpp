// Any bytes into the video player's open path: open, decode a few frames, rewind, decode again.
// Nothing may crash, hang, leak or read out of bounds; frames always have the announced size.
// The codec libraries are not instrumented, so a write of theirs past a frame would go unseen:
// each frame is decoded into a buffer with a marked guard band after it, which must stay intact.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/video/VideoDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* i_Data, std::size_t i_Size)
{
    engine::VideoDecoder decoder;
    std::string error;
    if (!decoder.Open(std::vector<uint8_t>(i_Data, i_Data + i_Size), error))
    {
        return error.empty() ? (__builtin_trap(), 0) : 0;
    }
    const engine::VideoInfo info = decoder.Info();
    constexpr std::size_t k_Guard = 128;
    constexpr uint8_t k_Mark = 0x5A;
    const std::size_t size = static_cast<std::size_t>(info.width) * static_cast<std::size_t>(info.height) * 4;
    std::vector<uint8_t> rgba(size + k_Guard, k_Mark);
    double time = 0.0;
    for (int pass = 0; pass < 2; ++pass)
    {
        for (int frame = 0; frame < 8; ++frame)
        {
            if (decoder.Next(std::span<uint8_t>(rgba.data(), size), time, error) !=
                engine::VideoDecoder::eResult::Frame)
            {
                break;
            }
            const bool guardIntact = std::all_of(rgba.begin() + static_cast<std::ptrdiff_t>(size), rgba.end(),
                                                 [](uint8_t i_Byte) { return i_Byte == k_Mark; });
            if (!guardIntact || !(time >= 0.0))
            {
                __builtin_trap();
            }
        }
        decoder.Rewind();
    }
    return 0;
}
