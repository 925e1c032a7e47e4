// The codec behind VideoDecoder over FFmpeg's libraries: a custom reader over the bytes in memory,
// the MP4 demuxer only, the stream's own decoder on one thread, and a scaler to RGBA. The
// library's own log output is silenced once; callers report failures in one line of their own.
// Built into the video codec module and into the linked codec (see VideoCodec.h).
//
// The scaler writes its rows in blocks: with a row of 270 pixels it stores 8 bytes past the end of
// the last row, with 6 pixels 40. It therefore scales into a frame of the library's own layout
// (aligned rows, padded end) and the rows are copied out from there, so the caller's buffer gets
// exactly width × height × 4 bytes.
#include "platform/video/VideoCodec.h"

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
#include <new>

namespace engine::video
{
namespace
{
constexpr int k_IoBufferSize = 32 * 1024;
// Limit for width and height in pixels, checked against the file's header in Open and against each
// decoded frame in Next.
constexpr int k_MaxDeclaredSide = 16384;
// A damaged packet is skipped; this many in a row end the clip with an error.
constexpr int k_MaxConsecutiveBadPackets = 16;
// Stands in when the stream gives no rate or one outside 1 to 240.
constexpr double k_DefaultFrameRate = 25.0;

std::string AvError(int i_Code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(i_Code, text, sizeof(text));
    return text;
}

// State of one clip. It owns every library object below, and the reader callbacks hold its
// address, so it must not be moved or copied once open.
struct Decoder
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
    bool used = false;  // open is tried once per decoder
    VideoInfo info;

