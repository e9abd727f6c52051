#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "sim/core/SimExchange.h"
#include "support/TestClock.h"

// Starts the simulated exchange in-process for each test: seed 1, manual clock from
// 2026-12-04 14:30 (UTC+8), every line on a free loopback port. Stopped after the test. Time runs
// at the wall clock's pace and stands still while a request is on its way, so that the client's
// refresh ticks and time-outs meet the exchange's answers in the same order on any machine.
class SimExchangeFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    SimExchange& sim() { return *m_sim; }

private:
    // Watched from the first wait: the simulator's own cases let time run off the run loop.
    TestClock m_clock{TestClock::kWallPace};
    std::unique_ptr<SimExchange> m_sim;
};
