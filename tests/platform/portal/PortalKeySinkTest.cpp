// gtest first, then Qt (QtDBus delivers the portal's answers through the application's event loop,
// which ../../fakes/QtApplicationEnvironment.cpp provides): Xlib defines None, Bool and Status as macros,
// which both use as names.
#include <gtest/gtest.h>

#include "platform/portal/PortalKeySink.h"

#include "fakes/FakeDialogs.h"
#include "fakes/TempDir.h"
#include "platform/keys/SendKeys.h"
#include "platform/portal/StateFile.h"
#include "platform/x11/ServerRoute.h"
#include "platform/x11/X11KeySink.h"
#include "platform/x11/XkbKeymap.h"
#include "xserver/ChildProcess.h"
#include "xserver/KeyboardMapping.h"
#include "xserver/PrivateServerTest.h"

#include <filesystem>
#include <fstream>
#include <memory>

#include <cstdlib>

namespace zelvane::testing {
namespace {

// A keyboard session through a stand-in portal on a session bus of the suite's own, typing into a
// window of the test's that has the focus of a private X server. The stand-in's log is what the portal
// was asked, in order.
class PortalKeySinkTest : public PrivateServerTest<false> {
protected:
    static void SetUpTestSuite()
    {
        PrivateServerTest<false>::SetUpTestSuite();
        // A session bus that starts no service: the desktop's real portal, where one is installed, never
        // answers in the stand-in's place.
        s_busFolder = std::make_unique<TempDir>();
        const std::string config = *s_busFolder / "bus.conf";
        std::ofstream(config)
            << "<busconfig><type>session</type><listen>unix:tmpdir=" << s_busFolder->path()
            << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
            << "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
            << "<allow own=\"*\"/></policy></busconfig>\n";
        s_bus = std::make_unique<ChildProcess>(std::vector<std::string>{findProgram("dbus-daemon"),
                                                                        "--config-file=" + config, "--nofork",
                                                                        "--print-address=1"},
                                               std::vector<std::string>{});
        const auto address = s_bus->readLine(std::chrono::seconds(5));
        if (address)
            ::setenv("DBUS_SESSION_BUS_ADDRESS", address->c_str(), 1);
        else
            s_bus.reset();
    }
    static void TearDownTestSuite()
    {
        s_bus.reset();
        s_busFolder.reset();
        PrivateServerTest<false>::TearDownTestSuite();
    }

    void SetUp() override
    {
        PrivateServerTest<false>::SetUp();
        if (!s_bus)
            GTEST_SKIP() << "no dbus-daemon for a session bus of our own";
        Display* x = display();
        m_window = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 100, 100, 0, 0, 0);
        XMapWindow(x, m_window);
        XSync(x, False);
        XSetInputFocus(x, m_window, RevertToParent, CurrentTime);
        XSync(x, False);
    }
    void TearDown() override
    {
        if (m_window)
            XDestroyWindow(display(), m_window);
        XSync(display(), False);
    }

    void startPortal(const std::string& version, const std::string& token, bool refuse = false)
    {
        std::vector<std::string> argv{ZELVANE_STAND_IN_PORTAL, m_log, version, token};
        if (refuse)
            argv.emplace_back("refuse");
        m_portal = std::make_unique<ChildProcess>(argv, std::vector<std::string>{});
        ASSERT_EQ(m_portal->readLine(std::chrono::seconds(5)), "ready");
    }

    // What the portal was asked since the last look.
    std::vector<std::string> calls()
    {
        std::ifstream file(m_log);
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);)
            lines.push_back(line);
        std::filesystem::remove(m_log);
        return lines;
    }

    struct Run {
        TypingConsent consent;
        std::string refusal;
        bool typed = false;
    };

    // One run of the program: a keyboard made afresh, one report.
    Run typeOnce(const std::string& keys)
    {
        PortalKeySink sink(m_tokenFile);
        FakeDialogs dialogs;
        SendKeysTyper typer(sink, dialogs);
        std::unique_ptr<TypingJob> job = typer.prepare(keys);
        if (!job)
            return {TypingConsent::NotAsked, "no job"};
        const TypingConsent consent = job->consent(); // before allow(), which changes it
        const Result allowed = job->allow();
        return {consent, allowed.reason, allowed.ok && job->type()};
    }

    static inline std::unique_ptr<TempDir> s_busFolder;
    static inline std::unique_ptr<ChildProcess> s_bus;
    TempDir m_dir;
    std::string m_log = m_dir / "calls";
    std::string m_tokenFile = m_dir / "state/zelvane/portal-restore-token";
    std::unique_ptr<ChildProcess> m_portal;
    Window m_window = 0;
};

// us keys: a (X 38, evdev 30), Enter (X 36, evdev 28); the Shift first types nothing.
const std::vector<std::string> kTypedA{"key 42 1", "key 42 0", "key 30 1",
                                       "key 30 0", "key 28 1", "key 28 0"};

std::vector<std::string> joined(std::vector<std::string> head, const std::vector<std::string>& tail,
                                const std::vector<std::string>& end = {})
{
    head.insert(head.end(), tail.begin(), tail.end());
    head.insert(head.end(), end.begin(), end.end());
    return head;
}

