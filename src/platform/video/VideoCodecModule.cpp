// The video codec module's only exported symbol; everything else in the module is hidden.
#include "platform/video/VideoCodec.h"

extern "C" __attribute__((visibility("default"))) const engine::video::CodecApi* game_video_codec_api()
{
    return &engine::video::FfmpegCodec();
}
