#pragma once

// The instant on the paced clock beyond which no timer and no network time-out of this thread
// fires for now: the end of the span RunLoop::runFor lets pass. A loop that a loaded machine
// kept waiting past that end so runs only what fell due within the span, as on an idle machine;
// the rest waits for the next span. A loop turned inside the span sets its own (a wait for a
// condition or an answer sets none), and the one before comes back when it ends.
class TimerHorizon {
public:
    // None: nothing is kept back.
    static constexpr double kNone = 1.0e300;

    explicit TimerHorizon(double pacedSeconds);
    ~TimerHorizon();
    TimerHorizon(const TimerHorizon&) = delete;
    TimerHorizon& operator=(const TimerHorizon&) = delete;

    // The paced clock's present, or the horizon where that comes first: what a timer or a
    // time-out compares its date with.
    static double reached();
    // Whether something dated `pacedSeconds` is due by the clock but kept back by the horizon.
    static bool keepsBack(double pacedSeconds);

private:
    double m_before;
};
