/*
 * Simulates the prices of every commodity in a catalogue: each instrument gets a long history
 * drawn from the seed (day bars, then minute bars up to the minute before now), shared between
 * simulators through a cache, and after that advances one second at a time as the clock moves.
 * Every public call takes the mutex and first runs catchUp, so answers always reflect the clock's
 * current second. Live minute bars follow the seeded ones, and minuteParts joins the two for
 * queries and for folding into longer periods. The order book is drawn afresh only on the last
 * second of a catch-up; earlier seconds skip the same random draws, so the random sequence does
 * not depend on how the clock was moved. Observers hear of every price move.
 */
#include "sim/core/SimMarket.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <ranges>

namespace {
constexpr int64_t kMinuteMs = 60000;
// Day bars drawn before the minute window, one per day, the last one dated a day before the window
// starts.
constexpr int kHistoryDays = 4000;
// The minute window starts this many days before the start of today in local time.
constexpr int kMinuteWindowDays = 10;
// Only the latest ticks are kept; during a catch-up the list may grow to twice this before it is
// cut.
constexpr size_t kTicksKept = 50;
constexpr int kBookLevels = 5;
// Order-book commodities (productJYtype 4) fill only this many of their sell levels.
constexpr int kOrderBookFilledLevels = 3;

int64_t floorDiv(int64_t a, int64_t b) {
    return SimClock::floorDiv(a, b);
}

// The date and open of `into` stay; the later bar gives the close, widens high and low, and adds
// to volume and amount.
void extend(SimBar& into, const SimBar& bar) {
    into.close = bar.close;
    into.high = std::max(into.high, bar.high);
    into.low = std::min(into.low, bar.low);
    into.volume += bar.volume;
    into.amount += bar.amount;
}

// Joins consecutive bars that map to the same start date.
template <typename DateOf>
std::vector<SimBar> aggregate(std::span<const std::span<const SimBar>> parts, DateOf dateOf) {
    // Only neighbouring bars are compared, so the bars must be in time order with dateOf never
    // decreasing. For example, with a 5-minute span, bars at 09:01, 09:03 and 09:06 become one bar
    // at 09:00 and one at 09:05.
    std::vector<SimBar> out;
    for (const auto& part : parts) {
        for (const auto& bar : part) {
            const int64_t date = dateOf(bar.date);
            if (!out.empty() && out.back().date == date) {
                extend(out.back(), bar);
                continue;
            }
            SimBar first = bar;
            first.date = date;
            out.push_back(first);
        }
    }
    return out;
}

template <typename DateOf>
std::vector<SimBar> aggregate(const std::vector<SimBar>& bars, DateOf dateOf) {
    // A single vector goes through as a list with one part.
    const std::span<const SimBar> whole[] = {bars};
    return aggregate(whole, dateOf);
}

// Calls `use` with each bar dated from `from` until before `to`, in order.
template <typename Use>
void eachMinuteBetween(std::span<const std::span<const SimBar>> parts, int64_t from, int64_t to,
                       Use use) {
    for (const auto& part : parts) {
        // Each part is sorted by date, so two binary searches give the half-open range [from, to);
        // a range that spans seeded and live bars is covered from both parts.
        const auto end = std::ranges::lower_bound(part, to, {}, &SimBar::date);
        for (auto bar = std::ranges::lower_bound(part, from, {}, &SimBar::date); bar < end; ++bar) {
            use(*bar);
        }
    }
}

// The move, plus `strength` times the gap to the base, rounded and kept at least max(1, base / 4).
// Example: price 1000, base 1200, strength 0.02, move 10 gives 1000 + 10 + 4 = 1014.
int64_t reverted(int64_t price, int64_t base, double strength, double move) {
    const double next =
        static_cast<double>(price) + move + strength * static_cast<double>(base - price);
    return std::max<int64_t>(std::llround(next), std::max<int64_t>(1, base / 4));
}

// What a seed makes is the same for every simulator that starts alike, and a test process starts
// hundreds of them: it is made once and shared, never copied. A few simulators' worth is kept
// (some 25 MB each); a simulator keeps its own alive.
constexpr size_t kHistoriesKept = 128;

std::shared_ptr<const SeededHistory> seededHistory(
    const HistoryKey& key, const std::function<SeededHistory()>& make) {
    // Built under the lock, so callers that need any history wait while one is being made.
    static std::mutex mutex;
    static std::map<HistoryKey, std::shared_ptr<const SeededHistory>> made;
    std::lock_guard lock(mutex);
    auto found = made.find(key);
    if (found == made.end()) {
        // When the cache is full, every entry is dropped at once; a simulator holding a history
        // keeps it through its shared_ptr.
        if (made.size() >= kHistoriesKept) {
            made.clear();
        }
        found = made.emplace(key, std::make_shared<const SeededHistory>(make())).first;
    }
    return found->second;
}
}  // namespace

