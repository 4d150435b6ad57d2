#pragma once

#include "platform/Dialogs.h"

#include <deque>
#include <string>
#include <vector>

namespace zelvane::testing {

// Records every box it is asked to show; questions are answered from a script (default: not Yes).
class FakeDialogs final : public Dialogs {
public:
    struct Shown {
        std::string kind; // "confirm", "information", "warning", "error" or the plain box's caption
        std::string text;
        bool operator==(const Shown&) const = default;
    };

    std::vector<Shown> shown;
    std::deque<bool> answers;

    bool confirm(const std::string& text) override
    {
        shown.push_back({"confirm", text});
        if (answers.empty())
            return false;
        bool yes = answers.front();
        answers.pop_front();
        return yes;
    }
    void information(const std::string& text) override { shown.push_back({"information", text}); }
    void warning(const std::string& text) override { shown.push_back({"warning", text}); }
    void error(const std::string& text) override { shown.push_back({"error", text}); }
    void plain(const std::string& caption, const std::string& text) override
    {
        shown.push_back({caption, text});
    }
};

} // namespace zelvane::testing
