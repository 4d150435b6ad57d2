#include "ui/FocusRing.h"

#include <QApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace zelvane {
namespace {

// Relative luminance and contrast ratio as accessibility guidelines define them; 3 is their least for
// the marks of a control's state.
double luminance(const QColor& colour)
{
    auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The control a focused widget belongs to: an editable drop-down's text field is part of the drop-down.
QWidget* controlOf(QWidget* focused)
{
    QWidget* control = focused;
    while (control->parentWidget() && !control->isWindow() &&
           control->parentWidget()->focusProxy() == control)
        control = control->parentWidget();
    return control;
}

} // namespace

FocusRing::FocusRing(QWidget* area) : QFocusFrame(area), m_area(area)
{
    setObjectName(QStringLiteral("FocusRing"));
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { follow(now); });
}

void FocusRing::follow(QWidget* focused)
{
    const bool ours = focused != nullptr && m_area && m_area->isAncestorOf(focused);
    setWidget(ours ? controlOf(focused) : nullptr);
}

void FocusRing::paintEvent(QPaintEvent*)
{
    if (!widget())
        return;
    const QColor background = m_area->palette().color(QPalette::Window);
    QColor colour = palette().color(QPalette::Highlight);
    if (contrast(colour, background) < 3.0)
        colour = Qt::white;
    QPainter painter(this);
    const int width =
        std::max(1, std::min(rect().width() - widget()->width(), rect().height() - widget()->height()) / 2);
    painter.setPen(QPen(colour, width));
    painter.drawRect(QRectF(rect()).adjusted(width / 2.0, width / 2.0, -width / 2.0, -width / 2.0));
}

} // namespace zelvane