SimMarket::SimMarket(const SimCatalogue& catalogue, uint64_t seed, const SimClock& clock,
                     int utcOffsetMinutes)
    : m_catalogue(catalogue), m_clock(clock), m_utcOffsetMinutes(utcOffsetMinutes) {
    const int64_t now = m_clock.nowMs();
    // The start of the minute before the current one. Example: now = 125,000 ms gives 120,000 −
    // 60,000 = 60,000.
    const int64_t liveStart = floorDiv(now, kMinuteMs) * kMinuteMs - kMinuteMs;
    const int64_t windowStart =
        SimClock::dayStart(now, m_utcOffsetMinutes) - kMinuteWindowDays * SimClock::kDayMs;
    for (const auto& server : m_catalogue.servers) {
        for (const auto& def : server.commodities) {
            Instrument item;
            item.def = &def;
            item.server = server.index;
            // The seed is mixed with the server index and the commodity id. The id goes through
            // uint16_t first, so a negative id does not sign-extend.
            item.random =
                SimRandom(seed * 0x100000001B3ull + static_cast<uint64_t>(server.index) * 65537u +
                          static_cast<uint64_t>(static_cast<uint16_t>(def.id)));
            seedHistory(item, windowStart, liveStart);
            m_instruments.emplace(std::make_pair(server.index, def.id), std::move(item));
        }
    }
    // One second before liveStart, so the first catchUp steps from liveStart's first second up to
    // now.
    m_lastSecond = liveStart / 1000 - 1;
    catchUp();
}

void SimMarket::seedHistory(Instrument& item, int64_t windowStart, int64_t liveStart) {
    const SimCommodity& def = *item.def;
    // The key holds the random state and every input makeHistory reads, so equal keys make equal
    // histories and a cached one can stand in for a fresh one.
    const HistoryKey key{item.random.state(), def.basePrice, def.minuteSigma, def.breakFromMinute,
                         def.breakToMinute,   windowStart,   liveStart,       m_utcOffsetMinutes};
    item.seeded = seededHistory(key, [&] { return makeHistory(item, windowStart, liveStart); });
    // How much of the shared minute list this instrument uses; lastMinute may lower it, and the
    // shared vector is never changed.
    item.seededMinutes = item.seeded->minutes.size();
    item.price = item.seeded->price;
    // Live drawing continues the random stream from where the history left it.
    item.random = item.seeded->random;
    // The first live minute opens flat at the seeded price with no volume, unless it falls in a
    // break.
    if (!resting(def, liveStart)) {
        item.live.push_back({liveStart, item.price, item.price, item.price, item.price, 0, 0});
    }
    renewBook(item);
}

