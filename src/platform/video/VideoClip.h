#pragma once
// A video clip asset: the bytes of an MP4 file that ship with the game (decoded from text or
// made at start-up), shared by every player that shows it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine
{
struct VideoClip
{
    std::string name;
    std::shared_ptr<const std::vector<uint8_t>> bytes;

    explicit operator bool() const { return bytes != nullptr && !bytes->empty(); }
    bool operator==(const VideoClip& i_Other) const { return bytes == i_Other.bytes; }
};
}  // namespace engine
