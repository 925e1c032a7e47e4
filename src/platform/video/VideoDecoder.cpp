// VideoDecoder over whichever codec VideoCodecLoader finds. Checks that need no codec (an empty
// file, a frame buffer too small) are made here, so they never load one.
#include "platform/video/VideoDecoder.h"

#include <utility>

#include "platform/video/VideoCodecLoader.h"

namespace engine
{
// Ties a codec's decoder to the table that created it, so the same codec destroys it. Copying is
// deleted because two owners would destroy it twice.
struct VideoDecoder::Impl
{
    const video::CodecApi* codec = nullptr;
    void* decoder = nullptr;

    Impl(const video::CodecApi* i_Codec, void* i_Decoder) : codec(i_Codec), decoder(i_Decoder) {}
    ~Impl() { codec->destroy(decoder); }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
};

// Defaulted here, where Impl is complete, as the unique_ptr needs its full type to delete it.
VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::IsOpen() const
{
    return m_Impl != nullptr;
}

bool VideoDecoder::Open(std::vector<uint8_t> i_Bytes, std::string& o_Error)
{
    // The previous clip is closed first, so after a failed Open the decoder is closed with zeroed
    // info.
    m_Impl.reset();
    m_Info = {};
    if (i_Bytes.empty())
    {
        o_Error = "the file is empty";
        return false;
    }
    const video::CodecApi* codec = video::Codec(o_Error);
    if (codec == nullptr)
    {
        return false;
    }
    void* decoder = codec->create();
    if (decoder == nullptr)
    {
        o_Error = "out of memory";
        return false;
    }
    // From here impl owns the decoder, and the failure return below destroys it.
    auto impl = std::make_unique<Impl>(codec, decoder);
    VideoInfo info;
    if (!codec->open(decoder, i_Bytes, info, o_Error))
    {
        return false;
    }
    m_Impl = std::move(impl);
    m_Info = info;
    return true;
}

VideoDecoder::eResult VideoDecoder::Next(std::vector<uint8_t>& o_Rgba, double& o_Time, std::string& o_Error)
{
    if (m_Impl == nullptr)
    {
        o_Error = "no clip is open";
        return eResult::Error;
    }
    // A 270 × 480 clip needs 518,400 bytes. A buffer passed in again at that size is not
    // reallocated.
    o_Rgba.resize(static_cast<std::size_t>(m_Info.width) * static_cast<std::size_t>(m_Info.height) * 4);
    return Next(std::span<uint8_t>(o_Rgba), o_Time, o_Error);
}

VideoDecoder::eResult VideoDecoder::Next(std::span<uint8_t> o_Rgba, double& o_Time, std::string& o_Error)
{
    if (m_Impl == nullptr)
    {
        o_Error = "no clip is open";
        return eResult::Error;
    }
    // Widened before multiplying, so the product is not computed in int.
    const std::size_t frame =
        static_cast<std::size_t>(m_Info.width) * static_cast<std::size_t>(m_Info.height) * 4;
    if (o_Rgba.size() < frame)
    {
        o_Error = "the frame buffer is too small";
        return eResult::Error;
    }
    // Passes the size of one frame, not of the buffer, so a larger buffer keeps its tail
    // untouched.
    return m_Impl->codec->next(m_Impl->decoder, o_Rgba.data(), frame, o_Time, o_Error);
}

bool VideoDecoder::Rewind()
{
    return m_Impl != nullptr && m_Impl->codec->rewind(m_Impl->decoder);
}
}  // namespace engine
