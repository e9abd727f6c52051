#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/MainQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/pace/PacedTime.h"
#include "support/TestClock.h"

namespace {

// Spins the loop through five firings of a 10 ms witness timer: long enough for any timer of
// that interval that should not fire to have shown itself.
void letTimePass() {
    int ticks = 0;
    auto witness = Timer::scheduledTimer(0.01, true, [&] { ++ticks; });
    ASSERT_TRUE(RunLoop::runUntil([&] { return ticks == 5; }, 5));
}

// What the kernel counts of this thread's waits for a processor, in its own unit; 0 where it
// does not count them.
long long waitsOfThisThread() {
    std::ifstream stat("/proc/thread-self/schedstat");
    long long onProcessor = 0;
    long long waited = 0;
    return stat >> onProcessor >> waited ? waited : 0;
}

double processorSecondsOfThisThread() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace

TEST(Timer, shouldFireTimersInTheOrderOfTheirFireDates) {
    std::vector<std::string> order;
    // Gaps wide enough that a loaded machine pausing the thread between two calls keeps the
    // fire dates in their order.
    auto slow = Timer::scheduledTimer(0.6, false, [&] { order.push_back("slow"); });
    auto fast = Timer::scheduledTimer(0.02, false, [&] { order.push_back("fast"); });
    auto middle = Timer::scheduledTimer(0.3, false, [&] { order.push_back("middle"); });
    ASSERT_TRUE(RunLoop::runUntil([&] { return order.size() == 3; }, 5));
    EXPECT_EQ(order, (std::vector<std::string>{"fast", "middle", "slow"}));
}

TEST(Timer, shouldFireAOneShotTimerOnceAndThenBeInvalid) {
    int count = 0;
    auto timer = Timer::scheduledTimer(0.01, false, [&] { ++count; });
    EXPECT_TRUE(timer->isValid());
    ASSERT_TRUE(RunLoop::runUntil([&] { return count == 1; }, 5));
    EXPECT_FALSE(timer->isValid());
    letTimePass();
    EXPECT_EQ(count, 1);
}

TEST(Timer, shouldKeepFiringARepeatingTimerUntilInvalidated) {
    int count = 0;
    auto timer = Timer::scheduledTimer(0.01, true, [&] { ++count; });
    ASSERT_TRUE(RunLoop::runUntil([&] { return count == 3; }, 5));
    EXPECT_TRUE(timer->isValid());
    timer->invalidate();
    EXPECT_FALSE(timer->isValid());
    letTimePass();
    EXPECT_EQ(count, 3);
}

TEST(Timer, shouldStopWhenItsOwnerDropsIt) {
    int count = 0;
    auto timer = Timer::scheduledTimer(0.01, true, [&] { ++count; });
    timer.reset();
    letTimePass();
    EXPECT_EQ(count, 0);
}

TEST(Timer, shouldSurviveBeingDroppedFromItsOwnAction) {
    int count = 0;
    std::unique_ptr<Timer> timer;
    std::string captured = "kept alive while the action runs";
    std::string seen;
    timer = Timer::scheduledTimer(0.01, true, [&, captured] {
        ++count;
        timer.reset();
        seen = captured;
    });
    ASSERT_TRUE(RunLoop::runUntil([&] { return count == 1; }, 5));
    EXPECT_EQ(seen, captured);
    letTimePass();
    EXPECT_EQ(count, 1);
}

TEST(Timer, shouldRunTheActionNowOnFireAndKeepARepeatingScheduled) {
    int count = 0;
    auto timer = Timer::scheduledTimer(0.01, true, [&] { ++count; });
    timer->fire();
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(timer->isValid());
    ASSERT_TRUE(RunLoop::runUntil([&] { return count == 3; }, 5));
}

TEST(Timer, shouldInvalidateAOneShotTimerFiredByHand) {
    int count = 0;
    auto timer = Timer::scheduledTimer(0.01, false, [&] { ++count; });
    timer->fire();
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(timer->isValid());
    timer->fire();
    EXPECT_EQ(count, 1);
    letTimePass();
    EXPECT_EQ(count, 1);
}

TEST(Timer, shouldPauseInTheDistantFutureAndResumeNow) {
    int count = 0;
    auto timer = Timer::scheduledTimer(0.01, true, [&] { ++count; });
    ASSERT_TRUE(RunLoop::runUntil([&] { return count == 2; }, 5));
    timer->setFireDate(Timer::distantFuture());
    EXPECT_DOUBLE_EQ(timer->fireDate(), Timer::distantFuture());
    EXPECT_TRUE(timer->isValid());
    int paused = count;
    letTimePass();
    EXPECT_EQ(count, paused);
    timer->setFireDate(Timer::now());
    ASSERT_TRUE(RunLoop::runUntil([&] { return count == paused + 3; }, 5));
}

TEST(Timer, shouldResumeAtALaterFireDateAndNotBefore) {
    int count = 0;
    auto timer = Timer::scheduledTimer(0.01, true, [&] { ++count; });
    timer->setFireDate(Timer::distantFuture());
    const double resumeAt = Timer::now() + 0.4;
    timer->setFireDate(resumeAt);
    EXPECT_NEAR(timer->fireDate(), resumeAt, 0.001);
    int ticks = 0;
    auto witness = Timer::scheduledTimer(0.02, false, [&] { ++ticks; });
    ASSERT_TRUE(RunLoop::runUntil([&] { return ticks == 1; }, 5));
    EXPECT_EQ(count, 0);
    ASSERT_TRUE(RunLoop::runUntil([&] { return count == 2; }, 5));
}

TEST(Timer, shouldIgnoreFireDateOnAnInvalidatedTimer) {
    int count = 0;
    auto timer = Timer::scheduledTimer(0.01, true, [&] { ++count; });
    timer->invalidate();
    timer->setFireDate(Timer::now());
    letTimePass();
    EXPECT_EQ(count, 0);
}

TEST(Timer, shouldKeepFiringWhileTheLoopIsSpunFromInsideOtherWork) {
    // A nested spin stands in for a touch being tracked: timers must not wait for it to end.
    int count = 0;
    bool nestedSawTicks = false;
    auto timer = Timer::scheduledTimer(0.01, true, [&] { ++count; });
    bool done = false;
    MainQueue::post([&] {
        nestedSawTicks = RunLoop::runUntil([&] { return count >= 3; }, 5);
        done = true;
    });
    ASSERT_TRUE(RunLoop::runUntil([&] { return done; }, 5));
    EXPECT_TRUE(nestedSawTicks);
}

TEST(Timer, shouldNotFireAgainInsideItsOwnAction) {
    int depth = 0;
    int deepest = 0;
    int count = 0;
    auto timer = Timer::scheduledTimer(0.01, true, [&] {
        ++count;
        deepest = std::max(deepest, ++depth);
        if (count == 1) {
            letTimePass();
        }
        --depth;
    });
    ASSERT_TRUE(RunLoop::runUntil([&] { return count == 3; }, 5));
    EXPECT_EQ(deepest, 1);
}

TEST(Timer, shouldKeepAFireDateThatItsOwnActionSets) {
    int count = 0;
    std::unique_ptr<Timer> timer;
    timer = Timer::scheduledTimer(0.01, true, [&] {
        ++count;
        timer->setFireDate(Timer::distantFuture());
    });
    ASSERT_TRUE(RunLoop::runUntil([&] { return count == 1; }, 5));
    letTimePass();
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(timer->isValid());
}

TEST(Timer, shouldRunTheClockAndNewTimersAtTheTestsPace) {
    std::vector<std::string> order;
    // Scheduled before the pace is set, 2 s ahead: from then on it too is due on the paced clock.
    auto wallClock = Timer::scheduledTimer(2, false, [&] { order.push_back("wall clock"); });
    // Time stands still from the pace's start until the second is scheduled, so no stall of the
    // test moves it past the first.
    std::optional<TestClock::Still> still(std::in_place);
    TestClock clock(4);
    const double started = Timer::now();
    double firedAt = 0;
    // 0.4 s on a clock four times as fast: 0.1 s of the wall clock.
    auto paced = Timer::scheduledTimer(0.4, false, [&] {
        order.push_back("paced");
        firedAt = Timer::now();
    });
    const double scheduled = Timer::now();
    still.reset();
    EXPECT_GE(paced->fireDate(), started + 0.4 - 0.001);
    EXPECT_LE(paced->fireDate(), scheduled + 0.4 + 0.001);
    ASSERT_TRUE(RunLoop::runUntil([&] { return order.size() == 2; }, 20));
    EXPECT_EQ(order, (std::vector<std::string>{"paced", "wall clock"}));
    EXPECT_GE(firedAt - started, 0.4);
}

// A hold that ends by time (a slow line's delay) lets time run up to its end and no further while
// the client's request waits on it: however late the machine lets its thread wake to answer, no
// timer due after the end comes first.
TEST(Timer, shouldRunNoFurtherThanTheEndOfAHoldThatEndsByTime) {
    TestClock clock(20);
    const PacedTime::Travel asked;
    const double start = PacedTime::seconds();
    PacedTime::Hold slowLine(start + 1);
    // Its thread wakes 200 ms of the wall clock late, 4 s at this pace, while the main thread
    // watches.
    const auto late = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    while (std::chrono::steady_clock::now() < late) {
        PacedTime::look();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_NEAR(PacedTime::seconds() - start, 1, 0.001);
    slowLine.end();
    EXPECT_TRUE(PacedTime::still());
}

// A span of 30 s on the test's clock passes in 0.3 s: a wait cut short that way ends before the
// condition holds, one given the whole span ends with it long before a busy machine could matter.
TEST(Timer, shouldLetAWaitForAConditionRunItsWholeSpanOfWallTimeOnAFasterClock) {
    TestClock clock(100);
    const auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
    EXPECT_TRUE(RunLoop::runUntil([&] { return std::chrono::steady_clock::now() >= due; }, 30));
}

// A loaded machine keeps the main thread waiting for a processor: a wait's guard leaves that
// out, so the client's own work is not cut short however long the machine made it take. Here the
// main thread shares one processor with a busier thread that the scheduler favours.
TEST(Timer, shouldLeaveOutOfAWaitsGuardWhatTheMachineKeptTheMainThreadWaiting) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    cpu_set_t before;
    ASSERT_EQ(pthread_getaffinity_np(pthread_self(), sizeof(before), &before), 0);
    ASSERT_EQ(pthread_setaffinity_np(pthread_self(), sizeof(one), &one), 0);
    std::atomic<bool> done{false};
    std::thread busier([&] {
        pthread_setaffinity_np(pthread_self(), sizeof(one), &one);
        while (!done) {
        }
    });
    // Only once the busier thread is started, which would take it too. Each case runs in a
    // process of its own: the lower priority goes with it.
    ASSERT_EQ(setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10), 0);
    // A fifth of a second of the main thread's own work, a slice at each look: some 2 s of the
    // wall clock at its share of the processor.
    const long long waitsBefore = waitsOfThisThread();
    const double start = processorSecondsOfThisThread();
    const bool finished = RunLoop::runUntil(
        [&] {
            const double slice = processorSecondsOfThisThread() + 0.004;
            while (processorSecondsOfThisThread() < slice) {
            }
            return processorSecondsOfThisThread() - start >= 0.2;
        },
        1);
    const bool counted = waitsOfThisThread() > waitsBefore;
    done = true;
    busier.join();
    pthread_setaffinity_np(pthread_self(), sizeof(before), &before);
    if (!counted) {
        GTEST_SKIP() << "this kernel does not count a thread's waits for a processor";
    }
    EXPECT_TRUE(finished);
}

