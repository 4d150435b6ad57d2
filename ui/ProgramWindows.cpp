#include "ui/ProgramWindows.h"

#include "ui/About.h"
#include "ui/Config.h"
#include "ui/MainForm.h"
#include "ui/Search.h"

namespace zelvane {

struct ProgramWindows::Secondary {
    AppServices services;
    Tmainform* main = nullptr;
    TAboutForm* about = nullptr;
    TConfigForm* config = nullptr;
    TSearchForm* search = nullptr;

    TAboutForm& aboutForm()
    {
        if (!about)
            about = new TAboutForm(main, services.shell);
        return *about;
    }
    TConfigForm& configForm()
    {
        if (!config)
            config = new TConfigForm(main, main->scRegistry(), services.dialogs, services.gameLocator);
        return *config;
    }
    TSearchForm& searchForm()
    {
        if (!search)
            search = new TSearchForm(main, main->commonProcedures(), services.dialogs);
        return *search;
    }
};

ProgramWindows::ProgramWindows() = default;
ProgramWindows::ProgramWindows(ProgramWindows&&) noexcept = default;
ProgramWindows& ProgramWindows::operator=(ProgramWindows&&) noexcept = default;
ProgramWindows::~ProgramWindows() = default;

TAboutForm& ProgramWindows::about()
{
    return m_secondary->aboutForm();
}

TConfigForm& ProgramWindows::config()
{
    return m_secondary->configForm();
}

TSearchForm& ProgramWindows::search()
{
    return m_secondary->searchForm();
}

ProgramWindows buildProgramWindows(const AppServices& services)
{
    ProgramWindows windows;
    windows.main = std::make_unique<Tmainform>(services);
    auto secondary = std::make_shared<ProgramWindows::Secondary>(ProgramWindows::Secondary{services});
    secondary->main = windows.main.get();
    windows.m_secondary = secondary;
    windows.main->setForms([secondary]() -> QWidget& { return secondary->aboutForm(); },
                           [secondary]() -> QWidget& { return secondary->configForm(); },
                           [secondary]() -> QWidget& { return secondary->searchForm(); });
    return windows;
}

} // namespace zelvane
