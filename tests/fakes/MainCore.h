#pragma once

#include "ui/AppServices.h"

namespace zelvane::testing {

// The main window's service objects built as the program builds them (app/main.cpp), on a test's services.
inline MainCoreBuilder programCore(SettingsStore& store, Dialogs& dialogs, const MapServices& services)
{
    return [&store, &dialogs, services](PlayerFilter& filter, MapList& maps,
                                        ExecutableDialog& executableDialog) {
        auto registry = std::make_unique<FScRegistry>(store, dialogs, executableDialog, services.gameFolders);
        auto procedures = std::make_unique<FCommonProcedures>(*registry, filter, maps, services);
        return MainCore{std::move(registry), std::move(procedures)};
    };
}

} // namespace zelvane::testing
