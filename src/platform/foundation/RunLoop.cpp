#include "platform/foundation/RunLoop.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <fstream>

#include "platform/foundation/MainQueue.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/TimerHorizon.h"
#include "platform/pace/PacedTime.h"

namespace {

// Wakes a blocked loop now and then so predicates fed by worker threads are seen promptly.
constexpr int kWakeIntervalMs = 5;
// Passes a span's end lets posted work run in, for work that posts more of itself.
constexpr int kLastPasses = 8;

bool onMainThread() {
    const QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

// Spins until predicate() holds or over() does; returns whether the predicate held. The main
// thread looks at the paced clock at each turn: time runs while it can watch.
bool spin(const std::function<bool()>& predicate, const std::function<bool()>& over) {
    QTimer wake;
    wake.setInterval(kWakeIntervalMs);
    wake.start();
    const bool observer = onMainThread();
    for (;;) {
        if (observer) {
            PacedTime::look();
        }
        if (predicate()) {
            break;
        }
        if (over()) {
            return predicate();
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        // Objects released with deleteLater would otherwise wait for a top-level loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// Where a wait's guard stands: the wall clock, the time that ran, and what the kernel counts
// of this thread's waits for a processor (0 where it does not).
struct Moment {
    double wall = 0;
    double running = 0;
    double starved = 0;

    static Moment now() {
        std::ifstream stat("/proc/thread-self/schedstat");
        double onProcessor = 0;
        double waited = 0;
        const double starved = stat >> onProcessor >> waited ? waited / 1e9 : 0;
        const double wall = std::chrono::duration<double>(
                                std::chrono::steady_clock::now().time_since_epoch())
                                .count();
        return {wall, PacedTime::runningSeconds(), starved};
    }
    // The waits for a processor since `earlier` beyond the time that stood still meanwhile, which
    // the guard leaves out already.
    double starvedBeyondStillSince(const Moment& earlier) const {
        const double stood = (wall - earlier.wall) - (running - earlier.running);
        return std::max(starved - earlier.starved - stood, 0.0);
    }
};

}  // namespace

bool RunLoop::runUntil(const std::function<bool()>& predicate, double deadlineSeconds) {
    // Spans in which time stood still, the exchange working on a request or the main thread
    // not looking, do not count; nor does the rest of the time a loaded machine kept this thread
    // waiting for a processor, so that the client's own work is given the same share of the guard
    // on any machine. A hang still ends it: a thread blocked or spinning is not kept waiting.
    // A wait for a condition is no span: whatever falls due while it waits fires.
    const TimerHorizon unbounded(TimerHorizon::kNone);
    double end = PacedTime::runningSeconds() + deadlineSeconds;
    Moment before = Moment::now();
    return spin(predicate, [&end, &before] {
        if (PacedTime::runningSeconds() < end) {
            return false;
        }
        const Moment now = Moment::now();
        end += now.starvedBeyondStillSince(before);
        before = now;
        return PacedTime::runningSeconds() >= end;
    });
}

bool RunLoop::runFor(double seconds, const std::function<bool()>& predicate) {
    const double end = Timer::now() + seconds;
    const double pacedEnd = PacedTime::seconds() + seconds;
    const TimerHorizon horizon(pacedEnd);
    auto held = [&predicate] { return predicate && predicate(); };
    // While paced time stands still a request made within the span is on its way: the span has
    // not ended for what it brings.
    auto over = [end] { return Timer::now() >= end && !PacedTime::still(); };
    for (;;) {
        if (spin(held, over)) {
            return true;
        }
        // A loop held up past the span's end has timers due within it still waiting: they fire
        // before the caller looks, as they would have on time, what they post runs, and the
        // requests they make are awaited. One dated just before the end may have been armed
        // to look again later while time stood still.
        Timer::fireDueBy(pacedEnd);
        for (int pass = 0; pass < kLastPasses; ++pass) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            if (!MainQueue::pending()) {
                break;
            }
        }
        if (held() || !PacedTime::still()) {
            return held();
        }
    }
}

int RunLoop::run() {
    return QCoreApplication::exec();
}

void RunLoop::quit(int exitCode) {
    QCoreApplication::exit(exitCode);
}
