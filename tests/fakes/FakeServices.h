#pragma once

#include "core/MainView.h"
#include "core/ReportNotice.h"
#include "platform/Clock.h"
#include "platform/GameFolders.h"
#include "platform/KeyTyper.h"
#include "platform/Random.h"
#include "platform/Shell.h"
#include "platform/WindowActivation.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zelvane::testing {

// Records what it was asked to open and delete; deletions succeed unless told otherwise.
class FakeShell final : public Shell {
public:
    std::vector<std::string> opened;
    std::vector<std::string> deleted;
    bool deleteSucceeds = true;

    void open(const std::string& target) override { opened.push_back(target); }
    bool deleteFolderToTrash(const std::string& path) override
    {
        deleted.push_back(path);
        return deleteSucceeds;
    }
};

// A clock stopped at a chosen moment, with a chosen date text and time style.
class FakeClock final : public Clock {
public:
    LocalDateTime moment{2026, 12, 15, 14, 5, 9};
    std::string date = "15/12/2026";
    TimeStyle style;
    std::uint64_t count = 42;

    LocalDateTime now() override { return moment; }
    std::string shortDate(const LocalDateTime&) override { return date; }
    TimeStyle timeStyle() override { return style; }
    std::uint64_t highResolutionCount() override { return count; }
};

// Hands out scripted numbers (modulo the range), recording the seeds.
class FakeRandom final : public Random {
public:
    std::vector<int> script;
    std::vector<std::uint64_t> seeds;
    size_t next = 0;

    void seed(std::uint64_t value) override { seeds.push_back(value); }
    int below(int count) override { return script.empty() ? 0 : script[next++ % script.size()] % count; }
};

// A window list that either has the wanted window or not, recording the titles asked for.
// Each activation takes the next of `results`, the last one over and over; HasFocus says `playerFocus`.
class FakeWindows final : public WindowActivator {
public:
    Activation result = Activation::Focused;
    std::vector<Activation> results;
    bool playerFocus = false;
    std::vector<std::string> asked;

    Activation ActivateWindow(const std::string& title) override
    {
        asked.push_back(title);
        if (results.empty())
            return result;
        return results[std::min(asked.size(), results.size()) - 1];
    }
    bool HasFocus(const std::string&) override { return playerFocus; }
};

// Records what it shows; a wait ends with `waitEnds` once `focused` has been asked, and counts settles.
class FakeNotice final : public ReportNotice {
public:
    Wait waitEnds = Wait::TimedOut;
    int settles = 0;
    std::vector<std::string> waited;
    std::vector<std::string> told;

    void settle() override { ++settles; }
    Wait waitForFocus(const std::string& text, const std::function<bool()>& focused,
                      std::chrono::seconds) override
    {
        waited.push_back(text);
        return focused() ? Wait::Focused : waitEnds;
    }
    void tell(const std::string& text) override { told.push_back(text); }
};

// Records each key text it is asked to type, once its job types; without `focusKept` a job stops early.
class FakeKeyTyper final : public KeyTyper {
public:
    std::vector<std::string> typed;
    bool focusKept = true;
    TypingStop stop = TypingStop::FocusLost; // why a job that did not keep the focus stopped
    std::vector<std::string> prepared;
    // What the desktop does before the keys may go out: asks or not, and refuses with a reason.
    TypingConsent consent = TypingConsent::NotAsked;
    std::string refusal;

    bool SendKeys(const std::string& keys, bool) override
    {
        typed.push_back(keys);
        return true;
    }
    std::unique_ptr<TypingJob> prepare(const std::string& keys) override
    {
        prepared.push_back(keys);
        return std::make_unique<Job>(*this, keys);
    }

private:
    struct Job final : TypingJob {
        Job(FakeKeyTyper& owner, std::string text) : typer(owner), keys(std::move(text)) {}
        TypingConsent consent() const override { return typer.consent; }
        Result allow() override
        {
            return typer.refusal.empty() ? Result::success() : Result::failure(typer.refusal);
        }
        bool type() override { return typer.SendKeys(keys, false) && typer.focusKept; }
        TypingStop stopReason() const override { return typer.stop; }
        FakeKeyTyper& typer;
        std::string keys;
    };
};

// The game's folders as a test sets them: a program folder and the install it belongs to, and the player's
// map folders of one game folder; every other folder is a game folder of its own with no others.
class FakeGameFolders final : public GameFolders {
public:
    std::string programFolder;
    std::string install;
    std::string gameFolder;
    std::vector<std::string> playerFolders;

    std::string gameFolderOf(const std::string& folder) override
    {
        return !programFolder.empty() && folder == programFolder ? install : folder;
    }
    std::vector<std::string> playerMapFolders(const std::string& folder) override
    {
        return folder == gameFolder ? playerFolders : std::vector<std::string>();
    }
};

} // namespace zelvane::testing
