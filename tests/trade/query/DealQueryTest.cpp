/*
 * UI tests for the deals query screen, run through a simulated trade server. Each test first
 * builds deals on the server, then opens the screen with openDeals. It drives the screen with
 * taps, filter choices and pull-ups, and checks two things: the fields the server recorded for
 * each "tradequery" request, and the rows the list ends up holding. Every DealQueryTest helper
 * takes the screen that openDeals returned. A parameterised suite holds the server's replies back
 * so that two requests overlap.
 */
#include <gtest/gtest.h>

#include <set>

#include "QueryScreenTest.h"
#include "platform/ui/Button.h"
#include "platform/ui/TabBarController.h"
#include "shell/VKJYTabBarHelper.h"
#include "trade/close/PXJYChengJiaoShowList.h"
#include "trade/core/PXTradeCommodity.h"
#include "trade/core/PXTradeData.h"
#include "trade/core/PXTradeModule.h"
#include "trade/core/TradeText.h"
#include "trade/query/PXJYChaXunViewController.h"
#include "trade/query/PXJYChengJiaoDetailView.h"
#include "trade/query/PXJYChengJiaoListView.h"
#include "trade/query/PXJYChengJiaoViewController.h"
#include "widgets/LoadMoreTableView.h"

namespace {
using Filter = PXJYChengJiaoFilter;

class DealQueryTest : public QueryScreenTest {
protected:
    // Opens the query menu and takes its row 1 as the deals screen. It returns null when the menu
    // does not open, which is why every test asserts on the result first.
    PXJYChengJiaoViewController* openDeals() {
        auto* menu = openMenu();
        return menu ? openRowAs<PXJYChengJiaoViewController>(*menu, 1) : nullptr;
    }

    // The query button's left end: an open list covers its middle.
    bool query(PXJYChengJiaoViewController&) {
        driver.tapAt({30, 301});
        // The result is waitIdle's, so callers assert on it before they read the list or the
        // recorded requests.
        return waitIdle();
    }

    // A filter button's right end, which an open list leaves uncovered.
    bool tapFilter(PXJYChengJiaoViewController& screen, Filter::Which which) {
        const Rect frame = screen.filterButton(which)->frame();
        // Taps 10 points in from the right edge, at the vertical middle. For example, a frame at x
        // 0, width 160, y 100, height 40 is tapped at (150, 120).
        driver.tapAt({frame.x + frame.width - 10, frame.y + frame.height / 2});
        driver.settle();
        // Always true; callers ignore it and check the picker or the button titles instead.
        return true;
    }

    void pullUp(PXJYChengJiaoViewController& screen) {
        LoadMoreTableView& table = *screen.listView()->listView();
        // Scrolls to the bottom first. The 200-point upward drag then pulls past the end, which
        // starts a load-more rather than an ordinary scroll.
        table.setContentOffset({0, table.maximumContentOffset().y});
        driver.drag({160, 420}, {160, 220});
        waitIdle();
    }

    // Opens a filter's list and taps the row showing that text.
    void choose(PXJYChengJiaoViewController& screen, Filter::Which which, const std::string& row) {
        tapFilter(screen, which);
        // The row texts are built from the commodity info in the trade data, so a commodity name
        // matches a row. The matching index is used as the row in section 0.
        const auto rows = screen.filter().rowTexts(tradeModule().PXJYData().shangPinXinXi());
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i] == row) {
                ASSERT_TRUE(driver.tapRow(*screen.pickerView(), IndexPath{0, int(i)}));
                driver.settle();
                return;
            }
        }
        // The test fails but goes on running, with the list left open.
        ADD_FAILURE() << "no row " << row;
    }

    std::string commodityName(const std::string& code) {
        // at() throws for a code that is not in the commodity info.
        return tradeModule().PXJYData().shangPinXinXi().at(code)->commodityName;
    }

    bool listShown(PXJYChengJiaoViewController& screen) {
        // The list counts as shown only when it sits at x 0; off screen it has another x.
        return screen.listView()->frame().x == 0;
    }
};

}  // namespace

