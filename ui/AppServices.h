#pragma once

#include "core/CommonProcedures.h"
#include "platform/SettingsStore.h"

namespace zelvane {

// The platform services the windows are built on, wired once at start-up: those of the map operations,
// and the settings store.
struct AppServices : MapServices {
    SettingsStore& store;
};

} // namespace zelvane
