#include "platform/x11/X11KeySink.h"

#include "platform/NamedKeys.h"
#include "platform/x11/Polling.h"
#include "platform/x11/WindowPing.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <string>
#include <thread>

namespace zelvane {
namespace {

using namespace std::chrono_literals;

// A window that does not answer a ping within this time is taken not to answer them at all. A receiver
// that the machine's load keeps waiting can take a good part of it.
constexpr auto PingWait = 1000ms;

// Wine reads X events before its message queue is empty once the program has taken this many messages
// from it without waiting; after that, an answered ping no longer says that the keys before it were
// turned into characters. A key event makes at most two messages (key and character): settling after
// this many events keeps the count well below, however far behind the receiver falls.
constexpr int SettleEvery = 64;

// A user still holding Shift, Ctrl or Alt from the click that started the job would change every key
// we send, and XTEST cannot release a key that another device holds down: give them a moment to let go.
constexpr auto UserReleaseWait = 1000ms;

KeySym keysymFor(NamedKey key)
{
    return XStringToKeysym(std::string(namedKeyInfo(key).keysym).c_str());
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

X11KeySink::X11KeySink(KeyPacing pacing) : m_pacing(pacing) {}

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
    m_keymap.reset();
    m_focus = None; // until keepFocus() names the window of this job
    m_answersPing = false;
    if (!connect())
        return false;
    m_keymap = x11::XkbKeymap::read(m_connection->display());
    if (!m_keymap)
        return false;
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

bool X11KeySink::hasKey(char32_t ch)
{
    return m_keymap && m_keymap->strokeFor(ch);
}

bool X11KeySink::typeCharacter(char32_t ch)
{
    auto stroke = m_keymap ? m_keymap->strokeFor(ch) : std::nullopt;
    if (!stroke)
        return false;
    return tapWith(stroke->keycode, stroke->shift ? m_keymap->shiftKey() : std::nullopt,
                   stroke->level3 ? m_keymap->level3Key() : std::nullopt);
}

bool X11KeySink::typeNamed(NamedKey key)
{
    if (!m_keymap)
        return false;
    auto keycode = m_keymap->keycodeFor(keysymFor(key));
    // Most layouts put Break on Ctrl+Pause; the Pause key alone is the nearest plain key.
    if (!keycode && key == NamedKey::Break)
        keycode = m_keymap->keycodeFor(XK_Pause);
    return !keycode || tap(*keycode);
}

bool X11KeySink::typePlace(KeyPlace place, bool shift)
{
    if (!m_keymap)
        return false;
    auto keycode = m_keymap->keycodeNamed(place == KeyPlace::LeftBracket ? "AD11" : "AD12");
    return !keycode || tapWith(*keycode, shift ? m_keymap->shiftKey() : std::nullopt, std::nullopt);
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
    return down ? press(*keycode) : release(*keycode);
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
    // Only a window that lists the ping protocol answers; the first ping tells for sure.
    m_answersPing =
        x11::answersPings(*m_connection, m_focus) && x11::pingWindow(*m_connection, m_focus, PingWait);
    // The receiver may still be busy with what came before: the first key waits until it has caught up.
    m_sinceSettle = SettleEvery;
}

// Wine turns a key into a character when the program takes it from its message queue, with the AltGr
// state of the last X key event it has read, and it reads X events mostly once that queue is empty. So
// the first answer says that it has read every key sent so far, and the second that it has taken them
// from its queue, each turned into a character with the AltGr state it was typed with. The short pause
// after them is for the rare answer that comes early (one read in the same batch as the first ping).
// Waiting for answers rather than for a fixed time is what keeps up with a receiver starved by a busy
// machine. That can take a while: false when the window lost the focus meanwhile.
bool X11KeySink::settle()
{
    if (m_answersPing)
        m_answersPing = x11::pingWindow(*m_connection, m_focus, PingWait) &&
                        x11::pingWindow(*m_connection, m_focus, PingWait);
    std::this_thread::sleep_for(m_answersPing ? m_pacing.altGrPause : m_pacing.unansweredPause);
    m_sinceSettle = 0;
    return m_focus == None || hasFocus();
}

// A window that only takes the focus through the window manager keeps it on the same X window; any
// change means another window (a box, a dialog, the user's click) has it now.
bool X11KeySink::hasFocus()
{
    return m_focus != None && m_focus != PointerRoot && focus() == m_focus;
}

void X11KeySink::endTyping()
{
    releaseAll();
    m_keymap.reset();
    if (m_connection && m_connection->isOpen())
        XSync(m_connection->display(), False);
}

bool X11KeySink::tapWith(KeyCode keycode, std::optional<KeyCode> shift, std::optional<KeyCode> level3)
{
    // The receiver must have turned the keys before into characters before it sees AltGr go down, and
    // this key before it sees AltGr go up.
    const bool altGrHere = level3 && !isHeld(*level3);
    if ((altGrHere || m_sinceSettle >= SettleEvery) && !settle())
        return false;
    std::vector<KeyCode> pressedHere;
    bool sent = true;
    for (auto modifier : {shift, level3}) {
        if (sent && modifier && !isHeld(*modifier)) {
            sent = press(*modifier);
            pressedHere.push_back(*modifier);
        }
    }
    sent = sent && tap(keycode);
    if (altGrHere)
        settle();
    std::for_each(pressedHere.rbegin(), pressedHere.rend(), [&](KeyCode k) { sent = release(k) && sent; });
    return sent;
}

bool X11KeySink::tap(KeyCode keycode)
{
    if (m_sinceSettle >= SettleEvery && !settle())
        return false;
    const bool down = send(keycode, true);
    return send(keycode, false) && down;
}

// Each event is in the server's hands before the pause starts, so the pause is all the receiver's. The
// server answers a bad key code with an error that only the sync brings back.
bool X11KeySink::send(KeyCode keycode, bool down)
{
    Display* display = m_connection->display();
    x11::ErrorTrap trap(display);
    const bool queued = XTestFakeKeyEvent(display, keycode, down ? True : False, CurrentTime) != 0;
    XSync(display, False);
    const bool sent = queued && !trap.caughtError();
    ++m_sinceSettle;
    std::this_thread::sleep_for(m_pacing.pause);
    return sent;
}

// A key that did not go down is still written down as held, so that releaseAll() tries to let it go.
bool X11KeySink::press(KeyCode keycode)
{
    m_held.push_back(keycode);
    return send(keycode, true);
}

bool X11KeySink::release(KeyCode keycode)
{
    std::erase(m_held, keycode);
    return send(keycode, false);
}

bool X11KeySink::isHeld(KeyCode keycode) const
{
    return std::ranges::find(m_held, keycode) != m_held.end();
}

void X11KeySink::releaseAll()
{
    while (!m_held.empty())
        release(m_held.back());
}

} // namespace zelvane