TEST_F(DealQueryTest, shouldPageByTenUntilAnEmptyPage) {
    const std::string code = quoteModeCommodity();
    // With 35 deals, the first query fills 10 rows. The loop pulls while each pull added exactly
    // ten, up to 100 rows. Here it pulls at 10, 20 and 30 and stops at 35, so the recorded starts
    // are 1, 11, 21, 31.
    makeDeals(code, 35);
    auto* screen = openDeals();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(query(*screen));
    EXPECT_TRUE(listShown(*screen));
    EXPECT_EQ(screen->listView()->dataList().size(), 10u);
    snapshot("deals-list-568");
    std::vector<std::string> expected = {"1"};
    for (size_t shown = 10; screen->listView()->dataList().size() == shown && shown < 100;
         shown += 10) {
        pullUp(*screen);
        expected.push_back(std::to_string(shown + 1));
    }
    const size_t all = screen->listView()->dataList().size();
    EXPECT_GE(all, 35u);
    // Past the end: the empty page alerts and the list stays, ready for another pull.
    pullUp(*screen);
    ASSERT_TRUE(waitAlert());
    EXPECT_EQ(alertMessage(), PXJYChengJiaoViewController::kNoRecord);
    answerAlert();
    // A failed page neither clears the list nor leaves the load-more spinner running.
    EXPECT_EQ(screen->listView()->dataList().size(), all);
    EXPECT_FALSE(screen->listView()->listView()->isLoadingMore());

    // Pages of ten: 1, 11, 21, 31 ..., then the row after the last for the empty page.
    expected.push_back(std::to_string(all + 1));
    EXPECT_EQ(sentValues("tradequery", "STARTNUM"), expected);
    // startNum stays at the row after the last one, here 36, so the next pull asks for the same
    // place.
    EXPECT_EQ(screen->startNum(), std::to_string(all + 1));
}

// The exchange lists deals newest first and pages by row: a deal booked after the first page
// shifts the older rows, and the next page starts with the last one shown. Listed once.
TEST_F(DealQueryTest, shouldListADealOnceWhenANewDealShiftsTheNextPage) {
    const std::string code = quoteModeCommodity();
    makeDeals(code, 15);
    auto* screen = openDeals();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(query(*screen));
    ASSERT_EQ(screen->listView()->dataList().size(), 10u);
    // One new deal, booked newest first, pushes old row 10 down to row 11. The page that starts at
    // 11 therefore opens with a row already shown.
    makeDeals(code, 1);
    pullUp(*screen);
    std::set<std::string> numbers;
    for (const JYDict& deal : screen->listView()->dataList()) {
        numbers.insert(TradeText::textAt(deal, "TR_N"));
    }
    // Equal sizes mean no TR_N is listed twice.
    EXPECT_EQ(numbers.size(), screen->listView()->dataList().size());
    // Every row the exchange sent is listed but the one it sent again; the next page starts
    // after the rows sent.
    const size_t sent = static_cast<size_t>(std::stoi(screen->startNum())) - 1;
    EXPECT_GT(sent, 10u);
    EXPECT_EQ(screen->listView()->dataList().size(), sent - 1);
}

