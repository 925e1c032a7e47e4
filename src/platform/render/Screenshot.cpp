// PNG output, streamed: each row is filtered and fed to zlib as it is written, so a screenshot
// needs a few rows of memory beside the image instead of a second, encoded copy of it.
#include "platform/render/Screenshot.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <zlib.h>

#include "platform/core/Log.h"

namespace engine
{
namespace
{
// Turns a top-down RGBA8 image into a PNG file and offers two small helpers on the same pixel
// layout. WritePng checks the image, writes the signature and header chunk, then sends each row
// through FilterRow into a single deflate stream, whose output leaves as IDAT chunks of at most 64
// KiB before IEND ends the file. The file wrapper owns the handle and frames the chunks. FlipRows
// and PixelAt work on the image in memory, where rows are width * 4 bytes with no padding between
// them.
class PngFile
{
  public:
    explicit PngFile(const std::string& i_Path) : m_File(std::fopen(i_Path.c_str(), "wb")) {}
    ~PngFile()
    {
        // Close() clears the handle, so this closes only a file that was given up before Close()
        // was reached, and never closes one twice.
        if (m_File != nullptr)
        {
            std::fclose(m_File);
        }
    }
    // A copy would share the handle, and both destructors would close it.
    PngFile(const PngFile&) = delete;
    PngFile& operator=(const PngFile&) = delete;

    bool IsOpen() const { return m_File != nullptr; }
    bool Write(const void* i_Data, std::size_t i_Size)
    {
        // The zero-size case lets Chunk pass a null pointer for a chunk without data, as IEND is.
        return i_Size == 0 || std::fwrite(i_Data, 1, i_Size, m_File) == i_Size;
    }
    // A chunk: length, type, data and the CRC of type and data.
    bool Chunk(const char (&i_Type)[5], const uint8_t* i_Data, std::size_t i_Size)
    {
        const std::array<uint8_t, 4> length = BigEndian(static_cast<uint32_t>(i_Size));
        uLong crc = crc32(0L, Z_NULL, 0);
        // Four bytes of the five: the literal's closing zero belongs neither in the CRC nor in the
        // file.
        crc = crc32(crc, reinterpret_cast<const Bytef*>(i_Type), 4);
        if (i_Size > 0)
        {
            // (zlib answers a null buffer with the starting value, not the running one.)
            crc = crc32(crc, i_Data, static_cast<uInt>(i_Size));
        }
        const std::array<uint8_t, 4> check = BigEndian(static_cast<uint32_t>(crc));
        return Write(length.data(), 4) && Write(i_Type, 4) && Write(i_Data, i_Size) && Write(check.data(), 4);
    }
    bool Close()
    {
        // fclose writes out what stdio still buffers, so a full disk may show up only here. The
        // handle is unusable afterwards even on failure, hence cleared either way.
        const bool ok = std::fclose(m_File) == 0;
        m_File = nullptr;
        return ok;
    }

    static std::array<uint8_t, 4> BigEndian(uint32_t i_Value)
    {
        // Most significant byte first, as PNG stores its integers: 540 (0x21C) becomes 0, 0, 2,
        // 28.
        return {static_cast<uint8_t>(i_Value >> 24), static_cast<uint8_t>(i_Value >> 16),
                static_cast<uint8_t>(i_Value >> 8), static_cast<uint8_t>(i_Value)};
    }

