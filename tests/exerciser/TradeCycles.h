#pragma once

#include <cstdint>

class PXTradeModule;

// Counts one of the trading timers' cycles while it lives, by the notice each posts, for the
// exerciser's rules whose limit is a number of cycles: counted, not timed, as the client's own
// work on a loaded machine lets time run without a cycle. A notice posted while a request
// travels may come straight after another timer that was as late, before that timer's answer:
// only one posted while nothing travels (or is held on purpose) makes a whole cycle. Main thread.
class TradeCycles {
public:
    // The price refresh, and a heartbeat answer taken.
    static constexpr const char* kRefresh = "JYRefreshTimer";
    static constexpr const char* kHeartbeat = "Heartbeat";

    explicit TradeCycles(const char* notice);
    ~TradeCycles();
    TradeCycles(const TradeCycles&) = delete;
    TradeCycles& operator=(const TradeCycles&) = delete;

    int all() const { return m_all; }
    int whole() const { return m_whole; }

private:
    PXTradeModule& m_module;
    int m_all = 0;
    int m_whole = 0;
    uint64_t m_token;
};