SeededHistory SimMarket::makeHistory(const Instrument& item, int64_t windowStart,
                                     int64_t liveStart) const {
    const SimCommodity& def = *item.def;
    SeededHistory made;
    made.random = item.random;
    SimRandom& random = made.random;
    // Day moves use twelve times the minute sigma, and day bars revert more strongly (0.02) than
    // minute bars (0.001).
    const double daySigma = def.minuteSigma * 12.0;
    int64_t price = def.basePrice;
    made.days.reserve(kHistoryDays);
    // Days are drawn oldest first, so the price walks forward in time and the last day's close
    // becomes the first minute's open.
    for (int day = kHistoryDays; day > 0; --day) {
        SimBar bar{};
        bar.date = windowStart - day * SimClock::kDayMs;
        bar.open = price;
        bar.close = reverted(price, def.basePrice, 0.02, random.gauss(daySigma));
        bar.high =
            std::max(bar.open, bar.close) + std::llabs(std::llround(random.gauss(daySigma / 2)));
        bar.low = std::max<int64_t>(1, std::min(bar.open, bar.close) -
                                           std::llabs(std::llround(random.gauss(daySigma / 2))));
        bar.volume = random.between(1000, 50000);
        // The amount is the integer mid of open and close times the volume.
        bar.amount = (bar.open + bar.close) / 2 * bar.volume;
        made.days.push_back(bar);
        price = bar.close;
    }
    made.minutes.reserve(static_cast<size_t>((liveStart - windowStart) / kMinuteMs));
    for (int64_t minute = windowStart; minute < liveStart; minute += kMinuteMs) {
        // Break minutes get no bar, so the minute series has gaps there.
        if (resting(def, minute)) {
            continue;
        }
        SimBar bar{};
        bar.date = minute;
        bar.open = price;
        bar.close = reverted(price, def.basePrice, 0.001, random.gauss(def.minuteSigma));
        bar.high = std::max(bar.open, bar.close) + random.between(0, def.minuteSigma);
        bar.low = std::max<int64_t>(
            1, std::min(bar.open, bar.close) - random.between(0, def.minuteSigma));
        bar.volume = random.between(10, 600);
        bar.amount = (bar.open + bar.close) / 2 * bar.volume;
        made.minutes.push_back(bar);
        price = bar.close;
    }
    made.price = price;
    return made;
}

void SimMarket::catchUp() {
    // Floored, so ms before the epoch still round down to the earlier second.
    const int64_t now = floorDiv(m_clock.nowMs(), 1000);
    for (int64_t second = m_lastSecond + 1; second <= now; ++second) {
        for (auto& [key, item] : m_instruments) {
            stepSecond(item, second, second == now);
        }
    }
    // A clock that went back leaves m_lastSecond where it was, so no second is stepped twice.
    m_lastSecond = std::max(m_lastSecond, now);
}

void SimMarket::stepSecond(Instrument& item, int64_t second, bool lastOfCatchUp) {
    const SimCommodity& def = *item.def;
    const int64_t time = second * 1000;
    // The book stands as the last trade left it until trading resumes.
    if (resting(def, time)) {
        return;
    }
    const int64_t minute = floorDiv(time, kMinuteMs) * kMinuteMs;
    // A new minute opens flat at the current price with zero volume.
    if (item.live.empty() || item.live.back().date != minute) {
        item.live.push_back({minute, item.price, item.price, item.price, item.price, 0, 0});
    }
    // Each second the price moves by a whole number of units, drawn between −1 and 1, where a unit
    // is a quarter of the minute sigma and at least 1.
    const int64_t unit = std::max(1, def.minuteSigma / 4);
    item.price = reverted(item.price, def.basePrice, 0.0002,
                          static_cast<double>(item.random.between(-1, 1) * unit));
    SimTick tick{item.nextTickIndex++, time, item.price,
                 static_cast<int32_t>(item.random.between(1, 20))};
    item.ticks.push_back(tick);
    // Only the latest are kept; within a catch-up they are cut in batches.
    if (item.ticks.size() > (lastOfCatchUp ? kTicksKept : 2 * kTicksKept)) {
        item.ticks.erase(item.ticks.begin(), item.ticks.end() - kTicksKept);
    }
    SimBar& bar = item.live.back();
    bar.close = item.price;
    bar.high = std::max(bar.high, item.price);
    bar.low = std::min(bar.low, item.price);
    bar.volume += tick.volume;
    bar.amount += tick.price * tick.volume;
    // A clock moved by a day would otherwise draw some 86,400 books per commodity while every
    // reply waits.
    if (lastOfCatchUp) {
        renewBook(item);
    } else {
        passBook(item);
    }
    tellMove(item, time);
}

// Level n lies n units (half the minute sigma, at least 1) above the price for sells and below it
// for buys, with buys kept at least 1. Example: price 1000, sigma 8, level 2 gives 1008 and 992.
int64_t SimMarket::levelPrice(const Instrument& item, int64_t price, int level, bool sell) {
    const int64_t unit = std::max(1, item.def->minuteSigma / 2);
    return sell ? price + level * unit : std::max<int64_t>(1, price - level * unit);
}

