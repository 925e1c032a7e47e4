// Any text into the base64 decoder: it either refuses with a reason, or its bytes encode back to
// text that decodes to the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Base64.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* i_Data, std::size_t i_Size)
{
    const std::string_view text(reinterpret_cast<const char*>(i_Data), i_Size);
    std::string error;
    const auto bytes = engine::DecodeBase64(text, error, 1u << 20);
    if (!bytes)
    {
        if (error.empty())
        {
            __builtin_trap();
        }
        return 0;
    }
    const std::string again = engine::EncodeBase64(*bytes);
    const auto round = engine::DecodeBase64(again, error);
    if (!round || *round != *bytes)
    {
        __builtin_trap();
    }
    return 0;
}
