#include "ui/PlayerFilterBox.h"

#include "core/MapMask.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QSignalBlocker>

namespace zelvane {

PlayerFilterBox::PlayerFilterBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    for (std::string_view item : kPlayerFilterItems)
        addItem(QString::fromLatin1(item.data(), static_cast<qsizetype>(item.size())));
    setCurrentIndex(0);
    connect(this, &QComboBox::activated, this, [this] { emit changed(); });
    // Edits other than typed characters and Backspace (paste, cut, Delete) are changes too.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] {
        if (m_typing)
            return;
        forgetCurrentItem();
        emit changed();
    });
}

void PlayerFilterBox::resetToFirstItem()
{
    QSignalBlocker block(this);
    setCurrentIndex(0);
    setEditText(itemText(0));
}

void PlayerFilterBox::keyPressEvent(QKeyEvent* event)
{
    if (handleKey(*event))
        event->accept();
    else
        QComboBox::keyPressEvent(event);
}

bool PlayerFilterBox::handleKey(const QKeyEvent& key)
{
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (key.key() == Qt::Key_Backspace) {
        backspace();
        return true;
    }
    QString text = key.text();
    if (text.isEmpty() || !text.at(0).isPrint())
        return false;
    typeCharacter(text);
    return true;
}

void PlayerFilterBox::typeCharacter(const QString& character)
{
    QLineEdit* edit = lineEdit();
    QString before = edit->hasSelectedText() ? edit->text().left(edit->selectionStart()) : edit->text();
    QString candidate = before + character;
    for (int item = 0; item < count(); ++item) {
        if (!itemText(item).startsWith(candidate, Qt::CaseInsensitive))
            continue;
        // The typed characters keep their case; the rest of the item is shown selected.
        QString shown = candidate + itemText(item).mid(candidate.size());
        bool newItem = item != currentIndex();
        showKeepingText(item, shown);
        edit->setSelection(static_cast<int>(shown.size()),
                           -static_cast<int>(shown.size() - candidate.size()));
        if (newItem)
            emit changed();
        return;
    }
    {
        QScopedValueRollback typing(m_typing, true);
        edit->insert(character);
    }
    forgetCurrentItem();
    emit changed();
}

void PlayerFilterBox::backspace()
{
    {
        QScopedValueRollback typing(m_typing, true);
        lineEdit()->backspace();
    }
    forgetCurrentItem();
    emit changed();
}

void PlayerFilterBox::forgetCurrentItem()
{
    QLineEdit* edit = lineEdit();
    showKeepingText(-1, edit->text());
}

void PlayerFilterBox::showKeepingText(int item, const QString& text)
{
    // Choosing an item rewrites the edit with the item's text: put back what the user typed.
    QLineEdit* edit = lineEdit();
    int cursor = edit->cursorPosition();
    {
        QSignalBlocker block(this);
        QSignalBlocker blockEdit(edit);
        setCurrentIndex(item);
        edit->setText(text);
    }
    edit->setCursorPosition(cursor);
}

} // namespace zelvane
