#pragma once

#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/FileSystem.h"
#include "platform/KeyTyper.h"
#include "platform/SettingsStore.h"
#include "platform/Shell.h"
#include "platform/WindowActivation.h"

namespace zelvane {

// The platform services the windows are built on, wired once at start-up.
struct AppServices {
    SettingsStore& store;
    FileSystem& fileSystem;
    Shell& shell;
    Dialogs& dialogs;
    Clock& clock;
    Random& random;
    WindowActivator& windows;
    KeyTyper& keyboard;
};

} // namespace zelvane
