#include "LaunchFixture.h"

#include <QProcess>
#include <QStandardPaths>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

namespace zelvane::testing {
namespace {

namespace fs = std::filesystem;

// A desktop of the test's own: no application registered for anything, unless the test adds one.
class LaunchTest : public LaunchFixture {
protected:
    std::map<std::string, std::string> privateDesktop() const
    {
        for (const char* folder : {"data/applications", "config", "system-data", "system-config"})
            fs::create_directories(m_temp / folder);
        return {{"XDG_DATA_HOME", m_temp / "data"},
                {"XDG_DATA_DIRS", m_temp / "system-data"},
                {"XDG_CONFIG_HOME", m_temp / "config"},
                {"XDG_CONFIG_DIRS", m_temp / "system-config"},
                {"XDG_CURRENT_DESKTOP", ""},
                {"DESKTOP_SESSION", ""},
                {"KDE_FULL_SESSION", ""},
                {"GNOME_DESKTOP_SESSION_ID", ""},
                {"BROWSER", ""}};
    }

    // Registers a desktop application for files of the type of `file` that writes down what it opens.
    std::string registerRecorder(const std::string& file)
    {
        QProcess query;
        query.start(QStringLiteral("xdg-mime"),
                    {QStringLiteral("query"), QStringLiteral("filetype"), QString::fromStdString(file)});
        query.waitForFinished();
        const std::string type = query.readAllStandardOutput().trimmed().split(';').first().toStdString();
        const std::string record = m_temp / "opened";
        std::ofstream(m_temp / "recorder") << "#!/bin/sh\nprintf '%s' \"$1\" > '" << record << ".tmp'\nmv '"
                                           << record << ".tmp' '" << record << "'\n";
        fs::permissions(m_temp / "recorder", fs::perms::owner_all);
        std::ofstream(m_temp / "data/applications/recorder.desktop")
            << "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" << (m_temp / "recorder")
            << " %f\nMimeType=" << type << ";\n";
        std::ofstream(m_temp / "config/mimeapps.list") << "[Default Applications]\n"
                                                       << type << "=recorder.desktop\n";
        return record;
    }
};

TEST_F(LaunchTest, AProgramNothingCanOpenIsNamedInAWarningBox)
{
    ScopedEnvironment desktop(privateDesktop());
    std::ofstream(m_temp / "StarCraft.dat") << "data";
    const std::pair<std::string, std::string> cases[] = {
        {m_temp / "Games/StarCraft.exe", "The file does not exist."},
        {m_temp / "StarCraft.dat", "No program is set to open files of this kind."},
    };
    for (const auto& [program, reason] : cases) {
        std::optional<SeenBox> box;
        launch(program, box);
        ASSERT_TRUE(box) << program << ": no box came";
        EXPECT_EQ(box->title, "Warning");
        EXPECT_EQ(box->icon, QMessageBox::Warning);
        EXPECT_EQ(box->text, "Cannot open \"" + program + "\".\n\n" + reason);
    }
}

TEST_F(LaunchTest, AFileWithAnApplicationOfItsOwnGoesToIt)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty())
        GTEST_SKIP() << "xdg-utils is not installed (scripts/install-deps.sh installs it)";
    ScopedEnvironment desktop(privateDesktop());
    const std::string program = m_temp / "StarCraft.dat";
    std::ofstream(program) << "data";
    const std::string record = registerRecorder(program);

    std::optional<SeenBox> box;
    launch(program, box);
    EXPECT_FALSE(box) << box->text;
    for (int i = 0; i < 1000 && !fs::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(record);
    std::string opened;
    std::getline(in, opened);
    EXPECT_EQ(opened, program);
}

} // namespace
} // namespace zelvane::testing
