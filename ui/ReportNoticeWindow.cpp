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

#include <cstdio>

namespace zelvane {
namespace {

using namespace std::chrono_literals;

constexpr auto kTellTime = 6s;
constexpr auto kPollInterval = 50ms;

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

} // namespace

ReportNoticeWindow::ReportNoticeWindow()
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                           Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("ReportNotice"));
    setWindowTitle(QStringLiteral("Zelvane report"));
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
    m_hideTimer.start(kTellTime);
}

void ReportNoticeWindow::showLine(const std::string& text, bool cancellable)
{
    m_hideTimer.stop();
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
