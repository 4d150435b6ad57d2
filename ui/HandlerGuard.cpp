#include "ui/HandlerGuard.h"

#include <exception>

namespace zelvane {

std::string errorBoxText(const std::string& message)
{
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + ".";
    return message;
}

bool runHandler(Dialogs& dialogs, const std::function<void()>& handler)
{
    try {
        handler();
        return true;
    } catch (const std::exception& failure) {
        dialogs.error(errorBoxText(failure.what()));
    } catch (...) {
        dialogs.error("Unknown failure.");
    }
    return false;
}

} // namespace zelvane
