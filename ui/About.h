#pragma once

#include <QWidget>

namespace zelvane {

class Shell;

// The About window: the program's description and its two links.
class TAboutForm final : public QWidget {
    Q_OBJECT
public:
    TAboutForm(QWidget* owner, Shell& shell);

private:
    Shell& m_shell;
};

} // namespace zelvane
