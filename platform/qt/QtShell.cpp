#include "platform/qt/QtShell.h"

#include <QByteArray>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QUrl>

#include <filesystem>
#include <utility>

namespace zelvane {

namespace {

QString fromBytes(const std::string& bytes)
{
    return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

bool isWebOrMail(const QString& target)
{
    for (const char* scheme : {"http://", "https://", "mailto:"})
        if (target.startsWith(QLatin1String(scheme), Qt::CaseInsensitive))
            return true;
    return false;
}

bool startDetached(const QString& program, const QString& workingFolder)
{
    return QProcess::startDetached(program, {}, workingFolder);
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

// Never follows symbolic links, neither at the top nor inside.
void removeForGood(const std::string& path)
{
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(path), ignored);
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

QtShell::QtShell() : QtShell(startDetached, &QDesktopServices::openUrl) {}

QtShell::QtShell(StartDetached startDetached, OpenUrl openUrl)
    : m_startDetached(std::move(startDetached)), m_openUrl(std::move(openUrl))
{
}

void QtShell::open(const std::string& target)
{
    if (target.empty())
        return;
    const QString name = fromBytes(target);
    if (isWebOrMail(name)) {
        m_openUrl(QUrl(name));
        return;
    }
    const QFileInfo info(name);
    // A file with the execute bit that the system cannot run itself (a .exe on a disk mounted with every
    // bit set) still has the desktop's handler to go to.
    if (info.isFile() && info.isExecutable() && m_startDetached(info.absoluteFilePath(), info.absolutePath()))
        return;
    m_openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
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
    if (bytes.empty() || !info.isDir())
        return false;
    // Without a trash that can take the folder, the desktop has no recycle bin to offer: delete for good.
    if (!moveToTrash(name))
        removeForGood(bytes);
    return isGone(name);
}

} // namespace zelvane
