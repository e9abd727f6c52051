#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

class ExerciseRandom;
class SimProcess;
class WaitingDealRule;

// The exerciser event that carries the exchange's clock over its midnight with orders and stops
// waiting: the account logged in gets, as from another device, a holding of silver with a
// stop-loss and a take-profit and conditional orders above and below the market of either side;
// at 23:59 the price may reach some of them, then the clock passes midnight and the price swings
// through every level. Two more events of the same kind cross a stop and a waiting order while
// no request comes: one while the app is logged out for idling, one in the last seconds before
// the exchange's midnight. The rule (WaitingDealRule) judges each deal as it comes, and what
// still waits after the quote side showed the market reach it. One owner (the exerciser); main
// thread.
class OrdersOverMidnight {
public:
    struct Hooks {
        // "jys=..&env=.." and the account logged in, when one is.
        std::function<std::optional<std::pair<std::string, std::string>>()> loggedIn;
        std::function<void(const std::string&)> journal;
        // The app logs out for idling.
        std::function<void()> idleLogOut;
    };

    OrdersOverMidnight(SimProcess& exchange, WaitingDealRule& rule, Hooks hooks);

    int weight() const;
    void act(ExerciseRandom& random);
    // A stop and a conditional buy are crossed and left again while the app is idle-logged-out.
    void actWhileLoggedOut();
    // A stop is crossed ten seconds before the exchange's midnight, no request before it.
    void actInTheLastSeconds();

private:
    // The silver price now, as the exchange's last price; none where silver does not trade.
    std::optional<int64_t> silver() const;
    void request(const std::string& name, const std::string& fields);
    // The holding's id, or none when it could not be had.
    std::optional<int64_t> holdWithStops(int64_t price);
    // The account's books; null when they cannot be read.
    nlohmann::json books() const;
    bool begin(const std::string& what);
    // Moves silver by `delta`, reading nothing of the account.
    void move(int64_t delta);
    // Moves silver by `delta` and lets the exchange deal what it reaches.
    void swing(int64_t delta);
    void advanceTo(int64_t offsetFromMidnightMs);

    SimProcess& m_exchange;
    WaitingDealRule& m_rule;
    Hooks m_hooks;
    std::string m_environment;
    std::string m_account;
};
