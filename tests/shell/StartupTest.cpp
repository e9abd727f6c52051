/*
 * Drives the app shell through launch against the simulated servers, using the ShellTest fixture's
 * launch, driver, sim and delegate, and checks what each startup path leaves behind. Most cases
 * call setGuideShown before launch so the first-launch guide is skipped and runUntilTabBar can
 * wait for the tab bar directly; cases that leave it out see the guide. Directory failures are
 * armed on the simulator before or during launch (refused lines, a non-zero code, failNext), and
 * the tests then read which directory URL the helper settled on or which alert appeared. Later
 * cases check the trading module's host, the RWDZ variant's screens, the analytics calls a new
 * delegate makes and the removal of old logs.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "quote/VKJYHangQingDataClass.h"
#include "shell/RWDZ/RWDZGuideViewController.h"
#include "shell/RWDZ/RWDZTabBarController.h"
#include "shell/RWDZ/RWDZWelcomeViewController.h"
#include "shell/VKJYDirectoryServerModel.h"
#include "shell/VKJYDirectoryUrlHelper.h"
#include "shell/VKJYHangQingUrlHelper.h"
#include "shell/VKJYMainViewController.h"
#include "shell/VKJYNormalAppKeyPropertyModel.h"
#include "shell/VKJYStartupAnalytics.h"
#include "shell/VKJYTabBarHelper.h"
#include "shell/VKJYWelcomeViewController.h"
#include "support/session/ShellFixture.h"
#include "trade/core/PXTradeHost.h"
#include "trade/core/PXTradeModule.h"

namespace {
// Serves as a runUntil predicate: true only while an alert is visible and its title matches
// exactly, so a missing alert gives false instead of a null dereference.
bool alertShowing(ScreenDriver& driver, const std::string& title) {
    AlertView* alert = driver.visibleAlert();
    return alert && alert->title() == title;
}
}  // namespace

TEST_F(ShellTest, shouldStartAgainstTheSimulatorUntilTheTabBarShows) {
    setGuideShown();
    launch();
    // Checked before runUntilTabBar runs the loop, so the welcome screen's loading text is what
    // shows while the directory is still being fetched.
    ASSERT_NE(driver.viewWithText(VKJYWelcomeViewController::kLoadingText), nullptr);
    ASSERT_TRUE(runUntilTabBar());
    std::vector<std::string> titles;
    for (const auto& item : delegate->tabBarHelper().tabBarController()->tabBar()->items()) {
        titles.push_back(item.title);
        // Every tab item needs an image; the title is streamed so that a failure names the tab.
        EXPECT_FALSE(item.image.isEmpty()) << item.title;
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"行情", "交易", "社区", "服务"}));
    EXPECT_NE(driver.viewWithText("行情列表正在准备中"), nullptr);
    // With nothing armed on the simulator, the first directory URL answers and the helper keeps
    // it.
    EXPECT_EQ(delegate->directoryUrlHelper().availableUrl(), sim.directoryUrls()[0]);
    const auto& ywsys = *delegate->directoryServerModel()->ywsys();
    EXPECT_EQ(ywsys.allJysCodeWithEnvAndLL(), (std::vector<std::string>{"01", "02"}));
    auto lines = delegate->hqDataClass()->linesForServer(0);
    // Server 0 has three lines: the local line on port 1 is listed first, ahead of the simulator's
    // own lines.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "http://127.0.0.1:1/quote");
    EXPECT_EQ(lines[1], sim.quoteLineUrls(0)[0]);
    EXPECT_EQ(delegate->hqDataClass()->linesForServer(1), sim.quoteLineUrls(1));
    EXPECT_EQ(delegate->normalAppPropertyModel().iOSPlatform(), "1");
    EXPECT_EQ(delegate->normalAppPropertyModel().cuoHeCodeArray(),
              (std::vector<std::string>{"NI", "XAG"}));
    // The user management URL is the first 22 characters of the first directory URL with "/user"
    // appended.
    EXPECT_EQ(delegate->userManageUrl(), sim.directoryUrls()[0].substr(0, 22) + "/user");
    EXPECT_TRUE(delegate->tradeModuleStarted());
    EXPECT_TRUE(PXTradeModule::hasShared());
    EXPECT_TRUE(UserDefaults::standardUserDefaults().contains("RefreshTrade"));
    EXPECT_TRUE(std::filesystem::exists(delegate->accountInfoFilePath()));
    EXPECT_FALSE(delegate->tradeLogin());
    EXPECT_TRUE(app.isIdleTimerDisabled());
    // The account file lives under the fixture's home directory, in Library.
    EXPECT_EQ(delegate->accountInfoFilePath(), home.path() + "/Library/AccountsMessage.plist");
    EXPECT_TRUE(driver.saveSnapshot(snapshotPath("tabbar")));
}

// The trade tab is selected once through a real tap on the bar and then through the helper's own
// select methods.
TEST_F(ShellTest, shouldSelectTabsThroughTheTabBarHelper) {
    setGuideShown();
    launch();
    ASSERT_TRUE(runUntilTabBar());
    VKJYTabBarHelper& tabs = delegate->tabBarHelper();
    EXPECT_FALSE(tabs.hasSelectedTradeTab());
    TabBar* bar = tabs.tabBarController()->tabBar();
    // Taps the centre of item 1's frame, converted to window coordinates, so the tap goes through
    // hit-testing as a user's would.
    const Rect trade = bar->itemFrame(1);
    driver.tapAt(
        bar->convertPointToWindow({trade.x + trade.width / 2, trade.y + trade.height / 2}));
    EXPECT_TRUE(tabs.hasSelectedTradeTab());
    tabs.selectHangQingTab();
    EXPECT_EQ(tabs.tabBarController()->selectedIndex(), 0);
    tabs.selectTradeTab();
    // selectTradeTab selects the second view controller, the same index the tap used.
    EXPECT_EQ(tabs.selectedViewController(), tabs.tabBarController()->viewControllers()[1]);
}

TEST_F(ShellTest, shouldFailOverFromTheFirstDirectoryUrlToTheSecond) {
    setGuideShown();
    sim.directory().line(0).refuse();
    launch();
    ASSERT_TRUE(runUntilTabBar());
    EXPECT_EQ(delegate->directoryUrlHelper().availableUrl(), sim.directoryUrls()[1]);
}

TEST_F(ShellTest, shouldFailOverWhenTheDirectoryAnswersACodeOtherThanZero) {
    setGuideShown();
    // The next answer carries code "9" instead of zero, which the helper treats as a failure of
    // that URL.
    sim.directory().answerCodeNext(1, "9");
    launch();
    ASSERT_TRUE(runUntilTabBar());
    EXPECT_EQ(delegate->directoryUrlHelper().availableUrl(), sim.directoryUrls()[1]);
    EXPECT_EQ(sim.directory().requestCount(), 4);
}

TEST_F(ShellTest, shouldOfferRetryWhenBothUrlsFailAndStartAgainFromTheFirst) {
    setGuideShown();
    sim.directory().line(0).refuse();
    sim.directory().line(1).refuse();
    launch();
    // With both URLs refused, the alert titled "获取失败" appears and the tab bar never shows.
    ASSERT_TRUE(driver.runUntil([&] { return alertShowing(driver, "获取失败"); }, 10));
    EXPECT_NE(driver.viewWithText("退出"), nullptr);
    EXPECT_FALSE(tabBarVisible());
    // Both lines are resumed before retry is tapped; otherwise the retry would fail in the same
    // way.
    ASSERT_TRUE(sim.directory().line(0).resume());
    ASSERT_TRUE(sim.directory().line(1).resume());
    ASSERT_TRUE(driver.tapAlertButton("重试"));
    ASSERT_TRUE(runUntilTabBar());
    // The retry starts again from URL index 0 and does not stay on the last URL it tried.
    EXPECT_EQ(delegate->directoryUrlHelper().availableUrl(), sim.directoryUrls()[0]);
    // terminatedWith stays at -1: choosing retry does not end the process.
    EXPECT_EQ(terminatedWith, -1);
}

TEST_F(ShellTest, shouldOfferRetryWhenALaterDirectoryRequestFailsEverywhere) {
    setGuideShown();
    launch();
    // The directory itself succeeds on URL 1; the app-key request then fails on both URLs.
    ASSERT_TRUE(driver.runUntil([&] { return delegate->directoryServerModel() != nullptr; }, 10));
    sim.directory().failNext(2);
    ASSERT_TRUE(driver.runUntil([&] { return alertShowing(driver, "获取失败"); }, 10));
    ASSERT_TRUE(driver.tapAlertButton("重试"));
    ASSERT_TRUE(runUntilTabBar());
}

TEST_F(ShellTest, shouldEndTheProcessWhenQuitIsTapped) {
    // Without setGuideShown; failing the next two directory requests fails the first request on
    // both URLs.
    sim.directory().failNext(2);
    launch();
    ASSERT_TRUE(driver.runUntil([&] { return alertShowing(driver, "获取失败"); }, 10));
    EXPECT_TRUE(driver.saveSnapshot(snapshotPath("welcome-failed")));
    ASSERT_TRUE(driver.tapAlertButton("退出"));
    // Quit ends the process with status 0.
    EXPECT_EQ(terminatedWith, 0);
}

TEST_F(ShellTest, shouldShowTheGuideOnFirstLaunchAndTheTabBarWhenItCloses) {
    int guidePosts = 0;
    // Counts "guide" posts; the lambda captures guidePosts by reference, which is why the observer
    // is removed before the test returns.
    NotificationCenter::defaultCenter().addObserver(
        this, "guide", nullptr,
        [&](const std::string&, const void*, const PropertyList&) { ++guidePosts; });
    launch();
    ASSERT_TRUE(
        driver.runUntil([&] { return !driver.viewsWithText("实时行情 随时掌握").empty(); }, 10));
    EXPECT_FALSE(tabBarVisible());
    EXPECT_TRUE(driver.saveSnapshot(snapshotPath("guide")));
    // Two swipes to the last page, where the start button is.
    for (int page = 0; page < 2; ++page) {
        // A right-to-left drag of 240 points turns one page, and settle lets the scroll finish
        // before the next drag.
        driver.drag({280, 300}, {40, 300});
        driver.settle();
    }
    // The button has to be on screen, not only in the view hierarchy, before tapText can reach it.
    ASSERT_TRUE(driver.isVisible(driver.viewWithText("立即体验")));
    ASSERT_TRUE(driver.tapText("立即体验"));
    ASSERT_TRUE(runUntilTabBar());
    // The flag is persisted so that later launches go straight to the tab bar.
    EXPECT_TRUE(UserDefaults::standardUserDefaults().boolForKey("hasShowGuidePage"));
    // Closing the guide posts "guide" exactly once.
    EXPECT_EQ(guidePosts, 1);
    NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(ShellTest, shouldGoStraightToTheTabBarOnceTheGuideWasShown) {
    setGuideShown();
    launch();
    ASSERT_TRUE(runUntilTabBar());
    EXPECT_TRUE(driver.viewsWithText("立即体验").empty());
}

TEST_F(ShellTest, shouldShowTheWelcomeScreenWhileTheDirectoryIsAsked) {
    // Held for as long as the case looks: a short delay would let a slow machine see the
    // answer, and the guide after it, first.
    sim.directory().line(0).setDelayMs(3600 * 1000);
    launch();
    ASSERT_TRUE(driver.runUntil([&] { return sim.directory().line(0).arrivals() > 0; }, 10));
    driver.settle();
    EXPECT_NE(driver.viewWithText("澜石金银"), nullptr);
    // No guide can show yet, because the guide comes only after the directory answers.
    EXPECT_EQ(driver.viewWithText("立即体验"), nullptr) << "the guide came before the directory";
    EXPECT_TRUE(driver.saveSnapshot(snapshotPath("welcome")));
}

TEST_F(ShellTest, shouldPostWidescreenWhenComingBackToTheForeground) {
    setGuideShown();
    launch();
    int posts = 0;
    // The observer captures posts by reference and is removed before the test returns.
    NotificationCenter::defaultCenter().addObserver(
        this, "widescreen", nullptr,
        [&](const std::string&, const void* object, const PropertyList& userInfo) {
            EXPECT_EQ(object, nullptr);
            EXPECT_TRUE(userInfo.isNull());
            ++posts;
        });
    // The first activation, with no resignActive before it, posts nothing; only a return after
    // resigning posts "widescreen".
    app.becomeActive();
    EXPECT_EQ(posts, 0);
    app.resignActive();
    app.becomeActive();
    EXPECT_EQ(posts, 1);
    NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(ShellTest, shouldHandTheTradingSideTheDirectoryThroughItsHost) {
    setGuideShown();
    launch();
    ASSERT_TRUE(runUntilTabBar());
    PXTradeHost& host = PXTradeModule::shared().host();
    // The host answers from the directory that the shell fetched: exchange "01" has environments
    // "01" and "02".
    EXPECT_EQ(host.allEnvCodeWithLL("01"), (std::vector<std::string>{"01", "02"}));
    auto lines = host.llArray("01", "02", "3");
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 2u);
    EXPECT_EQ((*lines)[1].code, "32");
    // An unknown environment, "09", gives an empty result instead of an empty list.
    EXPECT_FALSE(host.llArray("01", "09", "1"));
    EXPECT_EQ(host.directoryAvailableUrl(), sim.directoryUrls()[0]);
    EXPECT_NE(host.serviceFirstZuLLUrl("2").find("/sms"), std::string::npos);
    host.saveTokenB("token-b");
    // saveTokenB stores the token in user defaults under "TKNB".
    EXPECT_EQ(UserDefaults::standardUserDefaults().stringForKey("TKNB"), "token-b");
    host.selectTradeTab();
    EXPECT_TRUE(host.hasSelectedTradeTab());
    int tapped = -1;
    // The callback gets the index of the button tapped, so "取消", the second button, gives 1.
    host.showAlert({"提示", "您的当前登录状态已失效,请重新登录!", {"重新登录", "取消"}, 3},
                   [&](int index) { tapped = index; });
    ASSERT_TRUE(driver.tapAlertButton("取消"));
    EXPECT_EQ(tapped, 1);
}

TEST_F(ShellTest, shouldStartTheRWDZVariantWithItsOwnScreens) {
    // The RWDZ variant shows its own welcome screen at first and then its guide, because the guide
    // flag is not set.
    launch("RWDZ");
    auto* root = dynamic_cast<VKJYMainViewController*>(delegate->window()->rootViewController());
    ASSERT_NE(root, nullptr);
    EXPECT_NE(dynamic_cast<RWDZWelcomeViewController*>(root->currentScreen()), nullptr);
    ASSERT_TRUE(driver.runUntil(
        [&] { return dynamic_cast<RWDZGuideViewController*>(root->currentScreen()) != nullptr; },
        10));
    driver.settle();
    EXPECT_TRUE(driver.saveSnapshot(snapshotPath("rwdz-guide")));
    // Called directly instead of going through the guide's pages.
    root->showTabBar();
    ASSERT_TRUE(runUntilTabBar());
    EXPECT_NE(dynamic_cast<RWDZTabBarController*>(root->currentScreen()), nullptr);
    TabBar* bar = delegate->tabBarHelper().tabBarController()->tabBar();
    const Rect service = bar->itemFrame(3);
    // Taps 20 points below the top of item 3, the service tab, whose screen shows the version and
    // the user management URL.
    driver.tapAt(bar->convertPointToWindow({service.x + service.width / 2, service.y + 20}));
    driver.settle();
    EXPECT_NE(driver.viewWithText("当前版本"), nullptr);
    EXPECT_NE(driver.viewWithText("2.3.0"), nullptr);
    EXPECT_NE(driver.viewWithText(delegate->userManageUrl()), nullptr);
    EXPECT_TRUE(driver.saveSnapshot(snapshotPath("rwdz-service")));
}

namespace {
// Records each analytics call as one line, in order, so that one vector comparison checks both the
// arguments and the sequence.
struct RecordingAnalytics : VKJYStartupAnalytics {
    std::vector<std::string> calls;
    void setAppVersion(const std::string& version) override {
        calls.push_back("version " + version);
    }
    void startWithAppkey(const std::string& appKey, int reportPolicy,
                         const std::string& channelId) override {
        calls.push_back("start " + appKey + " " + std::to_string(reportPolicy) + " " + channelId);
    }
    void checkUpdate(const std::string& title, const std::string& cancelButtonTitle,
                     const std::string& otherButtonTitle) override {
        calls.push_back("update " + title + " " + cancelButtonTitle + " " + otherButtonTitle);
    }
};
}  // namespace

TEST_F(ShellTest, shouldStartAnalyticsAndAskForTheUpdateCheckWhenMade) {
    launch();  // writes the test's Info.plist
    auto analytics = std::make_shared<RecordingAnalytics>();
    // Constructing a delegate with the analytics object is enough to make all three calls; launch
    // above has written the Info.plist the delegate reads.
    VKJYAppDelegate other(analytics);
    EXPECT_EQ(analytics->calls,
              (std::vector<std::string>{"version 2.3.0", "start 5f2c9a7e01d34b8c 1 vkjy-sim",
                                        "update 澜石金银 忽略 更新"}));
}

TEST_F(ShellTest, shouldDeleteExpiredLogsWhenLaunching) {
    const std::string logs = home.path() + "/Documents/Logs";
    std::filesystem::create_directories(logs);
    // A log named for a long-past date, which launch must treat as expired.
    std::ofstream(logs + "/2000-01-01JYLog.txt") << "old";
    launch();
    EXPECT_FALSE(std::filesystem::exists(logs + "/2000-01-01JYLog.txt"));
    // Only expired files are removed; the Logs directory itself stays.
    EXPECT_TRUE(std::filesystem::is_directory(logs));
}
