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
    if (a.preamble() != b.preamble() || a.keyCount() != b.keyCount())
        return false;
    for (std::size_t i = 0; i < a.keyCount(); ++i) {
        const Key keyA = a.key(i), keyB = b.key(i);
        if (keyA.path != keyB.path || keyA.stamp != keyB.stamp || keyA.options != keyB.options ||
            !sameValues(keyA, keyB))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<Hive> first = Hive::parse(std::string(text));
    if (!first)
        return 0;
    std::string written = first->format();
    std::optional<Hive> second = Hive::parse(written);
    if (!second || !sameHive(*first, *second) || second->format() != written)
        std::abort();
    return 0;
}
