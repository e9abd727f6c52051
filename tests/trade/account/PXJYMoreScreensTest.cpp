/*
 * Tests three screens reached from the account "more" menu, on top of the AccountScreenTest
 * fixture: the trade-line switcher, the current-status screen and the settings screen. Each test
 * opens its screen with openFromMenu and works it through driver. It then checks what is shown and
 * the state those screens change: the trade data, PeiZhi configuration and timer manager held by
 * tradeModule(), and UserDefaults. The rowTexts and marked helpers read a line-table row from the
 * container view that is the first subview of the cell's content view. Outcome records which
 * PXTradeNetworkManger delegate callback ended a request. The two tests that change the
 * environment code or refuse a line put them back before they end.
 */
#include <gtest/gtest.h>

#include "AccountScreenTest.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/WeakLink.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "shell/VKJYCommonViewUtil.h"
#include "shell/VKJYNavigationBarView.h"
#include "trade/account/PXJYChangeLinkVC.h"
#include "trade/account/PXJYCurrentStatusVC.h"
#include "trade/account/PXJYSetUpVC.h"
#include "trade/common/PXTradeViewKit.h"
#include "trade/core/PXTradeData.h"
#include "trade/core/PXTradeModule.h"
#include "trade/core/PXTradeNetworkManger.h"
#include "trade/core/PXTradePeiZhi.h"
#include "trade/core/PXTradeTimerManger.h"

namespace {
// Fixture that adds readers for the line table's rows to AccountScreenTest.
class MoreScreensTest : public AccountScreenTest {
protected:
    // The texts of a row of the line table: name, time.
    std::vector<std::string> rowTexts(TableView& table, int row) {
        // The texts come back in subview order, so index 0 is the name and index 1 the time; an
        // empty vector means the table gave no cell for that row.
        std::vector<std::string> texts;
        TableViewCell* cell = table.cellForRow(IndexPath{0, row});
        if (!cell) {
            return texts;
        }
        // The labels live one level down, inside the first subview of the content view; views that
        // are not Labels, such as the mark image, are skipped.
        for (View* view : cell->contentView()->subviews().front()->subviews()) {
            if (auto* label = dynamic_cast<Label*>(view)) {
                texts.push_back(label->text());
            }
        }
        return texts;
    }
    // The check mark is the last subview of that same container: true only when it is an ImageView
    // showing "duihao.png".
    bool marked(TableView& table, int row) {
        TableViewCell* cell = table.cellForRow(IndexPath{0, row});
        auto* mark =
            dynamic_cast<ImageView*>(cell->contentView()->subviews().front()->subviews().back());
        return mark && mark->image().name() == "duihao.png";
    }
};

// Records the outcome of one request.
struct Outcome : PXTradeNetworkMangerDelegate {
    // Stays empty until one of the three callbacks fires, which is what the test polls for.
    std::string kind;
    void requestFailed(PXTradeNetworkManger*, int) override { kind = "requestFailed"; }
    void dataAnalysisFinished(PXTradeNetworkManger*, const PXTradeResult*) override {
        kind = "finished";
    }
    void dataAnalysisFailed(PXTradeNetworkManger*, int) override { kind = "failed"; }
};
}  // namespace

