// "Launch Starcraft" with a Windows program, and the game's folder read from a prefix that Wine itself
// wrote, on the shared prefix of the Wine tests.
#include "LaunchFixture.h"
#include "QtOnXvfb.h"
#include "WineSession.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace zelvane::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Wine's first program in a prefix also starts its server and desktop process, slowly on a busy machine.
constexpr auto kWindowWait = 90s;
constexpr const char* kTitle = "Launched by Zelvane";

template <typename Done> bool waitFor(Done done)
{
    for (auto deadline = std::chrono::steady_clock::now() + kWindowWait;
         std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(50ms))
        if (done())
            return true;
    return false;
}

// A game folder of the test's own inside the shared prefix's drive C:, holding the receiver.
class LaunchInWineTest : public LaunchFixture {
protected:
    void SetUp() override
    {
        LaunchFixture::SetUp();
        if (IsSkipped())
            return;
        m_wine = WineSession::start(*QtOnXvfb::server());
        if (!m_wine && WineSession::why().wineMissing)
            GTEST_SKIP() << WineSession::why().message;
        ASSERT_NE(m_wine, nullptr) << WineSession::why().message;
        for (const std::string& entry : m_wine->environment())
            if (entry.starts_with("WINEPREFIX="))
                m_prefix = entry.substr(std::string("WINEPREFIX=").size());
        m_game = m_prefix + "/drive_c/Zelvane Launch " + fs::path(m_temp.path()).filename().string();
        fs::create_directories(m_game);
        fs::copy_file(ZELVANE_WINE_RECEIVER, m_game + "/receiver.exe");
    }
    void TearDown() override
    {
        m_wine.reset();
        std::error_code ignored;
        if (!m_game.empty())
            fs::remove_all(m_game, ignored);
    }

    std::unique_ptr<WineSession> m_wine;
    std::string m_prefix;
    std::string m_game;
};

TEST_F(LaunchInWineTest, AWindowsProgramStartsUnderWineInItsPrefixAndFolder)
{
    // The receiver needs arguments, which a launch never gives: a batch file starts it, with a relative
    // output file that lands in the working folder.
    const std::string program = m_game + "/StarCraft.BAT";
    std::ofstream(program) << "@receiver.exe started.txt \"" << kTitle << "\"\r\n";
    // A prefix Wine refuses: the program starts only if the shell names the one that holds it.
    std::ofstream(m_temp / "not a prefix") << "";
    std::optional<SeenBox> box;
    {
        ScopedEnvironment wine({{"WINEPREFIX", m_temp / "not a prefix"}, {"WINEDEBUG", "-all"}});
        launch(program, box);
    }

    EXPECT_FALSE(box) << box->text;
    Display* display = QtOnXvfb::server()->display();
    ASSERT_TRUE(waitFor([&] { return findTitledWindow(display, kTitle) != 0; }))
        << "no window titled \"" << kTitle << "\" came up";
    EXPECT_TRUE(waitFor([&] { return fs::exists(m_game + "/started.txt"); }))
        << "the program did not run in its own folder";
}

TEST_F(LaunchInWineTest, TheGameFolderIsFoundInARegistryWineWrote)
{
    // Recorded the way a 32-bit installer's record lands in a 64-bit prefix, in another case than the disk.
    fs::create_directories(m_game + "/Maps");
    std::string windowsPath = "C:\\" + fs::path(m_game).filename().string() + "\\maps";
    for (char& c : windowsPath)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    auto reg = m_wine->run({"reg", "add", "HKLM\\Software\\Wow6432Node\\Blizzard Entertainment\\Starcraft",
                            "/v", "InstallPath", "/t", "REG_SZ", "/d", windowsPath, "/f"});
    ASSERT_TRUE(reg->succeeded());
    m_wine.reset(); // the Wine server writes system.reg out as it ends

    EXPECT_EQ(WinePrefixLocator(m_prefix).startFolder(), m_game + "/Maps");
}

} // namespace
} // namespace zelvane::testing
