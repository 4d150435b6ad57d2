#pragma once

#include "platform/wine/WineReading.h"

#include <chrono>
#include <functional>

namespace zelvane::x11 {

// How long the receiver is given; bench/wine/wine-report.md has the measurements behind the values.
struct KeyPacing {
    std::chrono::microseconds pause{0};               // after each batch of key events
    std::chrono::microseconds afterAnswers{500};      // after the receiver has caught up
    std::chrono::microseconds unansweredPause{20000}; // instead, for a receiver that does not answer
    int settleEvery = 0;     // key events between two catch-ups at most; 0: only where the keys need one
    int answersPerEvent = 4; // answers a catch-up waits for per key event sent since the last one
    bool byReading = true;   // the two above as pacingFor() says for the way the receiver reads its events
};

// For a receiver that reads its events when idle, a catch-up is two answers, and one comes after every 64
// key events at least, which keeps Wine below the 200 messages after which it would read before each
// message. For one that reads them per message, `pacing` as it is.
KeyPacing pacingFor(EventReading reading, KeyPacing pacing);

// When the keys wait for their receiver, every rule in one place. Wine turns a key into a character when
// the program takes it from its message queue, with the AltGr state of the last X key event it has read,
// not the state the key was typed with. So the receiver must have caught up (turned every key so far into
// a character) before AltGr goes down or up, and before the first key of a job (it may still be busy with
// what came before). And it catches up after each dead key and the key it changes (the two are never
// split): Wine composes the pair as it reads the X events, but hands out the character as it takes the
// key from its queue, so two pairs read in one go both come out as the second.
//
// Caught up means: the receiver has answered a ping, so it has read every key event before it, and then
// as many more pings in a row as it may read its X events while taking those keys from its queue. Wine 8
// and 9 read them mostly once the queue is empty, so two answers are enough there; Wine 10 reads them
// before and after it takes each message (at most twice a message, when its 8 kHz clock has ticked), and a
// key event makes at most two messages (the key, and the character it is turned into): so 2 + 4 answers
// per key event sent since the last catch-up, of which a receiver that has emptied its queue answers the
// rest one wake-up at a time.
//
// A character that no key makes goes out on a key code lent to it (x11/SpareKeys). Wine reads a new map
// when the MappingNotify comes in with its X events (Wine 8.0's winex11 keyboard.c: X11DRV_MappingNotify
// refreshes Xlib's map and rebuilds its key tables; Wine 10.0 measured alike), but turns a key into a
// character as the program takes it from its queue, with the map it holds then. So before a lent code's
// keysym changes (lent again to another character, or given back at the end) the keys typed through it
// must have become characters: a catch-up counting the key events up to the code's last key, not those
// after it, which the change leaves alone, nor those that an earlier catch-up saw become characters. The
// change itself counts as a key event: Wine 8.0's X11DRV_MappingNotify posts WM_INPUTLANGCHANGEREQUEST to
// the focused window as it reads it, a message in the queue like a key's. And always two answers first, even
// for a code that typed nothing yet: mapped while Wine was still busy reading, the character was lost now and
// then on Wine 8, and lending every code at once before the first key lost them all. So each code is lent as
// its character comes (bench/wine/wine-report.md).
class KeyPacer final {
public:
    // `catchUp(answers)` waits until the receiver has answered that many pings in a row; false when it
    // did not answer.
    KeyPacer(KeyPacing pacing, std::function<bool(int)> catchUp);

    // A new job; `answers` says whether the receiver can say when it has caught up at all.
    void startJob(bool answers);
    // For the rest of the job.
    void setPacing(const KeyPacing& pacing) { m_pacing = pacing; }
    // Whether a catch-up lies ahead in this job (an AltGr change, a dead key). The catch-ups every
    // `settleEvery` events are there only to keep that one sound, so none are made once there is none. A
    // report that follows comes after the player's next answer, long after the receiver has caught up.
    void setCatchUpAhead(bool ahead) { m_catchUpAhead = ahead; }
    // Before a unit of keys; true when it waited for the receiver.
    bool beforeUnit();
    // After a unit of keys; `composed` when it was a dead key and the key after it.
    void afterUnit(bool composed);
    // Before AltGr goes down or up.
    void beforeAltGrChange();
    // Before a key code is mapped to another keysym, or given back, when the keys sent through it end with
    // the `upTo`th key event of the job (0 for none).
    void beforeMappingChange(long upTo);
    // The key events sent in this job so far.
    long eventsSent() const { return m_events; }
    // After `events` key events have reached the server together.
    void afterEvents(int events);

    const KeyPacing& pacing() const { return m_pacing; }

private:
    void settle();

    KeyPacing m_pacing;
    std::function<bool(int)> m_catchUp;
    bool m_answers = false;
    bool m_due = false; // the next unit waits for the receiver first
    bool m_catchUpAhead = true;
    int m_sinceSettle = 0;     // key events sent since the last catch-up
    long m_events = 0;         // key events sent in this job
    long m_charactersUpTo = 0; // of them, those the receiver has turned into characters, as far as known
};

} // namespace zelvane::x11
