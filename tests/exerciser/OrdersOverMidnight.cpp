/*
 * Drives the simulated exchange's clock and silver price around the exchange's midnight while
 * stops and waiting orders stand for the logged-in account, and hands the outcome to
 * WaitingDealRule. Each act starts with begin, which stores the environment and account that every
 * control request then carries. holdWithStops opens a lot with a stop-loss and a take-profit
 * kMidnightBeyond below and above the price. act adds conditional orders at those two levels on
 * both sides, carries the clock past midnight and swings the price through all of them. The other
 * two acts cross levels with no request in between, then ask the rule about what still waits.
 */
#include "OrdersOverMidnight.h"

#include <nlohmann/json.hpp>

#include "ExerciseRandom.h"
#include "QuoteScreenRules.h"
#include "WaitingDealRule.h"
#include "support/SimProcess.h"

// Far enough from the market that the minutes the clock moves leave the levels waiting.
constexpr int64_t kMidnightBeyond = 40;
constexpr const char* kMidnightSilver = "AG";

OrdersOverMidnight::OrdersOverMidnight(SimProcess& exchange, WaitingDealRule& rule, Hooks hooks)
    : m_exchange(exchange), m_rule(rule), m_hooks(std::move(hooks)) {}

int OrdersOverMidnight::weight() const {
    return m_hooks.loggedIn() ? 2 : 0;
}

std::optional<int64_t> OrdersOverMidnight::silver() const {
    const auto reply = m_exchange.get("/control/trade/prices?" + m_environment);
    // Parsing does not throw, so a body that is not JSON fails is_object and silver gives none;
    // the price itself comes as a string turned into a number with stoll.
    const auto prices = nlohmann::json::parse(reply.body, nullptr, false);
    if (reply.status != 200 || !prices.is_object() || !prices.contains(kMidnightSilver)) {
        return std::nullopt;
    }
    return std::stoll(prices[kMidnightSilver].get<std::string>());
}

// A failed request only journals the reply body, and the caller goes on either way.
void OrdersOverMidnight::request(const std::string& name, const std::string& fields) {
    const auto reply = m_exchange.post("/control/trade/request?" + m_environment +
                                       "&account=" + m_account + "&name=" + name + "&" + fields);
    m_hooks.journal("  " + name + " " + fields + (reply.status == 200 ? "" : ": " + reply.body));
}

nlohmann::json OrdersOverMidnight::books() const {
    const auto reply =
        m_exchange.get("/control/trade/books?" + m_environment + "&account=" + m_account);
    auto books = nlohmann::json::parse(reply.body, nullptr, false);
    // Returns null JSON on a status other than 200 or a body that is not an object; callers test
    // it with is_null.
    return reply.status == 200 && books.is_object() ? books : nlohmann::json();
}

// The newest holding is taken as the one just opened; with the price at 1000 its stops go to 960
// and 1040.
std::optional<int64_t> OrdersOverMidnight::holdWithStops(int64_t price) {
    m_exchange.post("/control/trade/holding?" + m_environment + "&account=" + m_account +
                    "&commodity=" + kMidnightSilver + "&side=1&qty=1");
    const auto held = books();
    if (held.is_null() || held["holdings"].empty()) {
        return std::nullopt;
    }
    const auto& newest = held["holdings"].back();
    request("set_loss_profit", "H_ID=" + newest["id"].dump() + "&COMMODITY_ID=" + kMidnightSilver +
                                   "&STOP_LOSS=" + std::to_string(price - kMidnightBeyond) +
                                   "&STOP_PROFIT=" + std::to_string(price + kMidnightBeyond));
    return newest["id"].get<int64_t>();
}

// Only the price changes; unlike swing, nothing reads the account, so a level crossed and left
// again goes unread until the next check.
void OrdersOverMidnight::move(int64_t delta) {
    m_hooks.journal("  silver moves " + std::to_string(delta));
    m_exchange.post("/control/trade/price?" + m_environment + "&commodity=" + kMidnightSilver +
                    "&delta=" + std::to_string(delta));
}

void OrdersOverMidnight::swing(int64_t delta) {
    move(delta);
    // The books' reading lets the exchange deal what the price reached.
    m_rule.check(m_environment, m_account);
}

// The step lands the clock at midnight plus the offset, a day later when that point has passed: 90
// s before midnight with an offset of -120 s gives -30 s, plus kDayMs, which is the next day's
// 23:58.
void OrdersOverMidnight::advanceTo(int64_t offsetFromMidnightMs) {
    int64_t step = QuoteScreenRules::untilMidnight(m_exchange.nowMs()) + offsetFromMidnightMs;
    step += step < 0 ? QuoteScreenRules::kDayMs : 0;
    m_hooks.journal("  the exchange's clock moves " + std::to_string(step) + " ms");
    m_exchange.advance(step);
}

