#pragma once

#include "platform/GameLocator.h"

#include <QString>

#include <functional>
#include <string>

class QWidget;

namespace zelvane {

// An open-file dialog that keeps its file name between uses: first the preset, then the path the user
// confirmed last; a cancel leaves it. It reports each change of its selection while it is open. While its
// file name names no folder, it opens where `whereToStart` expects the game, when it knows a place.
class FileDialog final {
public:
    explicit FileDialog(QString objectName, QString preset = {}, GameLocator* whereToStart = nullptr);

    // Runs the dialog modally, calling `selectionChanged` with each newly selected path.
    void run(QWidget* parent, const std::function<void(const std::string&)>& selectionChanged = {});
    // The dialog's file name, as the file system's bytes.
    std::string fileName() const;

private:
    QString startFolder() const;

    QString m_objectName;
    QString m_fileName;
    GameLocator* m_whereToStart;
};

} // namespace zelvane
