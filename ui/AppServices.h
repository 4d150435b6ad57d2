#pragma once

#include "core/CommonProcedures.h"
#include "platform/GameLocator.h"
#include "platform/SettingsStore.h"

namespace zelvane {

// The platform services the windows are built on, wired once at start-up: those of the map operations,
// the settings store, and where the file dialogs look for the game first.
struct AppServices : MapServices {
    SettingsStore& store;
    GameLocator& gameLocator;
};

} // namespace zelvane
