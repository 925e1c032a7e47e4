#pragma once
// Writes RGBA frames as an MP4 file with the MPEG-4 (part 2) encoder that the codec library
// carries itself, so recording needs no external encoder. Frames of any size are scaled to the
// clip's size. Used by the tools that record clips of the game; not part of the running game.
#include <memory>
#include <string>

#include "platform/render/DrawList.h"

namespace engine
{
struct VideoEncoderSettings
{
    int width = 270;   // even
    int height = 480;  // even
    int frameRate = 20;
    int bitRate = 400'000;  // bits per second
};

class VideoEncoder
{
  public:
    VideoEncoder();
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    bool Open(const std::string& i_Path, const VideoEncoderSettings& i_Settings, std::string& o_Error);
    // Appends one frame (rows top first).
    bool Add(const CpuImage& i_Frame, std::string& o_Error);
    // Flushes the encoder and closes the file; the clip is complete only after this.
    bool Finish(std::string& o_Error);
    int FrameCount() const { return m_Frames; }

  private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
    int m_Frames = 0;
};
}  // namespace engine
