#include "platform/x11/TitleMatch.h"

#include "base/Ascii.h"

#include <algorithm>

namespace zelvane::x11 {
namespace {

bool beginsWith(std::string_view title, std::string_view wanted)
{
    return title.size() >= wanted.size() && equalIgnoringAsciiCase(title.substr(0, wanted.size()), wanted);
}

template <typename Pred>
std::optional<std::size_t> firstWhere(const std::vector<std::string>& titles, Pred pred)
{
    auto it = std::find_if(titles.begin(), titles.end(), pred);
    if (it == titles.end())
        return std::nullopt;
    return static_cast<std::size_t>(it - titles.begin());
}

} // namespace

std::optional<std::size_t> chooseTitle(const std::vector<std::string>& titles, std::string_view wanted)
{
    if (auto exact =
            firstWhere(titles, [&](const std::string& t) { return equalIgnoringAsciiCase(t, wanted); }))
        return exact;
    return firstWhere(titles, [&](const std::string& t) { return beginsWith(t, wanted); });
}

} // namespace zelvane::x11
