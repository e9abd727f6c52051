/*
 * Pairs two concurrent requests after arm. The first to enter within kWaitMs is held in FirstWaits
 * until a second caller runs the armed callback in leave and moves the stage to SecondActed. The
 * second then stays in leave until the first has left or kWaitMs passes, then sleeps kLeadMs more.
 * One mutex guards the stage, deadline and callback, and release resets everything to Idle and
 * wakes waiters.
 */
#include "sim/trade/SimBeatSwap.h"

#include <chrono>
#include <thread>
#include <utility>

#include "platform/pace/PacedTime.h"
#include "sim/core/SimHold.h"

void SimBeatSwap::arm(std::function<void()> between) {
    std::lock_guard lock(m_mutex);
    m_stage = Stage::Armed;
    // The arm lapses kWaitMs after this moment, and any enter after that returns None.
    m_lapsesAt = PacedTime::seconds() + kWaitMs / 1000.0;
    m_between = std::move(between);
}

SimBeatSwap::Role SimBeatSwap::enter() {
    std::unique_lock lock(m_mutex);
    if (m_stage == Stage::FirstWaits) {
        return Role::Second;
    }
    if (m_stage != Stage::Armed || PacedTime::seconds() > m_lapsesAt) {
        return Role::None;
    }
    m_stage = Stage::FirstWaits;
    SimHold::wait(
        m_changed, lock, [this] { return m_stage != Stage::FirstWaits; }, kWaitMs);
    // No second caller came in time, so the arm is spent, yet this caller still proceeds as First.
    if (m_stage == Stage::FirstWaits) {
        m_stage = Stage::Idle;
    }
    return Role::First;
}

void SimBeatSwap::leave(Role role) {
    if (role == Role::First) {
        {
            std::lock_guard lock(m_mutex);
            if (m_stage == Stage::SecondActed) {
                m_stage = Stage::FirstLeft;
            }
            SimHold::release(m_changed);
        }
        return;
    }
    if (role != Role::Second) {
        return;
    }
    std::unique_lock lock(m_mutex);
    if (m_stage != Stage::FirstWaits) {
        return;
    }
    // The callback is taken once and run without the lock, so enter and leave on other threads are
    // not blocked while it runs.
    auto between = std::exchange(m_between, nullptr);
    lock.unlock();
    if (between) {
        between();
    }
    lock.lock();
    // release or a timed-out first may have moved the stage meanwhile, and then the pairing is
    // abandoned.
    if (m_stage != Stage::FirstWaits) {
        return;
    }
    m_stage = Stage::SecondActed;
    SimHold::release(m_changed);
    SimHold::wait(
        m_changed, lock, [this] { return m_stage != Stage::SecondActed; }, kWaitMs);
    m_stage = Stage::Idle;
    lock.unlock();
    // The first answer is written once its request's thread returns; give it a head start.
    std::this_thread::sleep_for(std::chrono::milliseconds(kLeadMs));
}

void SimBeatSwap::release() {
    {
        std::lock_guard lock(m_mutex);
        m_stage = Stage::Idle;
        m_between = nullptr;
        SimHold::release(m_changed);
    }
}

bool SimBeatSwap::busy() const {
    std::lock_guard lock(m_mutex);
    return m_stage != Stage::Idle;
}

bool SimBeatSwap::firstWaits() const {
    std::lock_guard lock(m_mutex);
    return m_stage == Stage::FirstWaits;
}
