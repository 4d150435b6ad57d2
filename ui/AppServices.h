#pragma once

#include "core/CommonProcedures.h"
#include "platform/Archives.h"
#include "platform/CodePages.h"
#include "platform/GameLocator.h"
#include "platform/SettingsStore.h"

namespace zelvane {

// The platform services the windows are built on, wired once at start-up: those of the map operations,
// the settings store, where the file dialogs look for the game first, and the archives that the map list's
// details are read from.
struct AppServices : MapServices {
    SettingsStore& store;
    GameLocator& gameLocator;
    Archives& archives;
};

} // namespace zelvane
