#include "platform/qt/QtShell.h"

#include "platform/Dialogs.h"
#include "platform/WineRunners.h"
#include "platform/posix/DetachedStart.h"
#include "platform/posix/Mounts.h"
#include "ui/support/ByteText.h"

#include "base/Ascii.h"
#include "base/Utf8.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QUrl>

#include <filesystem>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace zelvane {

namespace {

bool isWebOrMail(const QString& target)
{
    for (const char* scheme : {"http://", "https://", "mailto:"})
        if (target.startsWith(QLatin1String(scheme), Qt::CaseInsensitive))
            return true;
    return false;
}

bool startDetached(const QtShell::Command& command)
{
    std::vector<std::string> line{command.program};
    line.insert(line.end(), command.arguments.begin(), command.arguments.end());
    std::vector<std::pair<std::string, std::string>> environment = command.environment;
    if (!command.winePrefix.empty())
        environment.emplace(environment.begin(), "WINEPREFIX", command.winePrefix);
    return posix::startDetached(line, command.workingFolder, environment);
}

// The first line xdg-mime prints for these arguments, empty when it printed none; nothing when it could
// not tell.
std::optional<QString> askXdgMime(const QString& xdgMime, const QStringList& arguments)
{
    QProcess query;
    query.start(xdgMime, arguments);
    if (!query.waitForFinished(10000)) {
        query.kill();
        query.waitForFinished();
        return std::nullopt;
    }
    if (query.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    const QString output = QString::fromLocal8Bit(query.readAllStandardOutput());
    return output.section(QLatin1Char('\n'), 0, 0).trimmed();
}

// xdg-open hands a file with no application of its own to a browser, or to nothing at all, and does so
// without a word; xdg-mime tells beforehand, asked as xdg-open asks it. Where it cannot tell, the desktop
// is left to try.
bool desktopHasHandler(const QString& path)
{
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return true;
    const std::optional<QString> type =
        askXdgMime(xdgMime, {QStringLiteral("query"), QStringLiteral("filetype"), path});
    if (!type || type->isEmpty())
        return true;
    const std::optional<QString> handler = askXdgMime(
        xdgMime, {QStringLiteral("query"), QStringLiteral("default"), type->section(QLatin1Char(';'), 0, 0)});
    return !handler || !handler->isEmpty();
}

// Qt tells only whether xdg-open started. xdg-open (and xdg-email, its counterpart for mail) hands an address
// to the desktop's handler, else to the first browser it finds, and ends with an error status when there is
// none ("no method available", xdg-utils 1.1.3): that status is waited for. One still running after the wait
// is running a handler in the foreground, which has opened it.
bool openAddress(const QUrl& url)
{
    constexpr int kPatienceMs = 2000;
    const bool mail = url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0;
    const QString tool =
        QStandardPaths::findExecutable(mail ? QStringLiteral("xdg-email") : QStringLiteral("xdg-open"));
    if (tool.isEmpty())
        return QDesktopServices::openUrl(url);
    auto* run = new QProcess(QCoreApplication::instance());
    QObject::connect(run, &QProcess::finished, run, &QObject::deleteLater);
    run->setStandardOutputFile(QProcess::nullDevice());
    run->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    run->start(tool, {url.toString(QUrl::FullyEncoded)});
    if (!run->waitForStarted()) {
        run->deleteLater();
        return false;
    }
    if (!run->waitForFinished(kPatienceMs))
        return true;
    return run->exitStatus() == QProcess::NormalExit && run->exitCode() == 0;
}

bool openWithDesktop(const QUrl& url)
{
    if (!url.isLocalFile())
        return openAddress(url);
    return desktopHasHandler(url.toLocalFile()) && QDesktopServices::openUrl(url);
}

QString findProgram(const QString& name)
{
    return QStandardPaths::findExecutable(name);
}

bool isWindowsProgram(const std::string& path)
{
    const std::string suffix = toAsciiLower(std::filesystem::path(path).extension().string());
    return suffix == ".exe" || suffix == ".bat" || suffix == ".lnk";
}

QtShell::Command commandOf(const WineStart& start)
{
    return {start.program, start.arguments, start.workingFolder, start.winePrefix, start.environment};
}

// A file's address for the desktop, its name's bytes kept as they are where they are not UTF-8.
QUrl localFileUrl(const std::string& path)
{
    if (isValidUtf8(path))
        return QUrl::fromLocalFile(fromBytes(path));
    return QUrl(QStringLiteral("file://") +
                QString::fromLatin1(QByteArray(path.data(), static_cast<qsizetype>(path.size()))
                                        .toPercentEncoding(QByteArrayLiteral("/"))));
}

// "a/b/" names the same folder as "a/b", but with the slash a symbolic link "b" would be followed.
std::string withoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

bool isGone(const QString& path)
{
    const QFileInfo info(path);
    return !info.exists() && !info.isSymLink();
}

// A folder that another file system is mounted on: the trash cannot take it, and its contents are not ours
// to judge.
bool isMountPoint(const std::string& path)
{
    struct statx info {};
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &info) != 0)
        return true; // what cannot be looked at is not moved
    if ((info.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0)
        return (info.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    struct stat parent {};
    return ::stat((path + "/..").c_str(), &parent) != 0 ||
           ::makedev(info.stx_dev_major, info.stx_dev_minor) != parent.st_dev;
}

// Takes back an item that the trash put somewhere relative to the working folder, with its note.
void undoStrayTrashing(const QString& strayPath, const QString& originalPath)
{
    const QFileInfo stray(QDir::current().absoluteFilePath(strayPath));
    QDir().rename(stray.absoluteFilePath(), originalPath);
    QDir filesFolder = stray.dir();
    QDir infoFolder(filesFolder.absoluteFilePath(QStringLiteral("../info")));
    infoFolder.remove(stray.fileName() + QStringLiteral(".trashinfo"));
    QDir().rmdir(infoFolder.absolutePath());
    QDir().rmdir(filesFolder.absolutePath());
}

// Qt 6.4 falls back to ./files under the working folder, and still reports success, when the user's data
// folder is missing; so that folder is made first, and a trash location that is not absolute is undone.
bool moveToTrash(const QString& path)
{
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!QDir::isAbsolutePath(dataHome) || !QDir().mkpath(dataHome))
        return false;
    QString whereTo;
    if (!QFile::moveToTrash(path, &whereTo))
        return false;
    if (QDir::isAbsolutePath(whereTo))
        return true;
    undoStrayTrashing(whereTo, path);
    return false;
}

} // namespace

