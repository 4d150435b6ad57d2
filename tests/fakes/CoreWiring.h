#pragma once

#include "core/CommonProcedures.h"
#include "core/ScRegistry.h"
#include "fakes/FakeDialogs.h"
#include "fakes/FakeMainView.h"
#include "fakes/FakeServices.h"
#include "fakes/FakeStore.h"
#include "platform/linux/PosixFileSystem.h"

namespace zelvane::testing {

// The two service objects wired to fakes, with the real file system.
struct CoreWiring {
    FakeStore store;
    FakeDialogs dialogs;
    FakeMainView view;
    PosixFileSystem fileSystem;
    FakeShell shell;
    FakeClock clock;
    FakeRandom random;
    FakeWindows windows;
    FakeKeyTyper keyboard;
    FScRegistry registry{store, dialogs, view};
    FCommonProcedures procedures{registry, view, view,
                                 MapServices{fileSystem, shell, dialogs, clock, random, windows, keyboard}};
};

} // namespace zelvane::testing
