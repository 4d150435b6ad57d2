#include "ui/WindowStyle.h"

#include "ui/FocusRing.h"
#include "ui/support/WindowPlacement.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <string>

namespace zelvane {
namespace {

// Whether the font database lists `family`, from any maker. Unlike a QFontInfo it loads no font, which
// for a missing family means fontconfig's search for a stand-in first: a few milliseconds of the start.
bool installed(const QString& family)
{
    return !QFontDatabase::styles(family).isEmpty();
}

QFont windowFont()
{
    QFont font(QStringLiteral("MS Sans Serif"), 8);
    // Where the old bitmap face is missing, the desktop's own sans-serif takes its place.
    if (!installed(font.family()) || !QFontInfo(font).exactMatch())
        font.setFamily(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace

void applyWindowStyle(QWidget* window)
{
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, QColor(0, 64, 128));
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    window->setFont(windowFont());
    new FocusRing(window);
}

void place(QWidget* control, const char* name, QRect geometry)
{
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(geometry);
}

QAbstractButton* makeSpeedButton(QWidget* parent, const char* name, const QString& text, QRect geometry)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    place(button, name, geometry);
    return button;
}

void addBevel(QWidget* parent, const char* name, QRect geometry, QFrame::Shadow shadow)
{
    auto* bevel = new QFrame(parent);
    bevel->setFrameStyle(QFrame::Box | shadow);
    place(bevel, name, geometry);
}

void addGroupCaption(QWidget* parent, const char* name, const QString& text, QRect geometry)
{
    auto* label = new QLabel(text, parent);
    makeWhiteBold(label);
    label->setAutoFillBackground(true);
    place(label, name, geometry);
    // The font that stands in for the original one may be wider.
    label->resize(std::max(geometry.width(), label->sizeHint().width()), geometry.height());
}

QPushButton* addBoldButton(QWidget* parent, const char* name, const QString& text, QRect geometry)
{
    auto* button = new QPushButton(text, parent);
    button->setAutoDefault(false);
    button->setDefault(false);
    QFont font = button->font();
    font.setBold(true);
    font.setPointSize(10);
    button->setFont(font);
    place(button, name, geometry);
    return button;
}

void makeWhiteBold(QWidget* label, int pointSize)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    QFont font = label->font();
    font.setBold(true);
    if (pointSize > 0)
        font.setPointSize(pointSize);
    label->setFont(font);
}

void closeByKeyboard(QWidget* window, QAbstractButton* closeButton)
{
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    QObject::connect(escape, &QShortcut::activated, window, &QWidget::close);
    if (closeButton)
        closeButton->setFocusPolicy(Qt::TabFocus);
}

void centreOnFirstShow(QWidget* window, bool& placed)
{
    if (placed)
        return;
    centreWindow(window);
    placed = true;
}

} // namespace zelvane