TEST_F(DealQueryTest, shouldSendWhatTheFilterButtonsShow) {
    const std::string code = quoteModeCommodity();
    makeDeals(code, 3, "2");
    auto* screen = openDeals();
    ASSERT_TRUE(screen);

    // Opening the commodity list and querying without a choice queries everything.
    tapFilter(*screen, Filter::kCommodity);
    EXPECT_EQ(screen->pickerView()->alpha(), 1);
    snapshot("deals-filter-568");
    ASSERT_TRUE(query(*screen));
    EXPECT_EQ(screen->pickerView()->alpha(), 0);
    // The "?" default tells a missing field from an empty one. The request must carry
    // COMMODITY_ID, and it must be empty.
    EXPECT_EQ(lastRequest("tradequery").value("COMMODITY_ID", "?"), "");
    EXPECT_EQ(screen->filterButton(Filter::kCommodity)->title(), Filter::kAll);

    // Going back hides the list, so the filter buttons can be tapped again.
    screen->listView()->VKJYNavBackAction();
    driver.settle();
    choose(*screen, Filter::kCommodity, commodityName(code));
    choose(*screen, Filter::kSettle, "摘牌");
    choose(*screen, Filter::kSide, "售出");
    EXPECT_EQ(screen->filterButton(Filter::kCommodity)->title(), commodityName(code));
    EXPECT_EQ(screen->filterButton(Filter::kSide)->title(), "售出");
    ASSERT_TRUE(query(*screen));
    JYDict req = lastRequest("tradequery");
    EXPECT_EQ(req.value("COMMODITY_ID", ""), code);
    // The settle choice 摘牌 is sent as OR_OC "1", and the side 售出 as BUY_SELL "2".
    EXPECT_EQ(req.value("OR_OC", ""), "1");
    EXPECT_EQ(req.value("BUY_SELL", ""), "2");
    EXPECT_EQ(req.value("STARTNUM", ""), "1");
    ASSERT_EQ(screen->listView()->dataList().size(), 3u);
    for (const JYDict& deal : screen->listView()->dataList()) {
        EXPECT_EQ(deal.value("TY", ""), "售出");
        EXPECT_EQ(deal.value("CO_I", ""), code);
    }

    // Row 0 clears the filter again.
    screen->listView()->VKJYNavBackAction();
    driver.settle();
    // Filter::kAll is the text of row 0; choosing it sends BUY_SELL as empty.
    choose(*screen, Filter::kSide, Filter::kAll);
    ASSERT_TRUE(query(*screen));
    EXPECT_EQ(lastRequest("tradequery").value("BUY_SELL", "?"), "");
}

TEST_F(DealQueryTest, shouldCloseTheListOnASecondTapAndMoveItToAnotherFilter) {
    auto* screen = openDeals();
    ASSERT_TRUE(screen);
    tapFilter(*screen, Filter::kCommodity);
    // The picker's y under the commodity button is the reference point. Under the side button it
    // sits 100 points lower and shows that filter's three rows.
    const double commodityY = screen->pickerView()->frame().y;
    tapFilter(*screen, Filter::kSide);
    EXPECT_EQ(screen->filter().serving(), Filter::kSide);
    EXPECT_EQ(screen->pickerView()->frame().y, commodityY + 100);
    EXPECT_EQ(screen->pickerView()->numberOfRows(0), 3);
    tapFilter(*screen, Filter::kCommodity);
    // Tapping the commodity button while the list serves the side filter leaves the picker hidden.
    EXPECT_EQ(screen->pickerView()->alpha(), 0);
}

TEST_F(DealQueryTest, shouldLeaveNoClosedListStandingWhenTheUserComesBackFromAnotherTab) {
    auto* screen = openDeals();
    ASSERT_TRUE(screen);
    tapFilter(*screen, Filter::kSide);
    // Switches to tab 0 with the side list open, then returns through tradeNavigation. The picker
    // must be hidden on return, and a later choice must still take effect.
    delegate->tabBarHelper().tabBarController()->setSelectedIndex(0);
    driver.settle();
    tradeNavigation();
    EXPECT_EQ(screen->pickerView()->alpha(), 0) << "the screen counts the list as closed";
    choose(*screen, Filter::kSide, "购入");
    EXPECT_EQ(screen->filterButton(Filter::kSide)->title(), "购入");
    snapshot("deals-filter-after-another-tab-568");
    ASSERT_TRUE(query(*screen));
    EXPECT_EQ(lastRequest("tradequery").value("BUY_SELL", "?"), "1");
}

