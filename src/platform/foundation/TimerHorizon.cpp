#include "platform/foundation/TimerHorizon.h"

#include <algorithm>

#include "platform/pace/PacedTime.h"

namespace {

// Per thread: a worker's synchronous send turns a loop of its own, which no span bounds.
thread_local double g_horizon = TimerHorizon::kNone;

}  // namespace

TimerHorizon::TimerHorizon(double pacedSeconds) : m_before(g_horizon) {
    g_horizon = pacedSeconds;
}

TimerHorizon::~TimerHorizon() {
    g_horizon = m_before;
}

double TimerHorizon::reached() {
    return std::min(PacedTime::seconds(), g_horizon);
}

bool TimerHorizon::keepsBack(double pacedSeconds) {
    return pacedSeconds <= PacedTime::seconds() && pacedSeconds > reached();
}
