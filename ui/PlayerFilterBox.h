#pragma once

#include <QComboBox>

namespace zelvane {

// An editable drop-down whose typing completes from its items. It raises `changed` once for every change
// the user makes, and never for changes the program makes.
class PlayerFilterBox final : public QComboBox {
    Q_OBJECT
public:
    explicit PlayerFilterBox(QWidget* parent);

    // Shows the first item, raising no change.
    void resetToFirstItem();

signals:
    void changed();

protected:
    // The box is the focus proxy of its edit and hands keys to it directly, past any event filter of the
    // edit: typed keys are seen here, before that hand-over.
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool handleKey(const QKeyEvent& key);
    void typeCharacter(const QString& character);
    void backspace();
    void forgetCurrentItem();
    void showKeepingText(int item, const QString& text);

    bool m_typing = false; // our own edits report themselves as user edits; they are counted once
};

} // namespace zelvane
