#include "WitnessWindow.h"

#include <chrono>
#include <sstream>

namespace zelvane::testing {
namespace {

using namespace std::chrono_literals;

std::vector<std::string> witnessArguments(const std::string& title, std::vector<std::string> flags)
{
    flags.insert(flags.begin(), {ZELVANE_KEY_WITNESS, title});
    return flags;
}

bool isModifierName(const std::string& keysym)
{
    for (const char* name : {"Shift_L", "Shift_R", "Control_L", "Control_R", "Alt_L", "Alt_R", "Meta_L",
                             "ISO_Level3_Shift", "Mode_switch"}) {
        if (keysym == name)
            return true;
    }
    return false;
}

} // namespace

WitnessWindow::WitnessWindow(const XvfbServer& server, const std::string& title,
                             std::vector<std::string> flags)
    : m_process(witnessArguments(title, std::move(flags)), server.environment())
{
    auto line = m_process.readLine(5s);
    if (line && line->starts_with("ready "))
        m_window = std::stoul(line->substr(6), nullptr, 16);
}

std::vector<SeenKey> WitnessWindow::keysUntil(const std::string& last)
{
    std::vector<SeenKey> keys;
    while (auto line = m_process.readLine(3s)) {
        std::istringstream fields(*line);
        std::string word;
        SeenKey key;
        fields >> word >> key.keysym >> std::hex >> key.state;
        if (word != "key" || isModifierName(key.keysym))
            continue;
        keys.push_back(key);
        if (key.keysym == last)
            break;
    }
    return keys;
}

std::vector<std::string> keysymsOf(const std::vector<SeenKey>& keys)
{
    std::vector<std::string> names;
    for (const auto& key : keys)
        names.push_back(key.keysym);
    return names;
}

} // namespace zelvane::testing
