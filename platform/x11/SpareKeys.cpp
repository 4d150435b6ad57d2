#include "platform/x11/SpareKeys.h"

#include "platform/posix/FileReplace.h"
#include "platform/posix/StateFolder.h"
#include "platform/x11/X11Display.h"

#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <unistd.h>

namespace zelvane::x11 {
namespace {

// A lent key code carries its keysym on both levels, so Shift (held by the player, or by the syntax)
// does not change it; the code is put back with none on either, which leaves the map as it was.
constexpr int LentWidth = 2;
// Key code 8 is the lowest X allows, and Wine takes it for no key at all.
constexpr int LowestLent = 9;
// Wine up to 9 gives a key code that its layout tables do not know one of its spare virtual keys, handing
// them out from the lowest key code up until none is left: on Xvfb's us map the last one goes to key code
// 161, and a code above that types nothing. So the lowest free codes are lent, and only a few, each in
// turn when a report has more characters to lend them to (bench/wine/wine-report.md).
constexpr std::size_t MostLent = 4;
constexpr std::array StopSignals = {SIGTERM, SIGINT, SIGHUP};

volatile std::sig_atomic_t stopSignal = 0;

extern "C" void askStop(int signal)
{
    stopSignal = signal;
}

// Every key code in the core map that has no keysym at all.
std::vector<KeyCode> freeKeycodes(Display* display, const std::vector<unsigned>& used)
{
    int min = 0;
    int max = 0;
    XDisplayKeycodes(display, &min, &max);
    int width = 0;
    KeySym* syms = XGetKeyboardMapping(display, static_cast<KeyCode>(min), max - min + 1, &width);
    std::vector<KeyCode> free;
    for (int kc = std::max(min, LowestLent); syms && kc <= max && free.size() < MostLent; ++kc) {
        const KeySym* row = syms + static_cast<std::ptrdiff_t>(kc - min) * width;
        const bool empty = std::all_of(row, row + width, [](KeySym s) { return s == NoSymbol; });
        if (empty && std::ranges::find(used, static_cast<unsigned>(kc)) == used.end())
            free.push_back(static_cast<KeyCode>(kc));
    }
    if (syms)
        XFree(syms);
    return free;
}

std::vector<KeySym> keysymsOf(Display* display, KeyCode keycode)
{
    int width = 0;
    KeySym* syms = XGetKeyboardMapping(display, keycode, 1, &width);
    std::vector<KeySym> row;
    for (int i = 0; syms && i < width; ++i)
        row.push_back(syms[i]);
    if (syms)
        XFree(syms);
    return row;
}

// Whether it took is read back from the server: the error trap counts every connection's errors, and one
// that another connection of this process caused meanwhile would stop the typing for nothing.
bool setKeysym(Display* display, KeyCode keycode, KeySym keysym)
{
    ErrorTrap trap(display);
    std::array<KeySym, LentWidth> row{keysym, keysym};
    XChangeKeyboardMapping(display, keycode, LentWidth, row.data(), 1);
    const std::vector<KeySym> now = keysymsOf(display, keycode);
    return std::ranges::all_of(now, [keysym](KeySym s) { return s == keysym || s == NoSymbol; }) &&
           (keysym == NoSymbol || std::ranges::find(now, keysym) != now.end());
}

// Whether the code carries nothing but keysyms the record says it was lent (or none).
bool carriesOnlyLent(Display* display, unsigned keycode, const std::multimap<unsigned, KeySym>& lent)
{
    const auto range = lent.equal_range(keycode);
    const auto wasLent = [&range](KeySym keysym) {
        return std::any_of(range.first, range.second, [keysym](const auto& l) { return l.second == keysym; });
    };
    const std::vector<KeySym> now = keysymsOf(display, static_cast<KeyCode>(keycode));
    return std::ranges::all_of(now, [&](KeySym keysym) { return keysym == NoSymbol || wasLent(keysym); });
}

} // namespace

SpareKeys::SpareKeys(Display* display, const std::vector<unsigned>& used)
    : m_display(display), m_free(freeKeycodes(display, used))
{
}

SpareKeys::~SpareKeys()
{
    giveBack();
}

std::optional<unsigned> SpareKeys::reserve(char32_t ch)
{
    const KeySym keysym = xkb_utf32_to_keysym(ch);
    if (m_free.empty() || keysym == NoSymbol)
        return std::nullopt;
    auto at = std::ranges::find(m_keysyms, keysym);
    if (at == m_keysyms.end())
        at = m_keysyms.insert(at, keysym);
    return LentKeyBase + static_cast<unsigned>(at - m_keysyms.begin());
}

KeyCode SpareKeys::keycodeOf(unsigned key) const
{
    return m_free[(key - LentKeyBase) % m_free.size()];
}

bool SpareKeys::isMapped(unsigned key) const
{
    const std::pair<KeyCode, KeySym> wanted{keycodeOf(key), m_keysyms[key - LentKeyBase]};
    return std::ranges::find(m_lent, wanted) != m_lent.end();
}

bool SpareKeys::lend(unsigned key)
{
    return map(keycodeOf(key), m_keysyms[key - LentKeyBase]);
}

// The record names every keysym a code was given in this job before it gets it: killed between the two,
// the next start finds one of them there, or none.
bool SpareKeys::map(KeyCode keycode, KeySym keysym)
{
    catchSignals();
    std::erase_if(m_lent, [keycode](const auto& lent) { return lent.first == keycode; });
    m_lent.emplace_back(keycode, keysym);
    m_recorded.emplace(keycode, keysym);
    // Without a record (no home to keep it in) the code is lent all the same: only a kill would leave it.
    writeRecord();
    return setKeysym(m_display, keycode, keysym);
}

void SpareKeys::giveBack()
{
    for (const auto& [keycode, keysym] : m_lent)
        setKeysym(m_display, keycode, NoSymbol);
    if (!m_recorded.empty())
        std::remove(spareKeysRecord().c_str());
    m_lent.clear();
    m_recorded.clear();
    releaseSignals();
}

bool SpareKeys::stopAsked()
{
    return stopSignal != 0;
}

bool SpareKeys::writeRecord() const
{
    const std::string path = spareKeysRecord();
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    std::ostringstream text;
    text << DisplayString(m_display) << '\n';
    for (const auto& [keycode, keysym] : m_recorded)
        text << static_cast<unsigned>(keycode) << ' ' << keysym << '\n';
    const std::string bytes = text.str();
    return !path.empty() && posix::replaceFile(path, [&bytes](int fd) {
        return ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    });
}

void SpareKeys::catchSignals()
{
    if (std::exchange(m_catching, true))
        return;
    struct sigaction action = {};
    action.sa_handler = askStop;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < StopSignals.size(); ++i)
        sigaction(StopSignals[i], &action, &m_previous[i]);
}

