#pragma once

#include "platform/pace/PacedTime.h"

// Paces time under test, as a rule faster than the wall clock, for as long as the object lives:
// the client's clock (Timer::now()), its timers, the spans RunLoop::runFor lets pass and the
// network's time-outs, and the simulator's time (its real-time clock, the lines' delays, held
// answers), in process and in the processes SimProcess starts, all on one paced clock
// (PacedTime).
// The rule that makes a verdict independent of the machine's speed: time stands still while a
// request of the client is on its way to the exchange or being worked on by it, and runs while
// nothing is, or while the exchange holds an answer on purpose (a held answer, a slow line's
// delay, two heartbeats swapped; a test's own server through LoopbackHttpServer::holdAnswer)
// until the client of that answer gives up. What a worker (GlobalQueue) does with an answer
// counts as the exchange until the main thread has its result, and so does a worker's work from
// its post until its request leaves; work posted to the main thread (MainQueue) holds time still
// from its post until it runs, as a request often starts there. A span RunLoop::runFor lets pass
// fires no timer or time-out dated after its end, however late a busy machine lets the loop
// look (TimerHorizon). Once the main thread has waited in its run loop (RunLoop), or from the
// clock's start when a fixture says so (Watch::FromStart), time runs only within
// PacedTime::kLookGraceSeconds of its latest look there: a main thread that a loaded
// machine keeps from running, or that a step keeps busy, sees no more time pass than it could
// have watched, so an answer held until the test's next step still comes before the time-outs
// it met on a quiet machine. An answer held on
// purpose and let go (SimHold::release, behind the simulator's controls; AnswerGate for a test's
// own server) is the exchange's work again from that moment: time stands until it is answered,
// however late the machine lets the held thread run. So a timer and an answer meet in the same
// order on a quiet machine and a loaded one, and a case that waits for the client's 1-s and 2-s
// timers waits a fraction of the time.
// What the rule does not cover, and so stays a matter of speed:
// - the client's own work on the main thread, and the machine keeping it waiting, within the
//   grace of a look: time runs meanwhile (a span's end still bounds what fires within it, but
//   not an answer the exchange let go after that end, which a late loop hands over within);
// - a hold that ends by time (a slow line's delay, a swap's lapse): time runs on until the held
//   thread wakes to end it;
// - a process whose main thread never waits in its run loop, and one watched from its first
//   wait until then: its time runs while nothing travels;
// - a test server's handler that blocks other than through holdAnswer keeps time still until
//   it answers (up to the longest still span below);
// - requests of processes that do not share the paced clock (the analytics helpers run in real
//   time), and a held answer of one of them lets time run while the client's own travel;
// - a request waiting on the device for one of the few connections Qt opens per host does not
//   count as on its way;
// - between a client giving up on a held answer and the simulator seeing it (a look every
//   10 ms) time runs, though a retry may be on its way;
// - the tests' own control requests (SimProcess, the control line) are not counted;
// - the simulator forgives a request that crossed the news of its session's end within 2 s of
//   real time in which time ran (it stands still while either travels, so that holds on any
//   machine), and gives the first of two swapped heartbeats a head start of 300 ms of real time:
//   on a slow machine the swap may not happen, and the case tests less, not wrongly;
// - time that stood still PacedTime::kLongestStillSeconds with no request leaving or answered,
//   or kLongestOverlapSeconds in all, runs again, and so does time the main thread did not look
//   at for kLongestStillSeconds.
// A wait for a condition (RunLoop::runUntil) gives up after its deadline in real seconds in
// which time ran and the main thread was not kept waiting for a processor, so neither a slow
// exchange nor a loaded machine ends it early. The pace before it again when the
// object goes: a case may run part of its span at another pace than its fixture's.
// Main thread; hold one for a whole case, so no timer straddles two paces.
class TestClock {
public:
    // How many times as fast as the wall clock the screen suites and the exerciser run.
    static constexpr double kScale = 4;
    // For suites whose timers tick too often to leave the client's own work room at kScale: the
    // wall clock's pace, the rule above holding all the same.
    static constexpr double kWallPace = 1;

    // When the main thread starts to watch time. A fixture whose main thread will wait in its
    // run loop watches from the clock's start, so that its set-up (a simulator starting, a
    // launch, the first screens) sees no more time pass than a look's grace, however long a
    // loaded machine takes over it. A case that lets time run off the loop (a sleep until time
    // has run) must watch from its first wait, or time would stand still for it.
    enum class Watch { FromFirstWait, FromStart };

    explicit TestClock(double scale = kScale, Watch watch = Watch::FromFirstWait);
    ~TestClock();
    TestClock(const TestClock&) = delete;
    TestClock& operator=(const TestClock&) = delete;

    // Time stands still while one lives, whatever the exchange holds: the test's steps in
    // between take no time, so they all come before a delay or held answer ends, on any
    // machine. Hold one only across steps that need no time to run (no runFor, no timer).
    class Still {
    private:
        PacedTime::Travel m_still;
    };

private:
    double m_before;
    bool m_pacedBefore;
};
