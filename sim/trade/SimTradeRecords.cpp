/*
 * Implements the bookkeeping behind SimTradeState and SimTradeAccount, plus the text helpers that
 * read and write request values. Lookups find commodities, firms, accounts, orders and holdings.
 * Money figures are derived from holdings and open orders, and available funds are the balance
 * plus floating P&L minus margin and frozen funds. The add functions append records and keep every
 * index in step: order positions, status lists, day sums, open orders, open listings and watched
 * levels. An order changed in place must be passed to orderChanged() afterwards, and stops must be
 * changed through setStops(), so that the watch keeps matching the records.
 */
#include "sim/trade/SimTradeRecords.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "sim/core/SimClock.h"

namespace {
// Fee and margin rates are per ten thousand: a 6 bp fee on a value of 1,000,000 cents is 1,000,000
// × 6 / 10000 = 600 cents.
constexpr int64_t kRateScale = 10000;

// Repeated multiplication; an exponent of zero or less gives 1.
int64_t powerOfTen(int exponent) {
    int64_t value = 1;
    for (int i = 0; i < exponent; ++i) {
        value *= 10;
    }
    return value;
}
}  // namespace

// Integer division, e.g. unit 10 with two decimals gives 10 × 100 / 100 = 10 cents per price unit
// per lot.
int64_t SimTradeCommodity::centsPerUnit() const {
    return unit * 100 / powerOfTen(def->decimals);
}

// Rounded once from the exact value: price 3500 units, 2 lots and 10 cents per unit give 70,000
// cents, and at 6 bp that is 42 cents.
SimCents SimTradeCommodity::fee(SimUnits price, int64_t lots) const {
    return simRoundDiv(value(price, lots) * feeBp, kRateScale);
}

// One lot's value times the margin rate: 35,000 cents at 1000 bp gives 3,500 cents.
SimCents SimTradeCommodity::marginPerLot(SimUnits price) const {
    return simRoundDiv(value(price, 1) * marginBp, kRateScale);
}

// Linear scan by trading code; nullptr when none matches.
const SimTradeCommodity* SimTradeState::commodity(const std::string& code) const {
    for (const auto& item : commodities) {
        if (item.code() == code) {
            return &item;
        }
    }
    return nullptr;
}

// A code in withoutPrice reads as having no quote even when the market still returns one.
std::optional<SimTradePrices> SimTradeState::prices(const SimTradeCommodity& item) const {
    if (withoutPrice.contains(item.code())) {
        return std::nullopt;
    }
    auto quote = market->quote(env->quoteServer, item.def->id);
    if (!quote) {
        return std::nullopt;
    }
    return SimTradePrices{quote->newPrice, quote->buyPrice, quote->sellPrice,
                          quote->yesterdayClose};
}

// A standing move carries no previous close, so yesterdayClose is left at 0.
std::optional<SimTradePrices> SimTradeState::pricesAt(const SimTradeCommodity& item,
                                                      int64_t ms) const {
    auto move = market->standing(env->quoteServer, item.def->id, ms);
    if (!move) {
        return std::nullopt;
    }
    return SimTradePrices{move->price, move->buyPrice, move->sellPrice, 0};
}

const SimTradeFirm* SimTradeState::firm(const std::string& id) const {
    for (const auto& item : env->firms) {
        if (item.id == id) {
            return &item;
        }
    }
    return nullptr;
}

// An empty name routes to otherFirms; accounts.at() throws std::out_of_range for an unknown name.
SimTradeAccount& SimTradeState::owner(const std::string& account) {
    return account.empty() ? otherFirms : accounts.at(account);
}

// Found through the orderAt index rather than a scan; the pointer is into the orders vector, so a
// later push_back may invalidate it.
SimTradeOrder* SimTradeAccount::order(int64_t no) {
    auto found = orderAt.find(no);
    return found == orderAt.end() ? nullptr : &orders[found->second];
}

SimTradeHolding* SimTradeAccount::holding(int64_t id) {
    for (auto& item : holdings) {
        if (item.id == id) {
            return &item;
        }
    }
    return nullptr;
}

// Plain concatenation, e.g. side 1, settle 2 and "AG" give "12AG".
std::string SimTradeAccount::dealKey(int side, int settle, const std::string& commodity) {
    return std::to_string(side) + std::to_string(settle) + commodity;
}

// Side, settle, kind and status come before the code, e.g. a buy open conditional order with
// status 1 on "AG" gives "1111AG".
std::string SimTradeAccount::orderKey(const SimTradeOrder& order, int status) {
    return std::to_string(order.side) + std::to_string(order.settle) + std::to_string(order.kind) +
           std::to_string(status) + order.commodity;
}

