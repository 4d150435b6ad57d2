#include "ui/ReportNoticeWindow.h"

#include "ui/WindowStyle.h"
#include "ui/support/ByteText.h"
#include "ui/support/WindowSystemSync.h"

#include <QApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace zelvane {
namespace {

using namespace std::chrono_literals;

constexpr auto kPollInterval = 50ms;
// The window type the X11 window system plugin gives a window carrying this property (its value is the
// plugin's flag for a notification): desktops show it as a notification, above the others, and leave it
// out of the task bar. Elsewhere the property is ignored.
constexpr const char* kWindowTypeProperty = "_q_xcb_wm_window_type";
constexpr int kNotificationType = 0x000800;

// A notice stays as long as a slow reader needs for it (about 170 words a minute, with the few seconds it
// takes to notice it and look up), and a while longer under the pointer.
std::chrono::milliseconds readingTime(const QString& text)
{
    constexpr auto kToNotice = 4s;
    constexpr auto kPerCharacter = 60ms;
    constexpr auto kLongest = 30s;
    return std::min<std::chrono::milliseconds>(kToNotice + kPerCharacter * text.size(), kLongest);
}

// While the report waits, the player's input goes to the notice alone: another Select Map, or a closed
// settings window, would start what the waiting report has not finished.
class OtherInputBlocker final : public QObject {
public:
    explicit OtherInputBlocker(QWidget* notice) : m_notice(notice) { qApp->installEventFilter(this); }
    ~OtherInputBlocker() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::Shortcut:
            break;
        default:
            return false;
        }
        auto* widget = qobject_cast<QWidget*>(watched);
        return widget && widget->window() != m_notice;
    }

private:
    QWidget* m_notice;
};

// A player who started the program from a terminal reads there what the notice said.
void writeToStandardError(const std::string& text)
{
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
}

// Gives the window the notification's type. The plugin reads the property only when the window's flags
// change, and the widget makes the window and its flags at once: they are changed and changed back.
void becomeNotification(QWidget* window)
{
    (void)window->winId(); // makes the window
    QWindow* handle = window->windowHandle();
    if (!handle)
        return;
    handle->setProperty(kWindowTypeProperty, kNotificationType);
    const Qt::WindowFlags flags = handle->flags();
    handle->setFlags(flags & ~Qt::WindowStaysOnTopHint);
    handle->setFlags(flags);
}

} // namespace

ReportNoticeWindow::ReportNoticeWindow()
    : QWidget(nullptr,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("ReportNotice"));
    setWindowTitle(QStringLiteral("Zelvane report"));
    becomeNotification(this);
    setAttribute(Qt::WA_ShowWithoutActivating);
    applyWindowStyle(this);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("ReportNoticeText"));
    // The window name is the player's text: shown as it stands, never read as markup.
    m_text->setTextFormat(Qt::PlainText);
    makeWhiteBold(m_text);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("ReportNoticeCancel"));
    m_cancel->setFocusPolicy(Qt::NoFocus);
    auto* row = new QHBoxLayout(this);
    row->addWidget(m_text, 1);
    row->addWidget(m_cancel);
    m_hideTimer.setSingleShot(true);
    connect(&m_hideTimer, &QTimer::timeout, this, &QWidget::hide);
}

void ReportNoticeWindow::settle()
{
    syncWithWindowSystem();
}

ReportNotice::Wait ReportNoticeWindow::waitForFocus(const std::string& text,
                                                    const std::function<bool()>& focused,
                                                    std::chrono::seconds limit)
{
    writeToStandardError(text);
    showLine(text, true);
    OtherInputBlocker blocker(this);
    QEventLoop loop;
    // The main window closing ends every loop: the report is not typed then.
    Wait result = Wait::Cancelled;
    auto finish = [&](Wait how) {
        result = how;
        loop.quit();
    };
    QTimer poll;
    connect(&poll, &QTimer::timeout, &loop, [&] {
        if (focused())
            finish(Wait::Focused);
    });
    poll.start(kPollInterval);
    QTimer::singleShot(limit, &loop, [&] { finish(Wait::TimedOut); });
    QMetaObject::Connection cancel =
        connect(m_cancel, &QPushButton::clicked, &loop, [&] { finish(Wait::Cancelled); });
    if (focused())
        result = Wait::Focused;
    else
        loop.exec();
    disconnect(cancel);
    hide();
    return result;
}

void ReportNoticeWindow::tell(const std::string& text)
{
    writeToStandardError(text);
    showLine(text, false);
    m_hideTimer.start(readingTime(m_text->text()));
}

void ReportNoticeWindow::enterEvent(QEnterEvent* event)
{
    // Read under the pointer: it stays until the pointer leaves.
    QWidget::enterEvent(event);
    if (!m_hideTimer.isActive())
        return;
    m_hideTimer.stop();
    m_heldByPointer = true;
}

void ReportNoticeWindow::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (std::exchange(m_heldByPointer, false))
        m_hideTimer.start(readingTime(m_text->text()) / 2);
}

void ReportNoticeWindow::showLine(const std::string& text, bool cancellable)
{
    m_hideTimer.stop();
    m_heldByPointer = false;
    m_text->setText(fromBytes(text));
    m_cancel->setVisible(cancellable);
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center().x() - width() / 2, area.top() + area.height() / 8);
    }
    show();
    raise();
}

} // namespace zelvane
