#pragma once
// Images to and from files: PNG writing for screenshots, and row flipping for GL read-backs
// (GL's row 0 is the bottom one; ours is the top one).
#include <string>

#include "platform/render/DrawList.h"

namespace engine
{
// Writes RGBA8 as PNG; false (and a log line) when the file cannot be written.
bool WritePng(const CpuImage& i_Image, const std::string& i_Path);
void FlipRows(CpuImage& io_Image);
// The pixel at (x, y) from the top-left, as 0..255 values; (0,0,0,0) outside the image.
glm::u8vec4 PixelAt(const CpuImage& i_Image, int i_X, int i_Y);
}  // namespace engine