// Side 1 takes the buy price; any other side takes the sell price.
SimUnits SimTradeState::orderPrice(const SimTradePrices& live, int side) {
    return side == 1 ? live.buy : live.sell;
}

// 3 − side swaps 1 and 2, so a bought holding is valued at the sell price and a sold one at the
// buy price.
SimUnits SimTradeState::closePrice(const SimTradePrices& live, const SimTradeCommodity& commodity,
                                   int holdingSide) {
    if (commodity.orderBook()) {
        return live.last;
    }
    return orderPrice(live, 3 - holdingSide);
}

// A bought holding gains when the price rises, a sold one when it falls: sold at 3500, closed at
// 3480, 2 lots at 10 cents per unit gives −1 × (−20) × 2 × 10 = 400 cents.
SimCents SimTradeState::profitAt(const SimTradeHolding& holding, SimUnits price, int qty) const {
    const SimTradeCommodity* item = commodity(holding.commodity);
    const int64_t sign = holding.side == 1 ? 1 : -1;
    return sign * (price - holding.price) * qty * item->centsPerUnit();
}

// An unknown commodity and a missing quote both give 0.
SimCents SimTradeState::floating(const SimTradeHolding& holding) const {
    const SimTradeCommodity* item = commodity(holding.commodity);
    auto live = item ? prices(*item) : std::nullopt;
    if (!live) {
        return 0;
    }
    return profitAt(holding, closePrice(*live, *item, holding.side), holding.qty);
}

// Sums only the orders listed in openOrders, so a filled or cancelled order stops freezing funds
// once orderChanged() drops it.
SimCents SimTradeState::frozenFunds(const std::string& account) const {
    const SimTradeAccount& owner = accounts.at(account);
    SimCents sum = 0;
    for (size_t at : owner.openOrders) {
        sum += owner.orders[at].frozenMargin + owner.orders[at].frozenFee;
    }
    return sum;
}

// Each holding's margin was fixed per lot when it was booked, so this needs no live price.
SimCents SimTradeState::margin(const std::string& account) const {
    SimCents sum = 0;
    for (const auto& item : accounts.at(account).holdings) {
        sum += item.marginPerLot * item.qty;
    }
    return sum;
}

SimCents SimTradeState::floatingSum(const std::string& account) const {
    SimCents sum = 0;
    for (const auto& item : accounts.at(account).holdings) {
        sum += floating(item);
    }
    return sum;
}

// Returns 0 for an unknown account instead of throwing as the other sums do. Example: balance
// 100,000, floating −2,000, margin 3,500 and frozen 500 give 94,000 cents.
SimCents SimTradeState::available(const std::string& account) const {
    auto found = accounts.find(account);
    if (found == accounts.end()) {
        return 0;
    }
    return found->second.balance + floatingSum(account) - margin(account) - frozenFunds(account);
}

SimCents SimTradeState::flowsToday(const std::string& account, const std::string& code) const {
    const SimTradeDay day = bookedToday(account);
    auto found = day.flowsByCode.find(code);
    return found == day.flowsByCode.end() ? 0 : found->second;
}

// Removes the flows booked today or later, so the result is the balance as it stood when the day
// began.
SimCents SimTradeState::openingBalance(const std::string& account) const {
    return accounts.at(account).balance - bookedToday(account).flows;
}

// Days are keyed by local midnight, so lower_bound(today()) starts at today's entry and also takes
// any later keys.
SimTradeDay SimTradeState::bookedToday(const std::string& account) const {
    const auto& days = accounts.at(account).days;
    SimTradeDay sum;
    for (auto day = days.lower_bound(today()); day != days.end(); ++day) {
        sum.deals += day->second.deals;
        sum.lastDeal = std::max(sum.lastDeal, day->second.lastDeal);
        sum.dealFees += day->second.dealFees;
        sum.dealProfit += day->second.dealProfit;
        sum.flows += day->second.flows;
        for (const auto& [code, amount] : day->second.flowsByCode) {
            sum.flowsByCode[code] += amount;
        }
    }
    return sum;
}

// Uses now(), so while a past moment is being judged, "today" is that moment's day.
int64_t SimTradeState::today() const {
    return dayOf(now());
}

// The day's start is taken at the market's UTC offset, not the machine's.
int64_t SimTradeState::dayOf(int64_t ms) const {
    return SimClock::dayStart(ms, market->utcOffsetMinutes());
}

