/*
 * Tests the holding detail and holding summary query screens against a simulated trade server.
 * They list tickets and summaries, show a chosen one, withdraw stop orders, transfer by ticket
 * number or by commodity, and hand order-book holdings to their own transfer screen. The fixture
 * registers the close screens, copies the simulator's prices into the quote data and waits for
 * AG's latest price in the store before any test body runs. Helpers read the simulator's ledger
 * directly to get the expected rows and drive taps through `driver`, settling after each so panels
 * finish opening. Several tests hold, refuse or fail answers to check that a stale or failed query
 * neither overwrites newer data nor alerts twice.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "QueryScreenTest.h"
#include "platform/foundation/HttpClient.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "quote/VKJYHangQingDataClass.h"
#include "shell/VKJYCommonViewUtil.h"
#include "shell/VKJYNavigationBarView.h"
#include "sim/core/SimClock.h"
#include "sim/trade/SimTradeServer.h"
#include "support/session/OnBothScreens.h"
#include "support/session/SimQuoteLookup.h"
#include "trade/close/PXJYHuiZongListView.h"
#include "trade/close/PXJYMingXiListView.h"
#include "trade/close/PXJYZhuanRangZYMSVC.h"
#include "trade/close/PXJYZhuanRangZYMSView.h"
#include "trade/close/PXTradeCloseScreens.h"
#include "trade/common/PXTradeScreenFactory.h"
#include "trade/common/PXTradeViewKit.h"
#include "trade/core/PXTradeCommodity.h"
#include "trade/core/PXTradeData.h"
#include "trade/core/PXTradeModule.h"
#include "trade/core/PXTradeNetworkManger.h"
#include "trade/core/PXTradePeiZhi.h"
#include "trade/core/PXTradeTimerManger.h"
#include "trade/query/PXJYChaXunViewController.h"
#include "trade/query/PXJYHuiZongViewController.h"
#include "trade/query/PXJYMingXiViewController.h"
#include "trade/query/PXJYQueryPanel.h"
#include "trade/quick/PXJYSimplePingCangZYMSVC.h"
#include "trade/quick/PXTradeQuickScreens.h"

namespace {
// Commodity every test trades unless it names another; store lookups and ticket filters use this
// code.
const char* const kCode = "AG";

// The seeded account holds bought lots of AG; the tests add sold ones and holdings of another
// commodity where they need them. Live prices are in the store before each test.
class HoldingQueryTest : public QueryScreenTest {
protected:
    // The default size is the 568-high screen the "-568" snapshots are named after; the
    // short-screen fixture passes 320x480 instead.
    explicit HoldingQueryTest(Size size = {320, 568}) : QueryScreenTest(size) {}

    // The close screens are registered before the base setup runs, and prices are filled only
    // after it.
    void SetUp() override {
        registerPXTradeCloseScreens();
        QueryScreenTest::SetUp();
        SimQuoteLookup::fill(sim, *VKJYHangQingDataClass::current());
        // A fatal failure here ends SetUp, and gtest then skips the test body, so no test runs
        // without a latest price for AG in the store.
        ASSERT_TRUE(driver.runUntil([&] { return store().zuiXinYiKouJia().count(kCode) > 0; }));
        tradeModule().setDefaultString("prompt", "2");
        // Drops what the server has received so far, so the request counts and last requests the
        // tests check come from the test body.
        tradeServer().clearReceived();
    }

    // The trade module's data store, which the screens read and the query answers fill.
    PXTradeData& store() const { return tradeModule().PXJYData(); }

    // The simulator's own view of the account's holdings, as (number, commodity, side).
    std::set<std::vector<std::string>> simTickets() {
        // Asks the ledger itself for every commodity's tickets, with an empty COMMODITY_ID, so the
        // expected rows do not depend on what the app has fetched.
        const SimJson reply =
            tradeServer().ledger().handle(SimTradeLink::Trade, "holding_detail_query",
                                          {{"USER_ID", loggedIn.account},
                                           {"COMMODITY_ID", ""},
                                           {"SESSION_ID", store().tradeSession()->JYsessionID}});
        // Each row becomes (H_ID, CO_I, TY); the set drops duplicate rows and orders tickets by
        // their number string first.
        std::set<std::vector<std::string>> tickets;
        for (const auto& row : reply["RESULTLIST"]["REC"]) {
            tickets.insert(std::vector<std::string>{row["H_ID"].get<std::string>(),
                                                    row["CO_I"].get<std::string>(),
                                                    row["TY"].get<std::string>()});
        }
        return tickets;
    }

    // Returns the first match in the set's order, which compares numbers as strings: of tickets
    // "10" and "9" of AG side "1" it returns "10". Finding none adds a non-fatal failure and
    // returns an empty number, and the caller goes on with it.
    std::string ticketOf(const std::string& code, const std::string& side) {
        for (const auto& ticket : simTickets()) {
            if (ticket[1] == code && ticket[2] == side) {
                return ticket[0];
            }
        }
        ADD_FAILURE() << "no ticket of " << code << " " << side;
        return {};
    }

    // Sets only a stop-loss (TY "1", STOP_PROFIT "0") at half the simulator's sell price, rounded
    // to a whole number by "%.0f": a sell price of 4321.6 gives 2160.8 and sends "2160". So the
    // withdraw-stop-loss button is enabled while the withdraw-stop-profit one is not.
    void setStopLoss(const std::string& number) {
        const double price = SimQuoteLookup::prices(sim, kCode).sellPrice * 0.5;
        const SimJson reply =
            tradeServer().ledger().handle(SimTradeLink::Trade, "set_loss_profit",
                                          {{"USER_ID", loggedIn.account},
                                           {"H_ID", number},
                                           {"COMMODITY_ID", kCode},
                                           {"TY", "1"},
                                           {"STOP_LOSS", Text::format("%.0f", price)},
                                           {"STOP_PROFIT", "0"},
                                           {"SESSION_ID", store().tradeSession()->JYsessionID}});
        // This fatal assertion sits in a helper, so it only returns from the helper; the reply is
        // dumped to show why the ledger refused.
        ASSERT_EQ(reply.value("retcode", -1), 0) << reply.dump();
    }

    // Row 3 of the query menu opens the detail screen. A missing menu gives nullptr, and the idle
    // check is non-fatal, so a screen that never settles is still returned.
    PXJYMingXiViewController* openDetails() {
        auto* menu = openMenu();
        auto* screen = menu ? openRowAs<PXJYMingXiViewController>(*menu, 3) : nullptr;
        EXPECT_TRUE(waitIdle());
        return screen;
    }

    // Row 4 of the same menu opens the summaries screen, with the same null and idle handling as
    // the details.
    PXJYHuiZongViewController* openSummaries() {
        auto* menu = openMenu();
        auto* screen = menu ? openRowAs<PXJYHuiZongViewController>(*menu, 4) : nullptr;
        EXPECT_TRUE(waitIdle());
        return screen;
    }

    // Taps the row at the number's position in the listed numbers, in section 0, and reports
    // whether the detail panel came up. It is false when the number is not listed, including the
    // empty number of a failed ticket lookup, or when the tap fails.
    bool chooseTicket(PXJYMingXiViewController& screen, const std::string& number) {
        const auto& numbers = screen.chiCangDanHaoListView()->allChiCangDanHaoID();
        const auto found = std::find(numbers.begin(), numbers.end(), number);
        if (found == numbers.end() ||
            !driver.tapRow(*screen.chiCangDanHaoListView()->tableView(),
                           IndexPath{0, static_cast<int>(found - numbers.begin())})) {
            return false;
        }
        // Settling lets the panel finish opening before its shown state is read.
        driver.settle();
        return PXJYQueryPanel::isShown(*screen.mingXiDetailView());
    }

    // The summaries screen with the transfer panel of that summary open.
    PXJYHuiZongViewController* openSummaryTransfer(const std::string& code,
                                                   const std::string& side) {
        auto* screen = openSummaries();
        if (!screen || !chooseSummary(*screen, code, side)) {
            ADD_FAILURE() << "no summary " << code << " " << side;
            return nullptr;
        }
        // Opens the transfer panel over the chosen summary; settling first lets the caller read
        // the form at once.
        driver.tap(screen->HZSJPingCangButton());
        driver.settle();
        return screen;
    }

    // Taps the first row with that commodity and side and returns whether the summary panel is
    // shown. Unlike the ticket chooser, it ignores the tap's own result, and it returns false when
    // no row matches.
    bool chooseSummary(PXJYHuiZongViewController& screen, const std::string& code,
                       const std::string& side) {
        const auto& rows = screen.chiCangShangPinListView()->allChiCangShangPinCommodity();
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i]->commodityCode == code && rows[i]->buySellSign == side) {
                driver.tapRow(*screen.chiCangShangPinListView()->tableView(),
                              IndexPath{0, static_cast<int>(i)});
                driver.settle();
                return PXJYQueryPanel::isShown(*screen.huiZongDetailView());
            }
        }
        return false;
    }

    // Enters the digits through the on-screen keypad into the form's quantity field, as a user
    // would.
    void typeQuantity(PXJYShiJiaZhuanRangView& form, const std::string& digits) {
        typeOnKeypad(form.shuLiang(), digits);
    }

    std::string commodityName(const std::string& code) {
        return store().shangPinXinXi().at(code)->commodityName;
    }

    // A device other than this one closes a sold lot of AG by its number.
    void closeSoldLotElsewhere(const std::string& number) {
        // The order goes straight to the exchange for that lot number, so the app learns of the
        // close only from later queries.
        ASSERT_TRUE(orderAtTheExchange(kCode, "1", "1", number));
    }

    // Posts the JYRefreshTimer notification so listening screens redraw without waiting for a
    // timer, then settles.
    void refresh() {
        NotificationCenter::defaultCenter().post("JYRefreshTimer");
        driver.settle();
    }

    // True once the alert's message equals the text exactly; the wait is bounded by runUntil's
    // limit of 10.
    bool waitMessage(const std::string& message) {
        return driver.runUntil([&] { return alertMessage() == message; }, 10);
    }
};

// Same fixture on a 320x480 screen, for checking that actions stay reachable when less fits.
class HoldingQueryShortScreenTest : public HoldingQueryTest {
protected:
    HoldingQueryShortScreenTest() : HoldingQueryTest({320, 480}) {}
};

// Factory name the query screens look up to open the order-book transfer. The probe registers a
// maker under it, and unregistering registers nullptr.
const char* const kOrderBookScreen = "PXJYSimplePingCangZYMSVC";

// Stands in for the one-commodity order-book transfer screen: what it was handed.
PXTradeScreenArgs g_handed;
// Number of screens the probe has made since it was last registered.
int g_made = 0;
// Resets both globals first, so a count or args left by an earlier test cannot pass a check. The
// maker only copies the args it was given and returns a bare ViewController, so no real transfer
// screen runs.
void registerOrderBookProbe() {
    g_handed = {};
    g_made = 0;
    PXTradeScreenFactory::registerScreen(kOrderBookScreen, [](const PXTradeScreenArgs& args) {
        g_handed = args;
        ++g_made;
        return std::make_unique<ViewController>();
    });
}

// With nullptr under the name, handing off from a detail opens a PXJYZhuanRangZYMSVC instead, as
// the fallback test checks.
void unregisterOrderBookScreen() {
    PXTradeScreenFactory::registerScreen(kOrderBookScreen, nullptr);
}
}  // namespace

// One sold lot is added to the seeded bought ones, so the list holds tickets of both sides.
TEST_F(HoldingQueryTest, shouldListEveryTicketOfTheSimulatorAndShowTheChosenOne) {
    makeDeals(kCode, 1, "2");
    const auto tickets = simTickets();
    ASSERT_GE(tickets.size(), 2u);
    auto* screen = openDetails();
    ASSERT_TRUE(screen);
    // The "?" default makes a missing key fail differently from the empty value, which the screen
    // sends to ask for every commodity.
    EXPECT_EQ(lastRequest("holding_detail_query").value("COMMODITY_ID", "?"), "");
    std::set<std::string> expected;
    for (const auto& ticket : tickets) {
        expected.insert(ticket[0]);
    }
    const auto& listed = screen->chiCangDanHaoListView()->allChiCangDanHaoID();
    // Compared as sets: the screen must list exactly the simulator's numbers, in any order.
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), expected);
    snapshot("holdings-list-568");

    const std::string sold = ticketOf(kCode, "2");
    ASSERT_TRUE(chooseTicket(*screen, sold));
    const auto& values = screen->showListView()->dataArray();
    // The sold ticket's detail has 15 values: the number, the commodity's name, the side label,
    // quantity 1, and "--" at index 8 since no stop is set. The time at index 13 is checked only
    // for the length of a "YYYY-MM-DD hh:mm:ss" stamp, so the clock's value does not matter.
    ASSERT_EQ(values.size(), 15u);
    EXPECT_EQ(values[0], sold);
    EXPECT_EQ(values[1], commodityName(kCode));
    EXPECT_EQ(values[2], "售出");
    EXPECT_EQ(values[4], "1");
    EXPECT_EQ(values[8], "--");
    EXPECT_EQ(values[13].size(), std::string("2026-12-04 14:30:00").size());
    EXPECT_FALSE(screen->CXZhiSunDan()->isEnabled());
    EXPECT_FALSE(screen->CXZhiYingDan()->isEnabled());
    // AG keeps its store mode here, and the order-book actions stay hidden; the order-book test
    // sets mode "4" and expects alpha 1.
    EXPECT_EQ(screen->ZYMSView()->alpha(), 0);
    snapshot("holdings-detail-568");

    // The conditional transfer for a sold ticket shows the opposite direction and is tied to that
    // ticket's number.
    driver.tap(screen->ZJPingCangButton());
    driver.settle();
    EXPECT_EQ(screen->pingCangTitle()->text(), "条件转让");
    EXPECT_EQ(screen->ZJPCView()->maiMaiFangXiang()->text(), "购入");
    EXPECT_EQ(screen->ZJPCView()->commodityDanHaoLabel()->text(), sold);
    snapshot("holdings-stops-568");
}

// The screen is made through the factory with a commodity and side, so it asks only for AG's sold
// tickets.
TEST_F(HoldingQueryTest, shouldKeepOneCommodityAndSideAndTheOtherHoldingsInTheStore) {
    makeDeals(kCode, 2, "2");
    const std::string other = quoteModeCommodity() == kCode ? "" : quoteModeCommodity();
    PXTradeScreenArgs args;
    args.commodityCode = kCode;
    args.buySellSign = "2";
    auto made = PXTradeScreenFactory::create(PXJYMingXiViewController::kClassName, args);
    auto* typed = dynamic_cast<PXJYMingXiViewController*>(made.get());
    ASSERT_TRUE(typed);
    // Ownership is released only after the cast is checked. A failed cast returns from the test
    // while `made` still owns and deletes the screen.
    made.release();
    // Taken before the filtered query; the two sold lots made above are not in the store yet.
    const size_t storeBefore = store().chiCangMingXiXinXi().size();
    auto* screen = pushOnTradeTab(std::unique_ptr<PXJYMingXiViewController>(typed));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(lastRequest("holding_detail_query").value("COMMODITY_ID", "?"), kCode);

    std::set<std::string> sold;
    for (const auto& ticket : simTickets()) {
        if (ticket[1] == kCode && ticket[2] == "2") {
            sold.insert(ticket[0]);
        }
    }
    const auto& listed = screen->chiCangDanHaoListView()->allChiCangDanHaoID();
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), sold);
    // The bought tickets are still known to every other screen.
    EXPECT_EQ(store().chiCangMingXiXinXi().size(), storeBefore + 2);
}

// Sets a stop-loss on a bought ticket through the ledger, then withdraws it from the detail panel.
TEST_F(HoldingQueryTest, shouldWithdrawAStopLossOnceAndShowItGone) {
    const std::string number = ticketOf(kCode, "1");
    setStopLoss(number);
    auto* screen = openDetails();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(chooseTicket(*screen, number));
    // Index 8 shows the stop-loss once one is set, where an unset stop shows "--".
    EXPECT_NE(screen->showListView()->dataArray().at(8), "--");
    ASSERT_TRUE(screen->CXZhiSunDan()->isEnabled());
    EXPECT_FALSE(screen->CXZhiYingDan()->isEnabled());
    driver.tap(screen->CXZhiSunDan());
    ASSERT_TRUE(waitAlert());
    EXPECT_EQ(alertMessage(), "确定撤销止损单吗?");
    answerAlert("确定");
    // The button is disabled as soon as the confirmation is answered, before the server replies;
    // together with the single withdrawal counted below, this keeps a second tap from sending
    // twice.
    EXPECT_FALSE(screen->CXZhiSunDan()->isEnabled());
    ASSERT_TRUE(waitMessage("撤销成功"));
    EXPECT_EQ(sent("withdraw_loss_profit"), 1);
    const JYDict withdrawal = lastRequest("withdraw_loss_profit");
    EXPECT_EQ(withdrawal.value("H_ID", ""), number);
    // TYPE "1" matches the TY "1" the stop-loss was set with.
    EXPECT_EQ(withdrawal.value("TYPE", ""), "1");
    EXPECT_EQ(withdrawal.value("COMMODITY_ID", ""), kCode);
    answerAlert();
    ASSERT_TRUE(waitIdle());
    // After the success alert the detail panel closes, and choosing the ticket again shows it from
    // the re-read data.
    EXPECT_FALSE(PXJYQueryPanel::isShown(*screen->mingXiDetailView()));

    ASSERT_TRUE(chooseTicket(*screen, number));
    EXPECT_EQ(screen->showListView()->dataArray().at(8), "--");
    EXPECT_FALSE(screen->CXZhiSunDan()->isEnabled());
}

// The exchange's midnight (UTC+8) clears the day's stops: the detail panel left open shows them
// gone within a heartbeat, with nothing tapped.
TEST_F(HoldingQueryTest, shouldShowTheStopsTheExchangesDayEndClearedOnAnOpenPanel) {
    // Milliseconds in a day.
    constexpr int64_t kDay = 86400000;
    const std::string number = ticketOf(kCode, "1");
    setStopLoss(number);
    auto* screen = openDetails();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(chooseTicket(*screen, number));
    ASSERT_TRUE(screen->CXZhiSunDan()->isEnabled());
    // Starts the heartbeat timer, so the open panel learns of the cleared stops without any tap.
    tradeModule().PXJYTimerManger().setJYHeartTimer();
    // The idle limit is raised to two days, so the day's jump does not end the session before the
    // heartbeat asks again.
    tradeServer().ledger().setIdleLimitMs(2 * kDay);
    const int64_t now = sim.clock().nowMs();
    // Jumps to one second past the exchange's next local midnight. At 15:00 local time, dayStart
    // gives today's 00:00, so the advance is 24h + 1s − 15h = 9h 0m 1s, landing at 00:00:01 of the
    // next day.
    sim.clock().advance(SimClock::dayStart(now, sim.market().utcOffsetMinutes()) + kDay + 1000 -
                        now);
    EXPECT_TRUE(driver.runUntil([&] { return !screen->CXZhiSunDan()->isEnabled(); }, 10));
    EXPECT_EQ(screen->showListView()->dataArray().at(8), "--");
}

// The refusal is armed after the confirmation alert appears and before it is answered, so it hits
// the withdrawal it confirms.
TEST_F(HoldingQueryTest, shouldKeepTheStopShownWhenTheWithdrawalIsRefused) {
    const std::string number = ticketOf(kCode, "1");
    setStopLoss(number);
    auto* screen = openDetails();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(chooseTicket(*screen, number));
    const auto shown = screen->showListView()->dataArray();
    driver.tap(screen->CXZhiSunDan());
    ASSERT_TRUE(waitAlert());
    tradeServer().answerCodeNext(-1, "withdraw_loss_profit");
    answerAlert("确定");
    // After the refusal the button is enabled again for a retry, while the panel and its values
    // stay as they were before the tap.
    ASSERT_TRUE(driver.runUntil([&] { return screen->CXZhiSunDan()->isEnabled(); }));
    EXPECT_TRUE(waitAlert());
    answerAlert();
    EXPECT_TRUE(PXJYQueryPanel::isShown(*screen->mingXiDetailView()));
    EXPECT_EQ(screen->showListView()->dataArray(), shown);
    EXPECT_EQ(sent("withdraw_loss_profit"), 1);
}

// Transfers a bought ticket from its detail panel by its number.
TEST_F(HoldingQueryTest, shouldTransferTheChosenTicketByItsNumberAndQueryAgain) {
    const std::string number = ticketOf(kCode, "1");
    auto* screen = openDetails();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(chooseTicket(*screen, number));
    driver.tap(screen->SJPingCangButton());
    driver.settle();
    PXJYShiJiaZhuanRangView& form = *screen->SJPCView();
    // The form is in by-number mode, locked to the chosen ticket and showing the opposite side.
    EXPECT_FALSE(form.danHaoOrShangPin());
    EXPECT_FALSE(form.danHaoButton()->isEnabled());
    EXPECT_EQ(form.danHaoButton()->currentTitle(), number);
    EXPECT_EQ(form.maiMaiFangXiangL()->text(), "售出");
    typeQuantity(form, "1");
    snapshot("holdings-transfer-568");
    driver.tap(form.zhuanRangButton());
    ASSERT_TRUE(waitMessage("转让成功"));
    const JYDict order = lastRequest("order_s");
    EXPECT_EQ(order.value("HOLDING_ID", ""), number);
    // CLOSEMODE "2" goes with a transfer by number; the transfer by commodity in the summaries
    // test sends "1".
    EXPECT_EQ(order.value("CLOSEMODE", ""), "2");
    EXPECT_EQ(order.value("BUY_SELL", ""), "2");
    answerAlert();
    ASSERT_TRUE(waitIdle());
    EXPECT_FALSE(PXJYQueryPanel::isShown(*screen->pingCangView()));
    EXPECT_FALSE(PXJYQueryPanel::isShown(*screen->mingXiDetailView()));
    // At least two detail queries: the one that opened the screen and the one sent after the
    // order.
    EXPECT_GE(sent("holding_detail_query"), 2);
}

// On a slow line a ticket query is overtaken by a later one: its answer, from before a deal,
// does not list the tickets without the deal's.
TEST_F(HoldingQueryTest, shouldListOnlyTheLatestQuerysTickets) {
    // An early answer, held while a deal is made, must not replace the later and longer list.
    auto* screen = openDetails();
    ASSERT_TRUE(screen);
    const auto& listed = screen->chiCangDanHaoListView()->allChiCangDanHaoID();
    const size_t before = listed.size();
    // The next detail answer is held, and the wait below makes sure the first query is in flight
    // before the deal.
    tradeServer().holdNextAnswer("holding_detail_query");
    screen->getChiCangMingXi();
    ASSERT_TRUE(
        driver.runUntil([&] { return tradeServer().nextAnswerHeld("holding_detail_query"); }));
    makeDeals(kCode, 1);
    screen->getChiCangMingXi();
    // The second query, sent after the deal, is answered first and adds the new ticket.
    ASSERT_TRUE(driver.runUntil([&] { return listed.size() == before + 1; }));
    tradeServer().releaseReplies("holding_detail_query");
    ASSERT_TRUE(waitIdle());
    // The stale answer has arrived by now, and the list still has the deal's ticket.
    EXPECT_EQ(listed.size(), before + 1);
}

// The screen's answer comes last, after a later query for all tickets (the heartbeat's after a
// deal) was answered: the screen lists the tickets stored, not its older answer's.
TEST_F(HoldingQueryTest, shouldListTheStoredTicketsWhenItsAnswerWasOvertaken) {
    // Like the previous test, but the later answer comes from a query for every ticket that the
    // screen did not send; it reaches the screen only through the store.
    auto* screen = openDetails();
    ASSERT_TRUE(screen);
    const auto& listed = screen->chiCangDanHaoListView()->allChiCangDanHaoID();
    const size_t before = listed.size();
    const size_t stored = store().chiCangMingXiXinXi().size();
    tradeServer().holdNextAnswer("holding_detail_query");
    screen->getChiCangMingXi();
    ASSERT_TRUE(
        driver.runUntil([&] { return tradeServer().nextAnswerHeld("holding_detail_query"); }));
    makeDeals(kCode, 1);
    PXTradeNetworkManger::create()->getJYChiCangMingXi("");
    // The store grows by the deal's ticket before the held answer is released.
    ASSERT_TRUE(driver.runUntil([&] { return store().chiCangMingXiXinXi().size() == stored + 1; }));
    tradeServer().releaseReplies("holding_detail_query");
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(listed.size(), before + 1);
}

// The same for the tickets: asked for again on a dead line, they are told lost once.
TEST_F(HoldingQueryTest, shouldTellOnceWhenATicketQueryAndTheOneReplacingItReachNoLine) {
    // Both queries fail on a dead line, and the failure is to be told once, not once per query.
    auto* screen = openDetails();
    ASSERT_TRUE(screen);
    refuseEveryLine();
    screen->getChiCangMingXi();
    screen->getChiCangMingXi();
    expectNetworkFailureToldOnce();
}

// The commodity's mode is set to "4" in the store only, and the probe stands in for the order-book
// transfer screen.
TEST_F(HoldingQueryTest, shouldHandAnOrderBookTicketAndSummaryToTheOrderBookTransfer) {
    registerOrderBookProbe();
    store().shangPinXinXi().at(kCode)->shangPinJiaoYiMoShi = "4";
    const std::string number = ticketOf(kCode, "1");
    auto* details = openDetails();
    ASSERT_TRUE(details);
    ASSERT_TRUE(chooseTicket(*details, number));
    // With this mode the order-book actions show on the detail panel.
    EXPECT_EQ(details->ZYMSView()->alpha(), 1);
    snapshot("holdings-order-book-568");
    driver.tap(details->guaPingButton());
    driver.settle();
    EXPECT_EQ(g_made, 1);
    // The detail hands over the ticket's number, and the new screen is pushed over the details.
    EXPECT_EQ(g_handed.holdingNumber, number);
    EXPECT_NE(topScreen(), details);
    tradeNavigation()->popToRootViewController(false);
    driver.settle();

    auto* summaries = openSummaries();
    ASSERT_TRUE(summaries);
    ASSERT_TRUE(chooseSummary(*summaries, kCode, "1"));
    driver.tap(summaries->guaPingButton());
    driver.settle();
    EXPECT_EQ(g_made, 2);
    // The summary hands over the summary itself, with its commodity and side.
    ASSERT_TRUE(g_handed.summary);
    EXPECT_EQ(g_handed.summary->commodityCode, kCode);
    EXPECT_EQ(g_handed.summary->buySellSign, "1");
    unregisterOrderBookScreen();
}

TEST_F(HoldingQueryTest, shouldFallBackToTheOrderBookTransferScreenLockedToTheTicket) {
    // Nothing is registered under the order-book name, so the detail falls back to the general
    // order-book transfer screen.
    unregisterOrderBookScreen();
    store().shangPinXinXi().at(kCode)->shangPinJiaoYiMoShi = "4";
    const std::string number = ticketOf(kCode, "1");
    auto* details = openDetails();
    ASSERT_TRUE(details);
    ASSERT_TRUE(chooseTicket(*details, number));
    driver.tap(details->guaPingButton());
    driver.settle();
    auto* orderBook = dynamic_cast<PXJYZhuanRangZYMSVC*>(topScreen());
    ASSERT_TRUE(orderBook);
    PXJYZhuanRangZYMSView& form = *orderBook->SJPCView();
    EXPECT_FALSE(form.danHaoOrShangPin());
    // The fallback form is locked: by number, with both the commodity button and the number button
    // disabled.
    EXPECT_FALSE(form.SPbutton()->isEnabled());
    EXPECT_FALSE(form.danHaoButton()->isEnabled());
    EXPECT_EQ(form.danHaoButton()->currentTitle(), number);
}

// The one-commodity order-book transfer screen, opened from either holding query for a real
// order-book holding, goes back to that query on back and after its order.
class OrderBookTransferFromQueryTest : public HoldingQueryTest,
                                       public ::testing::WithParamInterface<bool> {
protected:
    // The quick screens are registered after the base setup, so the real single-commodity transfer
    // opens. Three order-book lots of zn are held at 2150 before each test.
    void SetUp() override {
        HoldingQueryTest::SetUp();
        registerPXTradeQuickScreens();
        ASSERT_TRUE(holdOrderBookLots("zn", "2150", 3));
    }
    // The order-book name is unregistered before the base teardown, so the quick screen does not
    // stay in the factory for later tests.
    void TearDown() override {
        unregisterOrderBookScreen();
        HoldingQueryTest::TearDown();
    }

    // The query screen of the parameter with the zn holding chosen and its transfer opened.
    ViewController* openTransfer(PXJYZhuanRangZYMSVC** transfer) {
        // A true parameter goes through the details, a false one through the summaries. Either way
        // the test gets the query screen, or nullptr if the choice failed or the top screen is not
        // the quick transfer.
        ViewController* query = nullptr;
        Button* handOff = nullptr;
        if (GetParam()) {
            auto* details = openDetails();
            if (!details || !chooseTicket(*details, ticketOf("zn", "1"))) {
                return nullptr;
            }
            query = details;
            handOff = details->guaPingButton();
        } else {
            auto* summaries = openSummaries();
            if (!summaries || !chooseSummary(*summaries, "zn", "1")) {
                return nullptr;
            }
            query = summaries;
            handOff = summaries->guaPingButton();
        }
        // The hand-off button of whichever query was opened.
        driver.tap(handOff);
        driver.settle();
        *transfer = dynamic_cast<PXJYSimplePingCangZYMSVC*>(topScreen());
        return *transfer ? query : nullptr;
    }
};

// The same screen must come back both after the back button and after a placed order, including
// once the success alert is dismissed.
TEST_P(OrderBookTransferFromQueryTest, shouldReturnToTheQueryOnBackAndAfterItsOrder) {
    PXJYZhuanRangZYMSVC* transfer = nullptr;
    ViewController* query = openTransfer(&transfer);
    ASSERT_TRUE(query);
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(driver.tap(transfer->navigationBarView()->backButton()));
    driver.settle();
    EXPECT_EQ(topScreen(), query);

    tradeNavigation()->popToRootViewController(false);
    driver.settle();
    query = openTransfer(&transfer);
    ASSERT_TRUE(query);
    ASSERT_TRUE(waitIdle());
    // The form is filled with the holding's values before a quantity of 1 and a price of 2300 are
    // typed.
    transfer->setPingCangValue();
    typeOnKeypad(transfer->SJPCView()->shuLiang(), "1");
    ASSERT_TRUE(driver.tap(transfer->SJPCView()->zhuanRangJiaGe()));
    driver.typeText("2300");
    driver.pressReturn();
    driver.settle();
    ASSERT_TRUE(driver.tap(transfer->SJPCView()->zhuanRangButton()));
    ASSERT_TRUE(waitMessage("下单成功")) << alertMessage();
    EXPECT_EQ(topScreen(), query);
    // The order goes out as an order_list request for zn.
    EXPECT_EQ(lastRequest("order_list").value("COMMODITY_ID", ""), "zn");
    answerAlert();
    EXPECT_EQ(topScreen(), query);
}

// true runs the tests through the details, false through the summaries.
INSTANTIATE_TEST_SUITE_P(FromDetailsAndSummaries, OrderBookTransferFromQueryTest,
                         ::testing::Bool());

// Compares the summaries with the ledger's own holding_query answer, then transfers the sold
// summary by commodity.
TEST_F(HoldingQueryTest, shouldListTheSimulatorsSummariesAndTransferOneByCommodity) {
    makeDeals(kCode, 1, "2");
    auto* screen = openSummaries();
    ASSERT_TRUE(screen);
    // The screen asks for every commodity's summaries, sending an empty COMMODITY_ID.
    EXPECT_EQ(lastRequest("holding_query").value("COMMODITY_ID", "?"), "");
    const SimJson reply =
        tradeServer().ledger().handle(SimTradeLink::Trade, "holding_query",
                                      {{"USER_ID", loggedIn.account},
                                       {"COMMODITY_ID", ""},
                                       {"SESSION_ID", store().tradeSession()->JYsessionID}});
    std::set<std::pair<std::string, std::string>> expected;
    for (const auto& row : reply["RESULTLIST"]["REC"]) {
        expected.insert({row["CO_I"].get<std::string>(), row["TY"].get<std::string>()});
    }
    std::set<std::pair<std::string, std::string>> listed;
    for (const auto& summary : screen->chiCangShangPinListView()->allChiCangShangPinCommodity()) {
        listed.insert({summary->commodityCode, summary->buySellSign});
    }
    EXPECT_EQ(listed, expected);
    snapshot("summaries-list-568");

    ASSERT_TRUE(chooseSummary(*screen, kCode, "2"));
    const auto& values = screen->showView()->dataArray();
    // The sold summary's detail has 8 values: name, side label and quantity 1.
    ASSERT_EQ(values.size(), 8u);
    EXPECT_EQ(values[0], commodityName(kCode));
    EXPECT_EQ(values[1], "售出");
    EXPECT_EQ(values[2], "1");
    snapshot("summaries-detail-568");

    driver.tap(screen->HZSJPingCangButton());
    driver.settle();
    PXJYShiJiaZhuanRangView& form = *screen->SJPCView();
    // A transfer from a summary starts by commodity, with the commodity fixed. Its range is 1-1
    // because the summary holds one sold lot.
    EXPECT_TRUE(form.danHaoOrShangPin());
    EXPECT_FALSE(form.commodityNameButton()->isEnabled());
    EXPECT_EQ(form.maiMaiFangXiangL()->text(), "购入");
    EXPECT_EQ(form.shuLiangFanWei()->text(), "(数量范围:1-1)");
    typeQuantity(form, "1");
    snapshot("summaries-transfer-568");
    driver.tap(form.zhuanRangButton());
    ASSERT_TRUE(waitMessage("转让成功"));
    const JYDict order = lastRequest("order_s");
    // By commodity: CLOSEMODE "1", with the opposite side of the sold summary, and the commodity's
    // code.
    EXPECT_EQ(order.value("CLOSEMODE", ""), "1");
    EXPECT_EQ(order.value("BUY_SELL", ""), "1");
    EXPECT_EQ(order.value("COMMODITY_ID", ""), kCode);
    answerAlert();
    EXPECT_FALSE(PXJYQueryPanel::isShown(*screen->huiZongDetailView()));
}

// The number picker of a summary's transfer lists only that summary's side, and the next summary's
// transfer starts again by commodity.
TEST_F(HoldingQueryTest, shouldPickOnlyTheSummarysSideByNumberAndStartTheNextSummaryAfresh) {
    makeDeals(kCode, 2, "2");
    auto* screen = openSummaryTransfer(kCode, "2");
    ASSERT_TRUE(screen);
    PXJYShiJiaZhuanRangView& form = *screen->SJPCView();
    driver.tap(form.DHbutton());
    driver.settle();
    // In by-number mode the range is 0-0 until a number is picked.
    EXPECT_EQ(form.shuLiangFanWei()->text(), "(数量范围:0-0)");
    driver.tap(form.danHaoButton());
    ASSERT_TRUE(waitIdle());
    // The picker queries only this commodity's tickets.
    EXPECT_EQ(lastRequest("holding_detail_query").value("COMMODITY_ID", "?"), kCode);
    PXJYChiCangDanHaoListView& picker = *screen->chiCangDanHaoListView();
    EXPECT_TRUE(picker.isShown());
    std::set<std::string> sold;
    for (const auto& ticket : simTickets()) {
        if (ticket[1] == kCode && ticket[2] == "2") {
            sold.insert(ticket[0]);
        }
    }
    const auto& listed = picker.allChiCangDanHaoID();
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), sold);
    snapshot("summaries-picker-568");
    ASSERT_TRUE(driver.tapRow(*picker.tableView(), IndexPath{0, 0}));
    driver.settle();
    EXPECT_FALSE(picker.isShown());
    EXPECT_EQ(form.danHaoButton()->currentTitle(), listed.at(0));
    // One ticket is one lot, so the range becomes 1-1.
    EXPECT_EQ(form.shuLiangFanWei()->text(), "(数量范围:1-1)");

    // Out of both panels to the bought summary: its form starts afresh, by commodity.
    const Point back{30, PXTradeViewKit::appViewRect().y + 22};
    for (View* panel : {screen->pingCangView(), screen->huiZongDetailView()}) {
        driver.tapAt(back);
        driver.settle();
        ASSERT_FALSE(PXJYQueryPanel::isShown(*panel));
    }
    ASSERT_TRUE(chooseSummary(*screen, kCode, "1"));
    driver.tap(screen->HZSJPingCangButton());
    driver.settle();
    EXPECT_TRUE(form.danHaoOrShangPin());
    EXPECT_EQ(form.maiMaiFangXiangL()->text(), "售出");
    // The number picked for the sold summary is not carried over to the bought one.
    EXPECT_NE(form.danHaoButton()->currentTitle(), listed.at(0));
    typeQuantity(form, "1");
    driver.tap(form.zhuanRangButton());
    ASSERT_TRUE(waitMessage("转让成功"));
    const JYDict order = lastRequest("order_s");
    EXPECT_EQ(order.value("BUY_SELL", ""), "2");
    EXPECT_EQ(order.value("CLOSEMODE", ""), "1");
    // The "?" default shows that HOLDING_ID is sent, and sent empty, in commodity mode.
    EXPECT_EQ(order.value("HOLDING_ID", "?"), "");
}

// A number picked in the summary's transfer is closed by another device; the form must drop it and
// refuse to order.
TEST_F(HoldingQueryTest, shouldForgetAChosenNumberClosedMeanwhileAndSendNothingOfIt) {
    makeDeals(kCode, 2, "2");
    auto* screen = openSummaryTransfer(kCode, "2");
    ASSERT_TRUE(screen);
    PXJYShiJiaZhuanRangView& form = *screen->SJPCView();
    driver.tap(form.DHbutton());
    driver.tap(form.danHaoButton());
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(driver.tapRow(*screen->chiCangDanHaoListView()->tableView(), IndexPath{0, 0}));
    driver.settle();
    const std::string number = form.danHaoButton()->currentTitle();
    ASSERT_FALSE(number.empty());

    // Closed by another device; the holdings asked again no longer list it.
    closeSoldLotElsewhere(number);
    driver.tap(form.danHaoButton());
    // Tapping the number button queries again; the wait ends once the closed number has left the
    // store.
    ASSERT_TRUE(driver.runUntil([&] { return !store().chiCangMingXiXinXi().count(number); }));
    screen->chiCangDanHaoListView()->VKJYNavBackAction();
    refresh();
    // After the refresh the number is gone and the range is back to 0-0.
    EXPECT_EQ(form.danHaoButton()->currentTitle(), "");
    EXPECT_EQ(form.shuLiangFanWei()->text(), "(数量范围:0-0)");
    typeQuantity(form, "1");
    driver.tap(form.zhuanRangButton());
    EXPECT_EQ(alertMessage(), "请选择单号");
    // No order is sent within half a second; the alert alone answers the tap.
    EXPECT_FALSE(driver.runFor(0.5, [&] { return sent("order_s") > 0; }));
}

// A summary closed elsewhere empties its transfer form and the detail under it.
TEST_F(HoldingQueryTest, shouldForgetASummaryClosedMeanwhileAndSendNothingOfIt) {
    makeDeals(kCode, 1, "2");
    auto* screen = openSummaryTransfer(kCode, "2");
    ASSERT_TRUE(screen);
    PXJYShiJiaZhuanRangView& form = *screen->SJPCView();
    ASSERT_EQ(form.shuLiangFanWei()->text(), "(数量范围:1-1)");

    closeSoldLotElsewhere(ticketOf(kCode, "2"));
    // As the heartbeat does on a new deal of the account.
    tradeModule().PXJYTimerManger().getChiCangHuiZong();
    const auto& summaries = store().chiCangHuiZongXinXi();
    ASSERT_TRUE(driver.runUntil([&] {
        return std::none_of(summaries.begin(), summaries.end(), [](const auto& summary) {
            return summary->commodityCode == kCode && summary->buySellSign == "2";
        });
    }));
    refresh();
    EXPECT_EQ(form.commodityNameButton()->currentTitle(), "--");
    EXPECT_EQ(form.maiMaiFangXiangL()->text(), "");
    EXPECT_EQ(form.shuLiangFanWei()->text(), "(数量范围:0-0)");
    // The detail under the form shows no closed lots either.
    EXPECT_EQ(screen->showView()->dataArray(), std::vector<std::string>{});
    snapshot("summaries-transfer-forgotten-568");

    // A new lot of the same commodity and side is not the holding that was picked.
    makeDeals(kCode, 1, "2");
    tradeModule().PXJYTimerManger().getChiCangHuiZong();
    ASSERT_TRUE(driver.runUntil([&] {
        return std::any_of(summaries.begin(), summaries.end(), [](const auto& summary) {
            return summary->commodityCode == kCode && summary->buySellSign == "2";
        });
    }));
    refresh();
    EXPECT_EQ(form.commodityNameButton()->currentTitle(), "--");
    EXPECT_EQ(form.shuLiangFanWei()->text(), "(数量范围:0-0)");
    EXPECT_EQ(screen->showView()->dataArray(), std::vector<std::string>{});
    typeQuantity(form, "1");
    driver.tap(form.zhuanRangButton());
    // With no commodity chosen, the tap only warns, and no order is sent.
    EXPECT_EQ(alertMessage(), "请选择商品");
    EXPECT_FALSE(driver.runFor(0.5, [&] { return sent("order_s") > 0; }));
}

// A refused summary query alerts, and the list already shown keeps its rows.
TEST_F(HoldingQueryTest, shouldKeepTheSummariesWhenTheQueryIsRefused) {
    auto* screen = openSummaries();
    ASSERT_TRUE(screen);
    const size_t shown = screen->chiCangShangPinListView()->allChiCangShangPinCommodity().size();
    ASSERT_GT(shown, 0u);
    tradeServer().answerCodeNext(-1, "holding_query");
    screen->getChiCangHuiZong();
    ASSERT_TRUE(waitAlert());
    answerAlert();
    EXPECT_TRUE(waitIdle());
    EXPECT_EQ(screen->chiCangShangPinListView()->allChiCangShangPinCommodity().size(), shown);
}

// A summary query that reaches no line is told as a refused one is: the list left on show is the
// one read before, not the server's answer.
TEST_F(HoldingQueryTest, shouldTellASummaryQueryThatReachedNoLine) {
    auto* screen = openSummaries();
    ASSERT_TRUE(screen);
    refuseEveryLine();
    screen->getChiCangHuiZong();
    ASSERT_TRUE(waitIdle());
    // Only the message is checked; it is the one shown for a failed network request.
    EXPECT_EQ(alertMessage(), "请求网络失败");
}

// On a dead line the summaries are asked for again before the first query failed: that query is
// void, and its failure tells nothing beside the latest one's.
TEST_F(HoldingQueryTest, shouldTellOnceWhenASummaryQueryAndTheOneReplacingItReachNoLine) {
    auto* screen = openSummaries();
    ASSERT_TRUE(screen);
    refuseEveryLine();
    screen->getChiCangHuiZong();
    screen->getChiCangHuiZong();
    expectNetworkFailureToldOnce();
}

// Its line fails only after another account logged on: a failure of an ended session tells
// nothing.
TEST_F(HoldingQueryTest, shouldTellNothingOfASummaryQueryWhoseLineFailsAfterAnotherLogon) {
    auto* screen = openSummaries();
    ASSERT_TRUE(screen);
    // The query's line fails only after another account logs on; it counts as settled once no HTTP
    // exchange is in flight.
    EXPECT_TRUE(lineFailureAfterAnotherLogonUntold(
        "holding_query", [&] { screen->getChiCangHuiZong(); },
        [] { return HttpClient::exchangesInFlight() == 0; }));
}

using HoldingQueryOnBothScreens = OnBothScreens<HoldingQueryTest>;

// Runs once per screen height; a refused summary query while an order travels must leave the
// transfer busy and keep a second tap from sending.
TEST_P(HoldingQueryOnBothScreens,
       shouldKeepTheTransferBusyAndUnsentTwiceWhenASummaryQueryFailsMeanwhile) {
    makeDeals(kCode, 1, "2");
    auto* screen = openSummaryTransfer(kCode, "2");
    ASSERT_TRUE(screen);
    PXJYShiJiaZhuanRangView& form = *screen->SJPCView();
    typeQuantity(form, "1");
    // Holds the order's replies, so the transfer is still travelling while the summaries are
    // refused.
    tradeServer().holdReplies("order_s");
    ASSERT_TRUE(driver.tap(form.zhuanRangButton()));
    ASSERT_TRUE(driver.runUntil([&] { return sent("order_s") == 1; }, 5));

    // The summaries are asked for again while the transfer travels, and refused.
    tradeServer().answerCodeNext(-1, "holding_query");
    screen->getChiCangHuiZong();
    ASSERT_TRUE(waitAlert());
    // The alert shows the simulated refusal's message.
    EXPECT_EQ(alertMessage(), "模拟错误");
    answerAlert();
    // The activity indicator count stays 1, the transfer's own.
    EXPECT_EQ(VKJYCommonViewUtil::activityCount(), 1) << "the transfer is still on its way";
    snapshot("summaries-transfer-travelling-" + std::to_string(GetParam()));
    // The second tap must send nothing until the held order is answered and "转让成功" is shown.
    EXPECT_TRUE(secondTapUnsentUntilAnswered(form.zhuanRangButton(), "order_s", "转让成功"));
}

// The two heights the parameterized test runs at; the parameter is also part of the snapshot name.
INSTANTIATE_TEST_SUITE_P(Heights, HoldingQueryOnBothScreens, ::testing::Values(568, 480));

// On the 480-high screen, a ticket with a stop-loss still shows its transfer and withdraw buttons,
// the transfer form its submit button, and the summary its transfer button.
TEST_F(HoldingQueryShortScreenTest, shouldKeepTheActionsOnTheShortScreen) {
    const std::string number = ticketOf(kCode, "1");
    setStopLoss(number);
    auto* details = openDetails();
    ASSERT_TRUE(details);
    snapshot("holdings-list-480");
    ASSERT_TRUE(chooseTicket(*details, number));
    for (Button* button : {details->SJPingCangButton(), details->CXZhiYingDan()}) {
        EXPECT_TRUE(driver.isVisible(button));
    }
    snapshot("holdings-detail-480");
    driver.tap(details->SJPingCangButton());
    driver.settle();
    EXPECT_TRUE(driver.isVisible(details->SJPCView()->zhuanRangButton()));
    snapshot("holdings-transfer-480");
    tradeNavigation()->popToRootViewController(false);
    driver.settle();

    auto* summaries = openSummaries();
    ASSERT_TRUE(summaries);
    snapshot("summaries-list-480");
    ASSERT_TRUE(chooseSummary(*summaries, kCode, "1"));
    EXPECT_TRUE(driver.isVisible(summaries->HZSJPingCangButton()));
    snapshot("summaries-detail-480");
}
