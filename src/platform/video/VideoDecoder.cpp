// FFmpeg behind VideoDecoder: a custom reader over the bytes in memory, the MP4 demuxer only,
// the stream's own decoder on one thread, and a scaler to RGBA. The library's own log output is
// silenced once; callers report failures in one line of their own.
//
// The scaler writes its rows in blocks: with a row of 270 pixels it stores 8 bytes past the end of
// the last row, with 6 pixels 40. It therefore scales into a frame of the library's own layout
// (aligned rows, padded end) and the rows are copied out from there, so the caller's buffer gets
// exactly width × height × 4 bytes.
#include "platform/video/VideoDecoder.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace engine
{
namespace
{
constexpr int k_IoBufferSize = 32 * 1024;
constexpr int k_MaxDeclaredSide = 16384;
// A damaged packet is skipped; this many in a row end the clip with an error.
constexpr int k_MaxConsecutiveBadPackets = 16;
constexpr double k_DefaultFrameRate = 25.0;

std::string AvError(int i_Code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(i_Code, text, sizeof(text));
    return text;
}
}  // namespace

struct VideoDecoder::Impl
{
    std::vector<uint8_t> bytes;
    std::size_t position = 0;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    AVFrame* rgba = nullptr;  // the scaler's output at the announced size
    SwsContext* scaler = nullptr;
    int stream = -1;
    double timeBase = 0.0;
    int64_t startTime = 0;
    int64_t frameIndex = 0;
    bool draining = false;

    ~Impl()
    {
        sws_freeContext(scaler);
        av_frame_free(&rgba);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
        if (io != nullptr)
        {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }

    static int Read(void* i_Self, uint8_t* o_Buffer, int i_Size)
    {
        Impl& self = *static_cast<Impl*>(i_Self);
        const std::size_t left = self.bytes.size() - self.position;
        const std::size_t count = std::min(left, static_cast<std::size_t>(std::max(i_Size, 0)));
        if (count == 0)
        {
            return AVERROR_EOF;
        }
        std::memcpy(o_Buffer, self.bytes.data() + self.position, count);
        self.position += count;
        return static_cast<int>(count);
    }

    static int64_t Seek(void* i_Self, int64_t i_Offset, int i_Whence)
    {
        Impl& self = *static_cast<Impl*>(i_Self);
        const auto size = static_cast<int64_t>(self.bytes.size());
        int64_t target = 0;
        switch (i_Whence & ~AVSEEK_FORCE)
        {
            case AVSEEK_SIZE:
                return size;
            case SEEK_SET:
                target = i_Offset;
                break;
            case SEEK_CUR:
                target = static_cast<int64_t>(self.position) + i_Offset;
                break;
            case SEEK_END:
                target = size + i_Offset;
                break;
            default:
                return -1;
        }
        if (target < 0 || target > size)
        {
            return -1;
        }
        self.position = static_cast<std::size_t>(target);
        return target;
    }
};

VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::IsOpen() const
{
    return m_Impl != nullptr;
}

bool VideoDecoder::Open(std::vector<uint8_t> i_Bytes, std::string& o_Error)
{
    static std::once_flag s_Quiet;
    std::call_once(s_Quiet, [] { av_log_set_level(AV_LOG_QUIET); });

    m_Impl.reset();
    m_Info = {};
    if (i_Bytes.empty())
    {
        o_Error = "the file is empty";
        return false;
    }
    auto impl = std::make_unique<Impl>();
    impl->bytes = std::move(i_Bytes);
    auto* buffer = static_cast<uint8_t*>(av_malloc(k_IoBufferSize));
    impl->io = buffer != nullptr ? avio_alloc_context(buffer, k_IoBufferSize, 0, impl.get(), &Impl::Read,
                                                      nullptr, &Impl::Seek)
                                 : nullptr;
    impl->format = avformat_alloc_context();
    impl->packet = av_packet_alloc();
    impl->frame = av_frame_alloc();
    impl->rgba = av_frame_alloc();
    if (impl->io == nullptr)
    {
        av_free(buffer);
    }
    if (impl->io == nullptr || impl->format == nullptr || impl->packet == nullptr || impl->frame == nullptr ||
        impl->rgba == nullptr)
    {
        o_Error = "out of memory";
        return false;
    }
    impl->format->pb = impl->io;
    impl->format->flags |= AVFMT_FLAG_CUSTOM_IO;

    const AVInputFormat* mp4 = av_find_input_format("mp4");
    int code = avformat_open_input(&impl->format, nullptr, mp4, nullptr);
    if (code < 0)
    {
        o_Error = "not an MP4 file (" + AvError(code) + ")";
        return false;
    }
    code = avformat_find_stream_info(impl->format, nullptr);
    if (code < 0)
    {
        o_Error = "unreadable MP4 (" + AvError(code) + ")";
        return false;
    }
    const AVCodec* decoder = nullptr;
    impl->stream = av_find_best_stream(impl->format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (impl->stream < 0 || decoder == nullptr)
    {
        o_Error = impl->stream == AVERROR_DECODER_NOT_FOUND ? "the video stream has no decoder"
                                                            : "the file has no video stream";
        return false;
    }
    AVStream* stream = impl->format->streams[impl->stream];
    const AVCodecParameters* parameters = stream->codecpar;
    if (parameters->width <= 0 || parameters->height <= 0 || parameters->width > k_MaxDeclaredSide ||
        parameters->height > k_MaxDeclaredSide)
    {
        o_Error = "unsupported frame size " + std::to_string(parameters->width) + "x" +
                  std::to_string(parameters->height);
        return false;
    }
    impl->codec = avcodec_alloc_context3(decoder);
    if (impl->codec == nullptr || avcodec_parameters_to_context(impl->codec, parameters) < 0)
    {
        o_Error = "cannot set up the decoder";
        return false;
    }
    impl->codec->thread_count = 1;
    code = avcodec_open2(impl->codec, decoder, nullptr);
    if (code < 0)
    {
        o_Error = "cannot open the decoder (" + AvError(code) + ")";
        return false;
    }

    impl->timeBase = av_q2d(stream->time_base);
    impl->startTime = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    const AVRational rate = av_guess_frame_rate(impl->format, stream, nullptr);
    double frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : k_DefaultFrameRate;
    if (!(frameRate >= 1.0 && frameRate <= 240.0))
    {
        frameRate = k_DefaultFrameRate;
    }
    m_Info.frameRate = frameRate;
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
    {
        m_Info.duration = static_cast<double>(stream->duration) * impl->timeBase;
    }
    else if (impl->format->duration > 0)
    {
        m_Info.duration = static_cast<double>(impl->format->duration) / AV_TIME_BASE;
    }
    const double scale =
        std::min(1.0, static_cast<double>(k_MaxSide) / std::max(parameters->width, parameters->height));
    m_Info.width = std::max(1, static_cast<int>(std::lround(parameters->width * scale)));
    m_Info.height = std::max(1, static_cast<int>(std::lround(parameters->height * scale)));
    impl->rgba->width = m_Info.width;
    impl->rgba->height = m_Info.height;
    impl->rgba->format = AV_PIX_FMT_RGBA;
    if (av_frame_get_buffer(impl->rgba, 0) < 0)
    {
        o_Error = "out of memory";
        m_Info = {};
        return false;
    }
    m_Impl = std::move(impl);
    return true;
}

VideoDecoder::eResult VideoDecoder::Next(std::vector<uint8_t>& o_Rgba, double& o_Time, std::string& o_Error)
{
    if (m_Impl == nullptr)
    {
        o_Error = "no clip is open";
        return eResult::Error;
    }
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
    const std::size_t row = static_cast<std::size_t>(m_Info.width) * 4;
    if (o_Rgba.size() < row * static_cast<std::size_t>(m_Info.height))
    {
        o_Error = "the frame buffer is too small";
        return eResult::Error;
    }
    Impl& d = *m_Impl;
    int badPackets = 0;
    for (;;)
    {
        int code = avcodec_receive_frame(d.codec, d.frame);
        if (code == 0)
        {
            const AVFrame& f = *d.frame;
            if (f.width <= 0 || f.height <= 0 || f.width > k_MaxDeclaredSide ||
                f.height > k_MaxDeclaredSide || f.format < 0)
            {
                av_frame_unref(d.frame);
                continue;
            }
            d.scaler = sws_getCachedContext(d.scaler, f.width, f.height, static_cast<AVPixelFormat>(f.format),
                                            m_Info.width, m_Info.height, AV_PIX_FMT_RGBA, SWS_BILINEAR,
                                            nullptr, nullptr, nullptr);
            if (d.scaler == nullptr)
            {
                av_frame_unref(d.frame);
                o_Error = "unsupported pixel format";
                return eResult::Error;
            }
            sws_scale(d.scaler, f.data, f.linesize, 0, f.height, d.rgba->data, d.rgba->linesize);
            for (int y = 0; y < m_Info.height; ++y)
            {
                std::memcpy(o_Rgba.data() + row * static_cast<std::size_t>(y),
                            d.rgba->data[0] + static_cast<std::ptrdiff_t>(d.rgba->linesize[0]) * y, row);
            }
            const int64_t pts = f.best_effort_timestamp;
            o_Time = pts != AV_NOPTS_VALUE ? static_cast<double>(pts - d.startTime) * d.timeBase
                                           : static_cast<double>(d.frameIndex) / m_Info.frameRate;
            if (!std::isfinite(o_Time) || o_Time < 0.0)
            {
                o_Time = static_cast<double>(d.frameIndex) / m_Info.frameRate;
            }
            ++d.frameIndex;
            av_frame_unref(d.frame);
            return eResult::Frame;
        }
        if (code == AVERROR_EOF)
        {
            return eResult::End;
        }
        if (code != AVERROR(EAGAIN))
        {
            o_Error = "decoding failed (" + AvError(code) + ")";
            return eResult::Error;
        }
        if (d.draining)
        {
            return eResult::End;
        }
        code = av_read_frame(d.format, d.packet);
        if (code < 0)
        {
            // End of the file, or a truncated one: what was read is still shown.
            d.draining = true;
            avcodec_send_packet(d.codec, nullptr);
            continue;
        }
        if (d.packet->stream_index != d.stream)
        {
            av_packet_unref(d.packet);
            continue;
        }
        code = avcodec_send_packet(d.codec, d.packet);
        av_packet_unref(d.packet);
        if (code < 0 && code != AVERROR(EAGAIN))
        {
            if (++badPackets >= k_MaxConsecutiveBadPackets)
            {
                o_Error = "too many damaged packets (" + AvError(code) + ")";
                return eResult::Error;
            }
            continue;
        }
        badPackets = 0;
    }
}

bool VideoDecoder::Rewind()
{
    if (m_Impl == nullptr)
    {
        return false;
    }
    Impl& d = *m_Impl;
    if (av_seek_frame(d.format, d.stream, d.startTime, AVSEEK_FLAG_BACKWARD) < 0)
    {
        return false;
    }
    avcodec_flush_buffers(d.codec);
    d.draining = false;
    d.frameIndex = 0;
    return true;
}
}  // namespace engine
