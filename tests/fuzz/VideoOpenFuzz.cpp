// Any bytes into the video player's open path: open, decode a few frames, rewind, decode again.
// Nothing may crash, hang, leak or read out of bounds; frames always have the announced size.
#include <cstddef>
#include <cstdint>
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
    std::vector<uint8_t> rgba;
    double time = 0.0;
    for (int pass = 0; pass < 2; ++pass)
    {
        for (int frame = 0; frame < 8; ++frame)
        {
            if (decoder.Next(rgba, time, error) != engine::VideoDecoder::eResult::Frame)
            {
                break;
            }
            if (rgba.size() != static_cast<std::size_t>(info.width) * info.height * 4 || !(time >= 0.0))
            {
                __builtin_trap();
            }
        }
        decoder.Rewind();
    }
    return 0;
}