// Booked at now(): the judged moment if one is set, else the clock.
void SimTradeState::addFlow(const std::string& account, const std::string& kind, SimCents amount,
                            const std::string& code, int64_t voucher) {
    addFlow(account, kind, amount, code, voucher, now());
}

// The balance is updated first, so the flow record carries the balance after this amount. The day
// entry follows the flow's own time, not today.
void SimTradeState::addFlow(const std::string& account, const std::string& kind, SimCents amount,
                            const std::string& code, int64_t voucher, int64_t time) {
    auto& owner = accounts.at(account);
    owner.balance += amount;
    owner.flows.push_back({number(), voucher, account, kind, time, amount, owner.balance, code});
    SimTradeDay& day = owner.days[dayOf(time)];
    day.flows += amount;
    day.flowsByCode[code] += amount;
}

// The position is taken before the push_back, so it is the new deal's index, and each key's list
// stays ascending.
void SimTradeState::addDeal(const SimTradeDeal& deal) {
    auto& owner = accounts.at(deal.account);
    owner.dealsByKey[SimTradeAccount::dealKey(deal.side, deal.settle, deal.commodity)].push_back(
        owner.deals.size());
    owner.deals.push_back(deal);
    SimTradeDay& day = owner.days[dayOf(deal.time)];
    ++day.deals;
    day.lastDeal = std::max(day.lastDeal, deal.no);
    day.dealFees += deal.fee;
    day.dealProfit += deal.profit;
}

// The returned reference points into the orders vector, so a later addOrder may invalidate it.
// Only listings (kind 2) enter openListings; watchOrder acts only on conditional orders.
SimTradeOrder& SimTradeState::addOrder(const SimTradeOrder& order) {
    SimTradeAccount& book = owner(order.account);
    const size_t at = book.orders.size();
    book.orders.push_back(order);
    book.orderAt[order.no] = at;
    book.ordersByKey[SimTradeAccount::orderKey(order, order.status)].push_back(at);
    if (order.open()) {
        book.openOrders.insert(at);
        if (order.kind == 2) {
            openListings[order.no] = order.account;
        }
        watchOrder(order, true);
    }
    return book.orders[at];
}

void SimTradeState::addTransfer(const SimTradeTransfer& transfer) {
    accounts.at(transfer.account).transfers.push_back(transfer);
}

// Only stops above 0 are put on the watch.
void SimTradeState::addHolding(const SimTradeHolding& holding) {
    accounts.at(holding.account).holdings.push_back(holding);
    watchStops(holding, true);
}

// Moves the order's position from its old status list to its new one and keeps each list sorted
// with lower_bound. Going from 1 to 4, the order leaves the status-1 list, joins the status-4 list
// and returns while still open. Going from 4 to 2, it joins the status-2 list, leaves openOrders,
// openListings and the watch. A repeated call finds it gone from openOrders and stops before
// touching the listings and the watch again.
void SimTradeState::orderChanged(const SimTradeOrder& order) {
    SimTradeAccount& book = owner(order.account);
    auto found = book.orderAt.find(order.no);
    if (found == book.orderAt.end()) {
        return;
    }
    const size_t at = found->second;
    // Only the open statuses (1 ordered, 4 partly done) ever change.
    for (int was : {1, 4}) {
        auto list = book.ordersByKey.find(SimTradeAccount::orderKey(order, was));
        if (was == order.status || list == book.ordersByKey.end()) {
            continue;
        }
        auto position = std::lower_bound(list->second.begin(), list->second.end(), at);
        if (position != list->second.end() && *position == at) {
            list->second.erase(position);
        }
    }
    auto& list = book.ordersByKey[SimTradeAccount::orderKey(order, order.status)];
    auto position = std::lower_bound(list.begin(), list.end(), at);
    if (position == list.end() || *position != at) {
        list.insert(position, at);
    }
    if (order.open() || !book.openOrders.erase(at)) {
        return;
    }
    openListings.erase(order.no);
    watchOrder(order, false);
}

// The old entries are removed while the holding still has its old levels, because each entry
// carries its level. Clearing both stops leaves stopsTime unchanged.
void SimTradeState::setStops(SimTradeHolding& holding, SimUnits stopLoss, SimUnits stopProfit) {
    watchStops(holding, false);
    holding.stopLoss = stopLoss;
    holding.stopProfit = stopProfit;
    if (stopLoss > 0 || stopProfit > 0) {
        holding.stopsTime = now();
    }
    watchStops(holding, true);
}

