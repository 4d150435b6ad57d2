#pragma once

#include "core/CommonProcedures.h"
#include "core/ScRegistry.h"
#include "fakes/FakeDialogs.h"
#include "fakes/FakeMainView.h"
#include "fakes/FakeServices.h"
#include "fakes/FakeStore.h"
#include "platform/linux/PosixFileSystem.h"

namespace zelvane::testing {

// The two service objects wired to fakes, with the real file system and the shell of the test's choice.
template <typename ShellType> struct CoreWiringWith {
    FakeStore store;
    FakeDialogs dialogs;
    FakeMainView view;
    PosixFileSystem fileSystem;
    ShellType shell;
    FakeClock clock;
    FakeRandom random;
    FakeWindows windows;
    FakeKeyTyper keyboard;
    FScRegistry registry{store, dialogs, view};
    FCommonProcedures procedures{registry, view, view,
                                 MapServices{fileSystem, shell, dialogs, clock, random, windows, keyboard}};
};

using CoreWiring = CoreWiringWith<FakeShell>;

} // namespace zelvane::testing
