#pragma once

#include <thread>

namespace zelvane {

// Reads the system's font configuration (fontconfig's files) on a thread of its own, so that the reading
// overlaps the connection to the display instead of delaying the first window, whose text needs it.
class FontWarmUp {
public:
    FontWarmUp();
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

    // Returns once the configuration is read. Call it before anything asks for a font: a second reader
    // would read it all again rather than wait.
    void wait();

private:
    std::thread m_reader;
};

} // namespace zelvane
