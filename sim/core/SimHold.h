#pragma once

// The simulator's waits that hold an answer on purpose (a held answer, a slow line's delay, two
// heartbeats answered in the other order): paced time runs while they last, though the held
// request is still on its way for its client, until that client gives up and closes its
// connection. Called from a route handler's thread, under the lock that `wake` waits with.

#include <condition_variable>
#include <functional>
#include <limits>
#include <mutex>

class SimHold {
public:
    // Waits until done() holds, or `ms` pass on the simulator's time; returns done().
    static bool wait(std::condition_variable& wake, std::unique_lock<std::mutex>& lock,
                     const std::function<bool()>& done,
                     double ms = std::numeric_limits<double>::infinity());
    // Lets go the answers waiting on `wake` whose done() now holds, and wakes them: each one's
    // hold ends here, so that from now until its thread runs again the answer is the exchange's
    // work and time stands, however long a loaded machine keeps that thread waiting. Under the
    // lock they wait with, in place of wake.notify_all().
    static void release(std::condition_variable& wake);
};