void SimMarket::tellMove(const Instrument& item, int64_t time) {
    if (m_observers.empty()) {
        return;
    }
    // The best offer and bid come from the price by the same formula renewBook uses, so they match
    // a renewed book even after seconds that only passed it.
    const SimMove move = {item.server,
                          item.def->id,
                          time,
                          item.price,
                          levelPrice(item, item.price, 1, true),
                          levelPrice(item, item.price, 1, false)};
    for (const auto& [id, observer] : m_observers) {
        observer(move);
    }
}

void SimMarket::passBook(Instrument& item) {
    // Takes as many draws as renewBook would, so the random stream stays on the same path as a
    // renewed book.
    const int sellLevels = item.def->productJYtype == 4 ? kOrderBookFilledLevels : kBookLevels;
    // Two draws per level filled: its count of listings and of those taken.
    item.random.skip(2 * static_cast<uint64_t>(sellLevels + kBookLevels));
    ++item.book.number;
}

void SimMarket::renewBook(Instrument& item) {
    const SimCommodity& def = *item.def;
    const bool orderBook = def.productJYtype == 4;
    SimBook& book = item.book;
    // Both renewBook and passBook raise the number, so bookSequence counts every book change.
    ++book.number;
    book.sell.clear();
    book.buy.clear();
    for (int level = 1; level <= kBookLevels; ++level) {
        SimLevel sell;
        // Unfilled sell levels of an order book are still pushed as default levels and take no
        // draws.
        if (!orderBook || level <= kOrderBookFilledLevels) {
            sell.price = levelPrice(item, item.price, level, true);
            sell.gpCount = static_cast<int32_t>(item.random.between(1, 50));
            sell.zpCount = static_cast<int32_t>(item.random.between(0, sell.gpCount / 2));
        }
        book.sell.push_back(sell);
        SimLevel buy;
        buy.price = levelPrice(item, item.price, level, false);
        buy.gpCount = static_cast<int32_t>(item.random.between(1, 50));
        buy.zpCount = static_cast<int32_t>(item.random.between(0, buy.gpCount / 2));
        book.buy.push_back(buy);
    }
}

bool SimMarket::resting(const SimCommodity& def, int64_t ms) const {
    // The minute of the local day. Example: offset 480 and 04:00 UTC give 12:00 local, minute 720,
    // which rests under a break from 690 to 780.
    const int64_t local = ms + static_cast<int64_t>(m_utcOffsetMinutes) * kMinuteMs;
    const int64_t minute =
        floorDiv(local - floorDiv(local, SimClock::kDayMs) * SimClock::kDayMs, kMinuteMs);
    return minute >= def.breakFromMinute && minute < def.breakToMinute;
}

SimMarket::Instrument* SimMarket::instrument(int server, int16_t commodity) {
    auto found = m_instruments.find({server, commodity});
    return found == m_instruments.end() ? nullptr : &found->second;
}

std::array<std::span<const SimBar>, 2> SimMarket::minuteParts(const Instrument& item) {
    // The seeded prefix comes first, then the live bars; both are in time order, and the seeded
    // ones end before the live ones begin.
    return {std::span<const SimBar>(item.seeded->minutes).first(item.seededMinutes), item.live};
}

const SimBar* SimMarket::minuteBefore(const Instrument& item, int64_t ms) {
    const auto parts = minuteParts(item);
    // Live bars are searched first, since they hold the latest minutes.
    for (const auto& part : std::views::reverse(parts)) {
        // The bar found is the last one that starts strictly before ms; a bar starting at ms does
        // not count.
        auto after = std::ranges::lower_bound(part, ms, {}, &SimBar::date);
        if (after != part.begin()) {
            return &*std::prev(after);
        }
    }
    return nullptr;
}

SimBar& SimMarket::lastMinute(Instrument& item) {
    // Moves the last seeded bar into live and drops it from the seeded view, so that movePrice can
    // change it without touching the shared history.
    if (item.live.empty() && item.seededMinutes > 0) {
        item.live.push_back(item.seeded->minutes[--item.seededMinutes]);
    }
    return item.live.back();
}