  private:
    std::FILE* m_File;
};

// Predicts a byte as whichever neighbour lies nearest to left + up - upLeft. With 10, 20 and 12
// the estimate is 18, the distances are 8, 2 and 6, and up (20) wins. Ties go to left, then up,
// then upLeft; a PNG decoder breaks them in that order, so changing it would corrupt the picture.
uint8_t Paeth(int i_Left, int i_Up, int i_UpLeft)
{
    const int estimate = i_Left + i_Up - i_UpLeft;
    const int toLeft = std::abs(estimate - i_Left);
    const int toUp = std::abs(estimate - i_Up);
    const int toUpLeft = std::abs(estimate - i_UpLeft);
    if (toLeft <= toUp && toLeft <= toUpLeft)
    {
        return static_cast<uint8_t>(i_Left);
    }
    return static_cast<uint8_t>(toUp <= toUpLeft ? i_Up : i_UpLeft);
}

// Filters a row with each of the five PNG filters and keeps the one whose bytes, read as signed,
// sum smallest (the usual choice: it tends to compress best). o_Row gets the filter byte first.
void FilterRow(const uint8_t* i_Row, const uint8_t* i_Above, std::size_t i_Stride,
               std::vector<uint8_t>& o_Row, std::vector<uint8_t>& io_Trial)
{
    constexpr std::size_t k_Bpp = 4;
    // Negative means no filter has been tried yet, so filter 0 is taken at first and o_Row is
    // filled whatever the pixels are.
    long best = -1;
    for (uint8_t filter = 0; filter < 5; ++filter)
    {
        io_Trial[0] = filter;
        long cost = 0;
        for (std::size_t i = 0; i < i_Stride; ++i)
        {
            const int x = i_Row[i];
            // Four bytes back is the same channel of the pixel to the left. Neighbours outside the
            // image count as 0, which is what the decoder assumes too.
            const int left = i >= k_Bpp ? i_Row[i - k_Bpp] : 0;
            const int up = i_Above != nullptr ? i_Above[i] : 0;
            const int upLeft = i_Above != nullptr && i >= k_Bpp ? i_Above[i - k_Bpp] : 0;
            int predicted = 0;
            switch (filter)
            {
                case 1:
                    predicted = left;
                    break;
                case 2:
                    predicted = up;
                    break;
                case 3:
                    // Summed as int, so two bright neighbours (up to 510) do not wrap before the
                    // halving, which rounds down.
                    predicted = (left + up) / 2;
                    break;
                case 4:
                    predicted = Paeth(left, up, upLeft);
                    break;
                default:
                    break;
            }
            // The difference wraps modulo 256 and the decoder's addition wraps it back: 3
            // predicted as 5 is stored as 254, which the cost below reads as -2 and counts as 2.
            const auto value = static_cast<uint8_t>(x - predicted);
            io_Trial[i + 1] = value;
            cost += std::abs(static_cast<int>(static_cast<int8_t>(value)));
        }
        if (best < 0 || cost < best)
        {
            best = cost;
            // Swapping saves a copy. The trial buffer then holds the previous best, which the next
            // pass overwrites from end to end; both buffers must therefore be i_Stride + 1 bytes
            // long.
            o_Row.swap(io_Trial);
        }
    }
}
}  // namespace

bool WritePng(const CpuImage& i_Image, const std::string& i_Path)
{
    // The row loop reads the pixels through raw pointers with no further checks, so the buffer's
    // size is settled here. The factors are widened first so that the product is not computed in
    // int.
    if (i_Image.width <= 0 || i_Image.height <= 0 ||
        i_Image.rgba.size() <
            static_cast<std::size_t>(i_Image.width) * static_cast<std::size_t>(i_Image.height) * 4)
    {
        LOG_ERROR("Screenshot", "WritePng()", "empty or short image, nothing written to ", i_Path);
        return false;
    }
    PngFile file(i_Path);
    if (!file.IsOpen())
    {
        LOG_ERROR("Screenshot", "WritePng()", "cannot write ", i_Path);
        return false;
    }
    static constexpr uint8_t k_Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::array<uint8_t, 13> header{};
    const std::array<uint8_t, 4> width = PngFile::BigEndian(static_cast<uint32_t>(i_Image.width));
    const std::array<uint8_t, 4> height = PngFile::BigEndian(static_cast<uint32_t>(i_Image.height));
    std::copy(width.begin(), width.end(), header.begin());
    std::copy(height.begin(), height.end(), header.begin() + 4);
    header[8] = 8;  // bits per channel
    header[9] = 6;  // RGBA; compression, filter method and interlace stay 0
    bool ok = file.Write(k_Signature, sizeof k_Signature) && file.Chunk("IHDR", header.data(), header.size());

    // Zeroed so that zlib finds null allocator hooks and uses its own.
    z_stream zip{};
    if (deflateInit(&zip, Z_DEFAULT_COMPRESSION) != Z_OK)
    {
        LOG_ERROR("Screenshot", "WritePng()", "no compressor, nothing written to ", i_Path);
        return false;
    }
    const std::size_t stride = static_cast<std::size_t>(i_Image.width) * 4;
    std::vector<uint8_t> row(stride + 1);
    std::vector<uint8_t> trial(stride + 1);
    std::vector<uint8_t> out(64 * 1024);
    // Runs deflate until it leaves room in the output buffer. A full buffer may mean more is
    // waiting, so it is written out and deflate is called again; many rows produce nothing at all,
    // and then no chunk is written.
    auto pump = [&](int i_Flush)
    {
        int result = Z_OK;
        do
        {
            zip.next_out = out.data();
            zip.avail_out = static_cast<uInt>(out.size());
            result = deflate(&zip, i_Flush);
            const std::size_t produced = out.size() - zip.avail_out;
            if (produced > 0)
            {
                ok = ok && file.Chunk("IDAT", out.data(), produced);
            }
        } while (zip.avail_out == 0 && result != Z_STREAM_ERROR);
        return result;
    };
    for (int y = 0; y < i_Image.height && ok; ++y)
    {
        const uint8_t* pixels = i_Image.rgba.data() + stride * static_cast<std::size_t>(y);
        // The row above is passed as raw pixels, not as its filtered bytes, because the decoder
        // predicts from rows it has already restored.
        FilterRow(pixels, y > 0 ? pixels - stride : nullptr, stride, row, trial);
        zip.next_in = row.data();
        zip.avail_in = static_cast<uInt>(row.size());
        // On return zlib has taken in the whole row, so the next pass may reuse the buffer.
        pump(Z_NO_FLUSH);
    }
    ok = ok && pump(Z_FINISH) == Z_STREAM_END;
    // Reached after a failed row too, so the compressor's memory is released either way.
    deflateEnd(&zip);
    ok = ok && file.Chunk("IEND", nullptr, 0) && file.Close();
    if (!ok)
    {
        LOG_ERROR("Screenshot", "WritePng()", "cannot write ", i_Path);
        return false;
    }
    return true;
}

void FlipRows(CpuImage& io_Image)
{
    const std::size_t stride = static_cast<std::size_t>(io_Image.width) * 4;
    // With 5 rows, 0 and 4 then 1 and 3 trade places and row 2 stays. Heights of 0 and 1 swap
    // nothing.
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
    // Both axes are checked: an x equal to the width would otherwise land on the first pixel of
    // the next row.
    if (i_X < 0 || i_Y < 0 || i_X >= i_Image.width || i_Y >= i_Image.height)
    {
        return glm::u8vec4(0);
    }
    // In an image 540 wide, (3, 2) starts at byte (2 * 540 + 3) * 4 = 4332.
    const std::size_t at = (static_cast<std::size_t>(i_Y) * static_cast<std::size_t>(i_Image.width) +
                            static_cast<std::size_t>(i_X)) *
                           4;
    return glm::u8vec4(i_Image.rgba[at], i_Image.rgba[at + 1], i_Image.rgba[at + 2], i_Image.rgba[at + 3]);
}
}  // namespace engine
