// The scenario reader on any bytes: no crash, no read outside them, and whatever it accepts is a map it can
// describe and draw.
#include "core/MapDetails.h"
#include "platform/iconv/IconvCodePages.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace zelvane;
    static const IconvCodePages codePages;
    std::optional<MapInfo> info =
        parseScenario(std::string_view(reinterpret_cast<const char*>(data), size), codePages);
    if (!info)
        return 0;
    const auto squares = static_cast<std::size_t>(info->width) * static_cast<std::size_t>(info->height);
    if (info->width < 1 || info->width > 256 || info->height < 1 || info->height > 256 || info->tileset < 0 ||
        info->tileset > 7 || info->humanPlayers < 0 || info->humanPlayers > 8 ||
        (!info->tiles.empty() && info->tiles.size() != squares))
        std::abort();
    detailLines(*info);
    return 0;
}
