#pragma once
// Base64 (the standard alphabet, '=' padding) for binary data carried as text. Decoding is
// strict: line breaks and spaces between groups are skipped, any other character outside the
// alphabet, misplaced padding or a dangling partial group refuses the whole text.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{
std::string EncodeBase64(std::span<const uint8_t> i_Bytes);

// The decoded bytes, or nullopt with o_Error saying where the text is wrong. i_MaxBytes caps the
// output: a longer result is refused before anything is decoded.
std::optional<std::vector<uint8_t>> DecodeBase64(std::string_view i_Text, std::string& o_Error,
                                                 std::size_t i_MaxBytes = SIZE_MAX);
}  // namespace engine