TEST(Timer, shouldLetASpanPassOnTheTestsClock) {
    TestClock clock(4);
    bool later = false;
    auto timer = Timer::scheduledTimer(3, false, [&] { later = true; });
    const double started = Timer::now();
    EXPECT_FALSE(RunLoop::runFor(1));
    EXPECT_GE(Timer::now() - started, 1);
    EXPECT_FALSE(later) << "the span ran on the wall clock";
    EXPECT_TRUE(RunLoop::runFor(60, [] { return true; }));
}

// A fixture's set-up that a loaded machine makes long, before the main thread first waits in its
// loop, sees no more time pass than a look's grace: a timer it sets is not overtaken by then.
TEST(Timer, shouldLetASetUpWatchedFromTheClocksStartSeeNoMoreTimeThanALooksGrace) {
    TestClock clock(4, TestClock::Watch::FromStart);
    const double start = Timer::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_LE(Timer::now() - start, 4 * PacedTime::kLookGraceSeconds + 0.001);
}

// A case whose main thread waits off the loop runs in one process after a case that watched: the
// earlier look does not keep its time from running.
TEST(Timer, shouldLetTimeRunForAClockWatchedFromItsFirstWaitAfterAnotherLooked) {
    { TestClock watched(4, TestClock::Watch::FromStart); }
    TestClock clock(4);
    const double start = Timer::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_GE(Timer::now() - start, 1);
}

