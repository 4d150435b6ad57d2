// When the keys wait for their receiver to catch up.

#include <gtest/gtest.h>

#include "platform/x11/KeyPacer.h"

#include <vector>

namespace zelvane {
namespace {

using namespace std::chrono_literals;

// The catch-ups of a job of `units` plain keys of 4 events each (a shifted letter), made by a receiver
// that reads its events when idle; the job has nothing that needs one past unit `lastAhead`.
std::vector<int> catchUpsOf(int units, int lastAhead, int composedAt = -1)
{
    x11::KeyPacing pacing = x11::pacingFor(EventReading::WhenIdle, {});
    pacing.afterAnswers = 0us;
    std::vector<int> at; // the unit before which each catch-up came
    int unit = 0;
    x11::KeyPacer pacer(pacing, [&](int) {
        at.push_back(unit);
        return true;
    });
    pacer.startJob(true);
    for (; unit < units; ++unit) {
        pacer.setCatchUpAhead(unit <= lastAhead);
        pacer.beforeUnit();
        pacer.afterEvents(4);
        pacer.afterUnit(unit == composedAt);
    }
    return at;
}

TEST(KeyPacer, CatchesUpEvery64EventsOnlyWhileACatchUpLiesAhead)
{
    // Before the first key, then once 64 events have gone out since the last one.
    EXPECT_EQ(catchUpsOf(60, 59), (std::vector<int>{0, 16, 32, 48}));
    // Past the last AltGr change or dead key there is nothing left for them to keep sound.
    EXPECT_EQ(catchUpsOf(60, 20), (std::vector<int>{0, 16}));
    EXPECT_EQ(catchUpsOf(60, -1), (std::vector<int>{0}));
    // The catch-up after a dead key and the key it changes is the dead key's own, and stays.
    EXPECT_EQ(catchUpsOf(60, 20, 40), (std::vector<int>{0, 16, 41}));
}

// Before a lent key code changes, the keys typed through it must have become characters, those after its
// last one need not, nor those an earlier catch-up already saw turned; a receiver reading per message
// needs 4 answers per event for that, as for a catch-up. Two answers always, so that it reads the new map
// before the next key, and the change counts as an event: Wine posts a message as it reads it.
TEST(KeyPacer, AMappingChangeWaitsForTheKeysUpToTheCodesLastOne)
{
    x11::KeyPacing pacing; // reads per message: 4 answers per event
    pacing.afterAnswers = 0us;
    std::vector<int> asked;
    x11::KeyPacer pacer(pacing, [&](int answers) {
        asked.push_back(answers);
        return true;
    });
    pacer.startJob(true);
    pacer.beforeUnit(); // the first key's catch-up: 2
    pacer.afterEvents(10);
    pacer.beforeMappingChange(0); // a code that typed nothing yet: 2, and the change is event 11
    pacer.afterEvents(10);        // its key, events 12 to 21
    const long key = pacer.eventsSent();
    pacer.afterEvents(10);                         // and plain keys after it
    pacer.beforeMappingChange(key);                // lent again: the 21 events up to its key, 2 + 84
    pacer.afterEvents(4);                          //
    pacer.beforeMappingChange(key);                // those are characters already: 2
    pacer.beforeMappingChange(pacer.eventsSent()); // given back after the last event: the 16 since, 2 + 64
    pacer.beforeMappingChange(pacer.eventsSent()); // nothing sent since but that change: 2 + 4
    EXPECT_EQ(asked, (std::vector<int>{2, 2, 86, 2, 66, 6}));
}

} // namespace
} // namespace zelvane
