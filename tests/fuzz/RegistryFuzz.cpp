// The registry reader on any bytes: no crash; whatever it accepts is written back byte for byte, and after
// one key is changed it still reads, every other key as it was, the changed one with its new value.
#include "fakes/HiveText.h"
#include "platform/winereg/RegHive.h"
#include "platform/winereg/RegText.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace zelvane::reg;

bool sameKey(const Key& a, const Key& b)
{
    if (a.path != b.path || a.stamp != b.stamp || a.options != b.options ||
        a.values.size() != b.values.size())
        return false;
    for (std::size_t i = 0; i < a.values.size(); ++i)
        if (a.values[i].name != b.values[i].name || a.values[i].type != b.values[i].type ||
            a.values[i].data != b.values[i].data)
            return false;
    return true;
}

// The program path of a key read from the file; empty when a part has no byte form.
std::string programPath(const Key& key)
{
    std::string path;
    for (const std::u16string& part : key.path) {
        std::string bytes = fromUtf16(part);
        if (toUtf16(bytes) != part)
            return {};
        path += "\\" + bytes;
    }
    return path;
}

// The index of the key of that program path in `keys`; keys.size() when there is none.
std::size_t indexOf(const std::vector<Key>& keys, const std::string& path)
{
    std::u16string units = toUtf16(path);
    std::vector<std::u16string_view> parts;
    splitKeyPath(units, parts);
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i].path.size() == parts.size() &&
            std::equal(parts.begin(), parts.end(), keys[i].path.begin(), sameName))
            return i;
    return keys.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::optional<Hive> hive = Hive::parse(text);
    if (!hive)
        return 0;
    if (!text.empty() && zelvane::testing::hiveText(*hive) != text)
        std::abort();
    const std::vector<Key> before = hive->keys();
    // A key of the file, picked by the input's size, or a new one.
    const std::size_t pick = size % (before.size() + 1);
    std::string path = pick < before.size() ? programPath(before[pick]) : std::string();
    if (path.empty())
        path = "\\fuzz\\new";
    const std::size_t changed = indexOf(before, path);
    hive->setTexts(path, {{"fuzz", "value"}}, std::chrono::system_clock::time_point(std::chrono::seconds(1)));

    const std::string written = zelvane::testing::hiveText(*hive);
    std::optional<Hive> again = Hive::parse(written);
    if (!again || zelvane::testing::hiveText(*again) != written ||
        again->values(path).text("FUZZ") != "value")
        std::abort();
    const std::vector<Key> after = again->keys();
    if (after.size() != before.size() + (changed < before.size() ? 0 : 1))
        std::abort();
    for (std::size_t i = 0; i < before.size(); ++i)
        if (i != changed && !sameKey(before[i], after[i]))
            std::abort();
    return 0;
}
