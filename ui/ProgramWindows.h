#pragma once

#include "ui/AppServices.h"

#include <memory>

namespace zelvane {

class Tmainform;
class TAboutForm;
class TConfigForm;
class TSearchForm;

// The main window and its three secondary windows, wired to each other and to the services. The main
// window owns the others.
struct ProgramWindows {
    std::unique_ptr<Tmainform> main;
    TAboutForm* about = nullptr;
    TConfigForm* config = nullptr;
    TSearchForm* search = nullptr;

    ProgramWindows();
    ProgramWindows(ProgramWindows&&) noexcept;
    ProgramWindows& operator=(ProgramWindows&&) noexcept;
    ~ProgramWindows();
};

// Builds the four windows as the program starts them; none is shown yet.
ProgramWindows buildProgramWindows(const AppServices& services);

} // namespace zelvane
