#pragma once

#include <string>

namespace zelvane {

// The message boxes the system shows. All are modal and shown above the program's windows.
class Dialogs {
public:
    Dialogs() = default;
    virtual ~Dialogs() = default;
    Dialogs(const Dialogs&) = delete;
    Dialogs& operator=(const Dialogs&) = delete;

    // "Confirm" question with "&Yes" (default) and "&No"; true only when Yes was pressed.
    virtual bool confirm(const std::string& text) = 0;
    // "Information" box with "OK".
    virtual void information(const std::string& text) = 0;
    // "Warning" box with "OK".
    virtual void warning(const std::string& text) = 0;
    // The application's error box: error icon, "OK", titled with the application's title.
    virtual void error(const std::string& text) = 0;
    // A plain box with its own caption and "OK", owned by no window.
    virtual void plain(const std::string& caption, const std::string& text) = 0;
};

} // namespace zelvane
