#pragma once

#include "platform/Dialogs.h"

#include <string>

namespace zelvane {

// The title the program's own error boxes carry: the program file's name without its folder, cut at its
// first ".", with every letter after the first in lower case ("/opt/ZELVANE.bin" gives "Zelvane").
std::string applicationTitle(const std::string& programPath);

// Message boxes on Qt, modal. Each belongs to the window the user acted in (see dialogOwner), and each is
// centred on the player's screen; the plain boxes belong to no window and are kept above every window.
class QtDialogs final : public Dialogs {
public:
    // `errorTitle` captions the error boxes (see applicationTitle).
    explicit QtDialogs(std::string errorTitle);

    bool confirm(const std::string& text) override;
    void information(const std::string& text) override;
    void warning(const std::string& text) override;
    void error(const std::string& text) override;
    void plain(const std::string& caption, const std::string& text) override;

private:
    std::string m_errorTitle;
};

} // namespace zelvane
