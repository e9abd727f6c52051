/*
 * Tests of the trade home screen reached through the trade tab, run against a simulated trade
 * server: the account figures and holdings list, the opened row with its order buttons, the menu
 * with its announcement mark, and the dialogs shown when a session ends. The fixture logs in on
 * the login screen the tab brings up, then finds a holding's row or ticket from the module's
 * stored data. It registers recording screens in the screen factory so a test can check what an
 * entry was handed. Tests change the account from the server side through its ledger (orders,
 * closes, expiry, notices) and wait with runUntil for the client to show the change.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "TradeLoginScreenTest.h"
#include "platform/foundation/Text.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScreenDriver.h"
#include "platform/ui/TextField.h"
#include "shell/VKJYNavigationBarView.h"
#include "shell/VKJYTabBarHelper.h"
#include "sim/trade/SimTradeLedger.h"
#include "sim/trade/SimTradeServer.h"
#include "trade/common/PXTradeScreenFactory.h"
#include "trade/core/PXTradeData.h"
#include "trade/core/PXTradeModule.h"
#include "trade/core/PXTradePeiZhi.h"
#include "trade/core/PXTradeTimerManger.h"
#include "trade/login/PXJYCaptchaButton.h"
#include "trade/login/PXJYRootViewController.h"
#include "trade/login/PXJYSavedAccounts.h"
#include "trade/login/PXJYSimpleLoginVC.h"
#include "trade/login/PXJYTradeLoginVC.h"
#include "trade/login/PXTradeHomeView.h"

namespace {
// Password typed for every account these tests log in.
constexpr const char* kPassword = "111111";

// A screen the home opens, recording what it was handed.
class OpenedScreen : public ViewController {
public:
    // Keeps the factory's arguments so a test can compare the summary and commodityCode it was
    // handed with the holding it opened.
    explicit OpenedScreen(PXTradeScreenArgs args) : args(std::move(args)) {}
    PXTradeScreenArgs args;
};
}  // namespace

class PXJYRootViewControllerTest : public TradeLoginScreenTest {
protected:
    // Logs the account in on the login screen the trade tab brings up, after saving others.
    PXJYRootViewController* logInThroughTheTradeTab(const std::string& account,
                                                    const std::vector<std::string>& saved = {}) {
        // A null return means the trade tab did not bring up a login screen; the helper passes the
        // null on so each caller's ASSERT_TRUE(root) stops the test.
        PXJYTradeLoginVC* screen = openLoginScreen();
        if (!screen) {
            return nullptr;
        }
        // Saved before logging in, so the home built after login already has a section for each of
        // them; with one saved "100000000000002", the logged-in "100000000000001" lands in section
        // 1.
        for (const auto& other : saved) {
            PXJYSavedAccounts::ofApplication().addAccount({"01", "01", other});
        }
        logInOnScreen(screen, account, kPassword);
        // The alert texts are streamed so that a refused login shows its message in the failure.
        EXPECT_TRUE(runUntilHome()) << alertTexts();
        return top<PXJYRootViewController>();
    }
    // The menu's "查询" entry, opening a stand-in screen.
    void openTheQueryEntry(PXJYRootViewController& root) {
        // Unregistered right after the tap with nullptr, so later taps on "查询" open nothing, while
        // the screen already opened stays on the trade navigation.
        PXTradeScreenFactory::registerScreen(
            "PXJYChaXunViewController",
            [](const PXTradeScreenArgs& a) { return std::make_unique<OpenedScreen>(a); });
        ASSERT_TRUE(driver.tap(root.navigationBarView()->menuButton()));
        ASSERT_TRUE(driver.tapText("查询"));
        driver.settle();
        PXTradeScreenFactory::registerScreen("PXJYChaXunViewController", nullptr);
    }
    // The holdings row of the account's own holding of that commodity.
    std::optional<IndexPath> rowOf(PXTradeHomeView& home, const std::string& code) {
        // Only the first `held` keys are searched, one for each holding summary, so a commodity
        // that is listed but not held does not match; std::min guards against a key list shorter
        // than the summaries.
        const auto& rows = home.commodityAllKeys();
        const auto held = tradeModule().PXJYData().chiCangHuiZongXinXi().size();
        for (size_t i = 0; i < std::min(held, rows.size()); ++i) {
            if (rows[i]->commodityCode == code) {
                // Holdings start at row 2 of the logged-in section, after its two leading rows;
                // the holding at index 0 is row 2. loggedInSection is dereferenced, so this needs
                // a logged-in account.
                return IndexPath{*home.loggedInSection(), static_cast<int>(i) + 2};
            }
        }
        return std::nullopt;
    }
    std::string ticketOf(const std::string& code) {
        // The holding details are keyed by ticket number; the first ticket of that commodity is
        // returned, or an empty string when there is none.
        for (const auto& [number, ticket] : tradeModule().PXJYData().chiCangMingXiXinXi()) {
            if (ticket->commodityCode == code) {
                return number;
            }
        }
        return {};
    }
    std::string equityShown() {
        // The value is taken as the first sibling lying below the "当前权益" title and lined up with
        // it within one point horizontally; it is empty when the title is absent.
        View* title = driver.viewWithText("当前权益");
        if (!title) {
            return {};
        }
        for (View* sibling : title->superview()->subviews()) {
            if (sibling->frame().y > title->frame().y &&
                std::abs(sibling->frame().x - title->frame().x) < 1) {
                return driver.textOf(sibling);
            }
        }
        return {};
    }
};

TEST_F(PXJYRootViewControllerTest, shouldShowTheAccountFiguresOfTheSimulatorsAccount) {
    PXJYRootViewController* root = logInThroughTheTradeTab("100000000000002");
    ASSERT_TRUE(root);
    // The ledger's balance, formatted to two decimals, must match the shown equity text exactly; a
    // balance of 5000 must show as "5000.00".
    const double balance = *tradeServer("01", "01").ledger().balance("100000000000002");
    EXPECT_EQ(equityShown(), Text::format("%.2f", balance));
    EXPECT_TRUE(driver.viewWithText("0.00%"));
    EXPECT_TRUE(driver.viewWithText("浮动盈亏"));
    PXTradeHomeView* home = root->tradeHomeView();
    // Two rows come before the commodity rows in the logged-in section.
    EXPECT_EQ(home->chiCangListView()->numberOfRows(0),
              static_cast<int>(home->commodityAllKeys().size()) + 2);

    // The same number saved under the demo environment is another account: none of these
    // figures under it.
    ASSERT_TRUE(PXJYSavedAccounts::ofApplication().addAccount({"01", "02", "100000000000002"}));
    // Rebuilds the sections so the new saved entry appears: the logged-in account stays in section
    // 0 and the demo entry's section has no rows.
    home->reloadTableView();
    EXPECT_EQ(home->loggedInSection(), 0);
    EXPECT_EQ(home->chiCangListView()->numberOfRows(1), 0);
}

TEST_F(PXJYRootViewControllerTest, shouldListTheHoldingsAndOpenARowIntoItsOrderButtons) {
    PXJYRootViewController* root = logInThroughTheTradeTab("100000000000001");
    ASSERT_TRUE(root);
    PXTradeHomeView* home = root->tradeHomeView();
    const auto& summaries = tradeModule().PXJYData().chiCangHuiZongXinXi();
    ASSERT_FALSE(summaries.empty());
    const auto& commodity =
        tradeModule().PXJYData().shangPinXinXi().at(summaries[0]->commodityCode);
    EXPECT_TRUE(driver.viewWithText(commodity->commodityName));
    EXPECT_TRUE(driver.viewWithText(summaries[0]->shuLiang));

    // Row 1 is the row above the holdings; tapping it shows the "持牌均价" header and leaves
    // commodityInfoChange false.
    ASSERT_TRUE(driver.tapRow(*home->chiCangListView(), {0, 1}));
    EXPECT_FALSE(home->commodityInfoChange());
    EXPECT_TRUE(driver.viewWithText("持牌均价"));

    PXTradeScreenFactory::registerScreen("PXJYSimplePingCangVC", [](const PXTradeScreenArgs& args) {
        return std::make_unique<OpenedScreen>(args);
    });
    // Row 2 is the first holding. Opening it shows its buttons; "转让" hands that holding's summary
    // and code to the registered screen, and the open row closes once the screen is pushed.
    ASSERT_TRUE(driver.tapRow(*home->chiCangListView(), {0, 2}));
    EXPECT_EQ(home->selectedCellIndexPath(), (IndexPath{0, 2}));
    snapshot("home-opened-row");
    ASSERT_TRUE(driver.tapText("转让"));
    driver.settle();
    auto* opened = top<OpenedScreen>();
    ASSERT_TRUE(opened);
    ASSERT_TRUE(opened->args.summary);
    EXPECT_EQ(opened->args.summary->commodityCode, summaries[0]->commodityCode);
    EXPECT_EQ(opened->args.commodityCode, summaries[0]->commodityCode);
    EXPECT_FALSE(home->selectedCellIndexPath());

    // The open row is its holding's: another device's deal listed before it moves it down with
    // its buttons, and the holding's going closes it rather than opening the row that moves up.
    tradeNavigation()->popViewController(false);
    driver.settle();
    // The ledger changes below are made only once the module's shiFoGangDengLu flag has cleared.
    ASSERT_TRUE(driver.runUntil([&] { return !tradeModule().PXJYPeiZhi().shiFoGangDengLu(); }, 5));
    SimTradeLedger& ledger = tradeServer("01", "01").ledger();
    // A retcode of 0 means the simulator accepted the order; the default of -1 makes a reply
    // without the field fail the assertion too.
    ASSERT_EQ(ledger.orderElsewhere("100000000000001", "CU", 1, 1).value("retcode", -1), 0);
    ASSERT_TRUE(driver.runUntil([&] { return rowOf(*home, "CU").has_value(); }, 8));
    ASSERT_TRUE(driver.tapRow(*home->chiCangListView(), *rowOf(*home, "CU")));
    ASSERT_EQ(ledger.orderElsewhere("100000000000001", "PT", 1, 1).value("retcode", -1), 0);
    ASSERT_TRUE(driver.runUntil([&] { return rowOf(*home, "PT").has_value(); }, 8));
    // PT's deal lists above CU, so the CU row opened a moment ago now sits lower.
    ASSERT_LT(rowOf(*home, "PT")->row, rowOf(*home, "CU")->row);
    EXPECT_EQ(home->selectedCellIndexPath(), rowOf(*home, "CU"));
    snapshot("home-opened-row-moved");
    ASSERT_TRUE(driver.tapText("转让"));
    driver.settle();
    ASSERT_TRUE(top<OpenedScreen>() && top<OpenedScreen>()->args.summary);
    EXPECT_EQ(top<OpenedScreen>()->args.summary->commodityCode, "CU");

    tradeNavigation()->popViewController(false);
    driver.settle();
    ASSERT_TRUE(driver.tapRow(*home->chiCangListView(), *rowOf(*home, "PT")));
    // Closing PT elsewhere removes its row; since the open row was PT's, the selection is cleared
    // instead of passing to the row that moves up into its place.
    ASSERT_TRUE(ledger.closeElsewhere("100000000000001", std::stoll(ticketOf("PT"))));
    ASSERT_TRUE(driver.runUntil([&] { return !rowOf(*home, "PT"); }, 8));
    EXPECT_FALSE(home->selectedCellIndexPath());
}

// Another device closes the holding listed above the pressed one: the pressed holding opens.
TEST_F(PXJYRootViewControllerTest, shouldOpenThePressedHoldingWhenTheRowsMoveUnderTheFinger) {
    PXJYRootViewController* root = logInThroughTheTradeTab("100000000000001");
    ASSERT_TRUE(root);
    PXTradeHomeView* home = root->tradeHomeView();
    SimTradeLedger& ledger = tradeServer("01", "01").ledger();
    // PT is ordered first, and the assertion after the wait checks that it lists above CU.
    for (const char* code : {"PT", "CU"}) {
        ASSERT_EQ(ledger.orderElsewhere("100000000000001", code, 1, 1).value("retcode", -1), 0);
    }
    ASSERT_TRUE(driver.runUntil([&] { return rowOf(*home, "PT") && rowOf(*home, "CU"); }, 8));
    ASSERT_LT(rowOf(*home, "PT")->row, rowOf(*home, "CU")->row);
    // The point is taken while CU is still below PT; the press with zero duration runs the
    // callback with the finger down, and the close there moves CU up under it.
    const auto at = driver.rowPoint(*home->chiCangListView(), *rowOf(*home, "CU"));
    ASSERT_TRUE(at);
    driver.longPress(*at, 0, [&] {
        ASSERT_TRUE(ledger.closeElsewhere("100000000000001", std::stoll(ticketOf("PT"))));
        ASSERT_TRUE(driver.runUntil([&] { return !rowOf(*home, "PT"); }, 8));
    });
    // The selection must follow the pressed holding to its new row, not stay at the row number
    // that was pressed.
    EXPECT_EQ(home->selectedCellIndexPath(), rowOf(*home, "CU"));
}

// The open row follows its account's section: the section of another saved account before it
// going moves the logged-in account up, and its open row with it.
TEST_F(PXJYRootViewControllerTest, shouldKeepTheOpenRowUnderItsAccountWhenASectionGoes) {
    // The saved "100000000000002" takes section 0, which puts the logged-in account in section 1.
    PXJYRootViewController* root = logInThroughTheTradeTab("100000000000001", {"100000000000002"});
    ASSERT_TRUE(root);
    PXTradeHomeView* home = root->tradeHomeView();
    ASSERT_EQ(home->loggedInSection(), 1);
    ASSERT_TRUE(driver.tapRow(*home->chiCangListView(), {1, 2}));
    // Removing the section before it makes section 0 the logged-in one, and the open row moves
    // there with its buttons.
    ASSERT_TRUE(PXJYSavedAccounts::ofApplication().removeAccount({"01", "01", "100000000000002"}));
    ASSERT_TRUE(driver.runUntil([&] { return home->loggedInSection() == 0; }, 5));
    EXPECT_EQ(home->selectedCellIndexPath(), (IndexPath{0, 2}));
    EXPECT_TRUE(driver.viewWithText("转让"));
}

// One number saved under both environments: the row opened under the logged-in one is the only
// open row, high and with its buttons; the other environment's section opens nothing.
TEST_F(PXJYRootViewControllerTest, shouldOpenOneRowOfOneSectionWhenANumberIsSavedTwice) {
    PXJYRootViewController* root = logInThroughTheTradeTab("100000000000001");
    ASSERT_TRUE(root);
    PXTradeHomeView* home = root->tradeHomeView();
    // The same number under environment "02" adds a second section, checked below to hold no open
    // row.
    ASSERT_TRUE(PXJYSavedAccounts::ofApplication().addAccount({"01", "02", "100000000000001"}));
    home->reloadTableView();
    TableView& list = *home->chiCangListView();
    ASSERT_EQ(list.numberOfSections(), 2);
    ASSERT_TRUE(driver.tapRow(list, {0, 2}));
    driver.settle();
    snapshot("home-number-saved-twice");
    // The row of that holding in each section: its height, and whether its cell carries the
    // buttons (drawn below the cell when they outgrow it).
    const std::function<bool(const View&)> carriesButtons = [&](const View& view) {
        for (const View* sub : view.subviews()) {
            if (!sub->isHidden() && (ScreenDriver::textOf(sub) == "转让" || carriesButtons(*sub))) {
                return true;
            }
        }
        return false;
    };
    for (int section = 0; section < list.numberOfSections(); ++section) {
        // A section with two rows or fewer has no holding rows to check.
        if (list.numberOfRows(section) <= 2) {
            continue;
        }
        // Row 2 is scrolled to the middle first so that cellForRow returns a laid-out cell for it.
        const IndexPath at{section, 2};
        list.scrollToRow(at, TableViewScrollPosition::Middle, false);
        driver.settle();
        ASSERT_TRUE(list.cellForRow(at));
        // Only section 0, the one tapped above, may have its first holding open with buttons and
        // the taller row height.
        const bool open = section == 0;
        EXPECT_EQ(carriesButtons(*list.cellForRow(at)), open) << section;
        EXPECT_EQ(list.rectForRow(at).height,
                  open ? PXTradeHomeView::kOpenedRowHeight : PXTradeHomeView::kRowHeight);
    }
}

// A price refresh rebuilds the list while the finger is down; the press still acts.
TEST_F(PXJYRootViewControllerTest, shouldActOnAPressThatAPriceRefreshLandsIn) {
    PXJYRootViewController* root = logInThroughTheTradeTab("100000000000001", {"100000000000002"});
    ASSERT_TRUE(root);
    PXTradeScreenFactory::registerScreen("PXJYSimplePingCangVC", [](const PXTradeScreenArgs& a) {
        return std::make_unique<OpenedScreen>(a);
    });
    // The refresh is posted and settled inside the press, so the list is rebuilt while the finger
    // is down, and the press's action must still run on release.
    auto pressAcrossARefresh = [&](View* view) {
        ASSERT_TRUE(view);
        driver.longPress(driver.visibleRect(view).center(), 0, [&] {
            tradeModule().post("JYRefreshTimer");
            driver.settle();
        });
        driver.settle();
    };
    ASSERT_TRUE(driver.tapRow(*root->tradeHomeView()->chiCangListView(), {1, 2}));
    pressAcrossARefresh(driver.viewWithText("转让"));
    EXPECT_TRUE(top<OpenedScreen>());
    tradeNavigation()->popViewController(false);
    driver.settle();
    // The header of section 0 belongs to the other saved account; the point lies 15 below the
    // header's top edge and 290 in from its left edge, and the press there must bring up the
    // simple login screen.
    const Rect other = root->tradeHomeView()->chiCangListView()->rectForHeader(0);
    pressAcrossARefresh(
        root->tradeHomeView()->chiCangListView()->headerView(0)->hitTest({290, other.height - 15}));
    EXPECT_TRUE(top<PXJYSimpleLoginVC>());
}

TEST_F(PXJYRootViewControllerTest, shouldOpenTheMenuAndMarkANewAnnouncement) {
    PXJYRootViewController* root = logInThroughTheTradeTab("100000000000002");
    ASSERT_TRUE(root);
    // Published after the first heartbeat has told the client the latest announcement.
    ASSERT_TRUE(driver.runUntil(
        [&] { return !tradeModule().PXJYTimerManger().transactionReporting().is_null(); }, 8));
    tradeServer("01", "01").ledger().publishNotice("新公告", "<p>内容</p>");
    // The xinGongGao flag turns the menu's red mark fully visible, which is checked once the menu
    // opens.
    ASSERT_TRUE(driver.runUntil([&] { return tradeModule().PXJYTimerManger().xinGongGao(); }, 8));
    ASSERT_TRUE(driver.tap(root->navigationBarView()->menuButton()));
    EXPECT_TRUE(root->isMenuOpen());
    EXPECT_EQ(root->messageRedView()->alpha(), 1);
    std::vector<std::string> entries;
    for (View* view : root->menuListView()->subviews()) {
        // Only visible buttons are collected, in subview order, so the expected list also fixes
        // the order of the entries.
        if (auto* button = dynamic_cast<Button*>(view); button && driver.isVisible(button)) {
            entries.push_back(button->currentTitle());
        }
    }
    EXPECT_EQ(entries, (std::vector<std::string>{"摘牌", "转让", "挂牌", "公告", "查询", "出入金",
                                                 "报表", "账户", "更多", "取消"}));
    snapshot("home-menu");
    // Not registered yet: nothing opens.
    ASSERT_TRUE(driver.tapText("公告"));
    // With no screen registered, the home stays on top, yet the tap still hides the mark and
    // clears xinGongGao.
    EXPECT_EQ(top<PXJYRootViewController>(), root);
    EXPECT_EQ(root->messageRedView()->alpha(), 0);
    EXPECT_FALSE(tradeModule().PXJYTimerManger().xinGongGao());
    ASSERT_TRUE(driver.tapText("取消"));
    EXPECT_FALSE(root->isMenuOpen());

    // Opening an entry leaves the menu up: the home comes back with it still open.
    openTheQueryEntry(*root);
    ASSERT_TRUE(top<OpenedScreen>());
    tradeNavigation()->popViewController(false);
    driver.settle();
    EXPECT_TRUE(root->isMenuOpen());
}

// The open menu lies over the lower holdings rows: a tap there meets the menu, not the row.
TEST_F(PXJYRootViewControllerTest, shouldLeaveARowTheOpenMenuCoversClosed) {
    PXJYRootViewController* root = logInThroughTheTradeTab("100000000000001");
    ASSERT_TRUE(root);
    TableView* table = root->tradeHomeView()->chiCangListView();
    ASSERT_TRUE(driver.tap(root->navigationBarView()->menuButton()));
    // The row point is taken with the menu open and must fall inside the menu's visible area, so
    // that the tap lands on the menu.
    const std::optional<Point> at = driver.rowPoint(*table, {0, 2});
    ASSERT_TRUE(at);
    ASSERT_TRUE(driver.visibleRect(root->menuListView()).contains(*at));
    driver.tapAt(*at);
    EXPECT_FALSE(root->tradeHomeView()->selectedCellIndexPath());
    EXPECT_TRUE(root->isMenuOpen());
    ASSERT_TRUE(driver.tapText("取消"));
    // Once "取消" closes the menu, the same row opens normally.
    ASSERT_TRUE(driver.tapRow(*table, {0, 2}));
    EXPECT_EQ(root->tradeHomeView()->selectedCellIndexPath(), (IndexPath{0, 2}));
}

TEST_F(PXJYRootViewControllerTest, shouldClearTheStoreAndOfferTheLoginAgainWhenTheSessionExpires) {
    ASSERT_TRUE(logInThroughTheTradeTab("100000000000002"));
    // The sessions end on the server side only; the client learns of it on its next request, and
    // by the time the alert shows it has cleared the login, the stored commodities and the session
    // id.
    ASSERT_TRUE(tradeServer("01", "01").ledger().expireSessions("100000000000002"));
    ASSERT_TRUE(driver.runUntil([&] { return driver.visibleAlert() != nullptr; }, 8));
    EXPECT_EQ(alertTexts(), "提示|您的当前登录状态已失效,请重新登录!");
    EXPECT_EQ(driver.visibleAlert()->buttonTitleAtIndex(0), "重新登录");
    EXPECT_EQ(driver.visibleAlert()->buttonTitleAtIndex(1), "取消");
    EXPECT_FALSE(tradeModule().tradeLogin());
    EXPECT_TRUE(tradeModule().PXJYData().shangPinXinXi().empty());
    EXPECT_TRUE(tradeModule().PXJYData().tradeSession()->JYsessionID.empty());
    snapshot("session-lost-dialog");
    ASSERT_TRUE(driver.tapAlertButton("重新登录"));
    PXJYTradeLoginVC* screen = nullptr;
    ASSERT_TRUE(driver.runUntil([&] { return (screen = top<PXJYTradeLoginVC>()) != nullptr; }));
    // The trade navigation holds two screens, with the login screen on top.
    EXPECT_EQ(tradeNavigation()->viewControllers().size(), 2u);
}

// From another tab too, "重新登录" brings up the login screen, not a screen of the lost session
// left waiting on the trade tab.
TEST_F(PXJYRootViewControllerTest, shouldOfferTheLoginFromAnotherTabWhenTheSessionExpires) {
    PXJYRootViewController* root = logInThroughTheTradeTab("100000000000002");
    ASSERT_TRUE(root);
    openTheQueryEntry(*root);
    ASSERT_TRUE(top<OpenedScreen>());
    // The query screen is left open on the trade tab while the quote tab is shown.
    delegate->tabBarHelper().selectHangQingTab();
    driver.settle();
    ASSERT_TRUE(tradeServer("01", "01").ledger().expireSessions("100000000000002"));
    ASSERT_TRUE(driver.runUntil([&] { return driver.visibleAlert() != nullptr; }, 8));
    ASSERT_TRUE(driver.tapAlertButton("重新登录"));
    // "重新登录" reselects the trade tab, and its stack is reduced to two screens with the login
    // screen on top, dropping the query screen.
    EXPECT_TRUE(delegate->tabBarHelper().hasSelectedTradeTab());
    EXPECT_TRUE(driver.runUntil([&] { return top<PXJYTradeLoginVC>() != nullptr; }));
    EXPECT_EQ(tradeNavigation()->viewControllers().size(), 2u);
}

TEST_F(PXJYRootViewControllerTest, shouldEndAnIdleSessionWithItsOwnMessage) {
    ASSERT_TRUE(logInThroughTheTradeTab("100000000000002"));
    SimTradeServer& server = tradeServer("01", "01");
    // The idle limit is 60 s and the simulator clock moves 61 s ahead, 1 s past it, so the next
    // contact gets the idle message rather than the one shown for a plain session expiry.
    server.ledger().setIdleLimitMs(60 * 1000);
    sim.clock().advance(61 * 1000);
    ASSERT_TRUE(driver.runUntil([&] { return driver.visibleAlert() != nullptr; }, 8));
    EXPECT_EQ(alertTexts(), "提示|长时间未操作登录状态已失效,请重新登录!");
    EXPECT_FALSE(tradeModule().tradeLogin());
    // Cancelling leaves the trade tab unselected instead of bringing up the login screen.
    ASSERT_TRUE(driver.tapAlertButton("取消"));
    driver.settle();
    EXPECT_FALSE(delegate->tabBarHelper().hasSelectedTradeTab());
}
