// The registry reader on any bytes: no crash, and whatever it accepts survives writing and reading again
// with the same keys, values and kept lines, the writing itself stable.
#include "platform/winereg/RegHive.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace zelvane::reg;

bool sameValues(const Key& a, const Key& b)
{
    if (a.values.size() != b.values.size())
        return false;
    for (std::size_t i = 0; i < a.values.size(); ++i)
        if (a.values[i].name != b.values[i].name || a.values[i].type != b.values[i].type ||
            a.values[i].data != b.values[i].data)
            return false;
    return true;
}

bool sameHive(const Hive& a, const Hive& b)
{
    if (a.preamble != b.preamble || a.keys.size() != b.keys.size())
        return false;
    for (std::size_t i = 0; i < a.keys.size(); ++i)
        if (a.keys[i].path != b.keys[i].path || a.keys[i].stamp != b.keys[i].stamp ||
            a.keys[i].options != b.keys[i].options || !sameValues(a.keys[i], b.keys[i]))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<Hive> first = parseHive(text);
    if (!first)
        return 0;
    std::string written = formatHive(*first);
    std::optional<Hive> second = parseHive(written);
    if (!second || !sameHive(*first, *second) || formatHive(*second) != written)
        std::abort();
    return 0;
}
