/*
 * Tests for the chart series code and the history file helpers: moving averages over bars, how
 * k-line and minute replies merge into the held state, how a minute reply's later days fold into
 * its first, and the inflating, key lookup, file choice and joining done for history files. The
 * helpers build minimal replies: `closes` makes bars with one price and consecutive dates,
 * `series` wraps them as one reply, and `fenShi` makes a one-day minute reply. Each test builds
 * fresh state, so none depends on another's order.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include "ChartTestSupport.h"
#include "chart/ChartScale.h"
#include "chart/ChartSeries.h"
#include "chart/ChartStateRecords.h"
#include "chart/HQHistoryFiles.h"

using namespace charttest;

namespace {

// Each value is passed as all four prices of its bar, and dates count up by one from `firstDate`,
// so closes({7, 8}, 50) gives bars dated 50 and 51.
std::vector<std::shared_ptr<KLineDataItem>> closes(const std::vector<float>& values,
                                                   int64_t firstDate = 1) {
    std::vector<std::shared_ptr<KLineDataItem>> bars;
    for (size_t i = 0; i < values.size(); ++i) {
        bars.push_back(
            bar(values[i], values[i], values[i], values[i], firstDate + static_cast<int64_t>(i)));
    }
    return bars;
}

// One reply in a one-element vector: the shape that `mergeKLineReply` takes and that
// `PeriodStatusInfo::KLineDataArray` holds.
std::vector<std::shared_ptr<ReturnKLineData>> series(
    std::vector<std::shared_ptr<KLineDataItem>> bars) {
    auto reply = std::make_shared<ReturnKLineData>();
    reply->klineDataItemsArray = std::move(bars);
    return {reply};
}

// Each minute's price goes into both the least and the average price, and every minute has volume
// 10, which is why the tests below expect a highest volume of 10.
std::shared_ptr<CommodityFenShiDataItem> fenShi(
    double yesterdayClose, const std::vector<std::pair<std::string, double>>& minutes,
    const std::string& day = "20261204") {
    auto item = std::make_shared<CommodityFenShiDataItem>();
    item->yesterdayClose = yesterdayClose;
    auto trading = std::make_shared<TradingDayNum>();
    trading->tradingDay = day;
    for (const auto& [time, price] : minutes) {
        auto record = std::make_shared<FenShiRecordNum>();
        record->fenShiTime = time;
        record->leastPrice = price;
        record->averagePrice = price;
        record->xianShou = 10;
        trading->fenShiRecordNumArray.push_back(record);
    }
    item->tradingDayNumArray = {trading};
    return item;
}

}  // namespace

TEST(ChartSeries, shouldAverageTheLastClosesOnceEnoughBarsPrecede) {
    std::vector<float> values;
    for (int i = 1; i <= 31; ++i) {
        values.push_back(static_cast<float>(i));
    }
    values[2] = -4;  // counts as 0
    auto bars = closes(values);
    chartseries::computeAverages(bars, 0);
    // Bar index 3 is only the fourth bar, so no five-bar average exists there yet.
    EXPECT_FALSE(bars[3]->PMAGroup->PMA5Data);
    // Bars 1..5 with the third counting 0: (1 + 2 + 0 + 4 + 5) / 5.
    EXPECT_DOUBLE_EQ(bars[4]->PMAGroup->PMA5Data->value, 12.0 / 5);
    // 1 through 10 sum to 55; the third bar's 3 counts as 0, hence the 3 taken off.
    EXPECT_DOUBLE_EQ(bars[9]->PMAGroup->PMA10Data->value, (55.0 - 3) / 10);
    // Index 28 is the 29th bar, one short of a thirty-bar window.
    EXPECT_FALSE(bars[28]->PMAGroup->PMA30Data);
    EXPECT_DOUBLE_EQ(bars[29]->PMAGroup->PMA30Data->value, (465.0 - 3) / 30);
    // Window of bars 2 to 31: 496 minus the first bar's 1 gives 495, less the 3 that counts as 0.
    EXPECT_DOUBLE_EQ(bars[30]->PMAGroup->PMA30Data->value, (495.0 - 3) / 30);
    // A second pass keeps present values.
    bars[30]->close = 1000;
    // Recomputed, bar 30's five-bar average would be (27 + 28 + 29 + 30 + 1000) / 5; the check
    // expects 29, the value from the first pass.
    chartseries::computeAverages(bars, 0);
    EXPECT_DOUBLE_EQ(bars[30]->PMAGroup->PMA5Data->value, (27.0 + 28 + 29 + 30 + 31) / 5);
}

TEST(ChartSeries, shouldReplaceTheSeriesWithAFirstReply) {
    PeriodStatusInfo period;
    period.KLineDataArray = series(closes({1, 2, 3}));
    const auto reply = series(closes({7, 8}, 50));
    EXPECT_EQ(chartseries::mergeKLineReply(period, reply, "klineRequestFirst"),
              chartseries::KLineMerge::Replaced);
    // The held array becomes the reply vector itself, and the old three bars are gone.
    EXPECT_EQ(period.KLineDataArray, reply);
}

// `name` labels the instantiated test; the reply always holds two bars, dated `firstFetchedDate`
// and the day after.
struct MergeCase {
    const char* name;
    int64_t firstFetchedDate;
    std::vector<int64_t> expectedDates;
};

class KLineMergeTest : public ::testing::TestWithParam<MergeCase> {};

// The held series follows the store: bars from the reply's first date on are replaced.
TEST_P(KLineMergeTest, shouldKeepTheSeriesAsTheStoreKeepsIt) {
    const MergeCase c = GetParam();
    PeriodStatusInfo period;
    period.KLineDataArray = series(closes({1, 2, 3}, 10));  // dates 10, 11, 12
    EXPECT_EQ(chartseries::mergeKLineReply(period, series(closes({5, 6}, c.firstFetchedDate)),
                                           "klineRequestNew"),
              chartseries::KLineMerge::Appended);
    std::vector<int64_t> dates;
    for (const auto& b : period.KLineDataArray.front()->klineDataItemsArray) {
        dates.push_back(b->date);
    }
    EXPECT_EQ(dates, c.expectedDates);
}

// Traced against held dates 10 to 12: a reply of 12 and 13 replaces 12 and adds 13; one of 20 and
// 21 is appended after the gap; one of 11 and 12 replaces both, so the count stays three.
INSTANTIATE_TEST_SUITE_P(Merges, KLineMergeTest,
                         ::testing::Values(MergeCase{"atLastBar", 12, {10, 11, 12, 13}},
                                           MergeCase{"afterAGap", 20, {10, 11, 12, 20, 21}},
                                           MergeCase{"overlapping", 11, {10, 11, 12}}),
                         [](const auto& info) { return std::string(info.param.name); });

// An empty reply vector and a reply with no bars both report Empty and leave the three held bars
// untouched.
TEST(ChartSeries, shouldMergeNothingFromAnEmptyReply) {
    PeriodStatusInfo period;
    period.KLineDataArray = series(closes({1, 2, 3}));
    EXPECT_EQ(chartseries::mergeKLineReply(period, {}, "klineRequestNew"),
              chartseries::KLineMerge::Empty);
    EXPECT_EQ(chartseries::mergeKLineReply(period, series({}), "klineRequestNew"),
              chartseries::KLineMerge::Empty);
    EXPECT_EQ(period.KLineDataArray.front()->klineDataItemsArray.size(), 3u);
}

struct RangeCase {
    double low;
    double high;
    double expectedLow;
    double expectedHigh;
};

class FenShiRangeTest : public ::testing::TestWithParam<RangeCase> {};

// The range spans yesterday's close plus and minus the larger distance to the day's low or high.
// With a close of 10, 9.80 and 10.50 give 0.5 and so 9.50 to 10.50; 9.40 and 10.20 give 0.6 and so
// 9.40 to 10.60.
TEST_P(FenShiRangeTest, shouldCentreTheDaysRangeOnYesterdaysClose) {
    const RangeCase c = GetParam();
    commodityStatusItem status;
    const auto reply = fenShi(10, {{"0930", c.low}, {"0931", c.high}});
    EXPECT_EQ(chartseries::mergeFenShiReply(status, {reply}, 2),
              chartseries::FenShiMerge::FirstLoad);
    EXPECT_NEAR(status.result->lowest, c.expectedLow, 1e-9);
    EXPECT_NEAR(status.result->highest, c.expectedHigh, 1e-9);
    EXPECT_EQ(status.result->xianShouHighest, 10);
    EXPECT_EQ(status.result->xianShouLowest, 0);  // volumes count from 0, not from the first
    // The merge builds the display points on the reply object itself from its records, the shown
    // price through `priceText` with the same 2, and the date as the trading day's number.
    const auto& points = reply->tradingDayNumArray.front()->fenShiDataItemArray;
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[1]->ShowPrice, chartscale::priceText(c.high, 2));
    EXPECT_EQ(points[1]->date, 20261204);
}

INSTANTIATE_TEST_SUITE_P(Ranges, FenShiRangeTest,
                         ::testing::Values(RangeCase{9.80, 10.50, 9.50, 10.50},
                                           RangeCase{9.40, 10.20, 9.40, 10.60}));

// The second reply starts at 0931, the last held minute, so only that minute is updated in place:
// the count stays 2, the price becomes 10.05, and the day takes the reply's trading day.
TEST(ChartSeries, shouldMergeMinutesThatContinueTheHeldDay) {
    commodityStatusItem status;
    chartseries::mergeFenShiReply(status, {fenShi(10, {{"0930", 10}, {"0931", 10.1}})}, 2);
    const auto next = fenShi(10, {{"0931", 10.05}}, "20261205");
    EXPECT_EQ(chartseries::mergeFenShiReply(status, {next}, 2),
              chartseries::FenShiMerge::NewestOnly);
    const auto& day = *status.FenShiDataArray.front()->tradingDayNumArray.front();
    ASSERT_EQ(day.fenShiDataItemArray.size(), 2u);
    EXPECT_DOUBLE_EQ(day.fenShiDataItemArray.back()->price, 10.05);
    EXPECT_EQ(day.tradingDay, "20261205");
    // A reply that does not start at the last held minute leaves the day alone.
    EXPECT_EQ(chartseries::mergeFenShiReply(status, {fenShi(10, {{"0935", 9}, {"0936", 9}})}, 2),
              chartseries::FenShiMerge::FullRedraw);
    EXPECT_EQ(day.fenShiDataItemArray.size(), 2u);
}

// The minute labels of the first held day, in display order.
std::vector<std::string> shownMinutes(const commodityStatusItem& status) {
    std::vector<std::string> minutes;
    for (const auto& point :
         status.FenShiDataArray.front()->tradingDayNumArray.front()->fenShiDataItemArray) {
        minutes.push_back(point->fenShiTime);
    }
    return minutes;
}

// The reply to "from 23:57 on" holds two days, folded into one as they come.
std::shared_ptr<CommodityFenShiDataItem> overMidnight(double yesterdayClose) {
    // Evening minutes on the default day, then a second day of 0000 and 0001 appended and folded
    // into the first.
    auto reply = fenShi(yesterdayClose, {{"2357", 10.2}, {"2358", 10.1}, {"2359", 10}});
    reply->tradingDayNumArray.push_back(
        fenShi(10, {{"0000", 9.5}, {"0001", 9.6}}, "20261205")->tradingDayNumArray.front());
    chartseries::foldDays(*reply);
    return reply;
}

// The last argument of `mergeFenShiReply` is 0 here and 21 * 60 in the night case; with 0 the
// minutes after midnight start a new shown day, and with 21 * 60 they continue the held one.
TEST(ChartSeries, shouldShowTheNewDayFromItsFirstMinuteWhenTheExchangesDayTurns) {
    commodityStatusItem status;
    chartseries::mergeFenShiReply(status, {fenShi(9, {{"2356", 10.8}, {"2357", 10.2}})}, 2, 0);
    EXPECT_EQ(chartseries::mergeFenShiReply(status, {overMidnight(10)}, 2, 0),
              chartseries::FenShiMerge::FullRedraw);
    EXPECT_EQ(shownMinutes(status), (std::vector<std::string>{"0000", "0001"}));
    EXPECT_EQ(status.FenShiDataArray.front()->tradingDayNumArray.front()->tradingDay, "20261205");
    EXPECT_DOUBLE_EQ(status.FenShiDataArray.front()->yesterdayClose, 10);
    // The range is the new day's alone, about its own previous close.
    EXPECT_DOUBLE_EQ(status.result->lowest, 9.5);
    // The new day's low of 9.5 lies 0.5 below its close of 10, so the range is 9.5 to 10.5.
    EXPECT_DOUBLE_EQ(status.result->highest, 10.5);
    // A session that opened at 21:00 runs on over midnight.
    commodityStatusItem night;
    // The held 2356 and 2357 continue with the reply's 2358 onward, so all six minutes stay in one
    // day.
    chartseries::mergeFenShiReply(night, {fenShi(9, {{"2356", 10.8}, {"2357", 10.2}})}, 2, 21 * 60);
    chartseries::mergeFenShiReply(night, {overMidnight(10)}, 2, 21 * 60);
    EXPECT_EQ(shownMinutes(night),
              (std::vector<std::string>{"2356", "2357", "2358", "2359", "0000", "0001"}));
}

// A reply after a long time away spans three days: all fold into the first, under the last date.
TEST(ChartSeries, shouldFoldEveryLaterDayIntoTheFirst) {
    auto item = fenShi(10, {{"2100", 1}});
    auto second = fenShi(10, {{"0900", 2}, {"0901", 3}}, "20261205")->tradingDayNumArray.front();
    auto third = fenShi(10, {{"0000", 4}}, "20261206")->tradingDayNumArray.front();
    item->tradingDayNumArray.push_back(second);
    item->tradingDayNumArray.push_back(third);
    // The first day ends up with four records (1 + 2 + 1) under the last day's date, while the
    // array still holds three days.
    chartseries::foldDays(*item);
    EXPECT_EQ(item->tradingDayNumArray.front()->tradingDay, "20261206");
    EXPECT_EQ(item->tradingDayNumArray.front()->fenShiRecordNumArray.size(), 4u);
    EXPECT_EQ(item->tradingDayNumArray.size(), 3u);
}

// Window bits of 15 produce a zlib stream and 15 + 16 a gzip stream; both must inflate. Cutting
// the packed data in half must fail rather than return part of the text. Empty input gives empty
// bytes rather than no result.
TEST(HistoryFiles, shouldInflateZlibAndGzipAndKeepEmptyInput) {
    const std::string text(5000, 'k');
    for (int windowBits : {15, 15 + 16}) {
        z_stream stream{};
        ASSERT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
        Bytes packed(6000);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
        stream.avail_in = static_cast<uInt>(text.size());
        stream.next_out = packed.data();
        stream.avail_out = static_cast<uInt>(packed.size());
        ASSERT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
        packed.resize(stream.total_out);
        deflateEnd(&stream);
        const auto plain = HQHistoryFiles::uncompressZippedData(packed);
        ASSERT_TRUE(plain) << windowBits;
        EXPECT_EQ(std::string(plain->begin(), plain->end()), text);
        packed.resize(packed.size() / 2);
        EXPECT_FALSE(HQHistoryFiles::uncompressZippedData(packed)) << windowBits;
    }
    EXPECT_EQ(HQHistoryFiles::uncompressZippedData({}), Bytes{});
}

// The entry whose `secSign` matches the file name's part before the first underscore supplies the
// key; a name that matches no sign gives no key.
TEST(HistoryFiles, shouldTakeTheKeyOfTheFilesSign) {
    const std::vector<HQZipSecEntry> keys = {
        {{"secSign", "abc"}, {"sec", "AAAAAAAAAAAAAAAAAAAAAA=="}},
        {{"secSign", "xyz"}, {"sec", "AQEBAQEBAQEBAQEBAQEBAQ=="}}};
    EXPECT_EQ(HQHistoryFiles::keyForFile("http://h/history/xyz_1_6_2025.dat", keys), Bytes(16, 1));
    EXPECT_FALSE(HQHistoryFiles::keyForFile("http://h/history/qqq_1.dat", keys));
}

// The last four entries in reverse order; with only three entries, all three are returned
// reversed.
TEST(HistoryFiles, shouldFetchTheFourNewestKLineFilesNewestFirst) {
    ReturnKLineData reply;
    for (int i = 0; i < 6; ++i) {
        auto url = std::make_shared<KXianURL>();
        url->URLPath = "f" + std::to_string(i);
        reply.URLArray.push_back(url);
    }
    EXPECT_EQ(HQHistoryFiles::kLineFileUrls(reply),
              (std::vector<std::string>{"f5", "f4", "f3", "f2"}));
    reply.URLArray.resize(3);
    EXPECT_EQ(HQHistoryFiles::kLineFileUrls(reply), (std::vector<std::string>{"f2", "f1", "f0"}));
}

// The reply already holds date 100, so the file's 100 is dropped; 97 from the second file is
// added, and the result is in date order.
TEST(HistoryFiles, shouldAddOnlyFileBarsOlderThanTheReply) {
    ReturnKLineData reply;
    reply.klineDataItemsArray = closes({5, 6}, 100);
    const auto older = series(closes({1, 2, 3}, 98));  // 98, 99, 100
    const auto again = series(closes({4}, 97));
    HQHistoryFiles::joinOlderBars(reply, {older, again});
    std::vector<int64_t> dates;
    for (const auto& b : reply.klineDataItemsArray) {
        dates.push_back(b->date);
    }
    EXPECT_EQ(dates, (std::vector<int64_t>{97, 98, 99, 100, 101}));
}

// Dates 95 and 96 appear in both files, and the values from the file listed first win (50, 51);
// only 93 and 94 come from the older file.
TEST(HistoryFiles, shouldKeepOneBarPerDateOfOverlappingFilesTheNewestFilesFirst) {
    ReturnKLineData reply;
    reply.klineDataItemsArray = closes({9}, 100);
    const auto newest = series(closes({50, 51, 52}, 95));     // 95, 96, 97
    const auto older = series(closes({30, 31, 32, 33}, 93));  // 93 .. 96
    HQHistoryFiles::joinOlderBars(reply, {newest, older});
    std::vector<std::pair<int64_t, float>> bars;
    for (const auto& b : reply.klineDataItemsArray) {
        bars.push_back({b->date, b->close});
    }
    EXPECT_EQ(bars, (std::vector<std::pair<int64_t, float>>{
                        {93, 30}, {94, 31}, {95, 50}, {96, 51}, {97, 52}, {100, 9}}));
}

// Each minute is shown as time=price, the price cut to an integer so values compare exactly.
std::vector<std::string> minutesOf(const CommodityFenShiDataItem& item) {
    std::vector<std::string> minutes;
    for (const auto& r : item.tradingDayNumArray.front()->fenShiRecordNumArray) {
        minutes.push_back(r->fenShiTime + "=" + std::to_string(static_cast<int>(r->leastPrice)));
    }
    return minutes;
}

// File minutes before the reply's first (0932) go in front. "931" still lands before 0932, so
// times are compared as times, not as text; the file's own 0932=9 gives way to the reply's. An
// empty reply cannot be joined.
TEST(HistoryFiles, shouldPutTheFilesEarlierMinutesBeforeTheReply) {
    auto reply = fenShi(10, {{"0932", 3}, {"0933", 4}});
    auto file = fenShi(10, {{"0930", 1}, {"931", 2}, {"0932", 9}});
    ASSERT_TRUE(HQHistoryFiles::joinFenShiDay(*reply, *file, 9 * 60));
    EXPECT_EQ(minutesOf(*reply), (std::vector<std::string>{"0930=1", "931=2", "0932=3", "0933=4"}));
    CommodityFenShiDataItem empty;
    EXPECT_FALSE(HQHistoryFiles::joinFenShiDay(empty, *file, 9 * 60));
}

// Counted from 21:00, 2258 and 2359 come before 0000; the file's 0001=8 gives way to the reply's
// 0001=5.
TEST(HistoryFiles, shouldJoinANightSessionAcrossMidnightByTimeSinceTheStart) {
    // Trading from 21:00: the evening's minutes come before those after midnight.
    auto reply = fenShi(10, {{"0001", 5}, {"0002", 6}});
    auto file = fenShi(10, {{"2258", 1}, {"2359", 2}, {"0000", 3}, {"0001", 8}});
    ASSERT_TRUE(HQHistoryFiles::joinFenShiDay(*reply, *file, 21 * 60));
    EXPECT_EQ(minutesOf(*reply),
              (std::vector<std::string>{"2258=1", "2359=2", "0000=3", "0001=5", "0002=6"}));
}

// 100000 zeros pack into under 200 bytes, a ratio above 500, so inflating needs a buffer that
// grows as output comes; a lone 0x78 header byte must be refused.
TEST(HistoryFiles, shouldGrowTheBufferForTinyInputsAndRefuseOneByte) {
    const std::string text(100000, '0');
    uLongf packedSize = compressBound(text.size());
    Bytes packed(packedSize);
    ASSERT_EQ(compress(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(text.data()),
                       text.size()),
              Z_OK);
    packed.resize(packedSize);
    ASSERT_LT(packed.size(), 200u);
    const auto plain = HQHistoryFiles::uncompressZippedData(packed);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->size(), text.size());
    EXPECT_FALSE(HQHistoryFiles::uncompressZippedData(Bytes{0x78}));
}
