#pragma once

#include "platform/Dialogs.h"
#include "platform/GameLocator.h"
#include "ui/FileDialog.h"

#include <QWidget>

#include <string>
#include <vector>

class QAbstractButton;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zelvane {

class FScRegistry;

// The settings window: the program to launch, the game folder, the map type and the report's window.
// The game folder is recorded as soon as it is chosen; the rest is saved when the window closes.
class TConfigForm final : public QWidget {
    Q_OBJECT
public:
    // `gameLocator` gives the file dialogs their first folder.
    TConfigForm(QWidget* owner, FScRegistry& registry, Dialogs& dialogs, GameLocator& gameLocator);

    void FormShow();
    // False when the settings could not be saved and read back; the window then stays open, unless the
    // save failed as it did at the last close.
    bool FormClose();
    void Button1Click();
    void OpenDialog1SelectionChange(const std::string& path);
    void Button2Click();
    void OpenDialog2SelectionChange(const std::string& path);
    void EditWindowNameDblClick();
    void SpeedButton2Click();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildProgramGroup();
    void buildFolderGroup();
    void buildMapTypeGroup();
    void buildReceiverGroup();
    void setFocusOrder();
    void showProgram(const std::string& path);
    void showWindowName(const std::string& name);
    void checkMapType(const std::string& extensions);
    std::string checkedMapType() const;
    std::string windowNameText() const;
    bool closesAfterFailure(std::vector<std::string> failureAndValues);

    FScRegistry& m_registry;
    Dialogs& m_dialogs;
    FileDialog m_openDialog1;
    FileDialog m_openDialog2;
    QLineEdit* m_editStacraftFile = nullptr;
    QPushButton* m_button1 = nullptr;
    QLineEdit* m_editScDir = nullptr;
    QPushButton* m_button2 = nullptr;
    QRadioButton* m_radioButtonAll = nullptr;
    QRadioButton* m_radioButtonBroodwar = nullptr;
    QRadioButton* m_radioButtonstarcraft = nullptr;
    QLineEdit* m_editWindowName = nullptr;
    QAbstractButton* m_speedButton2 = nullptr;
    // The texts as stored, so that a path or title that is not valid UTF-8 is saved back unchanged.
    std::string m_program;
    std::string m_windowName;
    bool m_placed = false;
    // The failed save's message and values last shown since the window was shown; empty when none.
    std::vector<std::string> m_toldFailure;
};

} // namespace zelvane
