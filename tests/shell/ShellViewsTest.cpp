/*
 * Checks shell views and helpers on a headless 320 by 568 screen with one key window. Activity
 * holds are counted and share one touch-taking overlay with a spinner. Toasts expire, touch begin
 * and end post the screen-timeout notification, and the navigation bar forwards taps to its
 * delegate. Plain tests check which screens, captions and trade panels each brand variant gets
 * from the factories, the application rectangle for each screen mode, and the MotionTween periods
 * and timing function.
 */
#include <gtest/gtest.h>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SystemInfo.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenDriver.h"
#include "platform/ui/Window.h"
#include "quote/QuoteRecords.h"
#include "shell/CUIApplication.h"
#include "shell/Factory/VKJYScreenFactory.h"
#include "shell/MotionTween.h"
#include "shell/RWDZ/RWDZFuWuViewController.h"
#include "shell/RWDZ/RWDZGuideViewController.h"
#include "shell/RWDZ/RWDZTabBarController.h"
#include "shell/RWDZ/RWDZWelcomeViewController.h"
#include "shell/UIShiPeiClass.h"
#include "shell/VKDZ/VKDZFuWuViewController.h"
#include "shell/VKDZ/VKDZGuideViewController.h"
#include "shell/VKDZ/VKDZTabBarController.h"
#include "shell/VKDZ/VKDZWelcomeViewController.h"
#include "shell/VKJYActivityHold.h"
#include "shell/VKJYActivityOverlayView.h"
#include "shell/VKJYCommonViewUtil.h"
#include "shell/VKJYFastTradeDelegate.h"
#include "shell/VKJYFastTradeViewControllerFactory.h"
#include "shell/VKJYNavigationBarView.h"
#include "shell/VKJYNavigationBarViewDelegate.h"
#include "shell/VKJYTradingDirectionFactory.h"

namespace {
// The application class with one key window on a 4-inch headless screen.
class ShellViewTest : public ::testing::Test {
protected:
    // window reads screen.bounds(), which works only because screen is declared before window;
    // members are built in declaration order whatever the initializer list says. Animation speed 0
    // lets the views finish at once.
    ShellViewTest() : window(std::make_unique<Window>(screen.bounds())), driver(screen) {
        View::setAnimationSpeed(0);
        window->makeKeyAndVisible();
    }
    // Settling comes before the speed goes back to 1, so leftover work finishes at speed 0 and
    // later tests start at normal speed.
    ~ShellViewTest() override {
        driver.settle();
        View::setAnimationSpeed(1);
    }

    CUIApplication app;
    Screen screen{{320, 568}, 1};
    std::unique_ptr<Window> window;
    ScreenDriver driver;
};

struct NavRecorder : VKJYNavigationBarViewDelegate {
    int back = 0;
    int menu = 0;
    void VKJYNavBackAction() override { ++back; }
    void VKJYNavMenuAction() override { ++menu; }
};

// Keeps what addTradeViewCommodity receives, so the factory test can check what
// setupFastTradeViewController forwards. kind tells which registered maker built the panel.
class RecordingPanel : public VKJYFastTradePanel {
public:
    explicit RecordingPanel(std::string kind) : kind(std::move(kind)) {}
    void addTradeViewCommodity(bool isShanJian, std::shared_ptr<commodityInfo> commodity,
                               MarketAndDisk marketAndDisk) override {
        shanJian = isShanJian;
        this->commodity = std::move(commodity);
        this->marketAndDisk = std::move(marketAndDisk);
    }
    void closeTradeView() override {}
    std::string kind;
    bool shanJian = false;
    std::shared_ptr<commodityInfo> commodity;
    MarketAndDisk marketAndDisk;
};
}  // namespace

