#include "platform/x11/X11KeySink.h"

#include "platform/NamedKeys.h"
#include "platform/x11/Polling.h"
#include "platform/x11/ServerGrab.h"
#include "platform/x11/WindowPing.h"
#include "platform/x11/WindowReading.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <string>
#include <utility>

namespace zelvane {
namespace {

using namespace std::chrono_literals;

// A window that does not answer a ping within this time is taken not to answer them at all, and gets
// fixed pauses from then on, which are too short for a receiver that the machine's load keeps waiting.
// With two busy processes per core and builds besides, a Wine window took up to 0.9 s to answer.
constexpr auto PingWait = 5000ms;

// A user still holding Shift, Ctrl or Alt from the click that started the job would change every key
// we send, and XTEST cannot release a key that another device holds down: give them a moment to let go.
constexpr auto UserReleaseWait = 1000ms;
// A key a person presses is down for 50 to 200 ms; one held for longer is held on purpose, or stuck.
constexpr auto PlayerReleaseWait = 1000ms;

KeySym keysymFor(NamedKey key)
{
    return XStringToKeysym(std::string(namedKeyInfo(key).keysym).c_str());
}

// A dead key and the key whose character it changes; the receiver catches up after every such pair.
bool isDeadKeyPair(const KeyUnit& unit)
{
    return unit.size() > 1;
}

bool usesLentKey(const KeyUnit& unit)
{
    return std::ranges::any_of(unit, [](const KeyStroke& stroke) { return stroke.key >= x11::LentKeyBase; });
}

std::vector<unsigned> keycodesOf(const std::vector<x11::KeyLevel>& levels)
{
    std::vector<unsigned> keycodes;
    for (const x11::KeyLevel& level : levels)
        keycodes.push_back(level.keycode);
    return keycodes;
}

bool hasXTest(Display* display)
{
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    return XTestQueryExtension(display, &event, &error, &major, &minor);
}

} // namespace

X11KeySink::X11KeySink(x11::KeyPacing pacing, std::optional<Events> events)
    : m_pacing(pacing), m_pacer(pacing, [this](int answers) { return catchUp(answers); }),
      m_events(std::move(events))
{
}

X11KeySink::~X11KeySink()
{
    endTyping();
}

bool X11KeySink::connect()
{
    if (!m_connection || !m_connection->isOpen())
        m_connection.emplace();
    return m_connection->isOpen() && hasXTest(m_connection->display());
}

bool X11KeySink::beginTyping()
{
    releaseAll();
    m_spare.reset();
    m_lentUse.clear();
    m_keymap.reset();
    m_choice.reset();
    m_focus = None; // until keepFocus() names the window of this job
    m_firstKeys = true;
    m_stop = TypingStop::FocusLost;
    m_unit = 0;
    m_unitsToLastCatchUp = static_cast<std::size_t>(-1); // all of them, unless expect() says otherwise
    m_pacer.startJob(false);
    if (!connect())
        return false;
    // Events sent another way are not XTEST's, and the XTEST device's map does not apply to them.
    m_keymap = x11::XkbKeymap::read(m_connection->display(),
                                    m_events ? x11::KeymapOf::CoreKeyboard : x11::KeymapOf::XtestKeyboard);
    if (!m_keymap)
        return false;
    m_choice.emplace(m_keymap->levels(), x11::DeadKeys::userLocale());
    m_playerKeys.emplace(m_connection->display());
    if (!m_events)
        m_spare.emplace(m_connection->display(), keycodesOf(m_keymap->levels()));
    waitForUserModifiers();
    return true;
}

void X11KeySink::waitForUserModifiers() const
{
    Display* display = m_connection->display();
    const unsigned held = m_keymap->heldModifierMask();
    x11::pollUntil(UserReleaseWait, [&] {
        XkbStateRec state{};
        return XkbGetState(display, XkbUseCoreKbd, &state) != Success || (state.base_mods & held) == 0;
    });
}

std::optional<KeyUnit> X11KeySink::keysFor(char32_t ch)
{
    if (!m_choice)
        return std::nullopt;
    if (std::optional<KeyUnit> keys = m_choice->keysFor(ch))
        return keys;
    const std::optional<unsigned> lent = m_spare ? m_spare->reserve(ch) : std::nullopt;
    return lent ? std::optional<KeyUnit>(KeyUnit{KeyStroke{*lent}}) : std::nullopt;
}

std::optional<KeyUnit> X11KeySink::keysFor(NamedKey key)
{
    if (!m_keymap)
        return std::nullopt;
    auto keycode = m_keymap->keycodeFor(keysymFor(key));
    // Most layouts put Break on Ctrl+Pause; the Pause key alone is the nearest plain key.
    if (!keycode && key == NamedKey::Break)
        keycode = m_keymap->keycodeFor(XK_Pause);
    return keycode ? std::optional<KeyUnit>(KeyUnit{KeyStroke{*keycode}}) : std::nullopt;
}

std::optional<KeyUnit> X11KeySink::keysFor(KeyPlace place, bool shift)
{
    if (!m_keymap)
        return std::nullopt;
    auto keycode = m_keymap->keycodeNamed(place == KeyPlace::LeftBracket ? "AD11" : "AD12");
    return keycode ? std::optional<KeyUnit>(KeyUnit{KeyStroke{*keycode, shift}}) : std::nullopt;
}

bool X11KeySink::setModifier(Modifier modifier, bool down)
{
    if (!m_keymap)
        return false;
    auto keycode = modifier == Modifier::Shift  ? m_keymap->shiftKey()
                   : modifier == Modifier::Ctrl ? m_keymap->controlKey()
                                                : m_keymap->altKey();
    if (!keycode || isHeld(*keycode) == down)
        return true;
    if (!setAltGr(false))
        return false;
    queue(*keycode, down);
    return flush();
}

Window X11KeySink::focus() const
{
    Window window = None;
    int revert = 0;
    if (m_connection && m_connection->isOpen())
        XGetInputFocus(m_connection->display(), &window, &revert);
    return window;
}

void X11KeySink::keepFocus()
{
    m_focus = focus();
    const bool known = m_pacing.byReading && m_focus != None && m_focus != PointerRoot;
    m_pacer.setPacing(known ? x11::pacingFor(x11::readingOfWindow(m_connection->display(), m_focus), m_pacing)
                            : m_pacing);
    // Only a window that lists the ping protocol answers; the first ping tells for sure.
    m_pacer.startJob(x11::answersPings(*m_connection, m_focus) &&
                     x11::pingWindow(*m_connection, m_focus, PingWait));
}

// An AltGr change or a dead key makes the receiver catch up; past the last of them nothing does, unless a
// key code is lent: the receiver catches up before it is given back, at the end.
void X11KeySink::expect(const std::vector<KeyUnit>& units)
{
    const auto needsOne = [](const KeyUnit& unit) {
        return isDeadKeyPair(unit) || std::ranges::any_of(unit, &KeyStroke::altGr);
    };
    const auto last = std::ranges::find_if(units.rbegin(), units.rend(), needsOne);
    const bool lends = std::ranges::any_of(units, usesLentKey);
    m_unit = 0;
    m_unitsToLastCatchUp = lends ? units.size() : static_cast<std::size_t>(units.rend() - last);
}

// AltGr still down will be let go of, after a catch-up.
bool X11KeySink::catchUpAhead() const
{
    const auto level3 = m_keymap ? m_keymap->level3Key() : std::nullopt;
    return m_unit < m_unitsToLastCatchUp || (level3 && isHeld(*level3));
}

// The first answer says that the receiver has read every key sent so far; the ones after it, each asked
// for once the one before has come, that it has read its events again that many times since, which it
// does as it takes the keys from its queue (KeyPacer says how many it takes).
bool X11KeySink::catchUp(int answers) const
{
    for (int i = 0; i < answers; ++i)
        if (!x11::pingWindow(*m_connection, m_focus, PingWait))
            return false;
    return true;
}

// Catching up can take a while: the window may have lost the focus meanwhile.
bool X11KeySink::stillFocused()
{
    return m_focus == None || hasFocus();
}

// A window that only takes the focus through the window manager keeps it on the same X window; any
// change means another window (a box, a dialog, the user's click) has it now.
bool X11KeySink::hasFocus()
{
    if (m_focus != None && m_focus != PointerRoot && focus() == m_focus)
        return true;
    noteFocusLost();
    return false;
}

// A window that was closed lost the focus too; the player learns which of the two it was.
void X11KeySink::noteFocusLost()
{
    XWindowAttributes attributes;
    const bool exists = m_focus > PointerRoot && [&] {
        x11::ErrorTrap trap(m_connection->display());
        return XGetWindowAttributes(m_connection->display(), m_focus, &attributes) != 0 &&
               !trap.caughtError();
    }();
    m_stop = exists || m_focus <= PointerRoot ? TypingStop::FocusLost : TypingStop::WindowClosed;
}

void X11KeySink::endTyping()
{
    if (m_keymap)
        setAltGr(false);
    releaseAll();
    if (m_spare && m_spare->anyLent())
        m_pacer.beforeMappingChange(lastLentUse());
    m_spare.reset(); // gives the key codes back
    m_lentUse.clear();
    m_keymap.reset();
    m_trap.reset();
}

// A stop signal while key codes are lent ends the job here, and the program once they are back.
bool X11KeySink::type(const KeyUnit& keys)
{
    if (!m_keymap || x11::SpareKeys::stopAsked())
        return false;
    m_pacer.setCatchUpAhead(catchUpAhead());
    ++m_unit;
    if (m_pacer.beforeUnit() && !stillFocused())
        return false;
    for (const KeyStroke& stroke : keys)
        if (!typeStroke(stroke))
            return false;
    m_pacer.afterUnit(isDeadKeyPair(keys));
    return true;
}

// A stroke's events reach the server together: one round trip a stroke, and a busy machine cannot hold
// a key down long enough between its press and its release for the server to repeat it.
bool X11KeySink::typeStroke(const KeyStroke& stroke)
{
    if (!setAltGr(stroke.altGr))
        return false;
    const bool lent = stroke.key >= x11::LentKeyBase;
    if (lent && !lendKey(stroke.key))
        return false;
    const auto shift = stroke.shift ? m_keymap->shiftKey() : std::nullopt;
    const bool shiftHere = shift && !isHeld(*shift);
    if (shiftHere)
        queue(*shift, true);
    const auto keycode = lent ? m_spare->keycodeOf(stroke.key) : static_cast<KeyCode>(stroke.key);
    queue(keycode, true);
    queue(keycode, false);
    if (shiftHere)
        queue(*shift, false);
    const bool sent = flush();
    if (lent)
        m_lentUse[keycode] = m_pacer.eventsSent();
    return sent;
}

// A code is lent to a character as it comes, once the receiver has turned the keys typed through it before
// (for another character) into theirs.
bool X11KeySink::lendKey(unsigned key)
{
    if (m_spare->isMapped(key))
        return true;
    const auto used = m_lentUse.find(m_spare->keycodeOf(key));
    m_pacer.beforeMappingChange(used == m_lentUse.end() ? 0 : used->second);
    return stillFocused() && m_spare->lend(key);
}

long X11KeySink::lastLentUse() const
{
    long last = 0;
    for (const auto& [keycode, events] : m_lentUse)
        last = std::max(last, events);
    return last;
}

// AltGr stays down from one key that needs it to the next that does not, and the receiver must have
// turned the keys before into characters whenever it changes: before it goes down, and before it goes
// up again.
bool X11KeySink::setAltGr(bool down)
{
    const auto level3 = m_keymap->level3Key();
    if (!level3 || isHeld(*level3) == down)
        return true;
    m_pacer.beforeAltGrChange();
    if (!stillFocused())
        return false;
    queue(*level3, down);
    return flush();
}

void X11KeySink::queue(KeyCode keycode, bool down)
{
    if (!m_trap)
        m_trap.emplace(m_connection->display());
    m_queued.emplace_back(keycode, down);
}

bool X11KeySink::flush()
{
    const std::size_t events = m_queued.size();
    const bool sent = sendQueued(true);
    m_pacer.afterEvents(static_cast<int>(events));
    return sent;
}

// Every event queued is in the server's hands before the pause starts, so the pause is all the receiver's.
// `checked`: only once the player has let go of the keys in the way, and, on XTEST's own route, only into
// the window of the job, checked in the same step. The server answers a bad key code with an error that
// only the sync brings back; the trap stays set from the first key of a job to its end, since setting one
// costs a round trip of its own.
bool X11KeySink::sendQueued(bool checked)
{
    if (checked && !playerLetGo()) {
        m_queued.clear();
        return false;
    }
    bool passed = false;
    {
        std::optional<x11::ServerGrab> grab;
        if (checked && !m_events && m_focus != None)
            grab.emplace(m_connection->display());
        passed = (!grab || focus() == m_focus) && passOn();
    }
    m_queued.clear();
    if (checked)
        m_firstKeys = false;
    if (!passed && checked && m_focus != None && !hasFocus())
        return false; // hasFocus() has noted why
    const bool arrived = !m_events || m_events->flush();
    return passed && arrived && !(m_trap && m_trap->caughtNewError());
}

// Waiting never happens inside the grab: the player's keys come and go all the same, but the window
// manager and the game would stand still.
bool X11KeySink::playerLetGo()
{
    std::vector<KeyCode> pressed;
    for (const auto& [keycode, down] : m_queued)
        if (down)
            pressed.push_back(keycode);
    if (!m_playerKeys || m_playerKeys->waitUntilUp(pressed, m_held, m_firstKeys, PlayerReleaseWait))
        return true;
    m_stop = m_firstKeys ? TypingStop::KeyHeldBefore : TypingStop::KeyHeld;
    return false;
}

bool X11KeySink::passOn()
{
    bool ok = true;
    for (const auto& [keycode, down] : m_queued) {
        ok = (m_events ? m_events->send(keycode, down)
                       : XTestFakeKeyEvent(m_connection->display(), keycode, down ? True : False,
                                           CurrentTime) != 0) &&
             ok;
        if (down && !isHeld(keycode))
            m_held.push_back(keycode);
        else if (!down)
            std::erase(m_held, keycode);
    }
    return ok;
}

bool X11KeySink::isHeld(KeyCode keycode) const
{
    return std::ranges::find(m_held, keycode) != m_held.end();
}

void X11KeySink::releaseAll()
{
    if (m_held.empty() || !m_connection || !m_connection->isOpen())
        return;
    m_queued.clear();
    for (auto key = m_held.rbegin(); key != m_held.rend(); ++key)
        queue(*key, false);
    sendQueued(false);
    XSync(m_connection->display(), False);
}

} // namespace zelvane