// Without a login nothing is stored and the act stops; otherwise the pair from loggedIn becomes
// the environment and the account.
bool OrdersOverMidnight::begin(const std::string& what) {
    const auto who = m_hooks.loggedIn();
    if (!who) {
        return false;
    }
    m_environment = who->first;
    m_account = who->second;
    m_hooks.journal(what + " of " + m_account);
    return true;
}

void OrdersOverMidnight::act(ExerciseRandom& random) {
    if (!begin("orders and stops wait over the exchange's midnight")) {
        return;
    }
    // Two minutes before midnight, so that everything is placed on the old day.
    advanceTo(-2 * QuoteScreenRules::kMinuteMs);
    const auto price = silver();
    if (!price) {
        return m_hooks.journal("  no silver here");
    }
    holdWithStops(*price);
    // Four orders, sides 1 and 2 each at price-40 and price+40, with no stops of their own.
    for (const char* side : {"1", "2"}) {
        for (int64_t level : {*price - kMidnightBeyond, *price + kMidnightBeyond}) {
            request("order_x", std::string("COMMODITY_ID=") + kMidnightSilver +
                                   "&BUY_SELL=" + side + "&QTY=1&PRICE=" + std::to_string(level) +
                                   "&STOP_LOSS=0&STOP_PROFIT=0&VALIDITY_TYPE=0");
        }
    }
    // The rule reads the books once with everything placed, before the clock goes on.
    m_rule.check(m_environment, m_account);
    advanceTo(-QuoteScreenRules::kMinuteMs);
    if (random.chance(0.5)) {
        // Some are dealt on their own day.
        swing(random.chance(0.5) ? 2 * kMidnightBeyond : -2 * kMidnightBeyond);
    }
    // Just after midnight the price drops 120, rises 240 and drops 120 with a check after each
    // move; without the earlier swing, silver at 1000 reaches 880, then 1120, then 1000 again.
    advanceTo(QuoteScreenRules::kMinuteMs);
    swing(-3 * kMidnightBeyond);
    swing(6 * kMidnightBeyond);
    swing(-3 * kMidnightBeyond);
}

void OrdersOverMidnight::actWhileLoggedOut() {
    if (!begin("a stop and an order are crossed while the app is logged out")) {
        return;
    }
    // All within one exchange day.
    if (QuoteScreenRules::untilMidnight(m_exchange.nowMs()) < 5 * QuoteScreenRules::kMinuteMs) {
        advanceTo(QuoteScreenRules::kMinuteMs);
    }
    const auto price = silver();
    const auto holding = price ? holdWithStops(*price) : std::nullopt;
    if (!holding) {
        return m_hooks.journal("  no silver here");
    }
    // Marks the time before the order and the crossings; the rule judges from it what should still
    // wait.
    const int64_t since = m_exchange.nowMs();
    const int64_t level = *price - kMidnightBeyond;
    request("order_x", std::string("COMMODITY_ID=") + kMidnightSilver + "&BUY_SELL=1&QTY=1&PRICE=" +
                           std::to_string(level) + "&STOP_LOSS=0&STOP_PROFIT=0&VALIDITY_TYPE=0");
    const auto placed = books();
    if (placed.is_null() || placed["orders"].empty()) {
        return;
    }
    // The newest order in the books is taken as the one just placed.
    const int64_t order = placed["orders"].back()["no"].get<int64_t>();
    // With the app logged out, a minute passes, silver drops 80 and comes back, crossing price-40
    // both ways, then another minute passes, all with no request.
    m_hooks.idleLogOut();
    m_exchange.advance(QuoteScreenRules::kMinuteMs);
    move(-2 * kMidnightBeyond);
    move(2 * kMidnightBeyond);
    m_exchange.advance(QuoteScreenRules::kMinuteMs);
    // The holding and the order are checked apart, each at the level price-40 and from since.
    m_rule.checkWaiting(m_environment, m_account,
                        {false, *holding, kMidnightSilver, level, true, since});
    m_rule.checkWaiting(m_environment, m_account,
                        {true, order, kMidnightSilver, level, true, since});
}

void OrdersOverMidnight::actInTheLastSeconds() {
    if (!begin("a stop is crossed in the exchange day's last seconds")) {
        return;
    }
    advanceTo(-2 * QuoteScreenRules::kMinuteMs);
    const auto price = silver();
    const auto holding = price ? holdWithStops(*price) : std::nullopt;
    if (!holding) {
        return m_hooks.journal("  no silver here");
    }
    const int64_t since = m_exchange.nowMs();
    // Ten seconds before midnight, silver is set to price-80 from where it now stands: with price
    // 1000 and a reading of 1010 the move is -90, and without a reading it is -80.
    advanceTo(-10000);
    const auto now = silver();
    move(*price - 2 * kMidnightBeyond - now.value_or(*price));
    // The clock passes midnight with no request before it, then the rule checks the stop-loss at
    // price-40.
    advanceTo(QuoteScreenRules::kMinuteMs);
    m_rule.checkWaiting(m_environment, m_account,
                        {false, *holding, kMidnightSilver, *price - kMidnightBeyond, true, since});
}
