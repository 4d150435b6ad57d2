#include "platform/JpegDecoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace zelvane {
namespace {

// A file that cannot be opened gives an empty vector, so both tests check the size before they use
// the bytes.
std::vector<unsigned char> bannerBytes()
{
    std::ifstream in(ZELVANE_BANNER_PATH, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const unsigned char* pixel(const RgbImage& image, int x, int y)
{
    // Rows follow each other without padding, three bytes to a pixel: in the 344 wide banner, (5,
    // 40) starts at (40 * 344 + 5) * 3 = 41295. The cast makes the sum run in size_t instead of
    // int.
    return image.rgb.data() + (static_cast<std::size_t>(y) * image.width + x) * 3;
}

TEST(DecodeJpeg, DecodesTheBanner)
{
    const std::vector<unsigned char> bytes = bannerBytes();
    ASSERT_FALSE(bytes.empty());
    const RgbImage image = decodeJpeg(bytes.data(), bytes.size());
    ASSERT_EQ(image.width, 344);
    ASSERT_EQ(image.height, 46);
    ASSERT_EQ(image.rgb.size(), 344u * 46u * 3u);
    const unsigned char* background = pixel(image, 5, 40);
    // JPEG decoders may round differently, so each channel has a tolerance of 4.
    EXPECT_NEAR(background[0], 2, 4);
    EXPECT_NEAR(background[1], 54, 4);
    EXPECT_NEAR(background[2], 111, 4);
    int brightest = 0;
    // Red is enough to find the lettering, as the background has almost none of it.
    for (int x = 0; x < image.width; ++x)
        brightest = std::max(brightest, int{pixel(image, x, 22)[0]});
    EXPECT_GT(brightest, 200) << "the white lettering crosses row 22";
}

TEST(DecodeJpeg, DamagedDataGivesNoImage)
{
    const std::vector<unsigned char> banner = bannerBytes();
    // Keeps the fixed sizes below in range: the 300 byte prefix and the 64 bytes overwritten from
    // the middle on.
    ASSERT_GT(banner.size(), 1000u);
    std::vector<unsigned char> corrupt = banner;
    for (std::size_t i = corrupt.size() / 2; i < corrupt.size() / 2 + 64; ++i)
        corrupt[i] = 0xFF;
    const std::string garbage = "GIF89a, or anything else that is not a JPEG stream at all";
    struct Case {
        const char* what;
        const unsigned char* data;
        std::size_t size;
    };
    // The cut-off cases matter because libjpeg by itself only warns about data that ends early and
    // fills in the rest; here a partial picture must count as none.
    const Case cases[] = {
        {"empty", banner.data(), 0},
        {"null", nullptr, 0},
        {"signature only", banner.data(), 2},
        {"header only", banner.data(), 300},
        {"truncated", banner.data(), banner.size() / 2},
        {"last byte missing", banner.data(), banner.size() - 1},
        {"scan data overwritten", corrupt.data(), corrupt.size()},
        {"garbage", reinterpret_cast<const unsigned char*>(garbage.data()), garbage.size()},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        const RgbImage image = decodeJpeg(c.data, c.size);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << c.what << ": libjpeg must stay quiet";
        EXPECT_TRUE(image.empty()) << c.what;
        EXPECT_TRUE(image.rgb.empty()) << c.what;
    }
}

} // namespace
} // namespace zelvane
