#include "platform/pace/PacedTime.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>
#include <mutex>
#include <new>
#include <shared_mutex>
#include <thread>

namespace {

constexpr double kNsPerSecond = 1e9;

int64_t steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Lives in memory a simulator process may share: plain fields under a spin lock, the steady
// clock being one for every process of the machine.
struct State {
    std::atomic<int> locked{0};
    double scale = 1;
    bool pacing = false;  // whether the rule holds: a test paces time
    double pacedAtOrigin = 0;
    double runningAtOrigin = 0;
    int64_t markNs = 0;        // what ran is counted up to here
    int64_t ranNs = 0;         // time that ran between the origin and markNs
    int64_t stillSinceNs = 0;  // 0 while requests keep time running; else their last change
    int64_t spanStillNs = 0;   // what the present still span stood still before that change
    int64_t lookNs = 0;        // the observer's last look; 0 before its first
    int64_t travelling = 0;
    int64_t held = 0;

    void lock() {
        while (locked.exchange(1, std::memory_order_acquire) != 0) {
            std::this_thread::yield();
        }
    }
    void unlock() { locked.store(0, std::memory_order_release); }

    static int64_t ns(double seconds) { return static_cast<int64_t>(seconds * kNsPerSecond); }

    // From when on the requests on their way no longer keep time still: the bounds of a still
    // span. Constant between changes of the counts.
    int64_t freedAt() const {
        if (!pacing || stillSinceNs == 0) {
            return std::numeric_limits<int64_t>::min();
        }
        const int64_t left =
            std::max<int64_t>(ns(PacedTime::kLongestOverlapSeconds) - spanStillNs, 0);
        return stillSinceNs + std::min(ns(PacedTime::kLongestStillSeconds), left);
    }
    // Time in [from, to] in which time ran: freed by the requests, and within the grace of a
    // look (or, should the observer not look for long, again after it).
    int64_t ranBetween(int64_t from, int64_t to) const {
        const int64_t start = std::max(from, freedAt());
        if (!pacing || lookNs == 0) {
            return std::max<int64_t>(to - start, 0);
        }
        const int64_t blind = lookNs + ns(PacedTime::kLookGraceSeconds);
        const int64_t given = blind + ns(PacedTime::kLongestStillSeconds);
        return std::max<int64_t>(std::min(to, blind) - start, 0) +
               std::max<int64_t>(to - std::max(start, given), 0);
    }
    double runningSince(int64_t now) const {
        return static_cast<double>(ranNs + ranBetween(markNs, now)) / kNsPerSecond;
    }
    double paced(int64_t now) const { return pacedAtOrigin + scale * runningSince(now); }
    double running(int64_t now) const { return runningAtOrigin + runningSince(now); }
    // Whether requests on their way keep the paced clock still now.
    bool standing(int64_t now) const { return now < freedAt(); }

    // Counts what ran up to now, under the state that held since the last mark.
    void mark(int64_t now) {
        if (now > markNs) {
            ranNs += ranBetween(markNs, now);
            markNs = now;
        }
    }

    // Starts, goes on with or ends a still span as the counts now say.
    void settle(int64_t now) {
        mark(now);
        const bool stand = pacing && travelling > held;
        if (stand && stillSinceNs == 0) {
            stillSinceNs = now;
            spanStillNs = 0;
        } else if (stand) {
            // A request left or was answered: the bound on a span without change starts again.
            spanStillNs += std::min(now, freedAt()) - stillSinceNs;
            stillSinceNs = now;
        } else {
            stillSinceNs = 0;
        }
    }
};

State g_ownState{.markNs = steadyNs()};
std::atomic<State*> g_state{&g_ownState};
int g_sharedFd = -1;
// Held shared by every reader and writer, alone by the one who moves the state into memory that
// another process can map.
std::shared_mutex g_moving;

template <typename Read>
auto withState(Read read) {
    std::shared_lock moving(g_moving);
    State& state = *g_state.load();
    state.lock();
    auto result = read(state, steadyNs());
    state.unlock();
    return result;
}

void count(int64_t travelling, int64_t held) {
    withState([&](State& state, int64_t now) {
        state.travelling += travelling;
        state.held += held;
        state.settle(now);
        return 0;
    });
}

State* mapState(int fd) {
    void* memory = mmap(nullptr, sizeof(State), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    return memory == MAP_FAILED ? nullptr : static_cast<State*>(memory);
}

// Moves the state into memory another process can map, once.
void share() {
    std::unique_lock moving(g_moving);
    if (g_sharedFd >= 0) {
        return;
    }
    const int fd = memfd_create("paced-time", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, sizeof(State)) != 0) {
        if (fd >= 0) {
            close(fd);
        }
        return;
    }
    State* shared = mapState(fd);
    if (!shared) {
        close(fd);
        return;
    }
    State* own = g_state.load();
    own->lock();
    new (shared) State;
    shared->scale = own->scale;
    shared->pacing = own->pacing;
    shared->pacedAtOrigin = own->pacedAtOrigin;
    shared->runningAtOrigin = own->runningAtOrigin;
    shared->markNs = own->markNs;
    shared->ranNs = own->ranNs;
    shared->stillSinceNs = own->stillSinceNs;
    shared->spanStillNs = own->spanStillNs;
    shared->lookNs = own->lookNs;
    shared->travelling = own->travelling;
    shared->held = own->held;
    g_state = shared;
    own->unlock();
    g_sharedFd = fd;
}

}  // namespace

double PacedTime::seconds() {
    return withState([](State& state, int64_t now) { return state.paced(now); });
}

double PacedTime::runningSeconds() {
    return withState([](State& state, int64_t now) { return state.running(now); });
}

void PacedTime::setScale(double scale, bool paced) {
    scale = scale > 0 ? scale : 1;
    paced = paced || scale != 1;
    if (paced) {
        share();
    }
    withState([scale, paced](State& state, int64_t now) {
        state.pacedAtOrigin = state.paced(now);
        state.runningAtOrigin = state.running(now);
        state.markNs = now;
        state.ranNs = 0;
        state.stillSinceNs = 0;
        state.scale = scale;
        state.pacing = paced;
        state.settle(now);
        return 0;
    });
}

double PacedTime::scale() {
    return withState([](State& state, int64_t) { return state.scale; });
}

bool PacedTime::paced() {
    return withState([](State& state, int64_t) { return state.pacing; });
}

bool PacedTime::still() {
    return withState([](State& state, int64_t now) { return state.standing(now); });
}

std::string PacedTime::sharedPath() {
    if (!paced()) {
        return {};
    }
    std::shared_lock moving(g_moving);
    if (g_sharedFd < 0) {
        return {};
    }
    return "/proc/" + std::to_string(getpid()) + "/fd/" + std::to_string(g_sharedFd);
}

bool PacedTime::join(const std::string& path) {
    const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    State* shared = mapState(fd);
    if (!shared) {
        close(fd);
        return false;
    }
    std::unique_lock moving(g_moving);
    g_state = shared;
    if (g_sharedFd >= 0) {
        close(g_sharedFd);
    }
    g_sharedFd = fd;
    return true;
}

void PacedTime::look() {
    withState([](State& state, int64_t now) {
        state.mark(now);
        state.lookNs = now;
        return 0;
    });
}

PacedTime::Travel::Travel() {
    count(1, 0);
}

PacedTime::Travel::~Travel() {
    count(-1, 0);
}

PacedTime::Hold::Hold() {
    count(0, 1);
}

PacedTime::Hold::~Hold() {
    end();
}

void PacedTime::Hold::end() {
    if (m_holding) {
        m_holding = false;
        count(0, -1);
    }
}
