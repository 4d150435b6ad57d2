#pragma once

#include <QWidget>

class QLabel;
class QTextEdit;

namespace zelvane {

class Shell;

// The About window: the program's description and its two links, each opened by a double-click.
class TAboutForm final : public QWidget {
    Q_OBJECT
public:
    TAboutForm(QWidget* owner, Shell& shell);

    void Label1DblClick();
    void Label2DblClick();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* addLink(const char* name, const QString& text, QRect geometry);
    void buildDescription();

    Shell& m_shell;
    QLabel* m_label1 = nullptr;
    QLabel* m_label2 = nullptr;
    QTextEdit* m_richEdit1 = nullptr;
    bool m_placed = false;
};

} // namespace zelvane
