#pragma once

#include "ui/AppServices.h"

#include <memory>

namespace zelvane {

class Tmainform;
class TAboutForm;
class TConfigForm;
class TSearchForm;

// The main window and its three secondary windows, wired to each other and to the services. The main
// window owns the others. A secondary window is built the first time it is asked for, by the main
// window's command that shows it or through this object, so that the start builds only the window it
// shows; each is built once and kept.
struct ProgramWindows {
    std::unique_ptr<Tmainform> main;

    TAboutForm& about();
    TConfigForm& config();
    TSearchForm& search();

    ProgramWindows();
    ProgramWindows(ProgramWindows&&) noexcept;
    ProgramWindows& operator=(ProgramWindows&&) noexcept;
    ~ProgramWindows();

private:
    friend ProgramWindows buildProgramWindows(const AppServices& services);
    struct Secondary;
    // Shared with the main window's commands that show the secondary windows.
    std::shared_ptr<Secondary> m_secondary;
};

// Builds the main window as the program starts it, not shown yet, and the means to build the others.
ProgramWindows buildProgramWindows(const AppServices& services);

} // namespace zelvane
