// type: a report typed into a window through the program's own key layer.
#include "BenchCommands.h"
#include "ReportBoxes.h"
#include "platform/EscapeKeys.h"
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
    const std::unique_ptr<TypingJob> job = typer.prepare(escapeKeys(text) + "~");
    const Activation found = windows->ActivateWindow(title);
    if (found == Activation::NotFound) {
        std::fprintf(stderr, "no window titled \"%s\"\n", title);
        return 2;
    }
    const bool typed = job && found == Activation::Focused && job->type();
    return typed && reportBoxes(dialogs) == 0 ? 0 : 1;
}

} // namespace zelvane::bench
