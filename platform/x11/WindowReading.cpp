#include "platform/x11/WindowReading.h"

#include "platform/posix/ProcessFiles.h"
#include "platform/x11/X11Display.h"

#include <X11/extensions/XRes.h>

#include <string>
#include <utility>

namespace zelvane::x11 {
namespace {

pid_t processOf(Display* display, Window window)
{
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (window == None || window == PointerRoot || !XResQueryExtension(display, &event, &error) ||
        !XResQueryVersion(display, &major, &minor) || std::pair(major, minor) < std::pair(1, 2))
        return -1;
    ErrorTrap trap(display);
    XResClientIdSpec wanted{window, XRES_CLIENT_ID_PID_MASK}; // the process of the client that made it
    long count = 0;
    XResClientIdValue* ids = nullptr;
    pid_t pid = -1;
    if (XResQueryClientIds(display, 1, &wanted, &count, &ids) == Success) {
        for (long i = 0; i < count && pid <= 0; ++i)
            pid = XResGetClientPid(&ids[i]);
        XResClientIdsDestroy(count, ids);
    }
    return trap.caughtError() ? -1 : pid;
}

} // namespace

EventReading readingOfWindow(Display* display, Window window)
{
    const pid_t pid = processOf(display, window);
    const std::string ntdll = pid > 0 ? posix::mappedFileOf(pid, "/ntdll.so") : std::string();
    const auto build = ntdll.empty() ? std::nullopt : wineBuildIn(ntdll);
    return build ? readingOfBuild(*build) : EventReading::PerMessage;
}

} // namespace zelvane::x11
