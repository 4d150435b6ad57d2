#include "core/MapMask.h"

#include "base/Ascii.h"

#include <algorithm>

namespace zelvane {
namespace {

std::string typePart(const std::string& extensions)
{
    if (extensions == kBroodwarMaps)
        return "*.scx";
    if (extensions == kStarcraftMaps)
        return "*.scm";
    return "*.sc*";
}

std::string playerPart(const std::string& playerFilter)
{
    // Only the items after the first, exactly as listed, carry a player count: their first character.
    if (std::find(kPlayerFilterItems.begin() + 1, kPlayerFilterItems.end(), playerFilter) ==
        kPlayerFilterItems.end())
        return {};
    return std::string("(") + playerFilter.front() + ")*";
}

// Where a "*" that is followed by `mask[m]` can stop trying: the first place from `from` on holding that
// character (name.size() when none does). Any place before it would fail on that very character.
size_t nextCandidate(std::string_view name, size_t from, std::string_view mask, size_t m)
{
    if (m >= mask.size() || mask[m] == '*')
        return from;
    const char wanted = asciiUpper(mask[m]);
    if (asciiLower(wanted) == wanted) {
        // Not a letter: one case only, and the library's search is much faster than the loop below.
        const size_t found = name.find(wanted, from);
        return found == std::string_view::npos ? name.size() : found;
    }
    while (from < name.size() && asciiUpper(name[from]) != wanted)
        ++from;
    return from;
}

} // namespace

bool matchesMask(std::string_view name, std::string_view mask)
{
    if (mask == "*.*")
        return true;
    // Greedy match that backtracks only to the most recent "*": linear for the masks we build.
    size_t n = 0, m = 0, starMask = std::string_view::npos, starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == '*') {
            starMask = m++;
            if (m == mask.size())
                return true; // a final "*" takes whatever is left
            starName = n = nextCandidate(name, n, mask, m);
        } else if (m < mask.size() && asciiUpper(mask[m]) == asciiUpper(name[n])) {
            ++m;
            ++n;
        } else if (starMask != std::string_view::npos) {
            m = starMask + 1;
            starName = n = nextCandidate(name, starName + 1, mask, m);
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*')
        ++m;
    return m == mask.size();
}

std::string buildMapMask(const std::string& extensions, const std::string& playerFilter)
{
    return playerPart(playerFilter) + typePart(extensions);
}

} // namespace zelvane
