#pragma once
// Small clips made by the encoder for the video tests: solid frames whose colour names the half
// of the clip they belong to (red first, blue second), so a test can tell which frame it sees.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/video/VideoEncoder.h"

namespace videotest
{
struct TempDir
{
    std::filesystem::path path;
    TempDir()
    {
        std::random_device random;
        path = std::filesystem::temp_directory_path() / ("video_test_" + std::to_string(random()));
        std::filesystem::create_directories(path);
    }
    ~TempDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

inline std::vector<uint8_t> ReadFile(const std::filesystem::path& i_Path)
{
    std::ifstream in(i_Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const std::filesystem::path& i_Path, const std::vector<uint8_t>& i_Bytes)
{
    std::ofstream out(i_Path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(i_Bytes.data()), static_cast<std::streamsize>(i_Bytes.size()));
}

// An MP4 of i_Frames solid frames at i_FrameRate: the first half red, the rest blue.
inline std::vector<uint8_t> MakeClip(int i_Frames = 10, int i_FrameRate = 10, int i_Width = 32,
                                     int i_Height = 48)
{
    TempDir dir;
    const std::filesystem::path file = dir.path / "clip.mp4";
    engine::VideoEncoder encoder;
    std::string error;
    engine::VideoEncoderSettings settings;
    settings.width = i_Width;
    settings.height = i_Height;
    settings.frameRate = i_FrameRate;
    settings.bitRate = 200'000;
    if (!encoder.Open(file.string(), settings, error))
    {
        return {};
    }
    engine::CpuImage frame;
    frame.width = i_Width;
    frame.height = i_Height;
    for (int i = 0; i < i_Frames; ++i)
    {
        const bool red = i < i_Frames / 2;
        frame.rgba.clear();
        for (int p = 0; p < i_Width * i_Height; ++p)
        {
            frame.rgba.insert(frame.rgba.end(), {uint8_t(red ? 230 : 20), 20, uint8_t(red ? 20 : 230), 255});
        }
        if (!encoder.Add(frame, error))
        {
            return {};
        }
    }
    return encoder.Finish(error) ? ReadFile(file) : std::vector<uint8_t>{};
}

inline void Put32(std::vector<uint8_t>& io_Bytes, uint32_t i_Value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
    {
        io_Bytes.push_back(static_cast<uint8_t>(i_Value >> shift));
    }
}
inline void PutTag(std::vector<uint8_t>& io_Bytes, const char* i_Tag)
{
    io_Bytes.insert(io_Bytes.end(), i_Tag, i_Tag + 4);
}

// A well-formed MP4 whose movie has no track at all.
inline std::vector<uint8_t> MovieWithoutTracks()
{
    std::vector<uint8_t> bytes;
    Put32(bytes, 20);
    PutTag(bytes, "ftyp");
    PutTag(bytes, "isom");
    Put32(bytes, 0x200);
    PutTag(bytes, "isom");
    Put32(bytes, 8 + 108);
    PutTag(bytes, "moov");
    Put32(bytes, 108);
    PutTag(bytes, "mvhd");
    std::vector<uint8_t> body(100, 0);
    // version/flags, creation, modification, then the timescale 1000 at offset 12
    body[14] = 0x03;
    body[15] = 0xE8;
    body[21] = 0x01;  // rate 1.0 (16.16) at offset 20
    body[24] = 0x01;  // volume 1.0 (8.8) at offset 24
    body[37] = 0x01;  // matrix a = 1.0 at offset 36
    body[53] = 0x01;  // matrix d = 1.0 at offset 52
    body[68] = 0x40;  // matrix w = 1.0 at offset 68
    body[99] = 1;     // next track id
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

enum class eHue
{
    Red,
    Blue,
    Other,
};

inline eHue HueAtCentre(const std::vector<uint8_t>& i_Rgba, int i_Width, int i_Height)
{
    const std::size_t at = (static_cast<std::size_t>(i_Height / 2) * i_Width + i_Width / 2) * 4;
    if (at + 3 >= i_Rgba.size())
    {
        return eHue::Other;
    }
    const int r = i_Rgba[at], b = i_Rgba[at + 2];
    return r > 180 && b < 80 ? eHue::Red : (b > 180 && r < 80 ? eHue::Blue : eHue::Other);
}
}  // namespace videotest