// Two holds give a count of 2 but only one overlay. Releasing the same hold twice lowers the count
// once. Moving the second hold leaves the moved-from hold unraised, and the count drops to 0 only
// when the moved-to hold goes out of scope. The taps at (160, 222) hit the button's centre: 100 +
// 120 / 2 and 200 + 44 / 2.
TEST_F(ShellViewTest, shouldTakeTheTouchesUntilEveryHoldIsReleased) {
    int taps = 0;
    auto button = std::make_unique<Button>(Rect(100, 200, 120, 44));
    button->setTitle("下单");
    button->addTarget(TouchUpInside, [&](Control&) { ++taps; });
    window->addSubview(std::move(button));
    VKJYActivityHold first = VKJYActivityHold::raise();
    VKJYActivityHold second = VKJYActivityHold::raise();
    EXPECT_EQ(VKJYCommonViewUtil::activityCount(), 2);
    // Two requests share one overlay: the window is not darkened twice.
    EXPECT_EQ(driver.viewsOfClass<VKJYActivityOverlayView>().size(), 1u);
    EXPECT_TRUE(driver.saveSnapshot(std::string(VKJY_SNAPSHOT_DIR) + "/activity.png"));
    first.release();
    first.release();  // released twice: the other hold's overlay stays
    EXPECT_EQ(VKJYCommonViewUtil::activityCount(), 1);
    driver.tapAt({160, 222});
    EXPECT_EQ(taps, 0);  // the overlay takes the touch
    {
        VKJYActivityHold moved = std::move(second);
        EXPECT_FALSE(second.isRaised());
        EXPECT_EQ(VKJYCommonViewUtil::activityCount(), 1);
    }
    EXPECT_EQ(VKJYCommonViewUtil::activityCount(), 0);
    // Settling first gives the overlay's removal time to finish, so the second tap reaches the
    // button.
    driver.settle();
    driver.tapAt({160, 222});
    EXPECT_EQ(taps, 1);
}

// An alert shown before the hold is raised still takes its button tap, and tapping it does not
// release the hold.
TEST_F(ShellViewTest, shouldKeepAnAlertShownBeforeTheOverlayTappable) {
    int taps = 0;
    struct Recorder : AlertViewDelegate {
        int* taps;
        explicit Recorder(int* taps) : taps(taps) {}
        void alertViewClickedButtonAtIndex(AlertView&, int) override { ++*taps; }
    } recorder(&taps);
    AlertView::show(std::make_unique<AlertView>("提示", "注销成功", &recorder, "确定"));
    VKJYActivityHold busy = VKJYActivityHold::raise();
    ASSERT_TRUE(busy.isRaised());
    EXPECT_TRUE(driver.tapAlertButton("确定"));
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(VKJYCommonViewUtil::activityCount(), 1);
}

TEST_F(ShellViewTest, shouldCoverTheWholeWindowWithATurningSpinner) {
    VKJYActivityHold busy = VKJYActivityHold::raise();
    auto overlays = driver.viewsOfClass<VKJYActivityOverlayView>();
    ASSERT_EQ(overlays.size(), 1u);
    EXPECT_TRUE(overlays[0]->spinner()->isAnimating());
    EXPECT_TRUE(driver.isVisible(overlays[0]->spinner()));
    // The overlay is expected to fill the whole 320 by 568 screen, not just part of it.
    EXPECT_EQ(overlays[0]->frame().size().width, 320);
    EXPECT_EQ(overlays[0]->frame().size().height, 568);
}

TEST_F(ShellViewTest, shouldShowAToastAndRemoveItWhenItsTimeIsUp) {
    VKJYCommonViewUtil::showToast("已保存", 0.2);
    View* toast = driver.viewWithText("已保存");
    ASSERT_NE(toast, nullptr);
    // The toast sits in the lower part of the screen, below y 400, and must be gone within the 3
    // passed to runUntil after its 0.2 duration.
    EXPECT_GT(toast->frame().y, 400);
    EXPECT_TRUE(driver.runUntil([&] { return driver.viewWithText("已保存") == nullptr; }, 3));
}

