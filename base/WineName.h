#pragma once

#include <string>
#include <string_view>

namespace zelvane {

// Chooses, among the names of one folder's entries, the entry that Windows, and Wine for it, open for a
// name: the name itself when it is there, else the first in byte order that differs from it only in the
// case of ASCII letters. The names are offered one at a time, so no listing needs to be kept.
class WineNameMatch final {
public:
    explicit WineNameMatch(std::string wanted);

    // Takes one entry's name into account.
    void offer(std::string_view name);
    // Whether the name asked for itself was offered; once it was, no other can win.
    bool exact() const { return m_exact; }
    // The chosen entry's name; empty when none matched.
    const std::string& found() const { return m_found; }

private:
    std::string m_wanted;
    std::string m_found;
    bool m_exact = false;
};

} // namespace zelvane
