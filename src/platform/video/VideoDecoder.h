#pragma once
// Decodes the video stream of an MP4 file held in memory into RGBA frames, one at a time, on
// whatever thread calls it. Only the MP4/QuickTime demuxer is tried, so bytes that are not such
// a file are refused at once instead of being probed by every format the library knows. Frames
// come out at the clip's own size, scaled down (keeping the aspect) when a side exceeds
// k_MaxSide, so no file can make it allocate more than k_MaxSide² × 4 bytes per frame.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine
{
struct VideoInfo
{
    int width = 0;  // of the decoded RGBA frames
    int height = 0;
    double frameRate = 0.0;  // frames per second of the clip
    double duration = 0.0;   // seconds; 0 when the file does not say
};

class VideoDecoder
{
  public:
    static constexpr int k_MaxSide = 1024;

    enum class eResult
    {
        Frame,
        End,
        Error,
    };

    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // Takes the file's bytes. False, with o_Error saying why, when they are not an MP4 with a
    // decodable video stream.
    bool Open(std::vector<uint8_t> i_Bytes, std::string& o_Error);
    bool IsOpen() const;
    const VideoInfo& Info() const { return m_Info; }

    // The next frame as RGBA rows (top first) into o_Rgba, resized to width × height × 4, and its
    // presentation time in seconds from the start of the clip.
    eResult Next(std::vector<uint8_t>& o_Rgba, double& o_Time, std::string& o_Error);
    // The same into memory of the caller's: exactly width × height × 4 bytes are written, never a
    // byte beyond, and a smaller o_Rgba is an error.
    eResult Next(std::span<uint8_t> o_Rgba, double& o_Time, std::string& o_Error);
    // Back to the first frame; false when the stream cannot seek.
    bool Rewind();

  private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
    VideoInfo m_Info;
};
}  // namespace engine
