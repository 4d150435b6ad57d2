#include "ui/ProgramWindows.h"

#include "ui/About.h"
#include "ui/Config.h"
#include "ui/Search.h"
#include "ui/main.h"

namespace zelvane {

ProgramWindows::ProgramWindows() = default;
ProgramWindows::ProgramWindows(ProgramWindows&&) noexcept = default;
ProgramWindows& ProgramWindows::operator=(ProgramWindows&&) noexcept = default;
ProgramWindows::~ProgramWindows() = default;

ProgramWindows buildProgramWindows(const AppServices& services)
{
    ProgramWindows windows;
    windows.main = std::make_unique<Tmainform>(services);
    Tmainform* main = windows.main.get();
    windows.about = new TAboutForm(main, services.shell);
    windows.config = new TConfigForm(main, main->scRegistry(), services.dialogs, services.gameLocator);
    windows.search = new TSearchForm(main, main->commonProcedures(), services.dialogs);
    main->setForms(windows.about, windows.config, windows.search);
    return windows;
}

} // namespace zelvane
