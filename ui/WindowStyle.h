#pragma once

#include <QFrame>
#include <QRect>
#include <QString>

#include <string>

class QWidget;
class QAbstractButton;
class QPushButton;

namespace zelvane {

// The look every window shares: dark blue background, the small sans-serif font, and a focus ring that
// shows on it.
void applyWindowStyle(QWidget* window);
// Gives a control its name and its place inside the window's client area.
void place(QWidget* control, const char* name, QRect geometry);
// A raised button that never takes the keyboard focus.
QAbstractButton* makeSpeedButton(QWidget* parent, const char* name, const QString& text, QRect geometry);
// A framed box around a group of controls.
void addBevel(QWidget* parent, const char* name, QRect geometry, QFrame::Shadow shadow);
// A group's white bold caption, painted over its bevel's edge; it grows to its text.
void addGroupCaption(QWidget* parent, const char* name, const QString& text, QRect geometry);
// A push button with bold 10-point text that Enter never presses.
QPushButton* addBoldButton(QWidget* parent, const char* name, const QString& text, QRect geometry);
// Makes a label's text white and bold, at `pointSize` when given.
void makeWhiteBold(QWidget* label, int pointSize = 0);
// Escape closes `window` as its close box does, and `closeButton`, when there is one, is a stop of the Tab
// key (never of a click): the keyboard reaches the way out of every window.
void closeByKeyboard(QWidget* window, QAbstractButton* closeButton);
// Centres a window the first time it is shown; afterwards it stays where it was left.
void centreOnFirstShow(QWidget* window, bool& placed);

} // namespace zelvane
