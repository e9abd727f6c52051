#include "platform/foundation/Timer.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <set>
#include <vector>

#include "platform/foundation/TimerHorizon.h"
#include "platform/pace/PacedTime.h"

namespace {

// Fire dates further away than this count as "never" (the distant future pauses a timer).
constexpr double kNeverSeconds = 1.0e9;
// A far fire date is reached in steps no longer than this, which QTimer can hold.
constexpr double kLongestArmSeconds = 3600.0;
// While time stands still a due timer looks again this often: it cannot fire until time runs.
constexpr double kStillLookSeconds = 0.005;
// Matches the phone platform: an interval of zero or less becomes a tenth of a millisecond.
constexpr double kShortestIntervalSeconds = 0.0001;
constexpr double kDistantFuture = 64092211200.0;  // 4001-01-01

double wallClockNow() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Timer::now() while time is paced: the wall clock when the pace was set, moved on by the paced
// clock since.
struct Pace {
    double wallAtStart = 0;
    double pacedAtStart = 0;
};

std::mutex& paceMutex() {
    static std::mutex mutex;
    return mutex;
}

Pace& pace() {
    static Pace current;
    return current;
}

Pace currentPace() {
    std::lock_guard lock(paceMutex());
    return pace();
}

}  // namespace

struct Timer::Impl : std::enable_shared_from_this<Timer::Impl> {
    double interval = 0;
    bool repeats = false;
    bool valid = true;
    bool paused = false;
    double next = 0;  // on the paced clock
    double pausedDate = 0;
    bool firing = false;
    std::shared_ptr<Action> action;
    QTimer* qtimer = nullptr;

    Impl() { live().insert(this); }
    ~Impl() {
        live().erase(this);
        delete qtimer;
    }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // Every timer not yet destroyed; main thread. Never destroyed itself, as timers held by
    // statics go at exit after it.
    static std::set<Impl*>& live() {
        static auto* timers = new std::set<Impl*>;
        return *timers;
    }

    // Due or to fall due; not while its action runs, so a loop spun inside the action cannot
    // fire it again.
    bool armed() const { return valid && !paused && !firing; }

    void arm() {
        if (!valid || paused) {
            qtimer->stop();
            return;
        }
        const double ahead = next - PacedTime::seconds();
        double wait = std::clamp(ahead / PacedTime::scale(), 0.0, kLongestArmSeconds);
        // Due, but past the span the loop is letting pass: it cannot fire until the span ends.
        if ((ahead > 0 && PacedTime::still()) || TimerHorizon::keepsBack(next)) {
            wait = std::max(wait, kStillLookSeconds);
        }
        qtimer->start(static_cast<int>(std::ceil(wait * 1000.0)));
    }

    void runAction() {
        // Keeps the action alive even if the owner drops the timer from inside it.
        std::shared_ptr<Action> keep = action;
        (*keep)();
    }

    // While time is paced, a timer armed before time stood still keeps a real due date that is
    // too early: once a stall outlasts the dates of two timers, Qt may deliver the later-dated
    // first. The earliest-dated of those due then fires first, this one right after.
    Impl* dueBefore(double now) {
        Impl* first = nullptr;
        for (Impl* other : live()) {
            if (other != this && other->armed() && other->next <= now && other->next < next &&
                (!first || other->next < first->next)) {
                first = other;
            }
        }
        return first;
    }

    void onTimeout() {
        if (!armed()) {
            return;
        }
        const double now = TimerHorizon::reached();
        if (now < next) {
            arm();
            return;
        }
        if (Impl* first = PacedTime::paced() ? dueBefore(now) : nullptr) {
            qtimer->start(0);
            first->shared_from_this()->fireDue(now);
            return;
        }
        fireDue(now);
    }

    void fireDue(double now) {
        if (repeats) {
            next += interval;
            // Missed firings are skipped, not delivered in a burst.
            if (next <= now) {
                next = now + interval;
            }
        }
        // Fired for another timer's timeout, its own may still come: this firing is it.
        qtimer->stop();
        firing = true;
        runAction();
        firing = false;
        if (!repeats) {
            valid = false;
        }
        // Re-armed only now; a fire date set by the action stands.
        arm();
    }
};

