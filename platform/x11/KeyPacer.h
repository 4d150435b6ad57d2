#pragma once

#include <chrono>
#include <functional>

namespace zelvane::x11 {

// How long the receiver is given; bench/wine/wine-report.md has the measurements behind the values.
struct KeyPacing {
    std::chrono::microseconds pause{0};               // after each batch of key events
    std::chrono::microseconds afterAnswers{500};      // after the receiver has caught up
    std::chrono::microseconds unansweredPause{20000}; // instead, for a receiver that does not answer
    int settleEvery = 64;                             // key events between two catch-ups at most
};

// When the keys wait for their receiver, every rule in one place. Wine turns a key into a character when
// the program takes it from its message queue, with the AltGr state of the last X key event it has read,
// and it reads X events mostly once that queue is empty; once the program has taken 200 messages from it
// without waiting, it reads them before every message. So the receiver must have caught up (turned every
// key so far into a character) before AltGr goes down or up, and before the first key of a job (it may
// still be busy with what came before); and it catches up every `settleEvery` events, which keeps the
// count of a key's two messages (key and character) well below 200 however far it falls behind. The
// count waits for the end of a unit: a dead key and the key it changes are read as one. And the receiver
// catches up after each such pair: Wine composes the pair as it reads the X events, but hands out the
// character as it takes the key from its queue, so two pairs read in one go both come out as the second.
class KeyPacer final {
public:
    // `catchUp` waits until the receiver has caught up; false when it did not answer.
    KeyPacer(KeyPacing pacing, std::function<bool()> catchUp);

    // A new job; `answers` says whether the receiver can say when it has caught up at all.
    void startJob(bool answers);
    // Before a unit of keys; true when it waited for the receiver.
    bool beforeUnit();
    // After a unit of keys; `composed` when it was a dead key and the key after it.
    void afterUnit(bool composed);
    // Before AltGr goes down or up.
    void beforeAltGrChange();
    // After `events` key events have reached the server together.
    void afterEvents(int events);

    const KeyPacing& pacing() const { return m_pacing; }

private:
    void settle();

    KeyPacing m_pacing;
    std::function<bool()> m_catchUp;
    bool m_answers = false;
    int m_sinceSettle = 0;
};

} // namespace zelvane::x11
