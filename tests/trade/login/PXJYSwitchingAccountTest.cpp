/*
 * Exercises switching between saved trade accounts: from the trade home's account headers, from
 * the switcher panel of a host screen, and when the old account's logoff or the new logon is held,
 * lost or fails. SwitcherHostScreen sits on the trade tab and pushes the full or the simple login
 * screen when the panel asks, handing their success back to the panel. The fixture logs the first
 * account in, saves a second beside it, opens the switch screen and fills it. Its timersRunning
 * check, that the heartbeat and the trade timer both exist, is the main signal of whether a switch
 * paused or restored the session's background work. Two parameterised suites run the same checks
 * for several ways of leaving the switch or login screen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "TradeLoginScreenTest.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "shell/VKJYNavigationBarView.h"
#include "shell/VKJYTabBarHelper.h"
#include "sim/core/SimHttpLine.h"
#include "trade/core/PXTradeModule.h"
#include "trade/core/PXTradeTimerManger.h"
#include "trade/login/PXJYCaptchaButton.h"
#include "trade/login/PXJYLoginForm.h"
#include "trade/login/PXJYRootViewController.h"
#include "trade/login/PXJYSavedAccounts.h"
#include "trade/login/PXJYSimpleLoginVC.h"
#include "trade/login/PXJYSimpleLoginVCDelegate.h"
#include "trade/login/PXJYSwitchingAccountView.h"
#include "trade/login/PXJYSwitchingAccountViewDelegate.h"
#include "trade/login/PXJYTradeLoginVC.h"
#include "trade/login/PXJYTradeLoginVCDelegate.h"
#include "trade/login/PXTradeHomeView.h"

namespace {
// Two accounts under the same "01"/"01" pair, and the password both accept on the simulated
// server.
constexpr const char* kFirst = "100000000000001";
constexpr const char* kSecond = "100000000000002";
constexpr const char* kPassword = "111111";

// An order screen as the later folders build them: the switcher at its top, the login screens
// pushed when it asks, their answers handed back to it.
class SwitcherHostScreen : public ViewController,
                           public PXJYSwitchingAccountViewDelegate,
                           public PXJYTradeLoginVCDelegate,
                           public PXJYSimpleLoginVCDelegate {
public:
    // Points into the root view, which owns the panel once it is added; set by loadView.
    PXJYSwitchingAccountView* switcher = nullptr;

    void loadView() override {
        auto root = std::make_shared<View>(Rect(0, 0, 320, 568));
        root->setBackgroundColor(Color::rgb(41, 41, 51));
        auto panel = std::make_unique<PXJYSwitchingAccountView>();
        // The panel starts closed, under a 64-high top area, over the full 320 width.
        const Rect bar(0, 64, 320, PXJYSwitchingAccountView::kClosedHeight);
        panel->setFrame(bar);
        panel->initSwitchingAccountView(bar);
        panel->setDelegate(this);
        switcher = root->addSubview(std::move(panel));
        setView(root);
    }
    // Called by the panel for "添加账号": the full login screen, its success reported back here.
    void PXPushLoginVC() override {
        auto login = std::make_unique<PXJYTradeLoginVC>();
        login->setDelegate(this);
        // Timers pause only while the pushed screen is on show; the SwitcherLeftTest cases check
        // they run again once it leaves.
        login->pauseTimersWhileShown();
        navigationController()->pushViewController(std::move(login), true);
    }
    // Called by the panel for a saved account other than the one in use, with that account filled
    // into the simple login screen.
    void PXPushSimpleLoginVC(const PXJYSavedAccount& account) override {
        auto screen = std::make_unique<PXJYSimpleLoginVC>();
        screen->setDelegate(this);
        screen->setSelectedAccount(account);
        screen->pauseTimersWhileShown();
        navigationController()->pushViewController(std::move(screen), true);
    }
    // Both success callbacks go back to the panel, so it can show the account now logged in.
    void PXJYLoginSuccess() override { switcher->LoginSuccess(); }
    void PXJYSimpleLoginSuccess() override { switcher->simpleLoginSuccess(); }
};
}  // namespace

class PXJYSwitchingAccountTest : public TradeLoginScreenTest {
protected:
    // The first account logged in through the fixture, the second saved beside it.
    bool logInWithTwoSavedAccounts() {
        if (!launchAndLogIn({kFirst, kPassword, "01", "01"})) {
            return false;
        }
        // Saved directly into the account file, under the same pair as the first account, without
        // ever logging in.
        return PXJYSavedAccounts(delegate->accountInfoFilePath()).addAccount({"01", "01", kSecond});
    }
    bool timersRunning() {
        PXTradeTimerManger& timers = tradeModule().PXJYTimerManger();
        // Both must exist; a switch in progress stops them and a finished or abandoned one brings
        // them back.
        return timers.heartTimer() && timers.JY_Timer();
    }
    // Fills the switch screen, taps "登录" and confirms.
    void switchOn(PXJYSimpleLoginVC* screen, const std::string& password) {
        // The captcha must have loaded and hold a value before it can be copied from the display.
        ASSERT_TRUE(driver.runUntil([&] {
            return !screen->captchaButton()->isLoading() &&
                   !screen->captchaButton()->validString().empty();
        }));
        typeText(screen->passwordTextField(), password);
        typeOnKeypad(screen->captchaTextField(), captchaOnDisplay(screen->captchaButton()));
        // "完成" closes the keypad, so "登录" is reachable to tap.
        ASSERT_TRUE(driver.pressKey("完成"));
        ASSERT_TRUE(driver.tapText("登录"));
    }
    // Logs the first account in and opens the switch screen of the second from the home.
    PXJYSimpleLoginVC* openSwitchToSecond() {
        // Null when the login, the save or the arrival at the home fails.
        auto* root = logInWithTwoSavedAccounts() ? top<PXJYRootViewController>() : nullptr;
        if (!root) {
            return nullptr;
        }
        // Header 1 is the second saved account; tapping it opens its switch screen.
        root->tradeHomeView()->headerButtonClick(1);
        PXJYSimpleLoginVC* screen = nullptr;
        // Captures the screen as soon as it is on top.
        driver.runUntil([&] { return (screen = top<PXJYSimpleLoginVC>()) != nullptr; });
        return screen;
    }
    int countOf(const std::string& name) {
        const auto names = receivedNames();
        return static_cast<int>(std::count(names.begin(), names.end(), name));
    }
    // A switch to the second account whose logon fails while the first's logoff is held.
    void failASwitchWhileTheLogoffIsHeld(PXJYSimpleLoginVC*& screen) {
        screen = openSwitchToSecond();
        ASSERT_TRUE(screen);
        tradeServer().holdReplies("logoff");
        switchOn(screen, "999999");
        ASSERT_TRUE(driver.tapAlertButton("确定"));
        // The failure alert's text starts with "登录失败"; what follows it is left open.
        ASSERT_TRUE(driver.runUntil([&] { return alertTexts().rfind("登录失败", 0) == 0; }, 10))
            << alertTexts();
        ASSERT_TRUE(driver.tapAlertButton("确定"));
        // The logoff and the logon travel side by side: the logon's failure can come first.
        ASSERT_TRUE(driver.runUntil([&] { return countOf("logoff") == 1; }, 10));
    }
};

TEST_F(PXJYSwitchingAccountTest, shouldSwitchToTheSecondSavedAccountAndBackFromTheHome) {
    ASSERT_TRUE(logInWithTwoSavedAccounts());
    auto* root = top<PXJYRootViewController>();
    ASSERT_TRUE(root);
    PXTradeHomeView* home = root->tradeHomeView();
    // Two accounts give two header sections: the logged-in one at 55 high, the other at 30 with no
    // rows.
    ASSERT_EQ(home->allAccountArray().size(), 2u);
    EXPECT_EQ(home->chiCangListView()->rectForHeader(0).height, 55);
    EXPECT_EQ(home->chiCangListView()->rectForHeader(1).height, 30);
    EXPECT_EQ(home->chiCangListView()->numberOfRows(1), 0);
    // A commodity the first account holds, which the second account then buys.
    const std::string held = tradeModule().PXJYData().chiCangHuiZongXinXi().at(0)->commodityCode;

    // Switches to the second account in section 1, then back to the first in section 0.
    for (const auto& [account, section] : {std::pair{kSecond, 1}, std::pair{kFirst, 0}}) {
        if (section == 0) {
            // Another device of the second account buys: a holding row to leave open.
            tradeServer().ledger().handle(
                SimTradeLink::Trade, "order_s",
                {{"USER_ID", kSecond},
                 {"SESSION_ID", tradeModule().PXJYData().tradeSession()->JYsessionID},
                 {"COMMODITY_ID", held},
                 {"BUY_SELL", "1"},
                 {"QTY", "1"},
                 {"SETTLE_BASIS", "1"}});
            ASSERT_TRUE(
                driver.runUntil([&] { return home->chiCangListView()->numberOfRows(1) > 2; }));
            // Opens the third holding row of section 1, which the switch back must close.
            ASSERT_TRUE(driver.tapRow(*home->chiCangListView(), {1, 2}));
            ASSERT_TRUE(home->selectedCellIndexPath());
        }
        home->headerButtonClick(section);
        // The header tap alone stops the timers, before any login happens.
        EXPECT_FALSE(timersRunning());
        PXJYSimpleLoginVC* screen = nullptr;
        ASSERT_TRUE(
            driver.runUntil([&] { return (screen = top<PXJYSimpleLoginVC>()) != nullptr; }));
        // The switch screen shows the saved account in the login form's spacing.
        EXPECT_EQ(screen->userNameTextField()->text(),
                  PXJYLoginForm::stringByReplacingOccurrencesOfSpace(account));
        if (section == 1) {
            // The field's image lies under it, as on every form.
            const Rect field = screen->passwordTextField()->frame();
            const auto images = driver.viewsOfClass<ImageView>();
            EXPECT_TRUE(std::any_of(images.begin(), images.end(),
                                    [&](const View* image) { return image->frame() == field; }));
            snapshot("switch-screen");
        }
        // The logoff count before this switch, so exactly one more can be expected after it.
        const int logoffs = countOf("logoff");
        switchOn(screen, kPassword);
        EXPECT_EQ(alertTexts(), "提示|切换账号将会注销已登录账号!");
        ASSERT_TRUE(driver.tapAlertButton("确定"));
        ASSERT_TRUE(runUntilHome()) << alertTexts();
        // The old session's logoff may answer after the home shows, hence the separate wait.
        EXPECT_TRUE(driver.runUntil([&] { return countOf("logoff") == logoffs + 1; }, 10));
        EXPECT_EQ(UserDefaults::standardUserDefaults().stringForKey("JYUserName"), account);
        EXPECT_EQ(home->loggedInSection(), section);
        EXPECT_FALSE(home->selectedCellIndexPath()) << "a switch closes the open row";
        EXPECT_TRUE(timersRunning());
    }
}

// A password under six characters is refused before the confirmation, so the first account is
// never logged off.
TEST_F(PXJYSwitchingAccountTest, shouldKeepTheFirstAccountLoggedInWhenTheSwitchHasABadPassword) {
    PXJYSimpleLoginVC* screen = openSwitchToSecond();
    ASSERT_TRUE(screen);
    switchOn(screen, "123");
    EXPECT_EQ(alertTexts(), "提示|密码的长度不能小于6位");
    ASSERT_TRUE(driver.tapAlertButton("确定"));
    driver.settle();
    EXPECT_EQ(countOf("logoff"), 0);
    EXPECT_TRUE(tradeModule().tradeLogin());

    // Declining the confirmation changes nothing either.
    screen->passwordTextField()->setText(kPassword);
    ASSERT_TRUE(driver.tapText("登录"));
    // "取消" here is the confirmation alert's button; the one tapped below is the screen's own.
    ASSERT_TRUE(driver.tapAlertButton("取消"));
    EXPECT_EQ(countOf("logoff"), 0);

    ASSERT_TRUE(driver.tapText("取消"));
    ASSERT_TRUE(driver.runUntil([&] { return top<PXJYRootViewController>() != nullptr; }));
    EXPECT_TRUE(tradeModule().tradeLogin());
    EXPECT_EQ(UserDefaults::standardUserDefaults().stringForKey("JYUserName"), kFirst);
    // Back on the home, the first account is still the logged-in section and its timers run again.
    EXPECT_EQ(top<PXJYRootViewController>()->tradeHomeView()->loggedInSection(), 0);
    EXPECT_TRUE(timersRunning());
}

TEST_F(PXJYSwitchingAccountTest, shouldSwitchFromThePanelOfAnOrderScreen) {
    ASSERT_TRUE(logInWithTwoSavedAccounts());
    // The same number under the demo environment is another account, not the one in use.
    ASSERT_TRUE(
        PXJYSavedAccounts(delegate->accountInfoFilePath()).addAccount({"01", "02", kFirst}));
    // Pushed on the trade tab above the home, so the panel works as on a real order screen.
    auto* host = pushOnTradeTab(std::make_unique<SwitcherHostScreen>());
    ASSERT_TRUE(host);
    PXJYSwitchingAccountView* panel = host->switcher;
    EXPECT_EQ(driver.textOf(panel->zhangHu()), kFirst);
    EXPECT_EQ(driver.textOf(panel->panFu()), "实盘");
    ASSERT_TRUE(driver.tap(panel->accountButton()));
    // Tapping the account button opens the panel to its full height.
    EXPECT_EQ(panel->frame().height, PXJYSwitchingAccountView::kOpenHeight);
    EXPECT_EQ(driver.viewsWithText("已登录").size(), 1u);
    EXPECT_TRUE(driver.viewWithText("添加账号"));
    snapshot("switch-panel");

    // The account in use only restarts the timers.
    ASSERT_TRUE(driver.tapRow(*panel->environmentListView(), {0, 0}));
    EXPECT_EQ(top<SwitcherHostScreen>(), host);
    EXPECT_TRUE(timersRunning());

    ASSERT_TRUE(driver.tap(panel->accountButton()));
    // Choosing another saved account stops the timers and pushes the switch screen; the switch
    // ends on kSecond.
    ASSERT_TRUE(driver.tapRow(*panel->environmentListView(), {0, 1}));
    EXPECT_FALSE(timersRunning());
    PXJYSimpleLoginVC* screen = nullptr;
    ASSERT_TRUE(driver.runUntil([&] { return (screen = top<PXJYSimpleLoginVC>()) != nullptr; }));
    switchOn(screen, kPassword);
    ASSERT_TRUE(driver.tapAlertButton("确定"));
    // Waits for the host to be back on top with a login, then checks the panel shows the new
    // account.
    ASSERT_TRUE(driver.runUntil(
        [&] { return top<SwitcherHostScreen>() && tradeModule().tradeLogin(); }, 10));
    EXPECT_EQ(driver.textOf(panel->zhangHu()), kSecond);
    EXPECT_TRUE(timersRunning());

    // "添加账号" pushes the full login screen; backing out restarts the timers.
    ASSERT_TRUE(driver.tap(panel->accountButton()));
    ASSERT_TRUE(driver.tapText("添加账号"));
    EXPECT_FALSE(timersRunning());
    PXJYTradeLoginVC* login = nullptr;
    ASSERT_TRUE(driver.runUntil([&] { return (login = top<PXJYTradeLoginVC>()) != nullptr; }));
    ASSERT_TRUE(driver.runUntil([&] { return loginScreenReady(login); }));
    // Backing out of the pushed login screen leaves the old session running, so the timers
    // restart.
    ASSERT_TRUE(driver.tap(login->navigationBarView()->backButton()));
    ASSERT_TRUE(driver.runUntil([&] { return top<SwitcherHostScreen>() != nullptr; }));
    EXPECT_TRUE(timersRunning());
}

// A failed login on the added-account screen must not overwrite the stored user name of the
// session in use.
TEST_F(PXJYSwitchingAccountTest, shouldKeepTheSavedUserNameWhenAnAddedAccountFailsToLogIn) {
    ASSERT_TRUE(logInWithTwoSavedAccounts());
    auto* host = pushOnTradeTab(std::make_unique<SwitcherHostScreen>());
    ASSERT_TRUE(host);
    ASSERT_TRUE(driver.tap(host->switcher->accountButton()));
    ASSERT_TRUE(driver.tapText("添加账号"));
    PXJYTradeLoginVC* login = nullptr;
    ASSERT_TRUE(driver.runUntil(
        [&] { return (login = top<PXJYTradeLoginVC>()) && loginScreenReady(login); }));
    logInOnScreen(login, "100000000000003", "999999");
    ASSERT_TRUE(driver.runUntil([&] { return driver.visibleAlert() != nullptr; }));
    EXPECT_EQ(driver.visibleAlert()->title(), "登录失败");
    ASSERT_TRUE(driver.tapAlertButton("确定"));
    EXPECT_EQ(UserDefaults::standardUserDefaults().stringForKey("JYUserName"), kFirst);
}

// The old account's logoff is still on its way when the failed switch is cancelled: the old
// session is over all the same, so the tab shows the login screen rather than a home the
// logoff's answer would empty a moment later; that answer then ends nothing of the next login.
TEST_F(PXJYSwitchingAccountTest,
       shouldShowTheLoginScreenWhenAFailedSwitchIsCancelledBeforeTheLogoffAnswers) {
    PXJYSimpleLoginVC* screen = nullptr;
    // Stops the test if the helper hit a fatal assertion, since the screen it hands back may be
    // unset.
    ASSERT_NO_FATAL_FAILURE(failASwitchWhileTheLogoffIsHeld(screen));
    ASSERT_TRUE(driver.tapText("取消"));

    PXJYTradeLoginVC* login = nullptr;
    EXPECT_TRUE(driver.runUntil(
        [&] { return (login = top<PXJYTradeLoginVC>()) && loginScreenReady(login); }, 10))
        << "the home of the account being logged off came back";
    // The session ended at the logoff even though its reply is still held.
    EXPECT_FALSE(tradeModule().tradeLogin());
    ASSERT_TRUE(login);

    logInOnScreen(login, kFirst, kPassword);
    ASSERT_TRUE(runUntilHome()) << alertTexts();
    // The held logoff reply arrives only after the new login, and must not end it.
    tradeServer().releaseReplies("logoff");
    ASSERT_TRUE(driver.runUntil([&] { return tradeServer().requestCount("logoff") == 1; }));
    // runFor returns true as soon as the login is lost; false means it held for the whole 1.5.
    EXPECT_FALSE(driver.runFor(1.5, [&] { return !tradeModule().tradeLogin(); }))
        << "the old session's logoff ended the new login";
    EXPECT_TRUE(timersRunning());
    EXPECT_EQ(top<PXJYRootViewController>()->tradeHomeView()->loggedInSection(), 0);
}

// The logon fails while the old account's logoff is still on its way: the next confirmation
// logs the old session off again, or that session would stay open were the first logoff lost.
TEST_F(PXJYSwitchingAccountTest, shouldLogTheOldSessionOffAgainWhileItsFirstLogoffTravels) {
    PXJYSimpleLoginVC* screen = nullptr;
    ASSERT_NO_FATAL_FAILURE(failASwitchWhileTheLogoffIsHeld(screen));

    switchOn(screen, kPassword);
    ASSERT_TRUE(driver.tapAlertButton("确定"));
    // The second confirmation sends a second logoff while the first is still held.
    EXPECT_TRUE(driver.runUntil([&] { return countOf("logoff") == 2; }, 10));
    // Once the logoffs answer, the logon proceeds and the second account reaches the home.
    tradeServer().releaseReplies("logoff");
    ASSERT_TRUE(driver.runUntil([&] { return top<PXJYRootViewController>() != nullptr; }, 10))
        << alertTexts();
    EXPECT_TRUE(tradeModule().tradeLogin());
    EXPECT_EQ(UserDefaults::standardUserDefaults().stringForKey("JYUserName"), kSecond);
}

// The old account's logoff is lost on the way (its line down) and the logon fails: the old
// session goes on, so the next confirmed switch logs it off again before the logon.
TEST_F(PXJYSwitchingAccountTest, shouldLogTheOldSessionOffAgainAfterItsLogoffWasLost) {
    // An account under the other environment, so its logon goes to a server apart from the one
    // whose lines refuse.
    const PXJYSavedAccount demo{"01", "02", "200000000000001"};
    ASSERT_TRUE(launchAndLogIn({kFirst, kPassword, "01", "01"}));
    ASSERT_TRUE(PXJYSavedAccounts(delegate->accountInfoFilePath()).addAccount(demo));
    auto* root = top<PXJYRootViewController>();
    ASSERT_TRUE(root);
    // Header 1 is the demo account saved just above.
    root->tradeHomeView()->headerButtonClick(1);
    PXJYSimpleLoginVC* screen = nullptr;
    ASSERT_TRUE(driver.runUntil([&] { return (screen = top<PXJYSimpleLoginVC>()) != nullptr; }));
    SimTradeServer& old = tradeServer("01", "01");
    SimTradeServer& next = tradeServer("01", "02");
    for (size_t i = 0; i < old.lineCount(); ++i) {
        // Every line of the old server refuses, so its logoff is lost on the way.
        old.line(i).refuse();
    }
    // The demo logon's reply is held, so the session's state can be checked before the failure
    // lands.
    next.holdReplies("logon");
    const auto confirm = [&](const std::string& password) {
        typeText(screen->passwordTextField(), password);
        ASSERT_TRUE(driver.tapText("登录"));
        ASSERT_TRUE(driver.tapAlertButton("确定"));
    };
    confirm("999999");
    // The lost logoff hands the old session back while the logon is still out.
    ASSERT_TRUE(driver.runUntil(
        [&] {
            const auto names = receivedNames("01", "02");
            return tradeModule().tradeLogin() && std::count(names.begin(), names.end(), "logon");
        },
        10))
        << "the lost logoff did not hand the session back";
    next.releaseReplies("logon");
    ASSERT_TRUE(driver.runUntil([&] { return alertTexts().rfind("登录失败", 0) == 0; }, 10))
        << alertTexts();
    ASSERT_TRUE(driver.tapAlertButton("确定"));
    ASSERT_TRUE(tradeModule().tradeLogin());
    // The old server is reachable again for the next attempt.
    for (size_t i = 0; i < old.lineCount(); ++i) {
        ASSERT_TRUE(old.line(i).resume());
    }

    confirm(kPassword);
    ASSERT_TRUE(runUntilHome()) << alertTexts();
    // The logoff lost earlier never reached the old server; exactly one reaches it now, before the
    // successful logon.
    EXPECT_TRUE(driver.runUntil([&] { return old.requestCount("logoff") == 1; }, 10));
    EXPECT_EQ(UserDefaults::standardUserDefaults().stringForKey("JYUserName"), demo.userName);
}

// However the switch screen is left without a new login (a failed switch cancelled, the idle
// log-out while it shows), the next login on the login screen brings back the heartbeat and the
// price refresh it stopped.
class SwitchLeftTest;

// A named way to leave the switch screen without a new login; the name also labels the test
// instance.
struct SwitchLeftWithoutLogin {
    const char* name;
    // Takes the fixture by reference, so the member functions below fit, with the fixture as the
    // object they run on.
    std::function<void(SwitchLeftTest&, PXJYSimpleLoginVC*)> leave;
};

class SwitchLeftTest : public PXJYSwitchingAccountTest,
                       public ::testing::WithParamInterface<SwitchLeftWithoutLogin> {
public:
    // A wrong password, then "取消" once the old logoff has ended the session.
    void failAndCancel(PXJYSimpleLoginVC* screen) {
        switchOn(screen, "999999");
        ASSERT_TRUE(driver.tapAlertButton("确定"));
        ASSERT_TRUE(driver.runUntil([&] { return alertTexts().rfind("登录失败", 0) == 0; }, 10))
            << alertTexts();
        ASSERT_TRUE(driver.tapAlertButton("确定"));
        // The old account's logoff answers on its own time; cancel once it has.
        ASSERT_TRUE(driver.runUntil([&] { return !tradeModule().tradeLogin(); }, 10));
        ASSERT_TRUE(driver.tapText("取消"));
    }
    // The tap keeps the idle timer in play; firing it by hand logs the session out at once.
    void idleLogOut(PXJYSimpleLoginVC* screen) {
        ASSERT_TRUE(driver.tap(screen->passwordTextField()));
        Timer* idle = tradeModule().PXJYTimerManger().timeoutTimer();
        ASSERT_TRUE(idle);
        idle->fire();
        ASSERT_EQ(alertTexts(), "提示|您长时间未操作,已自动退出交易系统!");
        ASSERT_TRUE(driver.tapAlertButton("确定"));
    }
    // Counted by the JYRefreshTimer observer the test registers after logging in.
    int refreshes = 0;
};

TEST_P(SwitchLeftTest, shouldBeatAndRefreshPricesAfterTheNextLogin) {
    PXJYSimpleLoginVC* screen = openSwitchToSecond();
    ASSERT_TRUE(screen);
    GetParam().leave(*this, screen);
    // Either way of leaving ends the old session.
    EXPECT_FALSE(tradeModule().tradeLogin());

    PXJYTradeLoginVC* login = nullptr;
    ASSERT_TRUE(driver.runUntil(
        [&] { return (login = top<PXJYTradeLoginVC>()) && loginScreenReady(login); }, 10));
    logInOnScreen(login, kFirst, kPassword);
    ASSERT_TRUE(runUntilHome()) << alertTexts();

    NotificationCenter::defaultCenter().addObserver(
        this, "JYRefreshTimer", nullptr,
        [this](const std::string&, const void*, const PropertyList&) { ++refreshes; });
    // Heartbeats counted from after the login, so two new ones prove the heartbeat is running
    // again.
    const int beats = countOf("SYS_TIME_QUERY");
    EXPECT_TRUE(driver.runUntil([&] { return countOf("SYS_TIME_QUERY") >= beats + 2; }, 8))
        << "no heartbeat reached the exchange";
    EXPECT_TRUE(driver.runUntil([&] { return refreshes >= 2; }, 8)) << "prices do not refresh";
    // Removed here, so a later test's notifications cannot reach the counter of this gone fixture.
    NotificationCenter::defaultCenter().removeObserver(this);
}

INSTANTIATE_TEST_SUITE_P(Ways, SwitchLeftTest,
                         ::testing::Values(SwitchLeftWithoutLogin{"failedSwitchCancelled",
                                                                  &SwitchLeftTest::failAndCancel},
                                           SwitchLeftWithoutLogin{"idleLogOutOnTheSwitchScreen",
                                                                  &SwitchLeftTest::idleLogOut}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PXJYSwitchingAccountTest, shouldTakeTheSwitchConfirmationAwayWithTheScreenOnIdleLogOut) {
    PXJYSimpleLoginVC* screen = openSwitchToSecond();
    ASSERT_TRUE(screen);
    switchOn(screen, kPassword);
    ASSERT_EQ(alertTexts(), "提示|切换账号将会注销已登录账号!");
    Timer* idle = tradeModule().PXJYTimerManger().timeoutTimer();
    ASSERT_TRUE(idle);
    // The idle timeout fires while the switch confirmation is on show.
    idle->fire();
    ASSERT_TRUE(driver.tapAlertButton("确定"));
    driver.settle();
    // Dismissing the idle alert leaves no confirmation behind; it went with the switch screen.
    EXPECT_EQ(alertTexts(), "");
    EXPECT_FALSE(driver.tapAlertButton("确定"));
    driver.settle();
    // The one logoff is the idle log-out's; no second logoff or logon follows from the gone
    // screen.
    ASSERT_TRUE(driver.runUntil([&] { return countOf("logoff") == 1; }, 5));
    EXPECT_FALSE(driver.runFor(1.5, [&] { return countOf("logoff") > 1 || countOf("logon") > 1; }))
        << "the gone screen logged off or on again";
}

// A login screen the panel pushed pauses the heartbeat and the price refresh only while it is on
// show: however it leaves view with the old session going on, they run again.
class SwitcherLeftTest;

// addAccount picks the full login screen over a saved account's switch screen; leave takes it out
// of view.
struct SwitcherLeft {
    const char* name;
    bool addAccount;
    std::function<void(SwitcherLeftTest&)> leave;
};

class SwitcherLeftTest : public PXJYSwitchingAccountTest,
                         public ::testing::WithParamInterface<SwitcherLeft> {
public:
    // Under the quote tab the timers run; back on the trade tab, with the login screen on top,
    // they pause again; the case then leaves for the quote tab a last time.
    void toTheQuoteTabAndBack() {
        delegate->tabBarHelper().selectHangQingTab();
        driver.settle();
        EXPECT_TRUE(timersRunning()) << "paused under another tab";
        delegate->tabBarHelper().selectTradeTab();
        driver.settle();
        EXPECT_FALSE(timersRunning());
        delegate->tabBarHelper().selectHangQingTab();
    }
    // Pops without animation, taking the pushed login screen off the trade tab.
    void popToRoot() { tradeNavigation()->popToRootViewController(false); }
};

TEST_P(SwitcherLeftTest, shouldRunTheTimersOnceTheLoginScreenLeavesView) {
    ASSERT_TRUE(logInWithTwoSavedAccounts());
    auto* host = pushOnTradeTab(std::make_unique<SwitcherHostScreen>());
    ASSERT_TRUE(host);
    ASSERT_TRUE(driver.tap(host->switcher->accountButton()));
    ASSERT_TRUE(GetParam().addAccount
                    ? driver.tapText("添加账号")
                    : driver.tapRow(*host->switcher->environmentListView(), {0, 1}));
    // The pushed login screen has covered the host before the paused timers are checked.
    ASSERT_TRUE(driver.runUntil([&] { return top<SwitcherHostScreen>() == nullptr; }));
    driver.settle();
    EXPECT_FALSE(timersRunning());
    GetParam().leave(*this);
    driver.settle();
    // Leaving the login screen never logged the session off, and its timers run again.
    EXPECT_TRUE(tradeModule().tradeLogin());
    EXPECT_TRUE(timersRunning());
}

INSTANTIATE_TEST_SUITE_P(Ways, SwitcherLeftTest,
                         ::testing::Values(SwitcherLeft{"savedAccountAnotherTab", false,
                                                        &SwitcherLeftTest::toTheQuoteTabAndBack},
                                           SwitcherLeft{"addedAccountAnotherTab", true,
                                                        &SwitcherLeftTest::toTheQuoteTabAndBack},
                                           SwitcherLeft{"savedAccountPoppedToRoot", false,
                                                        &SwitcherLeftTest::popToRoot}),
                         [](const auto& info) { return std::string(info.param.name); });
