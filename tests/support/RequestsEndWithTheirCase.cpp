#include "support/RequestsEndWithTheirCase.h"

#include <string_view>

#include "platform/foundation/GlobalQueue.h"
#include "platform/foundation/HttpClient.h"
#include "platform/foundation/RunLoop.h"

bool RequestsEndWithTheirCase::awaitRequests(double seconds) {
    // Background work between two of its requests has none on its way, and sends again later.
    const auto ended = [] {
        return HttpClient::exchangesInFlight() == 0 && GlobalQueue::workUnderWay() == 0;
    };
    return ended() || RunLoop::runUntil(ended, seconds);
}

void RequestsEndWithTheirCase::OnTestStart(const testing::TestInfo&) {
    m_atStart = HttpClient::exchangesInFlight();
}

void RequestsEndWithTheirCase::OnTestEnd(const testing::TestInfo& test) {
    // A disabled case runs only as the lone case of a child process that a test starts, some to
    // end the program with a request on its way.
    const bool lone = std::string_view(test.name()).starts_with("DISABLED_");
    const std::size_t left = HttpClient::exchangesInFlight();
    if (left > m_atStart && !lone) {
        ADD_FAILURE() << left - m_atStart
                      << " request(s) still on their way after the case and its fixture ended";
    }
}
