#include "LaunchFixture.h"

#include "core/ScRegistry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

namespace zelvane::testing {
namespace {

// Waits for a message box on the screen, records it and presses its OK; gives up after 30 seconds so that
// a test cannot hang.
void answerNextBox(std::optional<SeenBox>& seen, QTimer& poll, QElapsedTimer& clock)
{
    QObject::connect(&poll, &QTimer::timeout, [&seen, &poll, &clock] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (clock.hasExpired(30000)) {
            poll.stop();
            if (box)
                box->reject();
            return;
        }
        if (!box || !box->isVisible() || !QtOnXvfb::isManaged(box->winId()))
            return;
        poll.stop();
        seen = SeenBox{box->windowTitle().toStdString(), box->text().toStdString(), box->icon(), true};
        auto* ok = box->findChild<QAbstractButton*>(QStringLiteral("okButton"));
        if (ok)
            QTest::mouseClick(ok, Qt::LeftButton);
        else
            box->reject();
    });
    clock.start();
    poll.start(10);
}

} // namespace

void LaunchFixture::launch(const std::string& program, std::optional<SeenBox>& box)
{
    m_store.keys[FakeStore::id(StoreRoot::CurrentUser, kProgramKey)] = {{"starcraftexe", {program}}};
    m_store.keys[FakeStore::id(StoreRoot::LocalMachine, kGameKey)] = {{"installpath", {m_temp.path()}}};
    Tmainform window(m_services);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTimer poll;
    QElapsedTimer clock;
    answerNextBox(box, poll, clock);
    auto* launchButton = window.findChild<QAbstractButton*>(QStringLiteral("SpeedButton3"));
    ASSERT_NE(launchButton, nullptr);
    QTest::mouseClick(launchButton, Qt::LeftButton);
    // A box that is still to come arrives within the click; none after it.
    poll.stop();
}

} // namespace zelvane::testing
