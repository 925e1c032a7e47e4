// Base64 text of binary data: round trips of every tail length, and the refusals of bad text.
#include <gtest/gtest.h>

#include "platform/core/Base64.h"

namespace
{
// Checks the Base64 encoder and decoder against fixed pairs, a run of every byte value, and
// damaged input. This helper turns literal text into the byte vectors that both directions are
// compared with. The decoder returns an optional, so a refusal is an empty result plus a reason in
// the error string, and the tests look at both.
std::vector<uint8_t> Bytes(std::string_view i_Text)
{
    return {i_Text.begin(), i_Text.end()};
}

TEST(Base64Test, RoundTripsEveryTailLengthAndSkipsLineBreaks)
{
    const struct
    {
        std::string_view data;
        std::string_view text;
    } cases[] = {{"", ""},
                 {"f", "Zg=="},
                 {"fo", "Zm8="},
                 {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="},
                 {"fooba", "Zm9vYmE="},
                 {"foobar", "Zm9vYmFy"}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(engine::EncodeBase64(Bytes(c.data)), c.text);
        std::string error;
        EXPECT_EQ(engine::DecodeBase64(c.text, error), Bytes(c.data)) << c.text << ": " << error;
    }
    // Covers all 256 byte values, which encode to 344 characters including the padding.
    std::vector<uint8_t> all(256);
    for (int i = 0; i < 256; ++i)
    {
        all[static_cast<std::size_t>(i)] = static_cast<uint8_t>(i);
    }
    std::string text = engine::EncodeBase64(all);
    // The step is 77 because each inserted break shifts the rest by one: breaks go in at 76, 153,
    // 230 and 307, leaving 76 characters on each full line.
    for (std::size_t at = 76; at < text.size(); at += 77)
    {
        text.insert(at, "\n");
    }
    std::string error;
    EXPECT_EQ(engine::DecodeBase64(text + "\r\n", error), all) << error;
    // The last two characters carry 12 bits, enough for the one byte of "b", so the missing
    // padding loses nothing.
    EXPECT_EQ(engine::DecodeBase64("Zm9vYg", error), Bytes("foob")) << "unpadded text is accepted";
}

TEST(Base64Test, RefusesDamagedTextAndOversizedDataWithTheReason)
{
    // One leftover character holds just 6 bits, less than a byte, so "Zm9vY" cannot end there. The
    // case with an embedded null gives its length explicitly, as the view would otherwise stop at
    // the null.
    const struct
    {
        std::string_view text;
        std::string_view reason;
    } cases[] = {
        {"Zm9v!mFy", "is not base64"},     {"Zm9vY", "ends inside a group"},
        {"Zg=", "ends inside a group"},    {"Zg===", "misplaced padding"},
        {"Zm9v=", "misplaced padding"},    {"Zg==Zm9v", "data after padding"},
        {"Zm9v\xc3\xa9", "is not base64"}, {std::string_view("Zm\0v", 4), "is not base64"},
    };
    for (const auto& c : cases)
    {
        std::string error;
        EXPECT_EQ(engine::DecodeBase64(c.text, error), std::nullopt) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " -> " << error;
    }
    std::string error;
    // The eight characters decode to six bytes, one over this cap; the same text passes below with
    // a cap of six.
    EXPECT_EQ(engine::DecodeBase64("Zm9vYmFy", error, 5), std::nullopt);
    EXPECT_NE(error.find("larger than 5 bytes"), std::string::npos) << error;
    EXPECT_TRUE(engine::DecodeBase64("Zm9vYmFy", error, 6)) << "exactly the cap is accepted";
}
}  // namespace
