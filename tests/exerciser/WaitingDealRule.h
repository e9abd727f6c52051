#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>

class SimProcess;

// The exerciser's rule of waiting orders and stops, judged against the quote side's own history
// of prices (its minute bars: what the client saw), not against what the exchange booked: a deal
// of a conditional order or a stop is made at a price the market had in that minute, and in the
// first minute in which the market reached its level; nothing the market reached still waits; and
// nothing is dealt on an exchange day (UTC+8) after the one it was placed or set on. Reads an
// account's books from the exchange; main thread.
class WaitingDealRule {
public:
    // A conditional order (by number) or a holding's stop (by holding id) that the market may
    // reach: its commodity, level, whether it waits for the market to fall to it, and since when.
    struct Waiting {
        bool order = true;
        int64_t id = 0;
        std::string commodity;
        int64_t level = 0;
        bool fell = true;
        int64_t since = 0;
    };

    WaitingDealRule(SimProcess& exchange, std::function<void(const std::string&)> violation);

    // `environment`: "jys=..&env=..". Each deal is judged once.
    void check(const std::string& environment, const std::string& account);
    // Once the quote side's history shows the market reached it, the order is dealt or the
    // holding closed.
    void checkWaiting(const std::string& environment, const std::string& account,
                      const Waiting& waiting);
    // The exchange day (its midnight, ms) holding `ms`.
    static int64_t exchangeDay(int64_t ms);

private:
    // The start of the first whole minute after `from`'s and before `to`'s in which the market
    // went past `level` by more than the spread between its prices, in the direction given.
    std::optional<int64_t> reachedIn(const std::string& environment, const std::string& commodity,
                                     int64_t level, bool fell, int64_t from, int64_t to) const;

    SimProcess& m_exchange;
    std::function<void(const std::string&)> m_violation;
    std::set<std::string> m_judged;
};