TEST_F(PortalKeySinkTest, NoKeyBeforeStartIsAnsweredAndTheTokenIsOfferedNextTime)
{
    startPortal("2", "token-1");
    const Run first = typeOnce("a~");
    EXPECT_EQ(first.consent, TypingConsent::AskedOnce);
    EXPECT_EQ(first.refusal, "");
    EXPECT_TRUE(first.typed);
    EXPECT_EQ(calls(),
              joined({"Get version", "CreateSession",
                      "SelectDevices types=1 persist_mode=2 restore_token=", "Start", "Start answered"},
                     kTypedA, {"Close"}));
    EXPECT_EQ(portal::readSecret(m_tokenFile), "token-1");
    EXPECT_EQ(std::filesystem::status(m_tokenFile).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    startPortal("2", "token-2");
    const Run second = typeOnce("a~");
    EXPECT_EQ(second.consent, TypingConsent::NotAsked) << "a remembered answer asks nobody";
    EXPECT_TRUE(second.typed);
    EXPECT_EQ(calls(), joined({"Get version", "CreateSession",
                               "SelectDevices types=1 persist_mode=2 restore_token=token-1", "Start",
                               "Start answered"},
                              kTypedA, {"Close"}));
    EXPECT_EQ(portal::readSecret(m_tokenFile), "token-2") << "a token is good for one session";
}

TEST_F(PortalKeySinkTest, ARefusalTypesNothingAndSaysWhy)
{
    startPortal("2", "token-1", true);
    const Run run = typeOnce("a~");
    EXPECT_EQ(run.refusal, "the desktop did not allow Zelvane to type into the game");
    EXPECT_FALSE(run.typed);
    EXPECT_EQ(calls(), (std::vector<std::string>{"Get version", "CreateSession",
                                                 "SelectDevices types=1 persist_mode=2 restore_token=",
                                                 "Start", "Start answered", "Close"}));
    EXPECT_FALSE(std::filesystem::exists(m_tokenFile));
}

// Debian 12's portal is version 1: it knows no persistence and asks at every session.
TEST_F(PortalKeySinkTest, APortalWithoutPersistenceAsksEachRunAndNoTokenIsKept)
{
    startPortal("1", "unused");
    const Run run = typeOnce("a~");
    EXPECT_EQ(run.consent, TypingConsent::AskedEachRun);
    EXPECT_TRUE(run.typed);
    EXPECT_EQ(calls(),
              joined({"Get version", "CreateSession",
                      "SelectDevices types=1 persist_mode=0 restore_token=", "Start", "Start answered"},
                     kTypedA, {"Close"}));
    EXPECT_FALSE(std::filesystem::exists(m_tokenFile));
}

// The keys the portal sends are read with the desktop's own keyboard map, which is not this program's to
// change: a character that no key makes keeps its box there (one for the character), and no key code is lent.
TEST_F(PortalKeySinkTest, CharactersNoKeyMakesKeepTheirBoxes)
{
    startPortal("2", "token-1");
    const std::vector<KeySym> before = keyboardMapping(display());
    PortalKeySink sink(m_tokenFile);
    FakeDialogs dialogs;
    std::unique_ptr<TypingJob> job = SendKeysTyper(sink, dialogs).prepare("a서€서~");
    ASSERT_TRUE(job);
    const FakeDialogs::Shown box{"SendKeys", "Invalid KeyName"};
    EXPECT_EQ(dialogs.shown, (std::vector<FakeDialogs::Shown>{box, box}));
    EXPECT_TRUE(job->allow().ok);
    EXPECT_TRUE(job->type());
    job.reset();
    EXPECT_EQ(calls(),
              joined({"Get version", "CreateSession",
                      "SelectDevices types=1 persist_mode=2 restore_token=", "Start", "Start answered"},
                     kTypedA));
    EXPECT_EQ(keyboardMapping(display()), before);
}

TEST_F(PortalKeySinkTest, WithoutAPortalNothingIsTypedAndItSaysSo)
{
    const Run run = typeOnce("a~");
    EXPECT_EQ(run.refusal, "the desktop's remote-control portal is not there");
    EXPECT_FALSE(run.typed);
}

// The key for z, and whether it takes Shift, as a keyboard plans it.
template <typename Sink> std::optional<KeyStroke> planOfZ(Sink& sink)
{
    if (!sink.beginTyping())
        return std::nullopt;
    const std::optional<KeyUnit> keys = sink.keysFor(U'z');
    sink.endTyping();
    if (!keys || keys->size() != 1)
        return std::nullopt;
    return keys->front();
}

// As on Xwayland: the XTEST device keeps us while the core keyboard has the desktop's de, with which the
// compositor reads the portal's key codes. z is X key 29 on de, 52 on us.
TEST_F(PortalKeySinkTest, ThePortalPlansWithTheCoreKeyboardAndXtestWithItsOwnDevice)
{
    ASSERT_TRUE(server().setKeyboard({"de"}));
    ASSERT_TRUE(server().setKeyboard({"-device", std::to_string(x11::xtestKeyboardId(display())), "us"}));
    PortalKeySink portal(m_tokenFile);
    X11KeySink xtest;
    EXPECT_EQ(planOfZ(portal), (KeyStroke{29}));
    EXPECT_EQ(planOfZ(xtest), (KeyStroke{52}));
    EXPECT_TRUE(server().setKeyboard({"us"}));
}

TEST_F(PortalKeySinkTest, APrivateXvfbTakesTheOldRoute)
{
    const std::vector<std::string> commandLine = x11::serverCommandLine();
    ASSERT_FALSE(commandLine.empty()) << "read through the display's socket";
    EXPECT_TRUE(commandLine.front().ends_with("Xvfb"));
    EXPECT_FALSE(x11::xtestGoesThroughPortal(commandLine));
}

} // namespace
} // namespace zelvane::testing
