// Linked into a program (tests, tools, benchmarks), the codec registers itself before main, so
// that program's decoders never look for the module.
#include "platform/video/VideoCodecLoader.h"

namespace
{
[[maybe_unused]] const bool s_Registered = []
{
    engine::video::RegisterLinkedCodec(engine::video::FfmpegCodec());
    return true;
}();
}  // namespace
