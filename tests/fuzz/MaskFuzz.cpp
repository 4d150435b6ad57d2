// The mask matcher against a plain reference: "*" any run of characters, ASCII letters without regard to
// case, "*.*" every name. The first byte says where the name ends and the mask begins.
#include "core/MapMask.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

char fold(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Whether name[n..] matches mask[m..], tried every way and remembered.
bool referenceMatch(std::string_view name, std::string_view mask)
{
    if (mask == "*.*")
        return true;
    // matches[n][m]: the name from n on matches the mask from m on.
    std::vector<std::vector<char>> matches(name.size() + 1, std::vector<char>(mask.size() + 1, 0));
    matches[name.size()][mask.size()] = 1;
    for (std::size_t n = name.size() + 1; n-- > 0;)
        for (std::size_t m = mask.size(); m-- > 0;) {
            if (mask[m] == '*')
                matches[n][m] =
                    static_cast<char>(matches[n][m + 1] || (n < name.size() && matches[n + 1][m]));
            else
                matches[n][m] = static_cast<char>(n < name.size() && fold(name[n]) == fold(mask[m]) &&
                                                  matches[n + 1][m + 1]);
        }
    return matches[0][0];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || size > 512)
        return 0;
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::size_t split = data[0] % (rest.size() + 1);
    std::string_view name = rest.substr(0, split);
    std::string_view mask = rest.substr(split);
    if (zelvane::matchesMask(name, mask) != referenceMatch(name, mask))
        std::abort();
    return 0;
}
