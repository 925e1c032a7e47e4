// PNG output through stb_image_write, compiled privately into this file.
#include "platform/render/Screenshot.h"

#include <algorithm>

#include "platform/core/Log.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine
{
bool WritePng(const CpuImage& i_Image, const std::string& i_Path)
{
    if (i_Image.width <= 0 || i_Image.height <= 0 ||
        i_Image.rgba.size() <
            static_cast<std::size_t>(i_Image.width) * static_cast<std::size_t>(i_Image.height) * 4)
    {
        LOG_ERROR("Screenshot", "WritePng()", "empty or short image, nothing written to ", i_Path);
        return false;
    }
    const int ok = stbi_write_png(i_Path.c_str(), i_Image.width, i_Image.height, 4, i_Image.rgba.data(),
                                  i_Image.width * 4);
    if (ok == 0)
    {
        LOG_ERROR("Screenshot", "WritePng()", "cannot write ", i_Path);
        return false;
    }
    return true;
}

void FlipRows(CpuImage& io_Image)
{
    const std::size_t stride = static_cast<std::size_t>(io_Image.width) * 4;
    for (int top = 0, bottom = io_Image.height - 1; top < bottom; ++top, --bottom)
    {
        auto a = io_Image.rgba.begin() + static_cast<std::ptrdiff_t>(stride * static_cast<std::size_t>(top));
        auto b =
            io_Image.rgba.begin() + static_cast<std::ptrdiff_t>(stride * static_cast<std::size_t>(bottom));
        std::swap_ranges(a, a + static_cast<std::ptrdiff_t>(stride), b);
    }
}

glm::u8vec4 PixelAt(const CpuImage& i_Image, int i_X, int i_Y)
{
    if (i_X < 0 || i_Y < 0 || i_X >= i_Image.width || i_Y >= i_Image.height)
    {
        return glm::u8vec4(0);
    }
    const std::size_t at = (static_cast<std::size_t>(i_Y) * static_cast<std::size_t>(i_Image.width) +
                            static_cast<std::size_t>(i_X)) *
                           4;
    return glm::u8vec4(i_Image.rgba[at], i_Image.rgba[at + 1], i_Image.rgba[at + 2], i_Image.rgba[at + 3]);
}
}  // namespace engine
