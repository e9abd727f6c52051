/*
 * Builds the series the chart draws from quote replies: it merges K-line replies into a period's
 * bars, fills the moving averages on those bars, folds multi-day time-sharing replies into one
 * day, and turns time-sharing records into drawable points. mergeFenShiReply is the main path. It
 * cuts the reply down to its newest trading day, rebuilds that day's points through pointOf and
 * widens the status item's range through widen, then either keeps the reply whole or splices its
 * points onto the held day. Every function changes only the records passed in and keeps no state
 * of its own.
 */
#include "chart/ChartSeries.h"

#include <algorithm>

#include "chart/ChartDrawingRecords.h"
#include "chart/ChartScale.h"
#include "chart/ChartStateRecords.h"
#include "chart/ChartTime.h"
#include "quote/QuoteRecords.h"

namespace chartseries {

namespace {

// Request type of an incremental K-line reply; any other type makes the reply replace the held
// series.
constexpr const char* kRequestNew = "klineRequestNew";

// Pairs a window length with the PMAGroupItem member that holds that average, so computeAverages
// can loop over all four averages.
struct AverageSlot {
    size_t length;
    std::shared_ptr<PMADataItem> PMAGroupItem::*slot;
};

constexpr AverageSlot kAverages[] = {{5, &PMAGroupItem::PMA5Data},
                                     {10, &PMAGroupItem::PMA10Data},
                                     {20, &PMAGroupItem::PMA20Data},
                                     {30, &PMAGroupItem::PMA30Data}};

// True only when element 0 exists and holds at least one bar; an incremental reply onto a period
// with no bars is merged as a full one.
bool holdsBars(const PeriodStatusInfo& period) {
    return !period.KLineDataArray.empty() && period.KLineDataArray.front() &&
           !period.KLineDataArray.front()->klineDataItemsArray.empty();
}

// Null when the item has no trading day; every caller checks for it.
std::shared_ptr<TradingDayNum> firstDay(const CommodityFenShiDataItem& item) {
    return item.tradingDayNumArray.empty() ? nullptr : item.tradingDayNumArray.front();
}

// Widens the range by one point; true when the price range changed. A fresh range takes its
// prices from the point; its volumes count from 0, so the quietest minute still draws a bar.
bool widen(HQCalculationResult& range, bool fresh, const FenShiDataItem& point) {
    const double volume = point.xianShou;
    // A fresh range always reports a change, so the first point of a day forces a full redraw.
    bool changed = fresh;
    if (fresh) {
        range.highest = range.lowest = point.price;
    }
    if (point.price > range.highest) {
        range.highest = point.price;
        changed = true;
    }
    if (point.price < range.lowest) {
        range.lowest = point.price;
        changed = true;
    }
    // Volume extremes are widened too but never set `changed`: only a new price extreme counts as
    // a range change.
    range.xianShouHighest = std::max(range.xianShouHighest, volume);
    range.xianShouLowest = std::min(range.xianShouLowest, volume);
    return changed;
}

// The first record of the newest trading day: the last that lies before the one before it, counted
// from the start of trading; 0 while the minutes keep moving on (a session over midnight does).
size_t newestDayStart(const std::vector<std::shared_ptr<FenShiRecordNum>>& records, int start) {
    // Worked example: minutes 600, 601, 30, 31 give a drop at index 2 (30 < 601), so the result is
    // 2. Minutes 500, 10, 600, 5 give 3, because the last drop wins.
    size_t first = 0;
    int before = -1;
    for (size_t i = 0; i < records.size(); ++i) {
        // A null record counts as minute 0.
        const int at = records[i] ? charttime::minutesSinceStart(records[i]->fenShiTime, start) : 0;
        // The test is strict, so a repeated minute is not taken as a turn.
        if (at < before) {
            first = i;
        }
        before = at;
    }
    return first;
}

}  // namespace

// For each bar from `start` on, creates the PMAGroup if it is missing and fills each average whose
// window fits and whose slot is still empty. The window reaches back before `start`, so every bar
// from index start+1-30 on must be non-null.
void computeAverages(const std::vector<std::shared_ptr<KLineDataItem>>& bars, size_t start) {
    for (size_t i = start; i < bars.size(); ++i) {
        KLineDataItem& bar = *bars[i];
        if (!bar.PMAGroup) {
            bar.PMAGroup = std::make_shared<PMAGroupItem>();
        }
        for (const AverageSlot& average : kAverages) {
            auto& value = (*bar.PMAGroup).*average.slot;
            // Bar i can hold an average of length L only once i+1 >= L. With L = 5, bars 0 to 3
            // are skipped and bar 4 averages the closes of bars 0 to 4. A value already present is
            // kept, so calling again from an earlier start never overwrites it.
            if (i + 1 < average.length || value) {
                continue;
            }
            double sum = 0;
            for (size_t j = i + 1 - average.length; j <= i; ++j) {
                sum += std::max(static_cast<double>(bars[j]->close), 0.0);
            }
            value = std::make_shared<PMADataItem>();
            value->value = sum / static_cast<double>(average.length);
        }
    }
}

KLineMerge mergeKLineReply(PeriodStatusInfo& period, const KLineReplies& replies,
                           const std::string& requestType) {
    // Only the front reply is used; an empty list or a null front changes nothing.
    if (replies.empty() || !replies.front()) {
        return KLineMerge::Empty;
    }
    const auto& fetched = replies.front()->klineDataItemsArray;
    // A full reply, or one onto a period holding no bars, replaces KLineDataArray with the whole
    // reply vector, including any elements after the front.
    if (requestType != kRequestNew || !holdsBars(period)) {
        // An empty reply leaves the held series as it is instead of clearing it.
        if (fetched.empty()) {
            return KLineMerge::Empty;
        }
        period.KLineDataArray = replies;
        return KLineMerge::Replaced;
    }
    if (fetched.empty()) {
        return KLineMerge::Empty;
    }
    auto& held = period.KLineDataArray.front()->klineDataItemsArray;
    // Worked example: held dates 1, 2, 3, 4 and fetched dates 3, 4, 5. The erase leaves 1, 2 and
    // the append gives 1, 2, 3, 4, 5. Null held bars are dropped as well.
    const int64_t from = fetched.front()->date;
    held.erase(std::remove_if(held.begin(), held.end(),
                              [from](const auto& bar) { return !bar || bar->date >= from; }),
               held.end());
    // The appended bars are the reply's own shared pointers.
    held.insert(held.end(), fetched.begin(), fetched.end());
    return KLineMerge::Appended;
}

// Needs at least two days and a non-null day 0; null later days are skipped. The later entries
// stay in the array, and only day 0 is extended.
void foldDays(CommodityFenShiDataItem& item) {
    auto& days = item.tradingDayNumArray;
    if (days.size() < 2 || !days[0]) {
        return;
    }
    auto& records = days[0]->fenShiRecordNumArray;
    for (size_t i = 1; i < days.size(); ++i) {
        if (!days[i]) {
            continue;
        }
        days[0]->tradingDay = days[i]->tradingDay;
        records.insert(records.end(), days[i]->fenShiRecordNumArray.begin(),
                       days[i]->fenShiRecordNumArray.end());
    }
}

// Makes one drawable point from one record. The date is the reply's first trading day parsed by
// atoi, or 0 when there is no day, and commodityID is narrowed to 16 bits.
std::shared_ptr<FenShiDataItem> pointOf(const CommodityFenShiDataItem& reply,
                                        const FenShiRecordNum& record, int decimals) {
    auto point = std::make_shared<FenShiDataItem>();
    point->commodityTag = static_cast<uint16_t>(reply.commodityID);
    const auto day = firstDay(reply);
    point->date = day ? std::atoi(day->tradingDay.c_str()) : 0;
    point->price = record.leastPrice;
    point->fenShiTime = record.fenShiTime;
    point->averagePrice = record.averagePrice;
    point->xianShou = record.xianShou;
    point->yesterdayClose = reply.yesterdayClose;
    point->ShowPrice = chartscale::priceText(record.leastPrice, decimals);
    point->ShowAverage = chartscale::priceText(record.averagePrice, decimals);
    return point;
}

FenShiMerge mergeFenShiReply(commodityStatusItem& status, const FenShiReplies& replies,
                             int decimals, int tradingStart) {
    // Only the front reply is read; with no reply, or a reply with no first day, the status item
    // is left untouched.
    const auto reply = replies.empty() ? nullptr : replies.front();
    const auto day = reply ? firstDay(*reply) : nullptr;
    if (!day) {
        return FenShiMerge::NoDay;
    }
    const auto held = status.FenShiDataArray.empty() ? nullptr : status.FenShiDataArray.front();
    const auto heldDay = held ? firstDay(*held) : nullptr;
    // When the exchange's day turns, the new day is drawn from its own first minute, over a range
    // of its own: yesterday's minutes would sit right of today's.
    auto& records = day->fenShiRecordNumArray;
    // Worked example: with a drop at index 2, records 0 and 1 belong to the earlier day and are
    // erased before any point is built.
    const size_t turn = newestDayStart(records, tradingStart);
    records.erase(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(turn));
    bool dayTurned = turn > 0;
    if (heldDay && !heldDay->fenShiDataItemArray.empty() && !records.empty() && records.front() &&
        heldDay->tradingDay != day->tradingDay) {
        // A turn between held and reply also counts: for example, held day "A" ending at minute
        // 900 and reply day "B" starting at minute 5 on a different trading day turn the day.
        dayTurned =
            dayTurned || charttime::minutesSinceStart(records.front()->fenShiTime, tradingStart) <
                             charttime::minutesSinceStart(
                                 heldDay->fenShiDataItemArray.back()->fenShiTime, tradingStart);
    }
    if (dayTurned) {
        // Dropping the range makes the first point below start a fresh range (widen with fresh =
        // true).
        status.result.reset();
    }
    // The day's points are rebuilt from every remaining record on each call.
    day->fenShiDataItemArray.clear();
    bool rangeChanged = false;
    for (const auto& record : day->fenShiRecordNumArray) {
        auto point = pointOf(*reply, *record, decimals);
        const bool fresh = !status.result;
        if (fresh) {
            status.result = std::make_shared<HQCalculationResult>();
        }
        // widen is called before the `||`, so it runs for every point even once a change has been
        // seen.
        rangeChanged = widen(*status.result, fresh, *point) || rangeChanged;
        day->fenShiDataItemArray.push_back(std::move(point));
    }
    // The range is null here only when no record was left to widen it.
    if (status.result) {
        chartscale::makeSymmetricAboutClose(*status.result, reply->yesterdayClose);
    }
    // Points converted before are stale: an update of the newest minute keeps their count.
    status.NormalFenShiData.clear();
    status.WidthFenShiData.clear();
    // On a first load or a turn, the reply replaces the held series wholesale, and the range
    // already built from its points stays with it.
    if (!heldDay || heldDay->fenShiRecordNumArray.empty() || dayTurned) {
        status.FenShiDataArray = replies;
        return dayTurned ? FenShiMerge::FullRedraw : FenShiMerge::FirstLoad;
    }
    // The held item's day high and low always follow the reply, even when its points are not
    // spliced below.
    held->highestPrice = reply->highestPrice;
    held->highestPriceTime = reply->highestPriceTime;
    held->lowestPrice = reply->lowestPrice;
    held->lowestPriceTime = reply->lowestPriceTime;
    auto& points = heldDay->fenShiDataItemArray;
    const auto& fresh = day->fenShiDataItemArray;
    // Worked example: held minutes …, 1029, 1030 and reply minutes 1030, 1031 give …, 1029, 1030
    // (from the reply), 1031. When the reply's first minute is not the held last minute, the held
    // points stay as they are.
    if (!points.empty() && !fresh.empty() &&
        points.back()->fenShiTime == fresh.front()->fenShiTime) {
        points.pop_back();
        heldDay->tradingDay = day->tradingDay;
        points.insert(points.end(), fresh.begin(), fresh.end());
    }
    // The count of the reply's points decides the result even when they were not spliced: more
    // than one point, or a widened price range, asks for a full redraw.
    return rangeChanged || fresh.size() > 1 ? FenShiMerge::FullRedraw : FenShiMerge::NewestOnly;
}

}  // namespace chartseries
