/*
 * Tests the trade tab's home screen, PXJYRootViewController, as its root. The header entries push
 * the announcement, account and "more" screens. Only the announcement entry clears the timer
 * manager's new-announcement flag. The menu's red mark follows the environment in force, and the
 * saved-account list opens the login screens. The fixture registers the login screens before the
 * base SetUp runs.
 */
#include <gtest/gtest.h>

#include "AccountScreenTest.h"
#include "base/UIButton_indexPath.h"
#include "platform/foundation/PropertyList.h"
#include "shell/VKJYNavigationBarView.h"
#include "trade/account/PXJYAccountInfoViewController.h"
#include "trade/account/PXJYGongGaoViewController.h"
#include "trade/account/PXJYTradeOthersController.h"
#include "trade/core/PXTradeModule.h"
#include "trade/core/PXTradePeiZhi.h"
#include "trade/core/PXTradeTimerManger.h"
#include "trade/login/PXJYRootViewController.h"
#include "trade/login/PXJYSimpleLoginVC.h"
#include "trade/login/PXJYTradeLoginVC.h"
#include "trade/login/PXTradeLoginScreens.h"

namespace {
// The trade tab as the client shows it: the trade home at its root.
class TradeHomeMenuTest : public AccountScreenTest {
protected:
    // The login screens are registered first, then the base SetUp runs.
    void SetUp() override {
        registerPXTradeLoginScreens();
        AccountScreenTest::SetUp();
    }
};
}  // namespace

TEST_F(TradeHomeMenuTest, shouldOpenTheAnnouncementAccountAndMoreScreensFromTheHomeMenu) {
    auto* home = dynamic_cast<PXJYRootViewController*>(tradeNavigation()->topViewController());
    ASSERT_TRUE(home);
    struct Entry {
        int tag;
        std::function<bool(ViewController*)> isScreen;
    };
    const Entry entries[] = {
        {3, [](ViewController* c) { return dynamic_cast<PXJYGongGaoViewController*>(c); }},
        {7, [](ViewController* c) { return dynamic_cast<PXJYAccountInfoViewController*>(c); }},
        {8, [](ViewController* c) { return dynamic_cast<PXJYTradeOthersController*>(c); }},
    };
    // The new-announcement flag is set before each entry, so each one is checked on its own.
    for (const Entry& entry : entries) {
        tradeModule().PXJYTimerManger().setXinGongGao(true);
        home->headerClick(entry.tag);
        driver.settle();
        ViewController* top = topScreen();
        EXPECT_TRUE(entry.isScreen(top)) << entry.tag;
        EXPECT_TRUE(top->hidesBottomBarWhenPushed()) << entry.tag;
        // Tags 7 and 8 leave the flag set; only tag 3 clears it.
        EXPECT_EQ(tradeModule().PXJYTimerManger().xinGongGao(), entry.tag != 3) << entry.tag;
        // A pop without animation brings back the home screen before the next entry.
        tradeNavigation()->popToRootViewController(false);
        driver.settle();
    }
}

// Each environment numbers its own announcements: the menu marks only the environment in force's.
TEST_F(TradeHomeMenuTest, shouldMarkOnlyTheNewAnnouncementOfTheEnvironmentInForce) {
    auto* home = dynamic_cast<PXJYRootViewController*>(tradeNavigation()->topViewController());
    ASSERT_TRUE(home);
    PXTradeModule& module = tradeModule();
    // Nothing may go out under the environment set by hand.
    module.PXJYTimerManger().stopJYHeartTimer();
    module.PXJYTimerManger().setXinGongGao(true);
    PXTradePeiZhi& peiZhi = module.PXJYPeiZhi();
    const std::string environment = peiZhi.environmentCODE();
    std::vector<double> marks;
    // The environment in force comes first, then "02": each opens the menu, records the red mark's
    // alpha and cancels.
    for (const char* code : {environment.c_str(), "02"}) {
        peiZhi.setEnvironmentCODE(code);
        ASSERT_TRUE(driver.tap(home->navigationBarView()->menuButton()));
        marks.push_back(home->messageRedView()->alpha());
        ASSERT_TRUE(driver.tapText("取消"));
    }
    peiZhi.setEnvironmentCODE(environment);
    module.PXJYTimerManger().setJYHeartTimer();
    // Alpha 1 under the environment in force, 0 under "02".
    EXPECT_EQ(marks, (std::vector<double>{1, 0}));
}

TEST_F(TradeHomeMenuTest, shouldOpenTheLoginScreensFromTheAccountList) {
    // A second account is written into the saved-account file under the "01"/"01" keys before the
    // list opens, so the list has another account to switch to.
    auto file = *PropertyList::readFile(delegate->accountInfoFilePath());
    file.find("01")->find("01")->set("100000000000002", "0");
    ASSERT_TRUE(file.writeFile(delegate->accountInfoFilePath()));
    auto* accounts = open<PXJYAccountInfoViewController>("PXJYAccountInfoViewController");
    ASSERT_TRUE(accounts);

    // The other account's switch button: the switch-account login, prefilled.
    const auto buttons = driver.viewsOfClass<UIButton_indexPath>();
    UIButton_indexPath* login = nullptr;
    // The button with "quan.png" as its background is the other account's switch button; if there
    // were several, the last one found would be taken.
    for (auto* button : buttons) {
        if (button->backgroundImage().name() == "quan.png") {
            login = button;
        }
    }
    ASSERT_TRUE(login);
    ASSERT_TRUE(driver.tap(login));
    driver.settle();
    auto* simple = dynamic_cast<PXJYSimpleLoginVC*>(topScreen());
    ASSERT_TRUE(simple);
    EXPECT_TRUE(simple->hidesBottomBarWhenPushed());
    // The switch login is prefilled with the platform, environment and number of the account that
    // was tapped.
    EXPECT_EQ(simple->selectedAccount(),
              (PXJYSavedAccount{loggedIn.platform, loggedIn.environment, "100000000000002"}));
    tradeNavigation()->popViewController(false);
    driver.settle();

    // The bar's "+": the main login screen.
    driver.tapAt({287, 42});
    driver.settle();
    EXPECT_TRUE(dynamic_cast<PXJYTradeLoginVC*>(topScreen()));
}