// remove_if keeps the remaining holdings in their order, so the list stays oldest first.
void SimTradeState::removeEmptyHoldings(SimTradeAccount& account) {
    auto& list = account.holdings;
    auto empty = std::remove_if(list.begin(), list.end(), [](const auto& h) { return h.qty <= 0; });
    for (auto at = empty; at != list.end(); ++at) {
        watchStops(*at, false);
    }
    list.erase(empty, list.end());
}

// Conditional orders only: each watches the market price of its side (a buy the buy price, a sell
// the sell price) come to its price from the side it was placed on.
void SimTradeState::watchOrder(const SimTradeOrder& order, bool on) {
    // The order's side serves as the quote index (1 buy, 2 sell) of the price arrays that
    // reached() supplies.
    if (order.kind != 1) {
        return;
    }
    const SimTradeWatchEntry entry = {
        order.commodity, order.side, !order.rising,           order.price,
        order.account,   order.no,   SimTradeWatchKind::Order};
    on ? watch.add(entry) : watch.remove(entry);
}

// A bought holding's stop-loss fires when its close price falls to it and its take-profit when
// it rises to it; the other way round for a sold one.
void SimTradeState::watchStops(const SimTradeHolding& holding, bool on) {
    const SimTradeCommodity* item = commodity(holding.commodity);
    if (!item) {
        return;
    }
    // Index 0 is the last price in order-book mode. Otherwise 3 − side matches closePrice(): a
    // bought holding watches the sell price.
    const int quote = item->orderBook() ? 0 : 3 - holding.side;
    const bool bought = holding.side == 1;
    const std::pair<SimUnits, SimTradeWatchKind> stops[] = {
        {holding.stopLoss, SimTradeWatchKind::StopLoss},
        {holding.stopProfit, SimTradeWatchKind::StopProfit}};
    for (const auto& [level, kind] : stops) {
        if (level <= 0) {
            continue;
        }
        // Below is true for a bought holding's stop-loss and for a sold holding's take-profit, and
        // false for the other two.
        const bool below = (kind == SimTradeWatchKind::StopLoss) == bought;
        const SimTradeWatchEntry entry = {holding.commodity, quote,      below, level,
                                          holding.account,   holding.id, kind};
        on ? watch.add(entry) : watch.remove(entry);
    }
}

// Gives each watched code its live last, buy and sell prices; a code with an unknown commodity or
// no quote gets none.
std::vector<SimTradeWatchEntry> SimTradeState::reached() const {
    return watch.reached([this](const std::string& code) -> std::optional<std::array<int64_t, 3>> {
        const SimTradeCommodity* item = commodity(code);
        auto live = item ? prices(*item) : std::nullopt;
        if (!live) {
            return std::nullopt;
        }
        return std::array<int64_t, 3>{live->last, live->buy, live->sell};
    });
}

// Only the move's own code gets prices; every other code gets none.
std::vector<SimTradeWatchEntry> SimTradeState::reached(const std::string& code,
                                                       const SimTradePrices& live) const {
    return watch.reached([&](const std::string& watched) -> std::optional<std::array<int64_t, 3>> {
        if (watched != code) {
            return std::nullopt;
        }
        return std::array<int64_t, 3>{live.last, live.buy, live.sell};
    });
}

// Later than the last change even while the clock stands still (a test's clock moves by hand), so
// that a client comparing times sees every change.
void SimTradeState::touchListings(int side) {
    // If the clock still reads 5000 and the last time was 5000, the new time is 5001.
    int64_t& time = side == 1 ? buyListingTime : sellListingTime;
    time = std::max(now(), time + 1);
}

// Example: 7/2 gives (7+1)/2 = 4, −7/2 gives −4, and 5/3 gives (5+1)/3 = 2.
int64_t simRoundDiv(int64_t a, int64_t b) {
    const int64_t half = b / 2;
    return a >= 0 ? (a + half) / b : -((-a + half) / b);
}

// −1234 gives "-12.34" and 5 gives "0.05".
std::string simMoney(SimCents cents) {
    const int64_t whole = std::llabs(cents);
    char text[64];
    std::snprintf(text, sizeof(text), "%s%lld.%02lld", cents < 0 ? "-" : "",
                  static_cast<long long>(whole / 100), static_cast<long long>(whole % 100));
    return text;
}

