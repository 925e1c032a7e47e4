/*
 * Turns RGBA images into an MP4 file through FFmpeg: swscale converts and resizes each image, the
 * MPEG-4 encoder compresses it and the muxer writes the packets. Open must succeed before Add, and
 * Finish ends the clip, after which both Add and Finish are refused until the next Open. The
 * FFmpeg objects live in Impl, which is stored in the encoder only once the file header is
 * written, so a failed Open leaves it closed. The count of added frames doubles as the timestamp
 * of the next one.
 */
#include "platform/video/VideoEncoder.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace engine
{
namespace
{
std::string AvError(int i_Code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(i_Code, text, sizeof(text));
    return text;
}
}  // namespace

// Owns the FFmpeg objects of one clip. The destructor also runs on a half-built Impl when Open
// fails early; the free functions used accept null, and only format is tested because its pb is
// read.
struct VideoEncoder::Impl
{
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    bool headerWritten = false;
    bool finished = false;

    ~Impl()
    {
        sws_freeContext(scaler);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        if (format != nullptr)
        {
            if (format->pb != nullptr)
            {
                avio_closep(&format->pb);
            }
            // Frees the stream too, which is why stream has no release of its own.
            avformat_free_context(format);
        }
    }

    // Sends i_Frame (nullptr flushes) and writes every packet that comes out.
    int Encode(const AVFrame* i_Frame)
    {
        // The encoder is drained after each frame, so it has room for the next one when that is
        // sent.
        int code = avcodec_send_frame(codec, i_Frame);
        while (code >= 0)
        {
            code = avcodec_receive_packet(codec, packet);
            // Neither code is a failure: EAGAIN means the encoder wants another frame, EOF that a
            // flush has delivered its last packet.
            if (code == AVERROR(EAGAIN) || code == AVERROR_EOF)
            {
                return 0;
            }
            if (code < 0)
            {
                return code;
            }
            // The encoder counts in frames, the muxer in the stream's own unit. At 20 frames per
            // second and a stream unit of 1/10240 s, timestamp 3 becomes 1536.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // Takes over the packet's data and leaves the packet blank, so it can be reused
            // without an unref.
            code = av_interleaved_write_frame(format, packet);
        }
        return code;
    }
};

VideoEncoder::VideoEncoder() = default;
VideoEncoder::~VideoEncoder() = default;

bool VideoEncoder::Open(const std::string& i_Path, const VideoEncoderSettings& i_Settings,
                        std::string& o_Error)
{
    // A clip still open is dropped here without a trailer if Finish was not called.
    m_Impl.reset();
    m_Frames = 0;
    // YUV 4:2:0 stores colour at half the width and height, hence the even sides: 270 × 480
    // passes, 271 × 480 does not.
    if (i_Settings.width <= 0 || i_Settings.height <= 0 || i_Settings.width % 2 != 0 ||
        i_Settings.height % 2 != 0 || i_Settings.frameRate <= 0)
    {
        o_Error = "the clip size must be even and the frame rate positive";
        return false;
    }
    auto impl = std::make_unique<Impl>();
    // The format is forced to MP4 whatever the path's extension. This does not create the file
    // yet.
    int code = avformat_alloc_output_context2(&impl->format, nullptr, "mp4", i_Path.c_str());
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (code < 0 || impl->format == nullptr || encoder == nullptr)
    {
        o_Error = encoder == nullptr ? "the MPEG-4 encoder is missing" : "cannot set up MP4 output";
        return false;
    }
    impl->stream = avformat_new_stream(impl->format, nullptr);
    impl->codec = avcodec_alloc_context3(encoder);
    impl->frame = av_frame_alloc();
    impl->packet = av_packet_alloc();
    if (impl->stream == nullptr || impl->codec == nullptr || impl->frame == nullptr ||
        impl->packet == nullptr)
    {
        o_Error = "out of memory";
        return false;
    }
    AVCodecContext& c = *impl->codec;
    c.width = i_Settings.width;
    c.height = i_Settings.height;
    // One tick per frame, so the frame number serves as timestamp: at 20 frames per second, frame
    // 40 is shown at 2 s.
    c.time_base = AVRational{1, i_Settings.frameRate};
    c.framerate = AVRational{i_Settings.frameRate, 1};
    c.pix_fmt = AV_PIX_FMT_YUV420P;
    c.bit_rate = i_Settings.bitRate;
    c.gop_size = i_Settings.frameRate;  // a key frame every second keeps seeking to the start cheap
    // Without B-frames, packets leave the encoder in display order.
    c.max_b_frames = 0;
    // Such a container keeps the codec's headers in its own header, not in the packets. The flag
    // only works if set before avcodec_open2.
    if ((impl->format->oformat->flags & AVFMT_GLOBALHEADER) != 0)
    {
        c.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    code = avcodec_open2(impl->codec, encoder, nullptr);
    if (code < 0 || avcodec_parameters_from_context(impl->stream->codecpar, impl->codec) < 0)
    {
        o_Error = "cannot open the MPEG-4 encoder (" + AvError(code) + ")";
        return false;
    }
    // Only a request: avformat_write_header may choose another unit, which is why Encode rescales
    // each packet.
    impl->stream->time_base = c.time_base;
    impl->stream->avg_frame_rate = c.framerate;
    // Format and size must be set before av_frame_get_buffer, which works out the planes from
    // them.
    impl->frame->format = c.pix_fmt;
    impl->frame->width = c.width;
    impl->frame->height = c.height;
    if (av_frame_get_buffer(impl->frame, 0) < 0)
    {
        o_Error = "out of memory";
        return false;
    }
    // Opened only after the encoder is set up, so a refused setting does not overwrite an existing
    // file.
    code = avio_open(&impl->format->pb, i_Path.c_str(), AVIO_FLAG_WRITE);
    if (code < 0)
    {
        o_Error = "cannot write " + i_Path + " (" + AvError(code) + ")";
        return false;
    }
    code = avformat_write_header(impl->format, nullptr);
    if (code < 0)
    {
        o_Error = "cannot write the MP4 header (" + AvError(code) + ")";
        return false;
    }
    impl->headerWritten = true;
    m_Impl = std::move(impl);
    return true;
}

bool VideoEncoder::Add(const CpuImage& i_Frame, std::string& o_Error)
{
    if (m_Impl == nullptr || m_Impl->finished)
    {
        o_Error = "the encoder is not open";
        return false;
    }
    if (i_Frame.width <= 0 || i_Frame.height <= 0 ||
        i_Frame.rgba.size() < static_cast<std::size_t>(i_Frame.width) * i_Frame.height * 4)
    {
        o_Error = "the frame has no pixels";
        return false;
    }
    Impl& e = *m_Impl;
    // Returns the same scaler while the image size stays the same and replaces it when the size
    // changes, so frames of mixed sizes can be added.
    e.scaler = sws_getCachedContext(e.scaler, i_Frame.width, i_Frame.height, AV_PIX_FMT_RGBA, e.codec->width,
                                    e.codec->height, AV_PIX_FMT_YUV420P, SWS_AREA, nullptr, nullptr, nullptr);
    // The encoder may still hold a reference to the previous picture's buffer; this gives the
    // frame a buffer of its own before it is overwritten.
    if (e.scaler == nullptr || av_frame_make_writable(e.frame) < 0)
    {
        o_Error = "cannot convert the frame";
        return false;
    }
    // RGBA is a single packed plane, so only the first pointer and stride are used; a 270-pixel
    // row is 1080 bytes.
    const uint8_t* source[4] = {i_Frame.rgba.data(), nullptr, nullptr, nullptr};
    const int strides[4] = {i_Frame.width * 4, 0, 0, 0};
    sws_scale(e.scaler, source, strides, 0, i_Frame.height, e.frame->data, e.frame->linesize);
    e.frame->pts = m_Frames;
    const int code = e.Encode(e.frame);
    if (code < 0)
    {
        o_Error = "encoding failed (" + AvError(code) + ")";
        return false;
    }
    // Counted only on success, so a frame that failed to encode does not advance the next
    // timestamp.
    ++m_Frames;
    return true;
}

bool VideoEncoder::Finish(std::string& o_Error)
{
    if (m_Impl == nullptr || m_Impl->finished)
    {
        o_Error = "the encoder is not open";
        return false;
    }
    Impl& e = *m_Impl;
    // Set before the flush, so that a failed Finish also closes the encoder to further frames.
    e.finished = true;
    int code = e.Encode(nullptr);
    if (code >= 0)
    {
        // The trailer completes the MP4's index, without which players cannot read the clip; it
        // has to follow the last flushed packet.
        code = av_write_trailer(e.format);
    }
    if (code < 0)
    {
        o_Error = "cannot finish the clip (" + AvError(code) + ")";
        return false;
    }
    return true;
}
}  // namespace engine