// A signal that came while the keys were lent now does what it would have done.
void SpareKeys::releaseSignals()
{
    if (!std::exchange(m_catching, false))
        return;
    for (std::size_t i = 0; i < StopSignals.size(); ++i)
        sigaction(StopSignals[i], &m_previous[i], nullptr);
    if (const int signal = std::exchange(stopSignal, 0))
        std::raise(signal);
}

std::string spareKeysRecord()
{
    return posix::stateFile("spare-keys");
}

// Only codes that still carry nothing but what the record says they were lent are put back: the player (or
// another program) may have mapped one since.
void giveBackLeftKeys()
{
    const std::string path = spareKeysRecord();
    std::ifstream record(path);
    if (path.empty() || !record)
        return;
    Connection connection;
    Display* display = connection.display();
    std::string server;
    if (!display || !std::getline(record, server) || server != DisplayString(display))
        return;
    std::multimap<unsigned, KeySym> lent;
    unsigned keycode = 0;
    KeySym keysym = NoSymbol;
    while (record >> keycode >> keysym)
        lent.emplace(keycode, keysym);
    for (auto at = lent.begin(); at != lent.end(); at = lent.upper_bound(at->first))
        if (at->first >= LowestLent && at->first <= 255 && carriesOnlyLent(display, at->first, lent))
            setKeysym(display, static_cast<KeyCode>(at->first), NoSymbol);
    std::remove(path.c_str());
}

} // namespace zelvane::x11
