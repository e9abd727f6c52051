#pragma once

#include <atomic>
#include <limits>
#include <string>

// The clock that the client's timers and the simulator's time both read, and the rule that keeps
// what comes first the same on any machine while a test runs time faster than the wall clock:
// time stands still while a request of the client is on its way to the exchange or is being
// worked on by it, and runs only while nothing is, or while the exchange holds its answers on
// purpose (a held answer, a slow line's delay, a time-out scenario). Once the observer (the
// test's main thread, waiting in its run loop) has looked, time also runs only within a short
// grace of its latest look: a main thread that a loaded machine keeps from running, or that is
// busy with a step, sees no time pass that it could not have watched. A timer and an answer so
// meet in the same order whatever the machine's load.
// Outside tests time is not paced: the clock is the steady clock, and nothing stands still.
// The state lives in memory that a simulator in another process can share (sharedPath, join),
// so that its requests, holds and time are the same as the test's. Any thread.
class PacedTime {
public:
    // Time that stood still this long with no request leaving or answered runs again, and so
    // does time that stood still this long in all, so that a count never given back (a process
    // killed mid-request) slows a test instead of hanging it; requests that overlap one another
    // keep it still up to the second bound.
    static constexpr double kLongestStillSeconds = 30;
    static constexpr double kLongestOverlapSeconds = 120;
    // How long after a look of the observer time runs on without another; longer than the run
    // loop's wake-up and a quiet machine's delay in keeping it. Time runs again, too, once the
    // observer has not looked for kLongestStillSeconds.
    static constexpr double kLookGraceSeconds = 0.05;

    // Seconds on the paced clock from an arbitrary start; never goes back.
    static double seconds();
    // Real seconds in which time was not standing still, from an arbitrary start: the measure of
    // a guard against a hang, which must not run out while the exchange is slow to answer.
    static double runningSeconds();
    // How many times as fast as the wall clock time runs while it runs, and whether it is paced:
    // at any scale but 1 it is; at 1 only when `paced` asks (a test at the wall clock's pace,
    // which keeps the rule all the same). Between cases: the paced clock goes on from where it
    // stands.
    static void setScale(double scale, bool paced = false);
    static double scale();
    static bool paced();
    // Whether requests on their way keep time still now.
    static bool still();
    // The observer looks: time may run for the grace that follows. Its main thread, while it
    // waits in its run loop.
    static void look();
    // No observer has looked: time runs while nothing travels, until the next look. For a clock
    // whose observer watches only from its first wait, whatever an earlier one did.
    static void forgetLooks();

    // A path another process opens (join) to share this process's paced time; "" when time is
    // not paced.
    static std::string sharedPath();
    // Takes the paced time of the process that gave the path; false when it cannot be opened.
    // Call before any other thread starts.
    static bool join(const std::string& path);

    // A request of the client, from the moment it is made until its answer, failure or
    // cancellation has been handed over.
    class Travel {
    public:
        Travel();
        ~Travel();
        Travel(const Travel&) = delete;
        Travel& operator=(const Travel&) = delete;
    };

    // The exchange holding an answer on purpose; end() when the held request's client gave up
    // before the hold ends, or when the answer is let go: from any thread, so that the one who
    // lets it go ends the hold at once, not the held thread whenever the machine lets it run.
    // A hold that ends by time (a slow line's delay) says when, on the paced clock: it lets
    // time run up to then and no further, however late the held thread wakes to end it.
    class Hold {
    public:
        explicit Hold(double endsAt = std::numeric_limits<double>::infinity());
        ~Hold();
        void end();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        std::atomic<bool> m_holding{true};
        int m_slot = -1;  // where its end is kept; -1: it ends by no time
    };
};
