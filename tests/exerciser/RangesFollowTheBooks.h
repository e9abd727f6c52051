#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

class PXFastTradeViewController;
class ScreenDriver;
class SimProcess;

// A range the client shows is the one the exchange would take, within a heartbeat and a price
// refresh of a change to the account's open orders that the client did not make: the exchange's
// day end withdraws every open order and listing and frees the lots a transfer listing held, and
// a deal (another firm taking a listing) moves an order's lots out of the open ones. The
// account's books are read at every check, so what was open before is known; once the client has
// taken a heartbeat answered after the change (of the new day for a day end) and a few beats and
// price refreshes have passed with the line quiet, a quick panel's range, the order-book
// conditional delisting and listing forms' "(摘牌范围:a-b)" and, after a day end, a transfer
// form's "(数量范围:a-b)" (by commodity, or by holding number on a query panel) must reach as far
// as the exchange's books allow, for every commodity whose open lots changed so. One owner (the
// exerciser); main thread.
class RangesFollowTheBooks {
public:
    struct Hooks {
        std::function<PXFastTradeViewController*()> quickPanel;
        // No fault holds the lines or the heartbeat back.
        std::function<bool()> steady;
        std::function<void(const std::string&)> violation;
    };

    RangesFollowTheBooks(const ScreenDriver& driver, SimProcess& exchange, Hooks hooks);

    // Reads the account's books (`environment`: "jys=..&env=.."): what is open now, and what the
    // day end withdrew when the exchange's day turned since the last reading, or else what was
    // dealt of the orders open then.
    void read(const std::string& environment, const std::string& account);
    // Reads, then judges the ranges on show once the client has settled after the change.
    void check(const std::string& environment, const std::string& account);
    // Whether the client's last heartbeat answer was given after the last change by the
    // exchange's clock: of the day the last day end began, or at the time the deal was read (the
    // clock may stand still; the beats and refreshes waited for after it settle the rest).
    bool clientHeardIt() const;
    // Test-clock seconds after the client heard of the change before its ranges are judged.
    static double settleSeconds();
    // A commodity code as the books and the client's store are matched by: lower case.
    static std::string codeKey(std::string code);

private:
    // Lots taken out of the open orders, by `cause`, and the exchange's time from which a
    // heartbeat answer tells of it.
    struct Withdrawn {
        std::string key;
        int64_t since = 0;
        std::string cause;
        // Lots per commodity (lower case), and of transfer listings the day end withdrew per
        // commodity and the side of the holding they closed.
        std::map<std::string, int> lots;
        std::map<std::pair<std::string, int>, int> transfers;
        double seenAt = -1;
    };
    struct Known {
        int64_t day = 0;
        nlohmann::json open;
    };

    void noteWithdrawals(const std::string& key, const Known& before, int64_t day);
    void noteDeals(const std::string& key, const Known& before);
    bool settled();
    void judgeQuickPanel(PXFastTradeViewController& panel);
    void judgeForms();
    // A range whose upper end falls short of what the books allow, for a commodity whose open
    // lots changed.
    void judge(const std::string& where, const std::string& label, int allowed, int withdrawn);
    // What the books allow: to delist (the largest holding less what is held and open), and to
    // transfer (of one side's holdings, or of one holding).
    int delistable(const std::string& code) const;
    std::optional<int> transferable(const std::string& code, int side) const;
    std::optional<int> transferableTicket(const std::string& id) const;

    const ScreenDriver& m_driver;
    SimProcess& m_exchange;
    Hooks m_hooks;
    std::map<std::string, Known> m_known;
    std::optional<Withdrawn> m_withdrawn;
    nlohmann::json m_books;
};