// A busy machine stalls the loop past the span's end: a timer due within the span has fired when
// the span returns, and one dated after it has not, as on an idle machine.
TEST(Timer, shouldFireJustWhatFellDueWithinASpanThatAStallOutlasted) {
    TestClock clock(4);
    bool fired = false;
    bool after = false;
    auto timer = Timer::scheduledTimer(1, false, [&] { fired = true; });
    auto later = Timer::scheduledTimer(2, false, [&] { after = true; });
    MainQueue::post([] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(700);
        while (std::chrono::steady_clock::now() < until) {
        }
    });
    RunLoop::runFor(1.2);
    EXPECT_TRUE(fired);
    EXPECT_FALSE(after) << "a timer dated after the span fired within it";
    EXPECT_TRUE(RunLoop::runFor(1, [&] { return after; }));
}

// Two timers set while a request travels, so time stands still: the later-dated one is due
// sooner on the wall clock. A stall then outlasts both: the sooner-dated fires first all the same,
// once, though its action spins the loop.
TEST(Timer, shouldFireTimersThatAStallOutlastedInTheOrderOfTheirDatesAfterTimeStoodStill) {
    TestClock clock(4);
    std::vector<std::string> order;
    std::unique_ptr<Timer> later;
    std::unique_ptr<Timer> sooner;
    {
        PacedTime::Travel travel;
        later = Timer::scheduledTimer(2, false, [&] { order.push_back("later"); });
        std::this_thread::sleep_for(std::chrono::seconds(1));
        sooner = Timer::scheduledTimer(0.5, false, [&] {
            order.push_back("sooner");
            RunLoop::runFor(0.2);
        });
    }
    // The main thread stalled: 4 s pass on the test's clock.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_TRUE(RunLoop::runUntil([&] { return order.size() == 2; }, 20));
    EXPECT_EQ(order, (std::vector<std::string>{"sooner", "later"}));
}
