/*
 * Tests the account "more" menu, PXJYTradeOthersController, opened by its registered name. Each
 * row pushes its own screen, and back returns to the menu. The password row slides a panel in
 * horizontally over the rows, and back slides it out again without leaving the menu. Logging off
 * asks for confirmation first. What happens next depends on how the logoff request fares:
 * received("logoff") shows what reached the simulated server, and tradeLogin and the trade
 * navigation stack show the result.
 */
#include <gtest/gtest.h>

#include "AccountScreenTest.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"
#include "shell/VKJYNavigationBarView.h"
#include "trade/account/PXJYChangeLinkVC.h"
#include "platform/ui/TextField.h"
#include "trade/account/PXJYChangeThePasswordVC.h"
#include "trade/account/PXJYCurrentStatusVC.h"
#include "trade/account/PXJYSetUpVC.h"
#include "trade/account/PXJYTradeOthersController.h"
#include "trade/core/PXTradeData.h"
#include "trade/core/PXTradeModule.h"

namespace {
// Fixture whose only addition is opening the menu by the name it is registered under.
class MoreMenuTest : public AccountScreenTest {
protected:
    PXJYTradeOthersController* openMenu() {
        return open<PXJYTradeOthersController>("PXJYTradeOthersController");
    }
};
}  // namespace

TEST_F(MoreMenuTest, shouldOpenEachEntryAndComeBackToTheMenu) {
    PXJYTradeOthersController* menu = openMenu();
    ASSERT_TRUE(menu);
    snapshot("more-menu");
    // Each entry pairs a row's text with a test of the screen class that row must push.
    struct Entry {
        const char* row;
        std::function<bool(ViewController*)> isScreen;
    };
    const Entry entries[] = {
        {"    设置", [](ViewController* c) { return dynamic_cast<PXJYSetUpVC*>(c) != nullptr; }},
        {"    切换链路",
         [](ViewController* c) { return dynamic_cast<PXJYChangeLinkVC*>(c) != nullptr; }},
        {"    当前状态",
         [](ViewController* c) { return dynamic_cast<PXJYCurrentStatusVC*>(c) != nullptr; }},
    };
    // For every row: tap, check the top screen, go back through the top navigation bar, and check
    // the menu is on top again.
    for (const Entry& entry : entries) {
        ASSERT_TRUE(driver.tapText(entry.row)) << entry.row;
        driver.settle();
        EXPECT_TRUE(entry.isScreen(topScreen())) << entry.row;
        ASSERT_TRUE(driver.tap(driver.viewsOfClass<VKJYNavigationBarView>().back()->backButton()));
        driver.settle();
        EXPECT_EQ(topScreen(), menu) << entry.row;
    }

    // The password panel slides in over the rows and out again.
    View* panel = menu->modifyTradePasswordVC()->view();
    EXPECT_EQ(panel->frame().x, 320);
    ASSERT_TRUE(driver.tapText("    修改密码"));
    driver.settle();
    EXPECT_EQ(panel->frame().x, 0);
    // tapText fails here because the panel lies over the rows.
    EXPECT_FALSE(driver.tapText("    设置")) << "the panel covers the rows";
    // Typed text in grey 0.8 on the dark field image.
    for (TextField* field : driver.viewsOfClass<TextField>()) {
        // Only the text fields inside the panel are checked, not others elsewhere on screen.
        if (field->superview() == panel) {
            EXPECT_EQ(field->textColor(), Color::white(0.8));
        }
    }
    snapshot("password-panel");
    // Back while the panel shows closes the panel: it returns to x 320, the rows are reachable
    // again and no logoff is sent.
    ASSERT_TRUE(driver.tap(driver.viewsOfClass<VKJYNavigationBarView>().back()->backButton()));
    driver.settle();
    EXPECT_EQ(panel->frame().x, 320);
    EXPECT_TRUE(driver.viewWithText("    设置"));
    EXPECT_TRUE(received("logoff").empty());
}

// Cancel sends nothing and keeps the session; confirming sends one logoff for the logged-in
// USER_ID, clears tradeLogin and leaves only the trade tab's root screen.
TEST_F(MoreMenuTest, shouldLogOffAfterConfirmingAndShowTheTradeRoot) {
    PXJYTradeOthersController* menu = openMenu();
    ASSERT_TRUE(menu);
    ASSERT_TRUE(driver.tapText("    退出登录"));
    EXPECT_EQ(alertMessage(), "确定要退出登录吗？");
    snapshot("logout-confirmation");
    answerAlert("取消");
    EXPECT_TRUE(received("logoff").empty());
    EXPECT_TRUE(tradeModule().tradeLogin());

    ASSERT_TRUE(driver.tapText("    退出登录"));
    answerAlert("退出登录");
    ASSERT_TRUE(waitForAlert());
    EXPECT_EQ(alertMessage(), "注销成功");
    ASSERT_EQ(received("logoff").size(), 1u);
    EXPECT_EQ(reqValue(received("logoff")[0], "USER_ID"), loggedIn.account);
    EXPECT_FALSE(tradeModule().tradeLogin());
    EXPECT_EQ(tradeNavigation()->viewControllers().size(), 1u);
}

// A logoff the server refuses still logs out here and says why, as does one that left and got no
// answer (it may have ended the session): told once. One that never reached the server keeps the
// session, and the user may try again.
TEST_F(MoreMenuTest, shouldLogOutOnARefusalWithTheServersWordAndStayWhenTheLineIsDown) {
    enum Fault { LineDown, Refused, AnswerLost };
    struct Case {
        const char* what;
        Fault fault;
        const char* message;
        // True means the session and the stack of screens are unchanged; false means the stack is
        // back to its single root screen.
        bool loggedIn;  // and the menu stays; else the trade tab shows its root
    };
    const Case cases[] = {
        {"the line is down", LineDown, "请求网络失败", true},
        {"the server refuses", Refused, "模拟错误", false},
        {"the answer is lost", AnswerLost, "请求网络失败", false},
    };
    // A case that logged out leaves the next one to log in again first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!tradeModule().tradeLogin()) {
            ASSERT_TRUE(logIn(loggedIn));
        }
        ASSERT_TRUE(openMenu());
        // The stack size is taken before the tap, so a kept session can be checked against it.
        const size_t screens = tradeNavigation()->viewControllers().size();
        // LineDown refuses both lines so the request never leaves; Refused makes the next logoff
        // answer with code -3; AnswerLost drops the logoff replies.
        if (c.fault == LineDown) {
            line(0).refuse();
            line(1).refuse();
        } else if (c.fault == Refused) {
            tradeServer().answerCodeNext(-3, "logoff");
        } else {
            tradeServer().dropReplies("logoff");
        }
        ASSERT_TRUE(driver.tapText("    退出登录"));
        answerAlert("退出登录");
        ASSERT_TRUE(waitForAlert());
        EXPECT_EQ(alertMessage(), c.message);
        EXPECT_EQ(tradeModule().tradeLogin(), c.loggedIn);
        EXPECT_EQ(tradeNavigation()->viewControllers().size(), c.loggedIn ? screens : 1u);
        if (c.fault == Refused) {
            snapshot("logoff-refused");
        }
        // The alert is dismissed, then the lines and held replies are restored before the next
        // case.
        answerAlert("确定");
        driver.settle();
        EXPECT_EQ(driver.visibleAlert(), nullptr) << alertMessage();
        line(0).resume();
        line(1).resume();
        tradeServer().releaseReplies("logoff");
    }
}
