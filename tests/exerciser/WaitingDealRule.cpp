/*
 * Judges an account's deals and waiting orders against the minute bars that the exchange's control
 * endpoints return. check reads the books and passes over deals that have no level or were already
 * judged. For the rest it reports, through the violation callback, a price outside its minute's
 * bar widened by the spread, an earlier minute already past the level, or a deal made on a later
 * exchange day than its placing. checkWaiting first asks whether a given order or stop is still
 * listed as open although reachedIn finds the market past it, then runs check. A failed reply or
 * an unparsable body ends either method without a report.
 */
#include "WaitingDealRule.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "sim/core/SimClock.h"
#include "support/SimProcess.h"

namespace {
constexpr int64_t kMinuteMs = 60000;

// Start of the minute holding ms, through SimClock::floorDiv: 125000 gives 120000.
int64_t minuteOf(int64_t ms) {
    return SimClock::floorDiv(ms, kMinuteMs) * kMinuteMs;
}

// The minute bars are last prices; the customer's prices lie within a spread of them.
int64_t spreadOf(int64_t level) {
    // At least 5, otherwise a two-hundredth of the level: 3000 gives 15, while 800 gives 5 since
    // 800 / 200 is only 4.
    return std::max<int64_t>(5, level / 200);
}

// Bars of a commodity for a time range, asked of the control endpoint. A status other than 200, or
// a body that does not parse as a JSON array (parse is told not to throw), yields an empty array,
// so callers see no bars rather than an error.
nlohmann::json minutes(SimProcess& exchange, const std::string& environment,
                       const std::string& commodity, int64_t from, int64_t to) {
    const auto reply =
        exchange.get("/control/trade/minutes?" + environment + "&commodity=" + commodity +
                     "&from=" + std::to_string(from) + "&to=" + std::to_string(to));
    auto bars = nlohmann::json::parse(reply.body, nullptr, false);
    return reply.status == 200 && bars.is_array() ? bars : nlohmann::json::array();
}
}  // namespace

WaitingDealRule::WaitingDealRule(SimProcess& exchange,
                                 std::function<void(const std::string&)> violation)
    : m_exchange(exchange), m_violation(std::move(violation)) {}

int64_t WaitingDealRule::exchangeDay(int64_t ms) {
    // The exchange keeps UTC+8.
    return SimClock::dayStart(ms, 8 * 60);
}

std::optional<int64_t> WaitingDealRule::reachedIn(const std::string& environment,
                                                  const std::string& commodity, int64_t level,
                                                  bool fell, int64_t from, int64_t to) const {
    const int64_t spread = spreadOf(level);
    // Asks from the minute after from's, so the minute of placing is never judged, up to to's
    // minute start: from 125000 and to 305000 ask 180000 to 300000.
    for (const auto& bar :
         minutes(m_exchange, environment, commodity, minuteOf(from) + kMinuteMs, minuteOf(to))) {
        // A fall is reached when a low goes at least the spread below the level, a rise when a
        // high goes at least the spread above it: at level 3000, waiting for a fall, a low of 2985
        // matches but 2986 does not. The first matching bar in the returned order gives the
        // answer.
        if (fell ? bar["low"].get<int64_t>() <= level - spread
                 : bar["high"].get<int64_t>() >= level + spread) {
            return bar["date"].get<int64_t>();
        }
    }
    return std::nullopt;
}

