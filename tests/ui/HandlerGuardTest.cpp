#include "ui/HandlerGuard.h"
#include "fakes/FakeDialogs.h"
#include "platform/SettingsStore.h"

#include <gtest/gtest.h>

namespace zelvane::testing {
namespace {

TEST(HandlerGuard, FailuresEndTheHandlerAndShowTheErrorBox)
{
    struct Case {
        const char* message;
        const char* shown;
    };
    const Case cases[] = {
        {"Failed to set data for 'StarcraftExe'", "Failed to set data for 'StarcraftExe'"},
        {"'x' is not a valid integer value", "'x' is not a valid integer value."},
        {"Ends with a dot.", "Ends with a dot."},
        {"Ends with a comma,", "Ends with a comma,"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        FakeDialogs dialogs;
        bool after = false;
        EXPECT_FALSE(runHandler(dialogs, [&] {
            throw StoreError(c.message);
            after = true;
        }));
        EXPECT_FALSE(after);
        EXPECT_EQ(dialogs.shown, (std::vector<FakeDialogs::Shown>{{"error", c.shown}}));
    }
}

TEST(HandlerGuard, AHandlerThatSucceedsShowsNothing)
{
    FakeDialogs dialogs;
    EXPECT_TRUE(runHandler(dialogs, [] {}));
    EXPECT_TRUE(dialogs.shown.empty());
}

} // namespace
} // namespace zelvane::testing