TEST_F(DealQueryTest, shouldKeepThePageOnAFailedPullAndRetryIt) {
    makeDeals(quoteModeCommodity(), 25);
    auto* screen = openDeals();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(query(*screen));
    const std::string next = screen->startNum();
    // Makes the next tradequery reply fail. After the alert, startNum must not have advanced, so
    // the retry asks for the same page again. The three recorded starts are the first query's, the
    // failed pull's and the retry's.
    tradeServer().answerCodeNext(-1, "tradequery");
    pullUp(*screen);
    ASSERT_TRUE(waitAlert());
    answerAlert();
    EXPECT_FALSE(screen->listView()->listView()->isLoadingMore());
    EXPECT_EQ(screen->startNum(), next);
    pullUp(*screen);
    const auto starts = sentValues("tradequery", "STARTNUM");
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(starts[1], next);
    EXPECT_EQ(starts[2], next);
}

// On a slow line a second query, or a query after a pull, is sent before the first reply: only
// the newest request's reply fills the list.
struct OverlappingQueries {
    const char* name;
    bool pullFirst;
};

// Names the case in test listings instead of its raw bytes, which hold a pointer.
void PrintTo(const OverlappingQueries& c, std::ostream* os) {
    *os << c.name;
}

class DealQueryOverlapTest : public DealQueryTest,
                             public ::testing::WithParamInterface<OverlappingQueries> {};

TEST_P(DealQueryOverlapTest, shouldListOnlyTheNewestQuerysPage) {
    makeDeals(quoteModeCommodity(), 25);
    auto* screen = openDeals();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(query(*screen));
    ASSERT_EQ(screen->listView()->dataList().size(), 10u);
    // Clearing the recorded requests means the count below covers only the two overlapping ones.
    // Holding the replies makes sure both requests are sent before either reply is handled.
    tradeServer().clearReceived();
    tradeServer().holdReplies("tradequery");
    if (GetParam().pullFirst) {
        screen->loadMoreDataToTable();
    } else {
        screen->doCheck();
    }
    screen->doCheck();
    ASSERT_TRUE(
        driver.runUntil([&] { return sentValues("tradequery", "STARTNUM").size() == 2; }, 5));
    tradeServer().releaseReplies("tradequery");
    ASSERT_TRUE(waitIdle());
    // runFor reports whether the list size changes within its span. Expecting false means a late,
    // stale reply never alters the ten rows.
    EXPECT_FALSE(driver.runFor(1, [&] { return screen->listView()->dataList().size() != 10; }));
    std::set<std::string> distinct;
    for (const auto& record : screen->listView()->dataList()) {
        // Comparing whole dumped records catches a page that was appended twice, not just rows
        // with a wrong count.
        distinct.insert(record.dump());
    }
    EXPECT_EQ(distinct.size(), 10u);
    // 11 means only the newest query's first page advanced the paging.
    EXPECT_EQ(screen->startNum(), "11");
}