// The expected counts go 1, 1, 2, 3, 3. Began and Ended each post, but Moved, Cancelled and a key
// press do not.
TEST_F(ShellViewTest, shouldPostScreenTimeOutOnlyWhenATouchBeginsOrEnds) {
    int posts = 0;
    NotificationCenter::defaultCenter().addObserver(
        this, CUIApplication::kScreenTimeOutNotification, nullptr,
        [&](const std::string&, const void*, const PropertyList&) { ++posts; });
    screen.sendTouches({{1, TouchPhase::Began, {50, 50}}}, 1.0);
    EXPECT_EQ(posts, 1);
    screen.sendTouches({{1, TouchPhase::Moved, {60, 60}}}, 1.1);
    screen.sendTouches({{1, TouchPhase::Moved, {70, 70}}}, 1.2);
    EXPECT_EQ(posts, 1);
    screen.sendTouches({{1, TouchPhase::Ended, {70, 70}}}, 1.3);
    EXPECT_EQ(posts, 2);
    screen.sendTouches({{2, TouchPhase::Began, {50, 50}}}, 2.0);
    screen.sendTouches({{2, TouchPhase::Cancelled, {50, 50}}}, 2.1);
    EXPECT_EQ(posts, 3);
    screen.sendKey("1", Key::None, 3.0);
    EXPECT_EQ(posts, 3);
    // The observer's lambda holds posts by reference, so it has to be removed before this test's
    // locals go away.
    NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(ShellViewTest, shouldSendBackAndMenuTapsToTheBarDelegate) {
    NavRecorder recorder;
    auto bar = std::make_unique<VKJYNavigationBarView>(Rect(0, 20, 320, 44));
    bar->setDelegate(&recorder);
    bar->title()->setText("持仓");
    VKJYNavigationBarView* shown = window->addSubview(std::move(bar));
    EXPECT_NE(driver.viewWithText("持仓"), nullptr);
    ASSERT_TRUE(driver.tap(shown->backButton()));
    EXPECT_EQ(recorder.back, 1);
    ASSERT_TRUE(driver.tap(shown->menuButton()));
    EXPECT_EQ(recorder.menu, 1);
    // With both the button and its image at alpha 0, the driver refuses the tap and the menu count
    // stays at 1.
    shown->menuButton()->setAlpha(0);
    shown->menuImageview()->setAlpha(0);
    EXPECT_FALSE(driver.tap(shown->menuButton()));
    EXPECT_EQ(recorder.menu, 1);
    // The bar outlives the local recorder in the fixture's window, so the delegate is cleared
    // first.
    shown->setDelegate(nullptr);
}

// VKDZ_STORE is expected to get the VKDZ classes. Each variant's tab bar holds four controllers,
// the fourth wraps that variant's service screen, and the first tab's selected image name carries
// the variant's prefix.
TEST(ShellVariantTest, shouldSelectEachBrandVariantsScreens) {
    auto noop = [] {};
    EXPECT_TRUE(dynamic_cast<VKDZWelcomeViewController*>(
        VKJYScreenFactory::createWelcome("VKDZ", noop).get()));
    EXPECT_TRUE(dynamic_cast<VKDZWelcomeViewController*>(
        VKJYScreenFactory::createWelcome("VKDZ_STORE", noop).get()));
    EXPECT_TRUE(dynamic_cast<RWDZWelcomeViewController*>(
        VKJYScreenFactory::createWelcome("RWDZ", noop).get()));
    EXPECT_TRUE(dynamic_cast<VKDZGuideViewController*>(
        VKJYScreenFactory::createGuide("VKDZ_STORE", noop).get()));
    EXPECT_TRUE(
        dynamic_cast<RWDZGuideViewController*>(VKJYScreenFactory::createGuide("RWDZ", noop).get()));
    auto vkdz = VKJYScreenFactory::createTabBar("VKDZ");
    auto rwdz = VKJYScreenFactory::createTabBar("RWDZ");
    EXPECT_TRUE(dynamic_cast<VKDZTabBarController*>(vkdz.get()));
    EXPECT_TRUE(dynamic_cast<RWDZTabBarController*>(rwdz.get()));
    ASSERT_EQ(rwdz->viewControllers().size(), 4u);
    auto* service = rwdz->viewControllers()[3]->childViewControllers().front();
    EXPECT_TRUE(dynamic_cast<RWDZFuWuViewController*>(service));
    EXPECT_TRUE(dynamic_cast<VKDZFuWuViewController*>(
        vkdz->viewControllers()[3]->childViewControllers().front()));
    EXPECT_EQ(rwdz->viewControllers()[0]->tabBarItem().selectedImage.name(),
              "rwdz_tab_hangqing_sel.png");
    EXPECT_EQ(vkdz->viewControllers()[0]->tabBarItem().selectedImage.name(),
              "vkdz_tab_hangqing_sel.png");
}

TEST(ShellVariantTest, shouldCaptionPriceColumnsAlikeForEveryVariant) {
    for (const char* name : {"VKDZ", "VKDZ_STORE", "RWDZ"}) {
        EXPECT_EQ(VKJYTradingDirectionFactory::highPriceText(name), "售出价");
        EXPECT_EQ(VKJYTradingDirectionFactory::lowPriceText(name), "购入价");
    }
}

// With no makers registered, the factory returns nullptr. Once makers are registered,
// productJYtype 4 gets the second maker (ZYMS) and any other commodity gets the first (CPMS).
TEST(ShellVariantTest, shouldMakeTheOrderBookPanelForOrderBookCommodities) {
    auto quoteOnly = std::make_shared<commodityInfo>();
    EXPECT_EQ(VKJYFastTradeViewControllerFactory::createFastTradeViewController(quoteOnly),
              nullptr);
    VKJYFastTradeViewControllerFactory::registerPanels(
        [] { return std::make_unique<RecordingPanel>("CPMS"); },
        [] { return std::make_unique<RecordingPanel>("ZYMS"); });
    auto orderBook = std::make_shared<commodityInfo>();
    orderBook->productJYtype = 4;
    auto panel = VKJYFastTradeViewControllerFactory::createFastTradeViewController(orderBook);
    ASSERT_TRUE(panel);
    auto* recording = dynamic_cast<RecordingPanel*>(panel.get());
    EXPECT_EQ(recording->kind, "ZYMS");
    auto other = VKJYFastTradeViewControllerFactory::createFastTradeViewController(quoteOnly);
    EXPECT_EQ(dynamic_cast<RecordingPanel*>(other.get())->kind, "CPMS");
    VKJYFastTradeDelegate host;
    // setupFastTradeViewController must set the delegate and hand the panel the shanJian flag, the
    // same commodity pointer and the market and disk map.
    VKJYFastTradeViewControllerFactory::setupFastTradeViewController(
        *panel, &host, std::map<std::string, int>{{"MARKETID", 1}, {"DISKID", 2}}, orderBook, true);
    EXPECT_EQ(panel->delegate(), &host);
    EXPECT_TRUE(recording->shanJian);
    EXPECT_EQ(recording->commodity, orderBook);
    EXPECT_EQ(recording->marketAndDisk->at("DISKID"), 2);
    // Registering empty makers undoes the registration above, so other tests again find no panels.
    VKJYFastTradeViewControllerFactory::registerPanels({}, {});
}

TEST(ShellVariantTest, shouldGiveTheApplicationRectangleForEachScreen) {
    // In four-inch mode the rectangle starts at y 20 and is 548 high, which is 568 − 20. In
    // 3.5-inch mode it is 320 wide and 460 high.
    SystemInfo::setScreenMode(SystemInfo::kFourInchScreen);
    Rect tall = UIShiPeiClass().APPViewRect();
    EXPECT_EQ(tall.y, 20);
    EXPECT_EQ(tall.height, 548);
    SystemInfo::setScreenMode(SystemInfo::kThreeAndAHalfInchScreen);
    Rect shortRect = UIShiPeiClass().APPViewRect();
    EXPECT_EQ(shortRect.width, 320);
    EXPECT_EQ(shortRect.height, 460);
    // Clears the forced screen mode so later tests see the default.
    SystemInfo::resetOverrides();
}

TEST(MotionTweenTest, shouldRunAPeriodToItsEndValueAndStop) {
    std::vector<double> seen;
    // Long enough that a loaded machine's stall does not leave only the last tick.
    auto period = MotionTweenPeriod::periodWithStartValue(100, 246, 1);
    MotionTween::sharedInstance().addTweenPeriod(
        period, [&](MotionTweenPeriod& p) { seen.push_back(p.tweenedValue()); },
        MotionTweenTimingFunctionBounceOut);
    ASSERT_TRUE(
        RunLoop::runUntil([] { return MotionTween::sharedInstance().runningCount() == 0; }, 10));
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen.back(), 246);
    for (double v : seen) {
        EXPECT_GE(v, 100);
        EXPECT_LE(v, 246.0001);
    }
}