std::unique_ptr<Timer> Timer::scheduledTimer(double intervalSeconds, bool repeats, Action action) {
    auto impl = std::make_shared<Impl>();
    impl->interval = std::max(intervalSeconds, kShortestIntervalSeconds);
    impl->repeats = repeats;
    impl->action = std::make_shared<Action>(action ? std::move(action) : Action([] {}));
    impl->next = PacedTime::seconds() + impl->interval;
    impl->qtimer = new QTimer;
    impl->qtimer->setSingleShot(true);
    impl->qtimer->setTimerType(Qt::PreciseTimer);
    std::weak_ptr<Impl> weak = impl;
    QObject::connect(impl->qtimer, &QTimer::timeout, [weak] {
        std::shared_ptr<Impl> self = weak.lock();
        if (!self) {
            return;
        }
        self->onTimeout();
        if (self.use_count() == 1) {
            // The owner dropped the timer from its action: the QTimer is still delivering
            // this timeout, so let Qt finish with it before it goes.
            self->qtimer->deleteLater();
            self->qtimer = nullptr;
        }
    });
    impl->arm();
    return std::unique_ptr<Timer>(new Timer(std::move(impl)));
}

Timer::Timer(std::shared_ptr<Impl> impl) : m_impl(std::move(impl)) {}

Timer::~Timer() {
    invalidate();
}

void Timer::invalidate() {
    m_impl->valid = false;
    m_impl->qtimer->stop();
}

bool Timer::isValid() const {
    return m_impl->valid;
}

void Timer::fire() {
    if (!m_impl->valid) {
        return;
    }
    std::shared_ptr<Impl> self = m_impl;
    self->runAction();
    if (!self->repeats) {
        self->valid = false;
        self->qtimer->stop();
    }
}

void Timer::setFireDate(double secondsSince1970) {
    if (!m_impl->valid) {
        return;
    }
    double wait = secondsSince1970 - now();
    m_impl->paused = wait > kNeverSeconds;
    m_impl->pausedDate = secondsSince1970;
    if (!m_impl->paused) {
        m_impl->next = PacedTime::seconds() + std::max(wait, 0.0);
    }
    m_impl->arm();
}

double Timer::fireDate() const {
    if (m_impl->paused) {
        return m_impl->pausedDate;
    }
    return now() + (m_impl->next - PacedTime::seconds());
}

double Timer::timeInterval() const {
    return m_impl->interval;
}

bool Timer::repeats() const {
    return m_impl->repeats;
}

double Timer::now() {
    if (!PacedTime::paced()) {
        return wallClockNow();
    }
    const Pace p = currentPace();
    return p.wallAtStart + (PacedTime::seconds() - p.pacedAtStart);
}

void Timer::setTimeScale(double scale, bool paced) {
    std::lock_guard lock(paceMutex());
    PacedTime::setScale(scale, paced);
    pace() = Pace{wallClockNow(), PacedTime::seconds()};
}

double Timer::timeScale() {
    return PacedTime::scale();
}

bool Timer::isPaced() {
    return PacedTime::paced();
}

void Timer::fireDueBy(double pacedSeconds) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!PacedTime::paced() || !app || QThread::currentThread() != app->thread()) {
        return;
    }
    pacedSeconds = std::min(pacedSeconds, TimerHorizon::reached());
    std::vector<std::shared_ptr<Impl>> due;
    for (Impl* timer : Impl::live()) {
        if (timer->armed() && timer->next <= pacedSeconds) {
            due.push_back(timer->shared_from_this());
        }
    }
    std::sort(due.begin(), due.end(),
              [](const auto& a, const auto& b) { return a->next < b->next; });
    // Each once: an action that moves another timer, or drops it, is heeded.
    for (const std::shared_ptr<Impl>& timer : due) {
        if (timer->armed() && timer->next <= pacedSeconds) {
            timer->fireDue(PacedTime::seconds());
        }
    }
}

double Timer::distantFuture() {
    return kDistantFuture;
}
