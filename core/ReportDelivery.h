#pragma once

#include "core/ReportNotice.h"
#include "platform/KeyTyper.h"
#include "platform/WindowActivation.h"

#include <chrono>
#include <string>

namespace zelvane {

// How long a report waits for the player to bring the game's window to the front.
constexpr std::chrono::seconds kPlayerFocusWait{30};

// What the report line reaches the game's window through.
struct ReportRoute {
    WindowActivator& windows;
    KeyTyper& keyboard;
    ReportNotice& notice;
};

// Types `keys` into the window named `windowName` once it has the focus: brought to the front by this
// program where the desktop allows it, else by the player, who is asked to. When nothing or only part
// was typed, the notice says why. Returns true when all of it was typed.
bool deliverReport(const std::string& keys, const std::string& windowName, const ReportRoute& route);

// The notice's lines.
std::string waitingText(const std::string& windowName);
std::string noWindowNameText();
std::string noWindowText(const std::string& windowName);
std::string notFocusedText(const std::string& windowName);
std::string focusLostText(const std::string& windowName);
std::string windowClosedText(const std::string& windowName);
std::string keyHeldBeforeText();
std::string keyHeldText();
std::string noKeyboardText();
std::string desktopAsksText(TypingConsent consent);
std::string notAllowedText(const std::string& why);

} // namespace zelvane
