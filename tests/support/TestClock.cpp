#include "support/TestClock.h"

#include "platform/foundation/Timer.h"

// Timer's scale is the paced clock's, which the simulator's clock reads too.
TestClock::TestClock(double scale, Watch watch)
    : m_before(Timer::timeScale()), m_pacedBefore(Timer::isPaced()) {
    Timer::setTimeScale(scale, true);
    // An earlier case's looks must not bound this one's time.
    if (watch == Watch::FromStart) {
        PacedTime::look();
    } else {
        PacedTime::forgetLooks();
    }
}

TestClock::~TestClock() {
    Timer::setTimeScale(m_before, m_pacedBefore);
}
