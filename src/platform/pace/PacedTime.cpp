#include "platform/pace/PacedTime.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>
#include <new>
#include <shared_mutex>
#include <thread>

namespace {

constexpr double kNsPerSecond = 1e9;
constexpr double kNever = std::numeric_limits<double>::infinity();
// How far ahead a timed hold's end is taken into account when bounding its wait.
constexpr double kLongestAheadSeconds = 1e6;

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
    // The holds that end by time: their paced ends (0 where none is kept), and when, on the
    // steady clock, the end no longer bounds time, should their thread never end them (a
    // process killed while it held).
    static constexpr int kTimedHolds = 64;
    double holdEnds[kTimedHolds] = {};
    int64_t holdGiveUpNs[kTimedHolds] = {};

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
    // What ran since markNs, up to now: no further than the paced end of the first hold to end
    // by time while that hold is what lets time run.
    int64_t ranSinceMark(int64_t now) const {
        const int64_t ran = ranBetween(markNs, now);
        if (!pacing || travelling == 0 || travelling < held) {
            return ran;
        }
        const double end = firstHoldEnd(now);
        if (end == kNever) {
            return ran;
        }
        // A nanosecond past the end, so that a holder waiting for it finds it reached.
        const double toEnd = std::ceil((end - pacedAtOrigin) / scale * kNsPerSecond);
        return std::clamp<int64_t>(static_cast<int64_t>(toEnd) + 1 - ranNs, 0, ran);
    }
    double firstHoldEnd(int64_t now) const {
        double first = kNever;
        for (int slot = 0; slot < kTimedHolds; ++slot) {
            if (holdEnds[slot] != 0 && now < holdGiveUpNs[slot]) {
                first = std::min(first, holdEnds[slot]);
            }
        }
        return first;
    }
    double runningSince(int64_t now) const {
        return static_cast<double>(ranNs + ranSinceMark(now)) / kNsPerSecond;
    }
    double paced(int64_t now) const { return pacedAtOrigin + scale * runningSince(now); }
    double running(int64_t now) const { return runningAtOrigin + runningSince(now); }
    // Whether requests on their way keep the paced clock still now.
    bool standing(int64_t now) const { return now < freedAt(); }

    // Counts what ran up to now, under the state that held since the last mark.
    void mark(int64_t now) {
        if (now > markNs) {
            ranNs += ranSinceMark(now);
            markNs = now;
        }
    }

    // Changes the counts; what ran so far ran under the counts before.
    void recount(int64_t now, int64_t travellingChange, int64_t heldChange) {
        mark(now);
        travelling += travellingChange;
        held += heldChange;
        settle(now);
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
        state.recount(now, travelling, held);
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
    std::copy(std::begin(own->holdEnds), std::end(own->holdEnds), std::begin(shared->holdEnds));
    std::copy(std::begin(own->holdGiveUpNs), std::end(own->holdGiveUpNs),
              std::begin(shared->holdGiveUpNs));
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

void PacedTime::forgetLooks() {
    withState([](State& state, int64_t now) {
        state.mark(now);
        state.lookNs = 0;
        return 0;
    });
}

PacedTime::Travel::Travel() {
    count(1, 0);
}

PacedTime::Travel::~Travel() {
    count(-1, 0);
}

PacedTime::Hold::Hold(double endsAt) {
    m_slot = withState([endsAt](State& state, int64_t now) {
        state.mark(now);
        int slot = -1;
        if (endsAt != kNever) {
            const double* free =
                std::find(std::begin(state.holdEnds), std::end(state.holdEnds), 0.0);
            if (free != std::end(state.holdEnds)) {
                slot = static_cast<int>(free - std::begin(state.holdEnds));
                state.holdEnds[slot] = std::max(endsAt, std::numeric_limits<double>::min());
                const double ahead =
                    std::clamp(endsAt - state.paced(now), 0.0, kLongestAheadSeconds) / state.scale;
                state.holdGiveUpNs[slot] =
                    now + State::ns(ahead + PacedTime::kLongestOverlapSeconds);
            }
        }
        state.recount(now, 0, 1);
        return slot;
    });
}

PacedTime::Hold::~Hold() {
    end();
}

void PacedTime::Hold::end() {
    if (!m_holding.exchange(false)) {
        return;
    }
    withState([this](State& state, int64_t now) {
        state.mark(now);
        if (m_slot >= 0) {
            state.holdEnds[m_slot] = 0;
        }
        state.recount(now, 0, -1);
        return 0;
    });
}
