#pragma once

#include "fakes/FakeApp.h"
#include "ui/About.h"
#include "ui/Config.h"
#include "ui/Search.h"
#include "ui/main.h"

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

namespace zelvane::testing {

// The main window and its three secondary windows, wired as at start-up to fakes and a game folder
// holding two maps. Nothing is built until the first use, so a test can prepare the store first.
class WindowsFixture : public ::testing::Test, protected FakeApp {
protected:
    WindowsFixture() : FakeApp({"(2)Valley.scm", "(4)Lost Temple.scx"}) {}
    std::string stored(const std::string& key, const std::string& value)
    {
        return store.keys[key][value].text;
    }

    Tmainform& mainform()
    {
        if (!m_mainform) {
            m_mainform = std::make_unique<Tmainform>(services);
            m_about = new TAboutForm(m_mainform.get(), shell);
            m_config = new TConfigForm(m_mainform.get(), m_mainform->scRegistry(), services);
            m_search = new TSearchForm(m_mainform.get(), m_mainform->commonProcedures(), dialogs);
            m_mainform->setForms(m_about, m_config, m_search);
            m_mainform->show();
        }
        return *m_mainform;
    }
    TAboutForm& about()
    {
        mainform();
        return *m_about;
    }
    TConfigForm& config()
    {
        mainform();
        return *m_config;
    }
    TSearchForm& search()
    {
        mainform();
        return *m_search;
    }

    template <typename Control> static Control* child(QWidget& window, const char* name)
    {
        auto* control = window.findChild<Control*>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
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

private:
    std::unique_ptr<Tmainform> m_mainform;
    TAboutForm* m_about = nullptr;
    TConfigForm* m_config = nullptr;
    TSearchForm* m_search = nullptr;
};

} // namespace zelvane::testing