// The speed test fills in a time for every line; choosing a line changes tradeLinkType, and
// requests then go through that line even while the other is refused.
TEST_F(MoreScreensTest, shouldTimeEveryLineAndSendTheNextRequestToTheChosenOne) {
    auto* screen = openFromMenu<PXJYChangeLinkVC>("    切换链路");
    ASSERT_TRUE(screen);
    TableView& table = *screen->tableView();
    // The fixture's environment is expected to offer exactly two lines, rows 0 and 1.
    ASSERT_EQ(screen->tradeLinkArray().size(), 2u);
    for (int row : {0, 1}) {
        ASSERT_EQ(rowTexts(table, row).size(), 2u);
        EXPECT_EQ(rowTexts(table, row)[1], "") << "no time before a test";
    }
    snapshot("link-switch");

    // One activity indicator shows while the test runs, and none once the times are in.
    ASSERT_TRUE(driver.tapText("测速"));
    EXPECT_EQ(VKJYCommonViewUtil::activityCount(), 1);
    // Row 1's time is polled because it is the last row; the wait gives up at the limit of 12.
    ASSERT_TRUE(driver.runUntil([&] { return !rowTexts(table, 1)[1].empty(); }, 12));
    EXPECT_EQ(VKJYCommonViewUtil::activityCount(), 0);
    for (int row : {0, 1}) {
        const std::string time = rowTexts(table, row)[1];
        // For "0.25秒" the size is 7 bytes, since "秒" takes three bytes in UTF-8: the last 3 bytes
        // are the unit, and the '.' at index 1 equals 7 - 6, which proves exactly two decimals.
        EXPECT_EQ(time.substr(time.size() - 3), "秒") << time;
        EXPECT_EQ(time.find('.'), time.size() - 6) << "two decimals: " << time;
    }
    snapshot("link-switch-timed");

    // Choose the line not in use, then take the other one down: the next request still works.
    const std::string inUse = tradeModule().PXJYData().tradeLinkType();
    // If row 0's code is the one in use, other is 1; otherwise it is 0, so 1 - other is always the
    // row in use.
    const int other = screen->tradeLinkArray()[0].code == inUse ? 1 : 0;
    // Before the tap, the mark sits on the line in use.
    EXPECT_TRUE(marked(table, 1 - other));
    ASSERT_TRUE(driver.tapRow(table, IndexPath{0, other}));
    driver.settle();
    EXPECT_EQ(tradeModule().PXJYData().tradeLinkType(), screen->tradeLinkArray()[other].code);
    EXPECT_TRUE(marked(table, other));
    EXPECT_FALSE(marked(table, 1 - other));
    // Refusing the line no longer chosen shows the next request goes through the chosen one.
    line(static_cast<size_t>(1 - other)).refuse();
    auto outcome = std::make_shared<Outcome>();
    auto manager = PXTradeNetworkManger::create();
    // Outcome is the delegate for this manager only; the shared_ptr keeps it alive across the
    // wait.
    manager->setDelegate(outcome);
    manager->getAccountInformation();
    // Any callback ends the wait, and only "finished" counts as success.
    ASSERT_TRUE(driver.runUntil([&] { return !outcome->kind.empty(); }, 10));
    EXPECT_EQ(outcome->kind, "finished");
    // The refused line is resumed so later tests see both lines.
    line(static_cast<size_t>(1 - other)).resume();

    // Opening the screen again shows no times until a new test.
    driver.tap(driver.viewsOfClass<VKJYNavigationBarView>().back()->backButton());
    driver.settle();
    auto* again = openFromMenu<PXJYChangeLinkVC>("    切换链路");
    // A freshly opened switcher starts with empty times, so results are not carried from one
    // screen instance to the next.
    EXPECT_EQ(rowTexts(*again->tableView(), 0)[1], "");
}

// Environment "99" yields no lines: the table is empty, the speed test starts no activity and an
// alert explains why; the environment code is restored at the end.
TEST_F(MoreScreensTest, shouldStartNoTestWithoutLines) {
    tradeModule().PXJYPeiZhi().setEnvironmentCODE("99");
    auto* screen = openFromMenu<PXJYChangeLinkVC>("    切换链路");
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->tableView()->numberOfRows(0), 0);
    ASSERT_TRUE(driver.tapText("测速"));
    EXPECT_EQ(VKJYCommonViewUtil::activityCount(), 0);
    EXPECT_EQ(alertMessage(), "没有可测速的交易链路");
    tradeModule().PXJYPeiZhi().setEnvironmentCODE(loggedIn.environment);
}

TEST_F(MoreScreensTest, shouldShowTheAccountStateAndAClockTickingBySeconds) {
    // The status screen reads the timer manager's transaction report, so the test waits until one
    // has arrived as an object.
    ASSERT_TRUE(driver.runUntil(
        [&] { return tradeModule().PXJYTimerManger().transactionReporting().is_object(); }, 10));
    auto* screen = openFromMenu<PXJYCurrentStatusVC>("    当前状态");
    ASSERT_TRUE(screen);
    EXPECT_TRUE(driver.viewWithText(loggedIn.account));
    EXPECT_TRUE(driver.viewWithText("实盘"));
    // The simulator reports state 1, which leaves the label as it was: empty.
    EXPECT_FALSE(driver.viewWithText("初始化完成"));
    // The report is changed to S_Type "5" and a "Heartbeat" is posted; the open screen updates its
    // label without being reopened.
    JYDict report = tradeModule().PXJYTimerManger().transactionReporting();
    report["S_Type"] = "5";
    tradeModule().PXJYTimerManger().setTransactionReporting(report);
    tradeModule().post("Heartbeat");
    EXPECT_TRUE(driver.viewWithText("交易中"));

    const Rect app = PXTradeViewKit::appViewRect();
    // The clock sits three 50-point rows below app.y + 59: with app.y 20 that gives y 229, at x
    // 130, 175 wide and 50 high.
    EXPECT_EQ(screen->currentTime()->frame(), Rect(130, app.y + 54 + 5 + 50 * 3, 175, 50));

    const std::string shown = screen->currentTime()->text();
    const DateFormat format("yyyy-MM-dd HH:mm:ss");
    ASSERT_TRUE(format.parse(shown)) << shown;
    // The timer is fired by hand, so each tick is exact: the first adds one second to the time
    // shown, and each later tick adds one more.
    screen->timer()->fire();
    const double base = *format.parse(screen->currentTime()->text());
    EXPECT_EQ(base, *format.parse(shown) + 1) << "the first tick takes the heartbeat's time + 1 s";
    for (int tick = 1; tick <= 3; ++tick) {
        screen->timer()->fire();
        EXPECT_EQ(*format.parse(screen->currentTime()->text()), base + tick);
    }
    snapshot("current-status");
    // The weak link empties once the screen is released, which shows that popping it also lets its
    // timer go.
    WeakLink<ViewController> alive(screen);
    driver.tap(driver.viewsOfClass<VKJYNavigationBarView>().back()->backButton());
    driver.settle();
    EXPECT_FALSE(alive.get()) << "the screen and its clock are gone";
}

