#pragma once
// Finds the codec that VideoDecoder uses, once per process and on the first clip: the codec linked
// into the program when there is one (tests, tools), else the codec module found beside the
// program (or, installed, in ../lib/twerk-smash/ from it). No other folder is searched. On a
// platform without such modules a decoder of the platform's own would register itself as linked.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/video/VideoCodec.h"

namespace engine::video
{
enum class eCodecState
{
    NotLoaded,  // nothing has asked for it yet
    Ready,
    Missing,  // looked for and not usable; CodecError() says why
};

// The codec, loading it on the first call (thread-safe; later calls return at once). nullptr,
// with o_Error saying why, when there is none; that answer, too, stands for the process.
const CodecApi* Codec(std::string& o_Error);
// What is known without loading anything.
eCodecState CodecState();
std::string CodecError();

// Opens the module at i_Path and checks its version. The module stays loaded until the process
// ends (the video libraries do not support being unloaded).
const CodecApi* LoadCodecModule(const std::filesystem::path& i_Path, std::string& o_Error);
// The module's file name, and the files looked at for it, in order.
std::string_view CodecModuleFileName();
std::vector<std::filesystem::path> CodecModuleCandidates();

// A codec linked into the program takes precedence over any module. Called before main by the
// linked codec's own registration (LinkedVideoCodec.cpp).
void RegisterLinkedCodec(const CodecApi& i_Api);
}  // namespace engine::video
