/*
 * Price triggers are grouped by bucket (commodity, quote index, direction), each bucket an ordered
 * set of (level, account, id, kind). remove() erases a bucket once it empties, so empty() and
 * watches() can simply test for presence. reached() lists the entries the current price has
 * crossed. All state is guarded by m_mutex, except the price lookup.
 */
#include "sim/trade/SimTradeWatch.h"

#include <limits>

void SimTradeWatch::add(const SimTradeWatchEntry& entry) {
    std::lock_guard lock(m_mutex);
    m_levels[{entry.commodity, entry.quote, entry.below}].insert(
        {entry.level, entry.account, entry.id, entry.kind});
}

void SimTradeWatch::remove(const SimTradeWatchEntry& entry) {
    std::lock_guard lock(m_mutex);
    auto bucket = m_levels.find({entry.commodity, entry.quote, entry.below});
    if (bucket == m_levels.end()) {
        return;
    }
    bucket->second.erase({entry.level, entry.account, entry.id, entry.kind});
    if (bucket->second.empty()) {
        m_levels.erase(bucket);
    }
}

std::vector<SimTradeWatchEntry> SimTradeWatch::reached(const Prices& prices) const {
    // The prices are looked up first, outside the lock: looking may move the market, which tells
    // its observers, who ask watches() under the market's lock.
    std::map<std::string, std::optional<std::array<int64_t, 3>>> live;
    {
        std::lock_guard lock(m_mutex);
        for (const auto& [bucket, levels] : m_levels) {
            live.emplace(std::get<0>(bucket), std::nullopt);
        }
    }
    // Between the two locks buckets may change; a commodity added meanwhile is missing from live
    // and is skipped.
    for (auto& [commodity, quote] : live) {
        quote = prices(commodity);
    }
    std::lock_guard lock(m_mutex);
    std::vector<SimTradeWatchEntry> out;
    for (const auto& [bucket, levels] : m_levels) {
        const auto& [commodity, quote, below] = bucket;
        auto found = live.find(commodity);
        if (found == live.end() || !found->second) {
            continue;
        }
        const int64_t price = (*found->second)[static_cast<size_t>(quote)];
        auto take = [&](const Target& target) {
            const auto& [level, account, id, kind] = target;
            out.push_back({commodity, quote, below, level, account, id, kind});
        };
        // Levels sort ascending and nothing is removed here. With below levels 90, 100 and 110 and
        // a price of 100, the walk from the top takes 110 and 100, then stops at 90.
        if (below) {
            for (auto at = levels.rbegin(); at != levels.rend() && price <= std::get<0>(*at);
                 ++at) {
                take(*at);
            }
        } else {
            for (auto at = levels.begin(); at != levels.end() && price >= std::get<0>(*at); ++at) {
                take(*at);
            }
        }
    }
    return out;
}

bool SimTradeWatch::empty() const {
    std::lock_guard lock(m_mutex);
    return m_levels.empty();
}

bool SimTradeWatch::watches(const std::string& commodity) const {
    std::lock_guard lock(m_mutex);
    // Buckets sort by commodity first, so the lowest quote with false finds this commodity's first
    // bucket, if there is one.
    auto at = m_levels.lower_bound({commodity, std::numeric_limits<int>::min(), false});
    return at != m_levels.end() && std::get<0>(at->first) == commodity;
}
