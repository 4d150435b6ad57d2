#pragma once

#include <string>

namespace zelvane {

// The desktop shell: opening things with their default handler, and deleting folders with undo.
class Shell {
public:
    Shell() = default;
    virtual ~Shell() = default;
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    // Opens a program, document, web or mail address as the desktop would; the outcome is not reported.
    virtual void open(const std::string& target) = 0;
    // Moves the folder and its contents to the desktop's trash without asking; true on success. Where no
    // trash can take it (another disk without one, a mount point), the folder stays where it is.
    virtual bool deleteFolderToTrash(const std::string& path) = 0;
};

} // namespace zelvane