void WaitingDealRule::check(const std::string& environment, const std::string& account) {
    const auto reply =
        m_exchange.get("/control/trade/books?" + environment + "&account=" + account);
    const auto books = nlohmann::json::parse(reply.body, nullptr, false);
    if (reply.status != 200 || !books.is_object()) {
        return;
    }
    for (const auto& deal : books.value("deals", nlohmann::json::array())) {
        const int64_t level = deal.value("level", int64_t{0});
        // The deal number is dumped as JSON, so the same deal gets the same key on every call,
        // kept apart across environments and accounts.
        const std::string key = environment + "/" + account + "/" + deal["no"].dump();
        // Only deals of waiting orders and stops carry the level they waited for.
        if (level == 0 || !m_judged.insert(key).second) {
            // Thanks to the short-circuit, a deal without a level is never put in m_judged;
            // insert's second is false for a key met before, which skips it.
            continue;
        }
        const std::string commodity = deal["commodity"];
        const int64_t price = deal["price"].get<int64_t>();
        const int64_t time = deal["time"].get<int64_t>();
        const int64_t placed = deal["placed"].get<int64_t>();
        const int64_t spread = spreadOf(level);
        // Only the bar of the deal's own minute; with no bar the price check is skipped.
        const auto dealt =
            minutes(m_exchange, environment, commodity, minuteOf(time), minuteOf(time) + kMinuteMs);
        // With level 3000 (spread 15) and a bar from 2990 to 3000, prices from 2975 to 3015 pass
        // and 3020 is reported.
        if (!dealt.empty() && (price < dealt[0]["low"].get<int64_t>() - spread ||
                               price > dealt[0]["high"].get<int64_t>() + spread)) {
            m_violation("deal " + key + " dealt at " + std::to_string(price) +
                        ", which the quote side never showed in that minute (" + dealt[0].dump() +
                        "): " + deal.dump());
        }
        // Any minute after the placing minute and up to the deal's minute that already went past
        // the level means the deal came later than the market allowed.
        if (const auto first =
                reachedIn(environment, commodity, level, deal["fell"].get<bool>(), placed, time)) {
            m_violation("deal " + key + " dealt only at " + std::to_string(time) +
                        ", though the quote side showed the market past its level in the minute "
                        "from " +
                        std::to_string(*first) + ": " + deal.dump());
        }
        // Both times are reduced to their exchange-day midnights, so 23:59 and 00:01 of exchange
        // time differ.
        if (exchangeDay(time) != exchangeDay(placed)) {
            m_violation("deal " + key +
                        " dealt on an exchange day after the one its order or "
                        "stop was placed on: " +
                        deal.dump());
        }
    }
}

void WaitingDealRule::checkWaiting(const std::string& environment, const std::string& account,
                                   const Waiting& waiting) {
    const auto reply =
        m_exchange.get("/control/trade/books?" + environment + "&account=" + account);
    const auto books = nlohmann::json::parse(reply.body, nullptr, false);
    if (reply.status != 200 || !books.is_object()) {
        return;
    }
    // Orders are looked up by number under "orders" and count as waiting only with status 1 or 4.
    // Stops are looked up by holding id under "holdings", where any listed holding counts.
    bool waits = false;
    for (const auto& item : books[waiting.order ? "orders" : "holdings"]) {
        const bool open = !waiting.order || item["status"] == 1 || item["status"] == 4;
        waits = waits || (item[waiting.order ? "no" : "id"].get<int64_t>() == waiting.id && open);
    }
    // The end of its day withdraws what it left waiting.
    const int64_t until = std::min(m_exchange.nowMs(), exchangeDay(waiting.since) + 86400000);
    // until stops at the next exchange midnight after since (86400000 ms is one day), or at the
    // exchange's present time if that comes first, so minutes after the day's end never count
    // against something already withdrawn.
    const auto reached = reachedIn(environment, waiting.commodity, waiting.level, waiting.fell,
                                   waiting.since, until);
    // Reported only when the item is still listed and a reaching minute exists; either one alone
    // passes.
    if (waits && reached) {
        m_violation(std::string(waiting.order ? "order " : "stop of holding ") +
                    std::to_string(waiting.id) + " at " + std::to_string(waiting.level) +
                    " still waits, though the quote side showed the market past it in the minute "
                    "from " +
                    std::to_string(*reached));
    }
    // The same account's deals are then judged as well, each at most once over all calls.
    check(environment, account);
}
