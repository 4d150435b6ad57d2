#pragma once

#include "core/CommonProcedures.h"
#include "core/ScRegistry.h"
#include "platform/Archives.h"
#include "platform/CodePages.h"
#include "platform/GameLocator.h"
#include "platform/SettingsStore.h"

#include <functional>
#include <memory>

namespace zelvane {

// The main window's two service objects. They are built on the window, which is their player filter, map
// list and file dialog, as it is created: by the builder that the composition root (app/main.cpp) hands
// over, and kept by the window.
struct MainCore {
    std::unique_ptr<FScRegistry> registry;
    std::unique_ptr<FCommonProcedures> procedures;
};
using MainCoreBuilder =
    std::function<MainCore(PlayerFilter& filter, MapList& maps, ExecutableDialog& dialog)>;

// The platform services the windows are built on, wired once at start-up: those of the map operations,
// the settings store, where the file dialogs look for the game first, and the archives that the map list's
// details are read from; and the builder of the main window's service objects.
struct AppServices : MapServices {
    SettingsStore& store;
    GameLocator& gameLocator;
    Archives& archives;
    MainCoreBuilder buildCore;
};

} // namespace zelvane