SimQuote SimMarket::quoteOf(const Instrument& item) const {
    const int64_t todayStart = SimClock::dayStart(m_clock.nowMs(), m_utcOffsetMinutes);
    SimQuote quote;
    quote.newPrice = item.price;
    const auto& days = item.seeded->days;
    // Falls back to the last day bar's close, unless some minute bar starts before today.
    quote.yesterdayClose = days.empty() ? item.price : days.back().close;
    quote.todayOpen = item.price;
    quote.highest = item.price;
    quote.lowest = item.price;
    bool seenToday = false;
    // Bars are in time order: only today's need a look, and the one before them closed yesterday.
    if (const SimBar* before = minuteBefore(item, todayStart)) {
        quote.yesterdayClose = before->close;
    }
    // Today's open comes from the first bar; the highest and lowest are taken from bar highs and
    // lows and timed by bar start.
    eachMinuteBetween(minuteParts(item), todayStart, INT64_MAX, [&](const SimBar& bar) {
        if (!seenToday || bar.high > quote.highest) {
            quote.highest = bar.high;
            quote.highestTime = bar.date;
        }
        if (!seenToday || bar.low < quote.lowest) {
            quote.lowest = bar.low;
            quote.lowestTime = bar.date;
        }
        if (!seenToday) {
            quote.todayOpen = bar.open;
            seenToday = true;
        }
    });
    // The customer's two prices: a customer buys at the best offer and sells at the best bid, so
    // a round trip at a still quote pays the spread.
    quote.buyPrice = item.book.sell.front().price;
    quote.sellPrice = item.book.buy.front().price;
    // The last tick's time, or now when no tick has been made yet.
    quote.time = item.ticks.empty() ? m_clock.nowMs() : item.ticks.back().time;
    if (item.def->productJYtype == 4) {
        for (const auto& level : item.book.buy) {
            // Order-book totals count listings not yet taken, summed over all levels.
            quote.gpNum += level.gpCount - level.zpCount;
        }
        for (const auto& level : item.book.sell) {
            quote.gpNumSell += level.gpCount - level.zpCount;
        }
        quote.bookSequence = item.book.number;
    }
    return quote;
}

std::optional<SimQuote> SimMarket::quote(int server, int16_t commodity) {
    std::lock_guard lock(m_mutex);
    catchUp();
    const Instrument* item = instrument(server, commodity);
    if (!item) {
        return std::nullopt;
    }
    return quoteOf(*item);
}

std::optional<SimBook> SimMarket::book(int server, int16_t commodity) {
    std::lock_guard lock(m_mutex);
    catchUp();
    const Instrument* item = instrument(server, commodity);
    if (!item) {
        return std::nullopt;
    }
    return item->book;
}

std::vector<SimTick> SimMarket::ticksAfter(int server, int16_t commodity, int32_t after,
                                           size_t limit) {
    std::lock_guard lock(m_mutex);
    catchUp();
    const Instrument* item = instrument(server, commodity);
    std::vector<SimTick> out;
    if (!item) {
        return out;
    }
    for (const auto& tick : item->ticks) {
        if (tick.index > after) {
            out.push_back(tick);
        }
    }
    // Keeps only the latest `limit` ticks after `after`.
    if (out.size() > limit) {
        out.erase(out.begin(), out.end() - static_cast<std::ptrdiff_t>(limit));
    }
    return out;
}

std::vector<SimBar> SimMarket::dayBars(const Instrument& item) const {
    const int offset = m_utcOffsetMinutes;
    // Seeded days end before the minute window, so the minute bars folded into local days follow
    // them without overlap.
    std::vector<SimBar> days = item.seeded->days;
    auto live = aggregate(minuteParts(item),
                          [offset](int64_t d) { return SimClock::dayStart(d, offset); });
    days.insert(days.end(), live.begin(), live.end());
    return days;
}

