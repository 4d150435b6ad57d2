#include "platform/x11/X11KeySink.h"

#include "platform/x11/Polling.h"
#include "platform/x11/WindowPing.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>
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

// In the order of NamedKey.
constexpr std::array<KeySym, 36> NamedKeysyms = {
    XK_Return, XK_Tab, XK_Escape, XK_BackSpace, XK_Delete,   XK_Insert,      XK_Home,  XK_End,   XK_Prior,
    XK_Next,   XK_Up,  XK_Down,   XK_Left,      XK_Right,    XK_F1,          XK_F2,    XK_F3,    XK_F4,
    XK_F5,     XK_F6,  XK_F7,     XK_F8,        XK_F9,       XK_F10,         XK_F11,   XK_F12,   XK_F13,
    XK_F14,    XK_F15, XK_F16,    XK_Caps_Lock, XK_Num_Lock, XK_Scroll_Lock, XK_Break, XK_Print, XK_Help,
};
static_assert(NamedKeysyms.size() == static_cast<std::size_t>(NamedKey::Help) + 1);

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

void X11KeySink::typeCharacter(char32_t ch)
{
    auto stroke = m_keymap ? m_keymap->strokeFor(ch) : std::nullopt;
    if (!stroke)
        return;
    tapWith(stroke->keycode, stroke->shift ? m_keymap->shiftKey() : std::nullopt,
            stroke->level3 ? m_keymap->level3Key() : std::nullopt);
}

void X11KeySink::typeNamed(NamedKey key)
{
    if (!m_keymap)
        return;
    auto keycode = m_keymap->keycodeFor(NamedKeysyms[static_cast<std::size_t>(key)]);
    // Most layouts put Break on Ctrl+Pause; the Pause key alone is the nearest plain key.
    if (!keycode && key == NamedKey::Break)
        keycode = m_keymap->keycodeFor(XK_Pause);
    if (keycode)
        tap(*keycode);
}

void X11KeySink::typePlace(KeyPlace place, bool shift)
{
    auto keycode =
        m_keymap ? m_keymap->keycodeNamed(place == KeyPlace::LeftBracket ? "AD11" : "AD12") : std::nullopt;
    if (keycode)
        tapWith(*keycode, shift ? m_keymap->shiftKey() : std::nullopt, std::nullopt);
}

void X11KeySink::setModifier(Modifier modifier, bool down)
{
    if (!m_keymap)
        return;
    auto keycode = modifier == Modifier::Shift  ? m_keymap->shiftKey()
                   : modifier == Modifier::Ctrl ? m_keymap->controlKey()
                                                : m_keymap->altKey();
    if (!keycode || isHeld(*keycode) == down)
        return;
    if (down)
        press(*keycode);
    else
        release(*keycode);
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

void X11KeySink::tapWith(KeyCode keycode, std::optional<KeyCode> shift, std::optional<KeyCode> level3)
{
    // The receiver must have turned the keys before into characters before it sees AltGr go down, and
    // this key before it sees AltGr go up.
    const bool altGrHere = level3 && !isHeld(*level3);
    if ((altGrHere || m_sinceSettle >= SettleEvery) && !settle())
        return;
    std::vector<KeyCode> pressedHere;
    for (auto modifier : {shift, level3}) {
        if (modifier && !isHeld(*modifier)) {
            press(*modifier);
            pressedHere.push_back(*modifier);
        }
    }
    tap(keycode);
    if (altGrHere)
        settle();
    std::for_each(pressedHere.rbegin(), pressedHere.rend(), [this](KeyCode k) { release(k); });
}

void X11KeySink::tap(KeyCode keycode)
{
    if (m_sinceSettle >= SettleEvery && !settle())
        return;
    send(keycode, true);
    send(keycode, false);
}

// Each event is in the server's hands before the pause starts, so the pause is all the receiver's.
void X11KeySink::send(KeyCode keycode, bool down)
{
    XTestFakeKeyEvent(m_connection->display(), keycode, down ? True : False, CurrentTime);
    XSync(m_connection->display(), False);
    ++m_sinceSettle;
    std::this_thread::sleep_for(m_pacing.pause);
}

void X11KeySink::press(KeyCode keycode)
{
    send(keycode, true);
    m_held.push_back(keycode);
}

void X11KeySink::release(KeyCode keycode)
{
    send(keycode, false);
    std::erase(m_held, keycode);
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
