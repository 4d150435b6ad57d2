#pragma once

#include "core/CommonProcedures.h"
#include "core/ScRegistry.h"
#include "fakes/FakeDialogs.h"
#include "fakes/FakeMainView.h"
#include "fakes/FakeServices.h"
#include "fakes/FakeStore.h"
#include "platform/iconv/IconvCodePages.h"
#include "platform/posix/PosixFileSystem.h"

#include <type_traits>

namespace zelvane::testing {

// A shell that shows its boxes through `dialogs` when it shows any.
template <typename ShellType> ShellType makeShell(Dialogs& dialogs)
{
    if constexpr (std::is_constructible_v<ShellType, Dialogs&>)
        return ShellType(dialogs);
    else
        return ShellType();
}

// The two service objects wired to fakes, with the real file system and the shell of the test's choice.
template <typename ShellType> struct CoreWiringWith {
    FakeStore store;
    FakeDialogs dialogs;
    FakeMainView view;
    PosixFileSystem fileSystem;
    ShellType shell = makeShell<ShellType>(dialogs);
    FakeClock clock;
    FakeRandom random;
    FakeWindows windows;
    FakeKeyTyper keyboard;
    FakeNotice notice;
    FakeGameFolders gameFolders;
    IconvCodePages codePages;
    FScRegistry registry{store, dialogs, view, gameFolders};
    FCommonProcedures procedures{registry, view, view,
                                 MapServices{fileSystem, shell, dialogs, clock, random, windows, keyboard,
                                             notice, gameFolders, codePages}};
};

using CoreWiring = CoreWiringWith<FakeShell>;

} // namespace zelvane::testing
