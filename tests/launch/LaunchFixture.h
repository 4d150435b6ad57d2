#pragma once

#include "QtOnXvfb.h"

#include "fakes/FakeServices.h"
#include "fakes/FakeStore.h"
#include "fakes/MainCore.h"
#include "fakes/TempDir.h"
#include "platform/iconv/IconvCodePages.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/qt/QtDialogs.h"
#include "platform/qt/QtShell.h"
#include "platform/storm/IsolatedArchives.h"
#include "platform/wine/GameEdition.h"
#include "platform/wine/WineLaunch.h"
#include "platform/wine/WinePrefix.h"
#include "ui/MainForm.h"

#include <QMessageBox>

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace zelvane::testing {

// Sets environment variables for the life of the object (an empty value unsets), then puts them back.
class ScopedEnvironment final {
public:
    explicit ScopedEnvironment(const std::map<std::string, std::string>& values)
    {
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name.c_str());
            m_saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
            if (value.empty())
                ::unsetenv(name.c_str());
            else
                ::setenv(name.c_str(), value.c_str(), 1);
        }
    }
    ~ScopedEnvironment()
    {
        for (const auto& [name, value] : m_saved)
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::map<std::string, std::optional<std::string>> m_saved;
};

// What a test saw of a message box while it was up.
struct SeenBox {
    std::string title;
    std::string text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool managed = false; // a mapped window that the window manager manages
};

// The main window on the desktop shell and its real boxes, with the program to launch of the test's
// choice; the rest of the services are fakes.
class LaunchFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QtOnXvfb::server())
            GTEST_SKIP() << QtOnXvfb::skipReason();
    }

    // Saves `program` as the program to launch, then presses "Launch Starcraft". When a box comes up,
    // it is recorded in `box` and answered with OK.
    void launch(const std::string& program, std::optional<SeenBox>& box);

    TempDir m_temp;
    FakeStore m_store;
    QtDialogs m_dialogs{"Zelvane"};
    // The wine on the PATH; or, once a test sets `launchers`, the launchers of a home.
    struct Runners final : WineRunners {
        PlainWine plain;
        std::unique_ptr<LauncherWine> launchers;
        WineStart startFor(const std::string& program) override
        {
            return launchers ? launchers->startFor(program) : plain.startFor(program);
        }
    } m_runners;
    QtShell m_shell{m_dialogs, m_runners};
    PosixFileSystem m_fileSystem;
    FakeClock m_clock;
    FakeRandom m_random;
    FakeWindows m_windows;
    FakeKeyTyper m_keyboard;
    FakeNotice m_notice;
    WinePrefixLocator m_locator{m_temp / "no prefix"};
    IsolatedArchives m_archives{ZELVANE_TEST_ARCHIVE_READER};
    IconvCodePages m_codePages;
    EditionFolders m_gameFolders;
    const MapServices m_mapServices{m_fileSystem, m_shell,    m_dialogs, m_clock,       m_random,
                                    m_windows,    m_keyboard, m_notice,  m_gameFolders, m_codePages};
    AppServices m_services{m_mapServices, m_store, m_locator, m_archives,
                           programCore(m_store, m_dialogs, m_mapServices)};
};

} // namespace zelvane::testing
