/*
 * Turns bytes into base64 text and back, using one alphabet and a reverse table built from it at
 * compile time. Encoding packs three bytes into 24 bits and emits four symbols. Decoding walks the
 * text twice: the first walk refuses bad text and counts symbols, the second rebuilds the bytes
 * without checking again, so it depends on the first.
 */
#include "platform/core/Base64.h"

#include <array>

namespace engine
{
namespace
{
constexpr std::string_view k_Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Both markers lie above 63, the highest symbol value, so the one test v >= 64 in DecodeBase64
// drops either.
constexpr uint8_t k_Skip = 0xFE;
constexpr uint8_t k_Invalid = 0xFF;

constexpr std::array<uint8_t, 256> MakeTable()
{
    std::array<uint8_t, 256> table{};
    table.fill(k_Invalid);
    for (std::size_t i = 0; i < k_Alphabet.size(); ++i)
    {
        table[static_cast<uint8_t>(k_Alphabet[i])] = static_cast<uint8_t>(i);
    }
    for (char c : {' ', '\t', '\r', '\n'})
    {
        table[static_cast<uint8_t>(c)] = k_Skip;
    }
    return table;
}
constexpr std::array<uint8_t, 256> k_Table = MakeTable();
}  // namespace

std::string EncodeBase64(std::span<const uint8_t> i_Bytes)
{
    std::string text;
    text.reserve((i_Bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= i_Bytes.size(); i += 3)
    {
        const uint32_t v = (uint32_t{i_Bytes[i]} << 16) | (uint32_t{i_Bytes[i + 1]} << 8) | i_Bytes[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6)
        {
            text += k_Alphabet[(v >> shift) & 63];
        }
    }
    const std::size_t rest = i_Bytes.size() - i;
    if (rest > 0)
    {
        // The absent bytes count as zero bits. A lone 0x4D becomes 0x4D0000, whose top two six-bit
        // groups are 19 and 16, giving "TQ==".
        const uint32_t v = (uint32_t{i_Bytes[i]} << 16) | (rest > 1 ? uint32_t{i_Bytes[i + 1]} << 8 : 0u);
        text += k_Alphabet[(v >> 18) & 63];
        text += k_Alphabet[(v >> 12) & 63];
        text += rest > 1 ? k_Alphabet[(v >> 6) & 63] : '=';
        text += '=';
    }
    return text;
}

std::optional<std::vector<uint8_t>> DecodeBase64(std::string_view i_Text, std::string& o_Error,
                                                 std::size_t i_MaxBytes)
{
    // First pass: validate and count, so the output is sized once and a capped size is refused
    // before any memory is taken for it.
    std::size_t symbols = 0;
    std::size_t padding = 0;
    for (std::size_t i = 0; i < i_Text.size(); ++i)
    {
        const char c = i_Text[i];
        const uint8_t v = k_Table[static_cast<uint8_t>(c)];
        if (v == k_Skip)
        {
            continue;
        }
        if (c == '=')
        {
            ++padding;
            // A '=' cannot open a group: after "QUJD" the sum is 4 + 1, and 5 % 4 is 1. The table
            // marks '=' as k_Invalid, so this branch has to come before that test.
            if (padding > 2 || (symbols + padding) % 4 == 1)
            {
                o_Error = "misplaced padding at offset " + std::to_string(i);
                return std::nullopt;
            }
            continue;
        }
        if (v == k_Invalid)
        {
            o_Error = "character " + std::to_string(static_cast<int>(static_cast<unsigned char>(c))) +
                      " at offset " + std::to_string(i) + " is not base64";
            return std::nullopt;
        }
        if (padding > 0)
        {
            o_Error = "data after padding at offset " + std::to_string(i);
            return std::nullopt;
        }
        ++symbols;
    }
    // Padding is optional, but once started it must fill the group: "QQ" passes, "QQ=" does not. A
    // single leftover symbol holds six bits, too few for a byte.
    if (padding > 0 ? (symbols + padding) % 4 != 0 : symbols % 4 == 1)
    {
        o_Error = "the text ends inside a group";
        return std::nullopt;
    }
    // Six symbols give 3 + (2 - 1) = 4 bytes.
    const std::size_t size = symbols / 4 * 3 + (symbols % 4 == 0 ? 0 : symbols % 4 - 1);
    if (size > i_MaxBytes)
    {
        o_Error = "the data is larger than " + std::to_string(i_MaxBytes) + " bytes";
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    bytes.reserve(size);
    uint32_t accumulator = 0;
    int bits = 0;
    for (const char c : i_Text)
    {
        const uint8_t v = k_Table[static_cast<uint8_t>(c)];
        if (v >= 64)
        {
            continue;  // skipped, or padding (validated above)
        }
        accumulator = (accumulator << 6) | v;
        bits += 6;
        // Fewer than eight bits ever wait here, and leftovers at the end are dropped.
        if (bits >= 8)
        {
            bits -= 8;
            bytes.push_back(static_cast<uint8_t>((accumulator >> bits) & 0xFF));
        }
    }
    return bytes;
}
}  // namespace engine
