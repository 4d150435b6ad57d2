#include "base/WineName.h"

#include "base/Ascii.h"

#include <utility>

namespace zelvane {

WineNameMatch::WineNameMatch(std::string wanted) : m_wanted(std::move(wanted)) {}

void WineNameMatch::offer(std::string_view name)
{
    if (m_exact || !equalIgnoringAsciiCase(name, m_wanted))
        return;
    m_exact = name == m_wanted;
    if (m_exact || m_found.empty() || name < m_found)
        m_found = name;
}

} // namespace zelvane
