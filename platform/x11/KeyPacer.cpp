#include "platform/x11/KeyPacer.h"

#include <algorithm>
#include <thread>
#include <utility>

namespace zelvane::x11 {

KeyPacing pacingFor(EventReading reading, KeyPacing pacing)
{
    if (reading == EventReading::WhenIdle) {
        pacing.answersPerEvent = 0;
        pacing.settleEvery = 64;
    }
    return pacing;
}

KeyPacer::KeyPacer(KeyPacing pacing, std::function<bool(int)> catchUp)
    : m_pacing(pacing), m_catchUp(std::move(catchUp))
{
}

void KeyPacer::startJob(bool answers)
{
    m_answers = answers;
    m_due = true;
    m_catchUpAhead = true;
    m_sinceSettle = 0;
    m_events = 0;
    m_charactersUpTo = 0;
}

bool KeyPacer::beforeUnit()
{
    const bool periodic = m_catchUpAhead && m_pacing.settleEvery > 0 && m_sinceSettle >= m_pacing.settleEvery;
    if (!m_due && !periodic)
        return false;
    settle();
    return true;
}

void KeyPacer::afterUnit(bool composed)
{
    if (composed)
        m_due = true;
}

void KeyPacer::beforeAltGrChange()
{
    settle();
}

// Only the keys up to the code's last one must have become characters: those after it do not change with
// it, and those up to an earlier change's code already are. But the receiver always gets two answers'
// time, which it needs to read the new map before the key that follows it (without them Wine 8 lost the
// character now and then). The change itself counts as a key event: Wine posts a message to the focused
// window as it reads it.
void KeyPacer::beforeMappingChange(long upTo)
{
    if (upTo >= m_events) {
        settle();
    } else {
        const long pending = std::max(0L, upTo - m_charactersUpTo);
        if (m_answers)
            m_answers = m_catchUp(2 + m_pacing.answersPerEvent * static_cast<int>(pending));
        if (m_answers)
            m_charactersUpTo = std::max(m_charactersUpTo, upTo);
        std::this_thread::sleep_for(m_answers ? m_pacing.afterAnswers : m_pacing.unansweredPause);
    }
    ++m_sinceSettle;
    ++m_events;
}

void KeyPacer::afterEvents(int events)
{
    m_sinceSettle += events;
    m_events += events;
    if (m_pacing.pause.count() > 0)
        std::this_thread::sleep_for(m_pacing.pause);
}

// Waiting for answers rather than for a fixed time is what keeps up with a receiver starved by a busy
// machine. The short pause after them is for the rare answer that comes early.
void KeyPacer::settle()
{
    const long pending = m_events - m_charactersUpTo;
    if (m_answers)
        m_answers = m_catchUp(2 + m_pacing.answersPerEvent * static_cast<int>(pending));
    std::this_thread::sleep_for(m_answers ? m_pacing.afterAnswers : m_pacing.unansweredPause);
    m_due = false;
    m_sinceSettle = 0;
    m_charactersUpTo = m_events;
}

} // namespace zelvane::x11
