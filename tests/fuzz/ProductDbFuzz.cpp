// Battle.net's install record on any bytes: no crash, no read past them, and a folder found is bytes of the
// input, found again in a record that names it alone.
#include "fakes/ProductDbBytes.h"
#include "platform/wine/ProductDb.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<std::string> folder = zelvane::productInstallPath(bytes, "s1");
    if (!folder)
        return 0;
    if (folder->empty() || bytes.find(*folder) == std::string_view::npos ||
        zelvane::productInstallPath(zelvane::testing::productDbBytes({{"s1", "s1", *folder}}), "s1") !=
            folder)
        std::abort();
    return 0;
}