QtShell::QtShell(Dialogs& dialogs, WineRunners& runners)
    : QtShell(dialogs, {startDetached, openWithDesktop, findProgram}, runners)
{
}

QtShell::QtShell(Dialogs& dialogs, Hooks hooks, WineRunners& runners)
    : m_dialogs(dialogs), m_hooks(std::move(hooks)), m_runners(runners)
{
}

void QtShell::open(const std::string& target)
{
    if (target.empty())
        return;
    const QString name = fromBytes(target);
    if (!isWebOrMail(name)) {
        openFile(target);
        return;
    }
    if (!m_hooks.openUrl(QUrl(name)))
        cannotOpen(target, "No program is set to open addresses of this kind.");
}

// The path's own bytes are kept: a file name need not be UTF-8, and Windows programs are often named in
// the code page of the system they came from.
void QtShell::openFile(const std::string& name)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::status(name, error);
    if (!fs::exists(status)) {
        cannotOpen(name, "The file does not exist.");
        return;
    }
    const std::string path = fs::absolute(name, error).lexically_normal().string();
    const bool file = fs::is_regular_file(status);
    const bool windows = file && isWindowsProgram(path);
    if (windows && openWindowsProgram(name, path))
        return;
    // A file with the execute bit that the system cannot run itself (a .exe on a disk mounted with every
    // bit set) still has the desktop's handler to go to.
    if (file && ::access(path.c_str(), X_OK) == 0 &&
        m_hooks.startDetached({path, {}, fs::path(path).parent_path().string(), {}, {}}))
        return;
    if (!m_hooks.openUrl(localFileUrl(path)))
        cannotOpen(name, windows
                             ? "Wine is not installed, and no other program is set to open Windows programs."
                             : "No program is set to open files of this kind.");
}

bool QtShell::openWindowsProgram(const std::string& name, const std::string& program)
{
    WineStart start = m_runners.startFor(program);
    switch (start.how) {
    case WineStart::How::Refused:
        cannotOpen(name, start.refusal);
        return true;
    case WineStart::How::Launcher:
        if (!m_hooks.startDetached(commandOf(start)))
            cannotOpen(name, start.launcher + " did not start.");
        return true;
    case WineStart::How::Wine:
        break;
    }
    if (start.program.empty())
        start.program = toBytes(m_hooks.findProgram(QStringLiteral("wine")));
    if (start.program.empty())
        return false;
    if (!m_hooks.startDetached(commandOf(start)))
        cannotOpen(name, "Wine did not start.");
    return true;
}

void QtShell::cannotOpen(const std::string& name, const std::string& reason)
{
    m_dialogs.warning("Cannot open \"" + name + "\".\n\n" + reason);
}

bool QtShell::deleteFolderToTrash(const std::string& path)
{
    const std::string bytes = withoutTrailingSlashes(path);
    const QString name = fromBytes(bytes);
    const QFileInfo info(name);
    // Only the link itself goes: it holds nothing worth a trip to the trash, and where the trash would
    // take a link depends on the disk its target is on.
    if (info.isSymLink()) {
        std::error_code ignored;
        std::filesystem::remove(std::filesystem::path(bytes), ignored);
        return isGone(name);
    }
    // A disk mounted anywhere inside is as little ours to move as one mounted on the folder itself.
    if (bytes.empty() || !info.isDir() || isMountPoint(bytes) || posix::holdsMount(bytes))
        return false;
    // Where no trash can take the folder it stays: nothing is deleted without a way back.
    return moveToTrash(name) && isGone(name);
}

} // namespace zelvane