// Settings are stored in UserDefaults and applied at once: the refresh choice resets JY_Timer, and
// the idle-timeout choice resets timeoutTimer.
TEST_F(MoreScreensTest, shouldStoreSettingsAndApplyTheRefreshIntervalAndIdleTimeout) {
    auto* screen = openFromMenu<PXJYSetUpVC>("    设置");
    ASSERT_TRUE(screen);
    // The defaults shown on rows 1 to 5 before anything is chosen.
    EXPECT_EQ(screen->valueButton(1)->currentTitle(), "弹出窗口，并响铃");
    EXPECT_EQ(screen->valueButton(2)->currentTitle(), "1秒");
    EXPECT_EQ(screen->valueButton(3)->currentTitle(), "10分钟");
    EXPECT_EQ(screen->valueButton(4)->currentTitle(), "是");
    EXPECT_EQ(screen->valueButton(5)->currentTitle(), "否");
    // The row titles are drawn whole at their size, the longest too.
    auto* title = dynamic_cast<Label*>(driver.viewWithText("速摘速转下单提示:"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->frame().width, 300);
    EXPECT_FALSE(title->adjustsFontSizeToFitWidth());
    EXPECT_EQ(title->font().size(), 16);
    EXPECT_EQ(title->font().name(), "Helvetica-Bold");
    EXPECT_EQ(screen->valueButton(1)->currentTitleColor(), Color::whiteColor());
    snapshot("settings");

    // Row 1's list, then row 3's takes its place; a second tap closes it.
    ASSERT_TRUE(driver.tap(screen->valueButton(1)));
    // Row 1's option list has three entries.
    EXPECT_EQ(screen->optionsListView()->numberOfRows(0), 3);
    // Row 1's list covers row 3's button, so the re-targeting comes from code.
    screen->toggleList(3);
    // After the retarget, sing() reads 3, the list holds row 3's six options and moves to y 200.
    EXPECT_EQ(screen->sing(), 3);
    EXPECT_EQ(screen->optionsListView()->numberOfRows(0), 6);
    EXPECT_EQ(screen->optionsListView()->frame().y, 200);
    snapshot("settings-list");
    screen->toggleList(3);
    // Toggling the same row again hides the list by setting its alpha to 0 rather than removing
    // it.
    EXPECT_EQ(screen->optionsListView()->alpha(), 0);

    ASSERT_TRUE(driver.tap(screen->valueButton(2)));
    driver.settle();
    // Option index 2 of the refresh list is "5 秒": it is stored as "5" under RefreshTrade and
    // becomes JY_Timer's 5-second interval.
    ASSERT_TRUE(driver.tapRow(*screen->optionsListView(), IndexPath{0, 2}));
    driver.settle();
    EXPECT_EQ(screen->valueButton(2)->currentTitle(), "5 秒");
    EXPECT_EQ(UserDefaults::standardUserDefaults().stringForKey("RefreshTrade"), "5");
    ASSERT_TRUE(tradeModule().PXJYTimerManger().JY_Timer());
    EXPECT_EQ(tradeModule().PXJYTimerManger().JY_Timer()->timeInterval(), 5);

    ASSERT_TRUE(driver.tap(screen->valueButton(3)));
    driver.settle();
    // Option index 0 of the timeout list is "1 分钟": stored as "1", it becomes a 60-second idle
    // timer, that is 1 × 60.
    ASSERT_TRUE(driver.tapRow(*screen->optionsListView(), IndexPath{0, 0}));
    driver.settle();
    EXPECT_EQ(screen->valueButton(3)->currentTitle(), "1 分钟");
    EXPECT_EQ(UserDefaults::standardUserDefaults().stringForKey("timeoutTime"), "1");
    // The touch that chose it re-armed the idle timer with the new minute; when it runs out the
    // user is logged off.
    Timer* idle = tradeModule().PXJYTimerManger().timeoutTimer();
    ASSERT_TRUE(idle);
    EXPECT_EQ(idle->timeInterval(), 60);
    // Firing the idle timer logs off: an alert, tradeLogin false, and a logoff request seen by the
    // simulated server.
    idle->fire();
    ASSERT_TRUE(waitForAlert());
    EXPECT_EQ(alertMessage(), "您长时间未操作,已自动退出交易系统!");
    EXPECT_FALSE(tradeModule().tradeLogin());
    ASSERT_TRUE(driver.runUntil([&] { return !received("logoff").empty(); }, 10));
}
