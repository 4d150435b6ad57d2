#pragma once

#include <cstddef>
#include <vector>

namespace zelvane {

// A decoded picture: rows top to bottom, three bytes (red, green, blue) a pixel.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    bool empty() const { return width == 0 || height == 0; }
};

// Decodes a JPEG image held in memory; an empty image when the data is damaged or not a JPEG.
RgbImage decodeJpeg(const unsigned char* data, std::size_t size);

} // namespace zelvane