INSTANTIATE_TEST_SUITE_P(Overlaps, DealQueryOverlapTest,
                         ::testing::Values(OverlappingQueries{"twoQueries", false},
                                           OverlappingQueries{"pullThenQuery", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DealQueryTest, shouldAlertAndStayOnTheFormWhenNothingMatches) {
    auto* screen = openDeals();
    ASSERT_TRUE(screen);
    // No deals are made here, so the sell filter matches nothing.
    choose(*screen, Filter::kSide, "售出");
    ASSERT_TRUE(query(*screen));
    ASSERT_TRUE(waitAlert());
    EXPECT_EQ(alertMessage(), PXJYChengJiaoViewController::kNoRecord);
    EXPECT_FALSE(listShown(*screen));
}

TEST_F(DealQueryTest, shouldShowDashesForWhatACardRecordLacks) {
    auto* screen = openDeals();
    ASSERT_TRUE(screen);
    JYDict deal = {{"TR_N", "7"},   {"QTY", "2"},        {"SE_F", "转让"}, {"TY", "售出"},
                   {"PR", "10.00"}, {"LIQPL", "-12.50"}, {"CO_I", "NOPE"}};
    // cardValues maps a record to the card's eight fields, in order. CO_I "NOPE" is not a known
    // commodity, so index 2 shows "--".
    const auto values = screen->listView()->cardValues(deal);
    const std::vector<std::string> expected = {"7",    " ",    "--",    "2",
                                               "转让", "售出", "10.00", "-12.50"};
    EXPECT_EQ(values, expected);
    deal.erase("TY");
    // A missing TY also shows "--" rather than an empty field.
    EXPECT_EQ(screen->listView()->cardValues(deal)[5], "--");
}

TEST_F(DealQueryTest, shouldShowOneDealInTheDetailPanelBuiltOnce) {
    const std::string code = quoteModeCommodity();
    makeDeals(code, 2);
    auto* screen = openDeals();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(query(*screen));
    const size_t subviews = screen->detailView()->subviews().size();
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(driver.tapRow(*screen->listView()->listView(), IndexPath{0, 0}));
        driver.settle();
        EXPECT_EQ(screen->detailView()->frame().x, 0);
        // An unchanged subview count after two openings shows the panel is built once and then
        // refilled.
        EXPECT_EQ(screen->detailView()->subviews().size(), subviews);
        const auto& values = screen->detailView()->showList()->dataArray();
        ASSERT_EQ(values.size(), 12u);
        const JYDict& deal = screen->listView()->dataList().at(0);
        EXPECT_EQ(values[0], deal.value("TR_N", ""));
        EXPECT_EQ(values[1], commodityName(code));
        // The simulator's market deals have no counterparty.
        EXPECT_EQ(values[10], "--");
        // Only the length of the time field is checked, since the simulator sets the value.
        EXPECT_EQ(values[11].size(), std::string("2026-12-04 14:30:00").size());
        snapshot("deals-detail-568");
        screen->detailView()->VKJYNavBackAction();
        driver.settle();
        // Going back moves the panel off screen to x 320.
        EXPECT_EQ(screen->detailView()->frame().x, 320);
    }
    // A counterparty shows its first three characters, whole ones.
    JYDict deal = screen->listView()->dataList().at(0);
    deal["FI_I"] = "甲乙丙丁";
    screen->detailView()->getDetailView(deal);
    // A four-character counterparty is cut to three whole characters; the two-character one is
    // kept as it is.
    EXPECT_EQ(screen->detailView()->showList()->dataArray().at(10), "甲乙丙");
    deal["FI_I"] = "AB";
    screen->detailView()->getDetailView(deal);
    EXPECT_EQ(screen->detailView()->showList()->dataArray().at(10), "AB");
}

// Another account logs on while the form is on show: a query made then is that account's, and
// its next page goes for it, with no word of an account change.
TEST_F(DealQueryTest, shouldPageOnAQueryMadeAfterALogonWhileOnShow) {
    const std::string other = "100000000000003";
    for (int i = 0; i < 11; ++i) {
        // Eleven deals for the other account are one more than a page, so a pull must fetch
        // exactly one row.
        ASSERT_EQ(tradeServer().ledger().orderElsewhere(other, "AG", 1, 1).value("retcode", -1), 0);
    }
    auto* screen = openDeals();
    ASSERT_TRUE(screen);
    TradeSessionAccount who;
    who.account = other;
    // Logs the other account on while the deals screen stays on show.
    ASSERT_TRUE(logIn(who));
    ASSERT_TRUE(query(*screen));
    ASSERT_EQ(screen->listView()->dataList().size(), 10u);
    pullUp(*screen);
    // Streaming alertMessage shows what appeared if an alert did show.
    EXPECT_EQ(driver.visibleAlert(), nullptr) << alertMessage();
    EXPECT_EQ(screen->listView()->dataList().size(), 11u);
    EXPECT_EQ(sentValues("tradequery", "STARTNUM"), (std::vector<std::string>{"1", "11"}));
    // Both the first query and the pull carry the account that logged on later.
    EXPECT_EQ(sentValues("tradequery", "USER_ID"), (std::vector<std::string>{other, other}));
}
