#pragma once

#include <gtest/gtest.h>

#include <cstddef>

// A request still on its way when its case ends is answered, or times out, in the next case of
// the same process: it keeps that case's paced clock still for half a minute and may hand it a
// stale answer. A fixture that stops a server first lets the requests to it end (awaitRequests);
// the test main installs the listener, which fails a case that leaves more behind than it met.
class RequestsEndWithTheirCase : public testing::EmptyTestEventListener {
public:
    // Runs the loop until no request is on its way and no background work that sends them is under
    // way, for at most that many seconds; whether none is. While the server is still up, so they
    // end by its answers.
    static bool awaitRequests(double seconds = 10);

    void OnTestStart(const testing::TestInfo& test) override;
    void OnTestEnd(const testing::TestInfo& test) override;

private:
    std::size_t m_atStart = 0;
};
