// The windows as a desktop's windows behave: boxes in the middle of the screen, every window on it at any
// scale, Escape and Tab for the way out, and a word from the program wherever it cannot do what was asked.
#include "Desktop.h"

#include <filesystem>

namespace zelvane::testing {
namespace {

constexpr const char* kAboutTitle = "About Zelvane. November 2004";

class Manners : public Desktop {
protected:
    Place frame(Window window) const { return screenPlace(frameOf(window)); }
    static int screenWidth() { return DisplayWidth(display(), DefaultScreen(display())); }
    static int screenHeight() { return DisplayHeight(display(), DefaultScreen(display())); }

    // The window's frame, title bar included, has its middle in the screen's middle.
    bool centred(Window window) const
    {
        return waitFor([&] {
            const Place f = frame(window);
            return std::abs(f.left * 2 + f.width - screenWidth()) <= 2 &&
                   std::abs(f.top * 2 + f.height - screenHeight()) <= 2;
        });
    }
    bool wholeOnScreen(Window window) const
    {
        return waitFor([&] {
            const Place f = frame(window);
            return f.left >= 0 && f.top >= 0 && f.left + f.width <= screenWidth() &&
                   f.top + f.height <= screenHeight();
        });
    }
    std::string where(Window window) const
    {
        const Place f = frame(window);
        return std::to_string(f.width) + "x" + std::to_string(f.height) + "+" + std::to_string(f.left) + "+" +
               std::to_string(f.top);
    }
    // Waits for the window titled `title` to come up with the input.
    Window activeTitled(const std::string& title)
    {
        Window window = waitForWindow(title);
        EXPECT_TRUE(window && waitUntilActive(window)) << "no active window \"" << title << "\"";
        return window;
    }
    // A box titled `title` comes with the input, and Enter closes it.
    void expectBoxAnsweredWithEnter(const std::string& title)
    {
        Window box = activeTitled(title);
        ASSERT_TRUE(box);
        pressKeys("Return");
        EXPECT_TRUE(waitUntilGone(box));
    }
};

TEST_F(Manners, TheFirstQuestionAndItsFileDialogAreCentredOnTheScreen)
{
    launchProgram();
    Window question = activeTitled("Confirm");
    ASSERT_TRUE(question) << "the first run did not ask for the game";
    EXPECT_TRUE(centred(question)) << where(question);
    pressKeys("Return"); // Yes
    Window dialog = activeTitled("Open");
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(centred(dialog)) << where(dialog);
    EXPECT_TRUE(cancel(dialog));
}

TEST_F(Manners, LaunchWithNoProgramSetSaysSo)
{
    installGame({"(2)Valley.scm"});
    ASSERT_TRUE(startProgram());
    pressKeys("ctrl+l");
    expectBoxAnsweredWithEnter("Warning");
}

// No browser and no mail program: the desktop's xdg-open finds none, and the program says so.
TEST_F(Manners, ALinkThatNothingOpensSaysSo)
{
    std::filesystem::create_directories(home() / "no-applications");
    addProgramEnvironment({"BROWSER=zelvane-no-browser", "XDG_DATA_DIRS=" + home() / "no-applications"});
    installGame({"(2)Valley.scm"});
    ASSERT_TRUE(startProgram());
    pressKeys("F1");
    Window about = activeTitled(kAboutTitle);
    ASSERT_TRUE(about);
    pressKeys("Tab"); // from the description to the web page's link
    pressKeys("Return");
    expectBoxAnsweredWithEnter("Warning");
    // openbox hands the input back to the main window, not to a tool window such as this one.
    pressKeys("F1");
    ASSERT_TRUE(waitUntilActive(about)) << titleOf(activeWindow());
    pressKeys("Tab"); // from the web page's link, which kept the focus, to the mail address's
    pressKeys("space");
    expectBoxAnsweredWithEnter("Warning");
}

TEST_F(Manners, EscapeClosesEachWindowAndTheSettingsAreSaved)
{
    installGame({"(2)Valley.scm"});
    Shown main = startProgram();
    ASSERT_TRUE(main);
    struct Case {
        const char* key;
        const char* title;
    };
    for (const Case& c :
         {Case{"F1", kAboutTitle}, Case{"ctrl+comma", "Configuration"}, Case{"ctrl+f", "Search Map"}}) {
        SCOPED_TRACE(c.title);
        pressKeys(c.key);
        Window window = activeTitled(c.title);
        ASSERT_TRUE(window);
        pressKeys("Escape");
        EXPECT_TRUE(waitUntilGone(window));
        ASSERT_TRUE(waitUntilActive(main.id));
    }
    EXPECT_EQ(programValue("Extensions"), "All") << "the settings were not saved";
}

TEST_F(Manners, TheKeywordHasTheFocusEachTimeTheSearchOpens)
{
    installGame({"(2)Valley.scm"});
    ASSERT_TRUE(startProgram());
    pressKeys("ctrl+f");
    Window search = activeTitled("Search Map");
    ASSERT_TRUE(search);
    pressKeys("Tab"); // to Search, and closed from there
    pressKeys("Escape");
    ASSERT_TRUE(waitUntilGone(search));

    pressKeys("ctrl+f");
    ASSERT_TRUE(activeTitled("Search Map"));
    typeText("Valley");
    pressKeys("Tab");
    pressKeys("space");
    expectBoxAnsweredWithEnter("Confirm"); // Yes
    expectBoxAnsweredWithEnter("Information");
    EXPECT_TRUE(std::filesystem::exists(gameFolder() + "/maps/Zelvane/(2)Valley.scm"))
        << "the keyword typed went elsewhere";
}

// Twice the size on a small screen: the main window and the About window are larger than the screen.
class SmallScreenAtScale2 : public Manners {
protected:
    static void SetUpTestSuite() { startServer("1024x768x24"); }
    void SetUp() override
    {
        Manners::SetUp();
        addProgramEnvironment({"QT_SCALE_FACTOR=2"});
    }
};

TEST_F(SmallScreenAtScale2, EveryWindowIsWhollyOnTheScreen)
{
    installGame({"(2)Valley.scm"});
    Shown main = startProgram();
    ASSERT_TRUE(main);
    EXPECT_TRUE(wholeOnScreen(main.id)) << where(main.id);
    struct Case {
        const char* key;
        const char* title;
        const char* close;
    };
    for (const Case& c : {Case{"F1", kAboutTitle, "Escape"}, Case{"ctrl+comma", "Configuration", "Escape"},
                          Case{"ctrl+f", "Search Map", "Escape"}, Case{"ctrl+l", "Warning", "Return"}}) {
        SCOPED_TRACE(c.title);
        pressKeys(c.key);
        Window window = activeTitled(c.title);
        ASSERT_TRUE(window);
        EXPECT_TRUE(wholeOnScreen(window)) << where(window);
        pressKeys(c.close);
        EXPECT_TRUE(waitUntilGone(window));
        ASSERT_TRUE(waitUntilActive(main.id));
    }
}

} // namespace
} // namespace zelvane::testing
