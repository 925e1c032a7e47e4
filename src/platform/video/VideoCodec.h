#pragma once
// The seam between VideoDecoder and the codec that does its work. The codec over the system's
// video libraries is built twice from one source: as a module of its own, which the game opens
// the first time it plays a clip, so that a start-up never maps those libraries and the many
// libraries they pull in; and as objects that tests and tools link into themselves.
//
// The seam is a table of plain functions with a version, not a C++ class: the module and the
// program share no vtable or type information, and a module from another build is refused by
// its version instead of being called wrongly.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/video/VideoDecoder.h"

namespace engine::video
{
// Raised whenever the table or what its functions promise changes.
inline constexpr uint32_t k_CodecAbiVersion = 1;

struct CodecApi
{
    uint32_t abiVersion = 0;
    // A decoder with nothing open; nullptr when out of memory. destroy takes what create gave.
    void* (*create)() = nullptr;
    void (*destroy)(void* i_Decoder) = nullptr;
    // VideoDecoder::Open: takes the bytes (left empty), fills o_Info on success.
    bool (*open)(void* i_Decoder, std::vector<uint8_t>& io_Bytes, VideoInfo& o_Info,
                 std::string& o_Error) = nullptr;
    // VideoDecoder::Next into i_Size bytes, which the caller has checked hold one frame.
    VideoDecoder::eResult (*next)(void* i_Decoder, uint8_t* o_Rgba, std::size_t i_Size, double& o_Time,
                                  std::string& o_Error) = nullptr;
    bool (*rewind)(void* i_Decoder) = nullptr;
};

// The module's one exported function returns its table.
using CodecEntry = const CodecApi* (*)();
inline constexpr const char* k_CodecEntryName = "game_video_codec_api";

// The codec over the video libraries (FfmpegDecoder.cpp), in whichever binary links it.
const CodecApi& FfmpegCodec();
}  // namespace engine::video
