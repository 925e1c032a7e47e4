// The decoder over clips the encoder made: size, rate, every frame in order, rewinding; and the
// refusal of bytes that are no playable MP4.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string_view>

#include "VideoTestClips.h"
#include "platform/video/VideoDecoder.h"

using namespace videotest;
using engine::VideoDecoder;

namespace
{
// Runs the video decoder on clips encoded on the spot and on bytes that are no complete clip. Each
// test opens a decoder and then pulls frames with Next until it returns something other than
// Frame, which means the end or an error. Next fills either a vector or a span of fixed size, and
// both forms are used here. The clips are red in the first half and blue in the second, so the
// colour at the centre shows which part of the clip a frame came from.
TEST(VideoDecoderTest, DecodesEveryFrameInOrderAtTheClipsRateAndRewindsToTheFirst)
{
    const std::vector<uint8_t> clip = MakeClip(10, 10, 32, 48);
    ASSERT_FALSE(clip.empty());
    VideoDecoder decoder;
    std::string error;
    ASSERT_TRUE(decoder.Open(clip, error)) << error;
    EXPECT_EQ(decoder.Info().width, 32);
    EXPECT_EQ(decoder.Info().height, 48);
    EXPECT_DOUBLE_EQ(decoder.Info().frameRate, 10.0);
    // Ten frames at 10 a second last 1.0 s; the tolerance allows for a container that counts about
    // one frame more or less.
    EXPECT_NEAR(decoder.Info().duration, 1.0, 0.11);

    std::vector<uint8_t> rgba;
    std::vector<double> times;
    std::vector<eHue> hues;
    double time = 0.0;
    // The vector starts empty and the decoder sizes it, as the check inside the loop confirms.
    while (decoder.Next(rgba, time, error) == VideoDecoder::eResult::Frame)
    {
        ASSERT_EQ(rgba.size(), 32u * 48u * 4u);
        times.push_back(time);
        hues.push_back(HueAtCentre(rgba, 32, 48));
    }
    // Stops here on a wrong count, with the decoder's error if that ended the loop early, before
    // the frames are compared by index.
    ASSERT_EQ(times.size(), 10u) << error;
    for (std::size_t i = 0; i < times.size(); ++i)
    {
        // Times follow from the rate: frame 3 is due at 0.3 s, and the first frame at zero.
        EXPECT_NEAR(times[i], 0.1 * static_cast<double>(i), 1e-6);
        EXPECT_EQ(hues[i], i < 5 ? eHue::Red : eHue::Blue) << "frame " << i;
    }
    EXPECT_EQ(decoder.Next(rgba, time, error), VideoDecoder::eResult::End) << "the end stays the end";

    // Called after the end was reached, so it must also clear the end state that the line above
    // found to be lasting.
    ASSERT_TRUE(decoder.Rewind());
    ASSERT_EQ(decoder.Next(rgba, time, error), VideoDecoder::eResult::Frame);
    EXPECT_DOUBLE_EQ(time, 0.0);
    EXPECT_EQ(HueAtCentre(rgba, 32, 48), eHue::Red);
}

TEST(VideoDecoderTest, LargeClipsComeOutScaledDownWithTheirAspect)
{
    const std::vector<uint8_t> clip = MakeClip(2, 10, 1280, 640);
    VideoDecoder decoder;
    std::string error;
    ASSERT_TRUE(decoder.Open(clip, error)) << error;
    // The longer side is brought down to the limit and the other follows the 2:1 shape, hence half
    // of it.
    EXPECT_EQ(decoder.Info().width, VideoDecoder::k_MaxSide);
    EXPECT_EQ(decoder.Info().height, VideoDecoder::k_MaxSide / 2);
}

// The scaler of the codec library stores whole blocks of pixels, so at many widths it wrote past
// the last row of the frame buffer (8 bytes at the shipped clip's 270 pixels, 40 at 6), which
// corrupted the heap under the player's frame ring. A guard band after the frame must stay intact.
TEST(VideoDecoderTest, WritesExactlyOneFrameAndNotAByteBeyondAtEveryWidth)
{
    struct Case
    {
        int width, height;
    };
    // The widths range from tiny to one larger than the decoder's limit, with 32 as a round one
    // between less even ones.
    for (const Case c : {Case{6, 6}, Case{30, 48}, Case{32, 48}, Case{270, 480}, Case{2046, 64}})
    {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const std::vector<uint8_t> clip = MakeClip(2, 10, c.width, c.height);
        ASSERT_FALSE(clip.empty());
        VideoDecoder decoder;
        std::string error;
        ASSERT_TRUE(decoder.Open(clip, error)) << error;
        // Taken from the decoder's info and not from the case, because a clip as wide as 2046
        // comes out scaled down.
        const std::size_t size = static_cast<std::size_t>(decoder.Info().width) *
                                 static_cast<std::size_t>(decoder.Info().height) * 4;
        // Wider than the largest overrun named above, 40 bytes, so such a write lands in the band
        // and not in foreign memory.
        constexpr std::size_t k_Guard = 256;
        constexpr uint8_t k_Mark = 0xA5;
        std::vector<uint8_t> memory(size + k_Guard, k_Mark);
        double time = 0.0;
        // The span ends where the frame ends, so the decoder is not told of the guard band behind
        // it.
        ASSERT_EQ(decoder.Next(std::span<uint8_t>(memory.data(), size), time, error),
                  VideoDecoder::eResult::Frame)
            << error;
        EXPECT_EQ(HueAtCentre(memory, decoder.Info().width, decoder.Info().height), eHue::Red);
        // Looks for the first guard byte that no longer holds the mark; its offset from the end of
        // the frame goes into the message.
        const auto touched = std::find_if(memory.begin() + static_cast<std::ptrdiff_t>(size), memory.end(),
                                          [](uint8_t i_Byte) { return i_Byte != k_Mark; });
        EXPECT_EQ(touched, memory.end())
            << "byte " << (touched - memory.begin()) - static_cast<std::ptrdiff_t>(size)
            << " past the frame was written";

        // One byte too few must give an error, not a partial frame or a write past the end.
        std::vector<uint8_t> small(size - 1);
        EXPECT_EQ(decoder.Next(std::span<uint8_t>(small), time, error), VideoDecoder::eResult::Error);
    }
}

TEST(VideoDecoderTest, RefusesBytesThatAreNoPlayableMp4)
{
    const std::vector<uint8_t> clip = MakeClip();
    // A PNG signature and the start of its header chunk: a real media format, but not a video
    // container.
    const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                      0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    std::vector<uint8_t> noise(4096);
    // The fixed seed gives the same noise on every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (uint8_t& b : noise)
    {
        b = static_cast<uint8_t>(random());
    }
    const std::string_view text = "this is not a video";
    const struct
    {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"empty", {}, "empty"},
        {"text", {text.begin(), text.end()}, "not an MP4"},
        {"image", png, "not an MP4"},
        {"noise", noise, "not an MP4"},
        {"first 100 bytes of a clip", {clip.begin(), clip.begin() + 100}, ""},
        {"movie without tracks", MovieWithoutTracks(), "no video stream"},
    };
    for (const auto& c : cases)
    {
        VideoDecoder decoder;
        std::string error;
        EXPECT_FALSE(decoder.Open(c.bytes, error)) << c.name;
        // A failed open must leave the decoder closed, not half set up.
        EXPECT_FALSE(decoder.IsOpen()) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << " -> " << error;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST(VideoDecoderTest, ATruncatedClipPlaysTheFramesItHoldsOrIsRefusedButNeverHangs)
{
    const std::vector<uint8_t> clip = MakeClip(10, 10);
    // Cuts at a quarter, a half and three quarters, and one that loses just the last byte.
    for (const std::size_t keep : {clip.size() / 4, clip.size() / 2, clip.size() * 3 / 4, clip.size() - 1})
    {
        VideoDecoder decoder;
        std::string error;
        // Refusing a cut clip is as good an outcome as playing part of it, provided a reason is
        // given.
        if (!decoder.Open({clip.begin(), clip.begin() + static_cast<std::ptrdiff_t>(keep)}, error))
        {
            EXPECT_FALSE(error.empty());
            continue;
        }
        std::vector<uint8_t> rgba;
        double time = 0.0;
        int frames = 0;
        VideoDecoder::eResult result;
        while ((result = decoder.Next(rgba, time, error)) == VideoDecoder::eResult::Frame)
        {
            // Also bounds the loop: a decoder that kept returning frames from a cut clip would
            // fail at the eleventh instead of running forever.
            ASSERT_LE(++frames, 10) << "never more frames than the clip holds";
        }
        EXPECT_NE(result, VideoDecoder::eResult::Frame);
    }
}
}  // namespace
