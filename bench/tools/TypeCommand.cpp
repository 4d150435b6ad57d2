// type: a report typed into a window through the program's own key layer.
#include "BenchCommands.h"
#include "ReportBoxes.h"
#include "platform/KeyboardFactory.h"
#include "platform/WindowActivatorFactory.h"
#include "platform/keys/SendKeys.h"

#include <cstdio>

namespace zelvane::bench {

int typeCommand(const char* title, const char* text)
{
    std::unique_ptr<WindowActivator> windows = createWindowActivator();
    std::unique_ptr<KeySink> keys = createKeySink();
    testing::FakeDialogs dialogs;
    SendKeysTyper typer(*keys, dialogs);
    Activation found = Activation::NotFound;
    const bool typed = typer.SendKeysWhenReady(escapeKeys(text) + "~", false, [&] {
        found = windows->ActivateWindow(title);
        return found == Activation::Focused;
    });
    if (found == Activation::NotFound) {
        std::fprintf(stderr, "no window titled \"%s\"\n", title);
        return 2;
    }
    return typed && reportBoxes(dialogs) == 0 ? 0 : 1;
}

} // namespace zelvane::bench
