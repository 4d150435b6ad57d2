#include "ui/FileDialog.h"

#include "ui/support/ByteText.h"
#include "ui/support/DialogOwner.h"
#include "ui/support/WindowPlacement.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

namespace zelvane {

FileDialog::FileDialog(QString objectName, QString preset, GameLocator* whereToStart)
    : m_objectName(std::move(objectName)), m_fileName(std::move(preset)), m_whereToStart(whereToStart)
{
}

void FileDialog::run(QWidget* parent, const std::function<void(const std::string&)>& selectionChanged)
{
    // Qt's own dialog, because only it reports selection changes while open.
    QFileDialog dialog(parent);
    // A window of the program that is kept on top would otherwise hide it.
    if (windowsKeptOnTop())
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    dialog.setObjectName(m_objectName);
    // On the player's screen rather than over its owner, which at the first start is not placed yet.
    keepOnScreen(&dialog, Placement::Centred);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    QFileInfo current(m_fileName);
    if (m_fileName.contains(QLatin1Char('/')))
        dialog.setDirectory(current.absolutePath());
    else if (const QString folder = startFolder(); !folder.isEmpty())
        dialog.setDirectory(folder);
    dialog.selectFile(current.fileName());
    if (selectionChanged)
        QObject::connect(&dialog, &QFileDialog::currentChanged, &dialog, [&](const QString& path) {
            // Entering a folder reports an empty path: nothing is selected, so nothing has changed.
            if (!path.isEmpty())
                selectionChanged(toBytes(path));
        });
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        m_fileName = dialog.selectedFiles().constFirst();
}

QString FileDialog::startFolder() const
{
    return m_whereToStart ? fromBytes(m_whereToStart->startFolder()) : QString();
}

std::string FileDialog::fileName() const
{
    return toBytes(m_fileName);
}

} // namespace zelvane
