#pragma once

#include "fakes/FakeApp.h"
#include "ui/About.h"
#include "ui/Config.h"
#include "ui/MainForm.h"
#include "ui/ProgramWindows.h"
#include "ui/Search.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

namespace zelvane::testing {

// The main window and its three secondary windows, wired as at start-up to fakes and a game folder
// holding two maps. Nothing is built until the first use, so a test can prepare the store first; a
// secondary window is built by the program's own builder when the main window or the test first asks
// for it.
class WindowsFixture : public ::testing::Test, protected FakeApp {
protected:
    WindowsFixture() : FakeApp({"(2)Valley.scm", "(4)Lost Temple.scx"}) {}
    std::string stored(const std::string& key, const std::string& value)
    {
        return store.keys[key][value].text;
    }

    Tmainform& mainform()
    {
        if (!m_windows.main) {
            m_windows = buildProgramWindows(services);
            m_windows.main->show();
        }
        return *m_windows.main;
    }
    TAboutForm& about()
    {
        mainform();
        return m_windows.about();
    }
    TConfigForm& config()
    {
        mainform();
        return m_windows.config();
    }
    TSearchForm& search()
    {
        mainform();
        return m_windows.search();
    }

    template <typename Control> static Control* child(QWidget& window, const char* name)
    {
        auto* control = window.findChild<Control*>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    // The modal file dialog `name` that is open now; nullptr, with a failure and whatever is open closed,
    // when it is not.
    static QFileDialog* modalDialogNamed(const char* name)
    {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog && dialog->objectName() == QLatin1String(name))
            return dialog;
        ADD_FAILURE() << name << " is not open";
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
        return nullptr;
    }

    // Runs `use` on the file dialog `name` once it is open, then cancels it.
    static void whileDialogOpen(QWidget& owner, const char* name, std::function<void(QFileDialog&)> use)
    {
        QTimer::singleShot(0, &owner, [&owner, name, use = std::move(use)] {
            auto* dialog = owner.findChild<QFileDialog*>(QString::fromLatin1(name));
            if (!dialog) {
                ADD_FAILURE() << name << " is not open";
                if (auto* modal = QApplication::activeModalWidget())
                    modal->close();
                return;
            }
            use(*dialog);
            dialog->reject();
        });
    }

    // A user's hands on an open file dialog: its file name edit, its list of the current folder and its
    // keys, never its signals.
    class DialogHands {
    public:
        explicit DialogHands(QFileDialog& dialog) : m_dialog(dialog) {}

        // Types the folder `path` into the file name edit, with a closing slash, and presses Enter: that
        // enters the folder. Without the slash, Qt 6.8's dialog opens the folder's parent (6.4's entered it).
        void typePath(const QString& path)
        {
            auto* edit = m_dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(edit, nullptr);
            m_dialog.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&m_dialog));
            edit->setFocus();
            edit->clear();
            QTest::keyClicks(QApplication::focusWidget(), path + QLatin1Char('/'));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        void click(const QString& name) { mouseOn(name, false); }
        void doubleClick(const QString& name) { mouseOn(name, true); }

    private:
        QAbstractItemView* view() const
        {
            for (auto* view : m_dialog.findChildren<QAbstractItemView*>()) {
                if (view->isVisible() && qobject_cast<QFileSystemModel*>(view->model()))
                    return view;
            }
            return nullptr;
        }
        // The entry `name` of the folder shown, once the dialog's model has read it; invalid when it never
        // is.
        QModelIndex entry(const QString& name) const
        {
            QModelIndex found;
            const bool read = QTest::qWaitFor([&] {
                QAbstractItemView* shown = view();
                if (!shown)
                    return false;
                auto* model = static_cast<QFileSystemModel*>(shown->model());
                QModelIndex index = model->index(m_dialog.directory().filePath(name));
                if (index.isValid() && index.parent() == shown->rootIndex())
                    found = index;
                return found.isValid();
            });
            return read ? found : QModelIndex();
        }
        void mouseOn(const QString& name, bool twice)
        {
            QModelIndex index = entry(name);
            ASSERT_TRUE(index.isValid()) << name.toStdString() << " is not shown";
            QAbstractItemView* shown = view();
            shown->scrollTo(index);
            QPoint where = shown->visualRect(index).center();
            if (twice)
                QTest::mouseDClick(shown->viewport(), Qt::LeftButton, {}, where);
            else
                QTest::mouseClick(shown->viewport(), Qt::LeftButton, {}, where);
        }

        QFileDialog& m_dialog;
    };

private:
    ProgramWindows m_windows;
};

} // namespace zelvane::testing
