#include "platform/foundation/MainQueue.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <atomic>
#include <memory>

#include "platform/foundation/GlobalQueue.h"
#include "platform/foundation/Timer.h"
#include "platform/pace/PacedTime.h"

namespace {

std::atomic<int> g_pending{0};

// Counts a posted work until it has run, or was dropped with the application.
struct Pending {
    Pending() { ++g_pending; }
    ~Pending() { --g_pending; }
    Pending(const Pending&) = delete;
    Pending& operator=(const Pending&) = delete;
};

}  // namespace

void MainQueue::post(std::function<void()> work) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || !work) {
        return;
    }
    // A worker's handling of an answer goes on until this has run (GlobalQueue).
    // Timers due before the answer came go first, as they would on an idle machine.
    // Time stands still until the work runs: it may make a request, and a loop slow to come to
    // it on a loaded machine must not let a timer overtake that request.
    auto run = [work = std::move(work), handOver = GlobalQueue::handOver(),
                pending = std::make_shared<Pending>(),
                travel = std::make_shared<PacedTime::Travel>()]() mutable {
        if (handOver) {
            Timer::fireDueBy(PacedTime::seconds());
        }
        // Let go before the work, which may turn a loop of its own.
        travel.reset();
        work();
    };
    // Queued calls to one receiver are delivered in posting order, whatever thread posts them.
    QMetaObject::invokeMethod(app, std::move(run), Qt::QueuedConnection);
}

bool MainQueue::pending() {
    return g_pending.load() > 0;
}