TEST(MotionTweenTest, shouldStopARemovedOperation) {
    int calls = 0;
    auto point = MotionTweenCGPointLerpPeriod::periodWithStartPoint({0, 0}, {10, 20}, 5);
    auto operation =
        MotionTween::sharedInstance().addTweenPeriod(point, [&](MotionTweenPeriod&) { ++calls; });
    ASSERT_TRUE(RunLoop::runUntil([&] { return calls > 0; }, 10));
    // After removal no more callbacks may arrive during 0.1 of run time, and no tweens remain
    // running.
    MotionTween::sharedInstance().removeTweenOperation(operation);
    const int after = calls;
    RunLoop::runFor(0.1);
    EXPECT_EQ(calls, after);
    EXPECT_EQ(MotionTween::sharedInstance().runningCount(), 0u);
    // Halfway from (0, 0) to (10, 20) is (5, 10).
    point->setProgress(0.5);
    EXPECT_EQ(point->tweenedCGPoint().x, 5);
    EXPECT_EQ(point->tweenedCGPoint().y, 10);
}

// Pins four points of the curve: 0 at 0, 1 at 1, and 1 again at t = 1/2.75. At 0.5 the value is
// 0.765625, which equals 0.75 + 7.5625 × (0.5 − 1.5/2.75)², because 0.5 lies 1/22 before 1.5/2.75.
TEST(MotionTweenTest, shouldBounceOutFromZeroToOne) {
    EXPECT_DOUBLE_EQ(MotionTweenTimingFunctionBounceOut(0), 0);
    EXPECT_DOUBLE_EQ(MotionTweenTimingFunctionBounceOut(1), 1);
    EXPECT_NEAR(MotionTweenTimingFunctionBounceOut(1 / 2.75), 1, 1e-9);
    EXPECT_NEAR(MotionTweenTimingFunctionBounceOut(0.5), 0.765625, 1e-9);
}