// With two decimals, 305 gives "3.05": the fraction "5" is padded to "05". −5 gives "-0.05".
std::string simPrice(SimUnits price, const SimTradeCommodity& commodity) {
    const int decimals = commodity.def->decimals;
    if (decimals == 0) {
        return std::to_string(price);
    }
    const int64_t scale = powerOfTen(decimals);
    const int64_t whole = std::llabs(price);
    std::string fraction = std::to_string(whole % scale);
    fraction.insert(0, static_cast<size_t>(decimals) - fraction.size(), '0');
    return (price < 0 ? "-" : "") + std::to_string(whole / scale) + "." + fraction;
}

// The size check comes before rounding, so a huge value reports TooLarge rather than OffGrid. The
// 1e-6 tolerance absorbs binary error: "3.05" at two decimals gives 304.99999999999997, which
// rounds to 305. "3.055" gives 305.5, which is off the grid, and "0.001" rounds to 0 ticks, which
// fails rounded < 1.
SimPriceText simPriceText(const std::string& text, const SimTradeCommodity& commodity) {
    auto value = simNumber(text);
    if (!value || *value <= 0) {
        return {0, SimPriceFault::OffGrid};
    }
    const double units = *value * static_cast<double>(powerOfTen(commodity.def->decimals));
    if (units * static_cast<double>(commodity.centsPerUnit()) > double(kSimLargestSum)) {
        return {0, SimPriceFault::TooLarge};
    }
    const double rounded = std::round(units);
    if (rounded < 1 || std::abs(units - rounded) > 1e-6) {
        return {0, SimPriceFault::OffGrid};
    }
    return {static_cast<SimUnits>(rounded), SimPriceFault::None};
}

// Drops the kind of fault, so every refusal reads as no value.
std::optional<SimUnits> simUnits(const std::string& text, const SimTradeCommodity& commodity) {
    const SimPriceText read = simPriceText(text, commodity);
    if (read.fault != SimPriceFault::None) {
        return std::nullopt;
    }
    return read.units;
}

// Negative amounts pass. "12.3" gives 1230 and "12.345" gives nothing. The bound returned beyond
// kSimLargestSum is far above it, so a size check refuses it.
std::optional<SimCents> simCents(const std::string& text) {
    auto value = simNumber(text);
    if (!value) {
        return std::nullopt;
    }
    // Past any sum booked, the cents need not be exact: the caller refuses it as too large.
    if (std::abs(*value) > double(kSimLargestSum)) {
        return *value > 0 ? kSimLargestWhole : -kSimLargestWhole;
    }
    const double cents = *value * 100;
    const double rounded = std::round(cents);
    if (std::abs(cents - rounded) > 1e-6) {
        return std::nullopt;
    }
    return static_cast<SimCents>(rounded);
}

// Numbers and booleans are returned as their JSON text, e.g. "12" or "true". An absent key, null,
// an array or an object gives an empty string.
std::string simText(const SimJson& request, const char* key) {
    auto found = request.find(key);
    if (found == request.end()) {
        return {};
    }
    if (found->is_string()) {
        return found->get<std::string>();
    }
    if (found->is_number() || found->is_boolean()) {
        return found->dump();
    }
    return {};
}

// strtod must consume the whole text: leading whitespace passes and trailing characters fail.
// "inf" and "nan" parse but are refused as not finite. "1e999" overflows to infinity and reads as
// the largest double, while an underflow is returned as parsed.
std::optional<double> simNumber(const std::string& text) {
    if (text.empty()) {
        return std::nullopt;
    }
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size()) {
        return std::nullopt;
    }
    // A number too large for a double is still a number: the largest one stands for it.
    if (errno == ERANGE && std::isinf(value)) {
        return std::copysign(std::numeric_limits<double>::max(), value);
    }
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// One optional sign, then digits only, so "+" alone or "1.0" gives nothing. Leading zeros are
// skipped before counting digits, and a text of zeros alone reads as 0. Eighteen digits stay
// within long long, and the clamp then brings the value to ±kSimLargestWhole.
std::optional<int64_t> simInteger(const std::string& text) {
    const size_t digits = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (text.size() == digits || !std::all_of(text.begin() + digits, text.end(),
                                              [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    const size_t first = text.find_first_not_of('0', digits);
    // Eighteen digits always fit: longer numbers stand at the bound whatever they are.
    if (first != std::string::npos && text.size() - first > 18) {
        return text[0] == '-' ? -kSimLargestWhole : kSimLargestWhole;
    }
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    return std::clamp<int64_t>(value, -kSimLargestWhole, kSimLargestWhole);
}

// ordered_json keeps "retcode" before "message" in the reply text.
SimJson simReply(int code, const std::string& message) {
    SimJson rep = SimJson::object();
    rep["retcode"] = code;
    rep["message"] = message;
    return rep;
}
