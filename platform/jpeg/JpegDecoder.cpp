#include "platform/JpegDecoder.h"

#include <csetjmp>
#include <cstdio> // jpeglib.h uses FILE without including its header

#include <jpeglib.h>

namespace zelvane {

namespace {

// Bigger pictures are refused rather than risk an allocation that fails halfway through a decode.
constexpr unsigned long long kMaxPixels = 64ULL * 1024 * 1024;

// libjpeg's default error handling prints and calls exit(); this one jumps back to the decoder instead.
struct ErrorManager {
    jpeg_error_mgr base; // first, so libjpeg's pointer to it is also a pointer to the whole
    std::jmp_buf jump;
};

[[noreturn]] void jumpBack(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// Warnings still count (in num_warnings); they just never reach stderr.
void stayQuiet(j_common_ptr) {}

bool readRows(jpeg_decompress_struct& info, RgbImage& out)
{
    const std::size_t stride = std::size_t{info.output_width} * 3;
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out.rgb.data() + std::size_t{info.output_scanline} * stride;
        if (jpeg_read_scanlines(&info, &row, 1) != 1)
            return false;
    }
    return true;
}

bool startRgb(jpeg_decompress_struct& info, const unsigned char* data, std::size_t size)
{
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK)
        return false;
    info.out_color_space = JCS_RGB;
    jpeg_calc_output_dimensions(&info);
    const unsigned long long pixels = 1ULL * info.output_width * info.output_height;
    return pixels > 0 && pixels <= kMaxPixels && jpeg_start_decompress(&info) && info.output_components == 3;
}

// Everything between setjmp and a longjmp back here is trivially destructible; `out` belongs to the
// caller, so a jump leaves it merely half filled, never leaked.
bool decodeInto(jpeg_decompress_struct& info, ErrorManager& errors, const unsigned char* data,
                std::size_t size, RgbImage& out)
{
    if (setjmp(errors.jump))
        return false;
    jpeg_create_decompress(&info);
    if (!startRgb(info, data, size))
        return false;
    out.rgb.resize(std::size_t{info.output_width} * info.output_height * 3);
    if (!readRows(info, out) || !jpeg_finish_decompress(&info))
        return false;
    out.width = static_cast<int>(info.output_width);
    out.height = static_cast<int>(info.output_height);
    // A truncated or corrupt stream only warns and fills in grey; a damaged picture is no picture.
    return errors.base.num_warnings == 0;
}

} // namespace

RgbImage decodeJpeg(const unsigned char* data, std::size_t size)
{
    if (data == nullptr || size == 0)
        return {};
    ErrorManager errors{};
    jpeg_std_error(&errors.base);
    errors.base.error_exit = jumpBack;
    errors.base.output_message = stayQuiet;
    jpeg_decompress_struct info{};
    info.err = &errors.base;
    RgbImage out;
    const bool ok = decodeInto(info, errors, data, size, out);
    jpeg_destroy_decompress(&info);
    return ok ? out : RgbImage{};
}

} // namespace zelvane
