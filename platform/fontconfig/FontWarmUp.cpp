#include "platform/fontconfig/FontWarmUp.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

namespace zelvane {

FontWarmUp::FontWarmUp()
{
    try {
        m_reader = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread: the first font read reads the configuration itself, as without this.
    }
}

FontWarmUp::~FontWarmUp()
{
    wait();
}

void FontWarmUp::wait()
{
    if (m_reader.joinable())
        m_reader.join();
}

} // namespace zelvane