std::vector<SimBar> SimMarket::bars(int server, int16_t commodity, int period) {
    std::lock_guard lock(m_mutex);
    catchUp();
    const Instrument* item = instrument(server, commodity);
    if (!item || !isPeriod(period)) {
        return {};
    }
    const int64_t offsetMs = static_cast<int64_t>(m_utcOffsetMinutes) * kMinuteMs;
    if (period <= kMinute60) {
        static const int kMinutes[] = {1, 5, 15, 30, 60};
        const int64_t span = kMinutes[period - kMinute1] * kMinuteMs;
        // Spans are aligned to local time: with offset 480 and a 60-minute span, bars start on
        // local hours.
        return aggregate(minuteParts(*item), [span, offsetMs](int64_t d) {
            return floorDiv(d + offsetMs, span) * span - offsetMs;
        });
    }
    std::vector<SimBar> days = dayBars(*item);
    auto localDay = [offsetMs](int64_t d) { return floorDiv(d + offsetMs, SimClock::kDayMs); };
    switch (period) {
        case kWeek:
            return aggregate(days, [&](int64_t d) {
                // The epoch day was a Thursday, and shifting by 3 makes weeks start on Monday.
                // Example: day 4 gives floorDiv(7, 7) · 7 − 3 = 4, and day 0 gives −3.
                return (floorDiv(localDay(d) + 3, 7) * 7 - 3) * SimClock::kDayMs - offsetMs;
            });
        case kMonth:
            return aggregate(days, [&](int64_t d) {
                int y, m, day;
                SimClock::daysToCivil(localDay(d), y, m, day);
                // The first of the bar's local month, moved back by the offset.
                return SimClock::civilToMs(y, m, 1) - offsetMs;
            });
        case kYear:
            return aggregate(days, [&](int64_t d) {
                int y, m, day;
                SimClock::daysToCivil(localDay(d), y, m, day);
                return SimClock::civilToMs(y, 1, 1) - offsetMs;
            });
        default:
            // The day period returns the day bars as they are.
            return days;
    }
}

std::vector<SimBar> SimMarket::minutes(int server, int16_t commodity, int64_t from, int64_t to) {
    std::lock_guard lock(m_mutex);
    catchUp();
    const Instrument* item = instrument(server, commodity);
    std::vector<SimBar> out;
    if (!item) {
        return out;
    }
    eachMinuteBetween(minuteParts(*item), from, to,
                      [&](const SimBar& bar) { out.push_back(bar); });
    return out;
}

bool SimMarket::movePrice(int server, int16_t commodity, int64_t delta) {
    std::lock_guard lock(m_mutex);
    catchUp();
    Instrument* item = instrument(server, commodity);
    if (!item) {
        return false;
    }
    // The price stays at least 1; the current minute bar takes the jump, the book is drawn again
    // and observers hear of it at the clock's now.
    item->price = std::max<int64_t>(1, item->price + delta);
    SimBar& bar = lastMinute(*item);
    bar.close = item->price;
    bar.high = std::max(bar.high, item->price);
    bar.low = std::min(bar.low, item->price);
    renewBook(*item);
    tellMove(*item, m_clock.nowMs());
    return true;
}

std::optional<SimMove> SimMarket::standing(int server, int16_t commodity, int64_t ms) {
    std::lock_guard lock(m_mutex);
    catchUp();
    const Instrument* item = instrument(server, commodity);
    if (!item) {
        return std::nullopt;
    }
    const SimBar* before = minuteBefore(*item, ms);
    if (!before) {
        return std::nullopt;
    }
    // The price standing at ms is the close of the last minute bar before it, with both book
    // levels derived from it.
    const int64_t price = before->close;
    return SimMove{server,
                   commodity,
                   ms,
                   price,
                   levelPrice(*item, price, 1, true),
                   levelPrice(*item, price, 1, false)};
}

// Only brings the market up to the clock, so that ticks and observer calls happen now.
void SimMarket::moveOn() {
    std::lock_guard lock(m_mutex);
    catchUp();
}

// Observers run inside calls that hold m_mutex, so an observer that calls back into this market
// would block on the mutex.
int SimMarket::observeMoves(MoveObserver observer) {
    std::lock_guard lock(m_mutex);
    const int id = m_nextObserver++;
    m_observers.emplace(id, std::move(observer));
    return id;
}

void SimMarket::stopObserving(int id) {
    std::lock_guard lock(m_mutex);
    m_observers.erase(id);
}