    // Also cleans up after an Open that stopped halfway, since the library's free calls used here
    // accept null pointers.
    ~Decoder()
    {
        sws_freeContext(scaler);
        av_frame_free(&rgba);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        // Closed before the reader, which the demuxer may still use. The custom I/O flag set in
        // Open leaves freeing the reader to the lines below.
        avformat_close_input(&format);
        if (io != nullptr)
        {
            // The library may have replaced the buffer allocated in Open, so the one the context
            // holds now is freed.
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }

    static int Read(void* i_Self, uint8_t* o_Buffer, int i_Size)
    {
        Decoder& self = *static_cast<Decoder*>(i_Self);
        const std::size_t left = self.bytes.size() - self.position;
        const std::size_t count = std::min(left, static_cast<std::size_t>(std::max(i_Size, 0)));
        if (count == 0)
        {
            // The end must be reported as an error code; a count of 0 does not mean end of file to
            // the library.
            return AVERROR_EOF;
        }
        std::memcpy(o_Buffer, self.bytes.data() + self.position, count);
        self.position += count;
        return static_cast<int>(count);
    }

    static int64_t Seek(void* i_Self, int64_t i_Offset, int i_Whence)
    {
        Decoder& self = *static_cast<Decoder*>(i_Self);
        const auto size = static_cast<int64_t>(self.bytes.size());
        int64_t target = 0;
        // The force flag is only a hint that can be combined with the mode, so it is masked off
        // before comparing.
        switch (i_Whence & ~AVSEEK_FORCE)
        {
            case AVSEEK_SIZE:
                // A size query, which leaves the position alone.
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
        // A target equal to the size is allowed; the next Read then reports the end. A refused
        // seek keeps the old position.
        if (target < 0 || target > size)
        {
            return -1;
        }
        self.position = static_cast<std::size_t>(target);
        return target;
    }
};

bool Open(Decoder& d, std::vector<uint8_t>& io_Bytes, VideoInfo& o_Info, std::string& o_Error)
{
    static std::once_flag s_Quiet;
    std::call_once(s_Quiet, [] { av_log_set_level(AV_LOG_QUIET); });

    if (d.used)
    {
        o_Error = "the decoder was opened before";
        return false;
    }
    // Set before anything can fail, so a failed open can't be retried on the same decoder either.
    d.used = true;
    if (io_Bytes.empty())
    {
        o_Error = "the file is empty";
        return false;
    }
    // The bytes are taken over, not copied, and the caller's vector ends up empty even if a later
    // step fails. They must stay in the decoder because Read serves them during playback.
    d.bytes = std::move(io_Bytes);
    io_Bytes.clear();
    auto* buffer = static_cast<uint8_t*>(av_malloc(k_IoBufferSize));
    d.io = buffer != nullptr
               ? avio_alloc_context(buffer, k_IoBufferSize, 0, &d, &Decoder::Read, nullptr, &Decoder::Seek)
               : nullptr;
    d.format = avformat_alloc_context();
    d.packet = av_packet_alloc();
    d.frame = av_frame_alloc();
    d.rgba = av_frame_alloc();
    if (d.io == nullptr)
    {
        // No reader took ownership of the buffer, so it is released here. If the buffer itself was
        // the failed allocation, this frees null, which does nothing.
        av_free(buffer);
    }
    if (d.io == nullptr || d.format == nullptr || d.packet == nullptr || d.frame == nullptr ||
        d.rgba == nullptr)
    {
        o_Error = "out of memory";
        return false;
    }
    d.format->pb = d.io;
    d.format->flags |= AVFMT_FLAG_CUSTOM_IO;

    const AVInputFormat* mp4 = av_find_input_format("mp4");
    // There is no file name because all input comes through pb, which must be set by now. On
    // failure the library frees the format context and nulls the pointer, so the destructor has
    // nothing left to close.
    int code = avformat_open_input(&d.format, nullptr, mp4, nullptr);
    if (code < 0)
    {
        o_Error = "not an MP4 file (" + AvError(code) + ")";
        return false;
    }
    code = avformat_find_stream_info(d.format, nullptr);
    if (code < 0)
    {
        o_Error = "unreadable MP4 (" + AvError(code) + ")";
        return false;
    }
    const AVCodec* decoder = nullptr;
    // Yields a stream index or a negative error code, which the message below tells apart.
    d.stream = av_find_best_stream(d.format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (d.stream < 0 || decoder == nullptr)
    {
        o_Error = d.stream == AVERROR_DECODER_NOT_FOUND ? "the video stream has no decoder"
                                                        : "the file has no video stream";
        return false;
    }
    AVStream* stream = d.format->streams[d.stream];
    const AVCodecParameters* parameters = stream->codecpar;
    if (parameters->width <= 0 || parameters->height <= 0 || parameters->width > k_MaxDeclaredSide ||
        parameters->height > k_MaxDeclaredSide)
    {
        o_Error = "unsupported frame size " + std::to_string(parameters->width) + "x" +
                  std::to_string(parameters->height);
        return false;
    }
    d.codec = avcodec_alloc_context3(decoder);
    if (d.codec == nullptr || avcodec_parameters_to_context(d.codec, parameters) < 0)
    {
        o_Error = "cannot set up the decoder";
        return false;
    }
    d.codec->thread_count = 1;
    code = avcodec_open2(d.codec, decoder, nullptr);
    if (code < 0)
    {
        o_Error = "cannot open the decoder (" + AvError(code) + ")";
        return false;
    }

    VideoInfo info;
    d.timeBase = av_q2d(stream->time_base);
    d.startTime = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    const AVRational rate = av_guess_frame_rate(d.format, stream, nullptr);
    double frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : k_DefaultFrameRate;
    // Written as a negated range so that a value that isn't a number is replaced too. 30000/1001
    // is kept as about 29.97; 1000 becomes 25.
    if (!(frameRate >= 1.0 && frameRate <= 240.0))
    {
        frameRate = k_DefaultFrameRate;
    }
    info.frameRate = frameRate;
    // The stream's own length comes first, in its time base: 450000 ticks of 1/90000 s are 5 s.
    // The container's length is the fallback; an unknown one is negative and fails the test,
    // leaving the default.
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
    {
        info.duration = static_cast<double>(stream->duration) * d.timeBase;
    }
    else if (d.format->duration > 0)
    {
        info.duration = static_cast<double>(d.format->duration) / AV_TIME_BASE;
    }
    // Shrinks the longer side to the limit, keeps the aspect ratio and never enlarges. If the
    // limit were 1000, 4000x2000 would become 1000x500.
    const double scale = std::min(
        1.0, static_cast<double>(VideoDecoder::k_MaxSide) / std::max(parameters->width, parameters->height));
    // The lower bound of 1 keeps a very thin picture from rounding to a side of zero.
    info.width = std::max(1, static_cast<int>(std::lround(parameters->width * scale)));
    info.height = std::max(1, static_cast<int>(std::lround(parameters->height * scale)));
    d.rgba->width = info.width;
    d.rgba->height = info.height;
    d.rgba->format = AV_PIX_FMT_RGBA;
    // Size and pixel format must be set first, as they decide the allocation. Alignment 0 lets the
    // library choose the row padding.
    if (av_frame_get_buffer(d.rgba, 0) < 0)
    {
        o_Error = "out of memory";
        return false;
    }
    d.info = info;
    // Written only on success; a failed open leaves the caller's info untouched.
    o_Info = info;
    return true;
}

// Delivers one frame per call. It asks the decoder for a finished frame first and feeds it another
// packet only when it wants input, because a packet may give no frame or several.
VideoDecoder::eResult Next(Decoder& d, uint8_t* o_Rgba, std::size_t i_Size, double& o_Time,
                           std::string& o_Error)
{
    const VideoInfo& info = d.info;
    const std::size_t row = static_cast<std::size_t>(info.width) * 4;
    // Needs width * 4 * height bytes: 270x480 takes 1080 * 480 = 518400. A larger buffer is
    // accepted and its rest left alone.
    if (d.codec == nullptr || o_Rgba == nullptr || i_Size < row * static_cast<std::size_t>(info.height))
    {
        o_Error = d.codec == nullptr ? "no clip is open" : "the frame buffer is too small";
        return VideoDecoder::eResult::Error;
    }
    int badPackets = 0;
    for (;;)
    {
        int code = avcodec_receive_frame(d.codec, d.frame);
        if (code == 0)
        {
            const AVFrame& f = *d.frame;
            // A frame with unusable dimensions or format is dropped, and the loop asks for the
            // next one.
            if (f.width <= 0 || f.height <= 0 || f.width > k_MaxDeclaredSide ||
                f.height > k_MaxDeclaredSide || f.format < 0)
            {
                av_frame_unref(d.frame);
                continue;
            }
            // The scaler is reused while the frames keep their size and format and is rebuilt when
            // these change mid-stream. The output size stays the announced one, so the caller's
            // buffer still fits.
            d.scaler = sws_getCachedContext(d.scaler, f.width, f.height, static_cast<AVPixelFormat>(f.format),
                                            info.width, info.height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr,
                                            nullptr, nullptr);
            if (d.scaler == nullptr)
            {
                av_frame_unref(d.frame);
                o_Error = "unsupported pixel format";
                return VideoDecoder::eResult::Error;
            }
            sws_scale(d.scaler, f.data, f.linesize, 0, f.height, d.rgba->data, d.rgba->linesize);
            // Copied row by row because the library's rows may be padded, while the caller's
            // follow each other without gaps.
            for (int y = 0; y < info.height; ++y)
            {
                std::memcpy(o_Rgba + row * static_cast<std::size_t>(y),
                            d.rgba->data[0] + static_cast<std::ptrdiff_t>(d.rgba->linesize[0]) * y, row);
            }
            const int64_t pts = f.best_effort_timestamp;
            // Time counts from the stream's start: timestamp 93000 with start 3000 and a time base
            // of 1/90000 gives 1 s. Without a timestamp the frame number serves: frame 50 at 25
            // per second is 2 s.
            o_Time = pts != AV_NOPTS_VALUE ? static_cast<double>(pts - d.startTime) * d.timeBase
                                           : static_cast<double>(d.frameIndex) / info.frameRate;
            // Timestamps before the start, or an unusable time base, fall back to the frame number
            // as well.
            if (!std::isfinite(o_Time) || o_Time < 0.0)
            {
                o_Time = static_cast<double>(d.frameIndex) / info.frameRate;
            }
            // Counts every delivered frame, timed or not, so the fallback stays in step when
            // timestamps go missing later.
            ++d.frameIndex;
            av_frame_unref(d.frame);
            return VideoDecoder::eResult::Frame;
        }
        if (code == AVERROR_EOF)
        {
            return VideoDecoder::eResult::End;
        }
        // EAGAIN only means that the decoder wants more input; other codes reaching this point are
        // real failures.
        if (code != AVERROR(EAGAIN))
        {
            o_Error = "decoding failed (" + AvError(code) + ")";
            return VideoDecoder::eResult::Error;
        }
        // No input is left to give once draining, so a request for more also ends the clip.
        if (d.draining)
        {
            return VideoDecoder::eResult::End;
        }
        code = av_read_frame(d.format, d.packet);
        if (code < 0)
        {
            // End of the file, or a truncated one: what was read is still shown.
            d.draining = true;
            // A null packet makes the decoder hand out the frames it still holds. It then takes no
            // more packets until Rewind flushes it.
            avcodec_send_packet(d.codec, nullptr);
            continue;
        }
        // Packets of other streams, such as sound, are released at once because the one packet
        // object is reused for each read.
        if (d.packet->stream_index != d.stream)
        {
            av_packet_unref(d.packet);
            continue;
        }
        code = avcodec_send_packet(d.codec, d.packet);
        // Released whether or not the send worked; the decoder keeps its own reference to data it
        // accepted.
        av_packet_unref(d.packet);
        if (code < 0 && code != AVERROR(EAGAIN))
        {
            // The count is local, so it starts at 0 in each call, and an accepted packet resets
            // it: 15 bad ones and a good one go on, the 16th bad one in a row fails.
            if (++badPackets >= k_MaxConsecutiveBadPackets)
            {
                o_Error = "too many damaged packets (" + AvError(code) + ")";
                return VideoDecoder::eResult::Error;
            }
            continue;
        }
        badPackets = 0;
    }
}

bool Rewind(Decoder& d)
{
    if (d.codec == nullptr)
    {
        return false;
    }
    // Seeks to a key frame at or before the start, since decoding can't begin from a frame that
    // depends on earlier ones.
    if (av_seek_frame(d.format, d.stream, d.startTime, AVSEEK_FLAG_BACKWARD) < 0)
    {
        return false;
    }
    // Drops frames held from the old position and ends the drained state; without it, a clip
    // played to its end would accept no packets.
    avcodec_flush_buffers(d.codec);
    d.draining = false;
    d.frameIndex = 0;
    return true;
}

// Wraps the functions above in a table that passes the decoder as an untyped pointer. Vectors and
// strings cross it, so both sides must agree on their layout.
CodecApi MakeApi()
{
    CodecApi api;
    api.abiVersion = k_CodecAbiVersion;
    // Running out of memory gives null here instead of an exception.
    api.create = []() -> void* { return new (std::nothrow) Decoder(); };
    // The cast is needed for the destructor to run and free the library objects.
    api.destroy = [](void* i_Decoder) { delete static_cast<Decoder*>(i_Decoder); };
    api.open = [](void* i_Decoder, std::vector<uint8_t>& io_Bytes, VideoInfo& o_Info, std::string& o_Error)
    { return Open(*static_cast<Decoder*>(i_Decoder), io_Bytes, o_Info, o_Error); };
    api.next = [](void* i_Decoder, uint8_t* o_Rgba, std::size_t i_Size, double& o_Time, std::string& o_Error)
    { return Next(*static_cast<Decoder*>(i_Decoder), o_Rgba, i_Size, o_Time, o_Error); };
    api.rewind = [](void* i_Decoder) { return Rewind(*static_cast<Decoder*>(i_Decoder)); };
    return api;
}
}  // namespace

const CodecApi& FfmpegCodec()
{
    // Built once on first use, also with several threads calling, and valid until the program
    // ends.
    static const CodecApi s_Api = MakeApi();
    return s_Api;
}
}  // namespace engine::video
