/*
 * Drives the three SMS-code service screens of the trade login (account opening, password reset,
 * account retrieval) through the UI driver against the simulated trade server. openService taps a
 * link on a fresh login screen and waits until one of the login screen's three service screens
 * shows with no activity indicator left. requestCode taps the code button and waits for its reply,
 * and smsCode reads the code the simulated account service holds for a phone. accountCommands
 * pulls the CMD name out of every recorded request to an /account/ path, so each test can check
 * exactly which account operations reached the server and in what order.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "TradeLoginScreenTest.h"
#include "platform/foundation/HttpClient.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "shell/VKJYCommonViewUtil.h"
#include "shell/VKJYNavigationBarView.h"
#include "sim/trade/SimTradeServer.h"
#include "trade/login/PXJYRegisterUserVC.h"
#include "trade/login/PXJYRetrieveAccountVC.h"
#include "trade/login/PXJYRetrievePasswordVC.h"
#include "trade/login/PXJYTradeLoginVC.h"

namespace fs = std::filesystem;

namespace {
// A number without an account in the simulation, so the first test can open one for it.
constexpr const char* kNewPhone = "13900000001";
constexpr const char* kRegisteredPhone = "13800000001";  // account 100000000000001
}  // namespace

// Fixture that keeps the login screen the service screens hang off, so tests can reach its other
// services and log in on it afterwards.
class PXJYSmsCodeScreensTest : public TradeLoginScreenTest {
protected:
    // The login screen with the service of this link slid in.
    PXJYSmsCodeVC* openService(const std::string& link) {
        // Stored in the member even when null, so later helpers and tests always use the screen
        // opened last.
        login = openLoginScreen();
        if (!login) {
            return nullptr;
        }
        EXPECT_TRUE(driver.tapText(link));
        PXJYSmsCodeVC* shown = nullptr;
        // The loop checks every candidate screen; if more than one were shown the last one in the
        // list would win. The activity count must be zero too, so the screen is ready for input
        // rather than still loading.
        driver.runUntil([&] {
            for (PXJYSmsCodeVC* screen :
                 {static_cast<PXJYSmsCodeVC*>(login->createUserVC()),
                  static_cast<PXJYSmsCodeVC*>(login->resetPasswordVC()),
                  static_cast<PXJYSmsCodeVC*>(login->retrieveAccountVC())}) {
                if (screen->isShown() && VKJYCommonViewUtil::activityCount() == 0) {
                    shown = screen;
                }
            }
            return shown != nullptr;
        });
        // runUntil's own result is ignored; a timeout shows up here as a null screen and a failed
        // expectation.
        EXPECT_TRUE(shown) << "no service screen slid in for " << link;
        return shown;
    }
    // Empty when the simulated service holds no code for the phone, so typing it enters nothing.
    std::string smsCode(const std::string& phone) {
        return sim.trade().accountServices().smsCode(phone).value_or("");
    }
    // Taps the code button and waits for the reply.
    void requestCode(PXJYSmsCodeVC* screen) {
        // The button must be disabled straight after the tap, before any reply, so a second tap
        // cannot send another request.
        ASSERT_TRUE(driver.tap(screen->captchaButton()));
        EXPECT_FALSE(screen->captchaButton()->isEnabled());
        // Waits only for the request to finish, not for any alert it may raise; callers read or
        // dismiss that themselves.
        ASSERT_TRUE(driver.runUntil([&] { return !screen->isRequestOut(); }));
    }
    bool runUntilAlert() {
        // 8 is passed as the wait limit, longer than the driver's default, for replies that travel
        // through the account service.
        return driver.runUntil([&] { return driver.visibleAlert() != nullptr; }, 8);
    }
    std::vector<std::string> accountCommands() {
        std::vector<std::string> commands;
        for (const auto& request : received()) {
            // "<CMD>" is five characters long, hence the offsets of 5 below. If the closing tag is
            // absent, end is npos and substr takes the rest of the body.
            const auto start = request.body.find("<CMD>");
            if (request.path.rfind("/account/", 0) == 0 && start != std::string::npos) {
                const auto end = request.body.find("</CMD>", start);
                commands.push_back(request.body.substr(start + 5, end - start - 5));
            }
        }
        return commands;
    }

    PXJYTradeLoginVC* login = nullptr;
};

TEST_F(PXJYSmsCodeScreensTest, shouldOpenAnAccountWhoseNumberThenLogsIn) {
    // The cast yields null if another service screen slid in, which the assertion below catches.
    auto* screen = dynamic_cast<PXJYRegisterUserVC*>(openService("开户"));
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->NavTitle()->text(), "实盘开户");
    EXPECT_EQ(screen->advertising()->text(),
              "免费开通实盘,立即赠送十万模拟资金,零风险把握财富人生。");
    // Light text on the dark field image.
    EXPECT_EQ(screen->phoneNumberTextField()->textColor(), Color::rgb(204, 204, 204));
    snapshot("open-account");
    typeOnKeypad(screen->phoneNumberTextField(), kNewPhone);
    requestCode(screen);
    EXPECT_FALSE(screen->ssid().empty());
    // One tick takes the count-down from 60 to 59, as the title shows.
    screen->timer()->fire();
    EXPECT_EQ(screen->captchaButton()->currentTitle(), "59秒后可以重新获取");
    typeOnKeypad(screen->captchaTextField(), smsCode(kNewPhone));
    dismissKeyboard();
    snapshot("open-account-code");
    ASSERT_TRUE(driver.tapText("开通"));
    // A second tap while the verification is out sends nothing more.
    screen->openAccountAction();
    ASSERT_TRUE(runUntilAlert());
    AlertView* done = driver.visibleAlert();
    EXPECT_EQ(done->title(), "开户成功");
    const std::string message = done->message();
    const auto at = message.find("交易账号:");
    ASSERT_NE(at, std::string::npos);
    // The trade account is the 15 characters after the label, the length of the numbers used
    // throughout these tests.
    const std::string account = message.substr(at + std::string("交易账号:").size(), 15);
    EXPECT_NE(message.find("交易密码:111111"), std::string::npos);
    // Exactly one CREATEUSER: the extra openAccountAction call above sent nothing, and the code
    // request is not an account command.
    EXPECT_EQ(accountCommands(), (std::vector<std::string>{"CREATEUSER"}));
    ASSERT_TRUE(driver.tapAlertButton("确定"));
    driver.settle();
    EXPECT_FALSE(screen->isShown());
    // Dismissing the success alert closes the screen and clears the phone field for the next
    // opening.
    EXPECT_EQ(screen->phoneNumberTextField()->text(), "");

    // The account named in the alert, with the default password shown there, must log in to the
    // home.
    logInOnScreen(login, account, "111111");
    EXPECT_TRUE(runUntilHome()) << alertTexts();
}

TEST_F(PXJYSmsCodeScreensTest, shouldShowBusyWhenATapComesWhileACodeRequestTravels) {
    auto* screen = dynamic_cast<PXJYRegisterUserVC*>(openService("开户"));
    ASSERT_TRUE(screen);
    typeOnKeypad(screen->phoneNumberTextField(), kNewPhone);
    requestCode(screen);
    typeOnKeypad(screen->captchaTextField(), smsCode(kNewPhone));
    dismissKeyboard();
    // Fires until the timer is gone, which ends the count-down and re-enables the code button.
    while (screen->timer()) {
        screen->timer()->fire();
    }
    ASSERT_TRUE(screen->captchaButton()->isEnabled());

    // Every line of the "01" server answers 1500 late, so the next code request is still out when
    // "开通" is tapped.
    for (size_t i = 0; i < tradeServer("01", "01").lineCount(); ++i) {
        tradeServer("01", "01").line(i).setDelayMs(1500);
    }
    ASSERT_TRUE(driver.tap(screen->captchaButton()));
    ASSERT_TRUE(screen->isRequestOut());
    ASSERT_TRUE(driver.tapText("开通"));
    // The dropped tap must show the busy indicator, exactly once, while the code request travels.
    EXPECT_EQ(VKJYCommonViewUtil::activityCount(), 1) << "the tap must not vanish silently";
    snapshot("open-account-code-travelling");
    ASSERT_TRUE(driver.runUntil([&] { return !screen->isRequestOut(); }, 10));
    // The indicator goes away with the code reply, with no account request queued behind it.
    EXPECT_EQ(VKJYCommonViewUtil::activityCount(), 0);
    EXPECT_TRUE(accountCommands().empty()) << "the dropped tap sent nothing";
}

TEST_F(PXJYSmsCodeScreensTest, shouldRefuseAWrongAndAnExpiredCode) {
    auto* screen = dynamic_cast<PXJYRegisterUserVC*>(openService("开户"));
    ASSERT_TRUE(screen);
    // Ten digits, one short of a phone number, are refused before any request goes out.
    typeOnKeypad(screen->phoneNumberTextField(), "1390000000");
    ASSERT_TRUE(driver.tap(screen->captchaButton()));
    EXPECT_EQ(alertTexts(), "提示|输入手机号有误！");
    ASSERT_TRUE(driver.tapAlertButton("确定"));
    EXPECT_TRUE(screen->captchaButton()->isEnabled());

    // The field keeps the ten digits after the alert, so one more makes 13900000002, the number
    // read back below.
    typeOnKeypad(screen->phoneNumberTextField(), "2");
    requestCode(screen);
    const std::string code = smsCode("13900000002");
    // Picks a six-digit code that is sure to differ from the real one.
    typeOnKeypad(screen->captchaTextField(), code == "000000" ? "111111" : "000000");
    dismissKeyboard();
    ASSERT_TRUE(driver.tapText("开通"));
    ASSERT_TRUE(runUntilAlert());
    EXPECT_EQ(alertTexts(), "提示|验证失败");
    ASSERT_TRUE(driver.tapAlertButton("确定"));
    EXPECT_EQ(VKJYCommonViewUtil::activityCount(), 0);

    // 6 * 60 * 1000 = 360000, six minutes in milliseconds on the simulated clock, enough for the
    // real code to be refused as expired.
    sim.clock().advance(6 * 60 * 1000);
    screen->captchaTextField()->setText(code);
    ASSERT_TRUE(driver.tapText("开通"));
    ASSERT_TRUE(runUntilAlert());
    EXPECT_EQ(alertTexts(), "提示|验证失败");
    ASSERT_TRUE(driver.tapAlertButton("确定"));
    // Both refusals happen at verification; no account was created.
    EXPECT_TRUE(accountCommands().empty());

    // The count-down ends at its sixtieth tick; the case took a few of them on its own.
    for (int left = screen->timeoutNum(); left > 0; --left) {
        ASSERT_TRUE(screen->timer()) << left << " ticks left";
        screen->timer()->fire();
    }
    EXPECT_TRUE(screen->captchaButton()->isEnabled());
    EXPECT_EQ(screen->captchaButton()->currentTitle(), "获取验证码");
    EXPECT_FALSE(screen->timer());
}

// A phone that already has an account gets a code but is refused at opening, and dismissing the
// alert closes the screen.
TEST_F(PXJYSmsCodeScreensTest, shouldNotOpenASecondAccountForARegisteredPhone) {
    auto* screen = dynamic_cast<PXJYRegisterUserVC*>(openService("开户"));
    ASSERT_TRUE(screen);
    typeOnKeypad(screen->phoneNumberTextField(), kRegisteredPhone);
    requestCode(screen);
    typeOnKeypad(screen->captchaTextField(), smsCode(kRegisteredPhone));
    dismissKeyboard();
    ASSERT_TRUE(driver.tapText("开通"));
    ASSERT_TRUE(runUntilAlert());
    EXPECT_EQ(alertTexts(), "提示|该手机号已开户");
    ASSERT_TRUE(driver.tapAlertButton("确定"));
    driver.settle();
    EXPECT_FALSE(screen->isShown());
}

TEST_F(PXJYSmsCodeScreensTest, shouldResetThePasswordWithTheCodeTheServiceChecksOnlyThen) {
    // Set before the login screen opens, so the screen reads it when it loads.
    UserDefaults::standardUserDefaults().setBool(true, "DebugPreference");
    login = openLoginScreen();
    ASSERT_TRUE(login);
    // The account typed on the login screen is carried into the reset screen's account field.
    typeOnKeypad(login->userNameTextField(), "100000000000001");
    dismissKeyboard();
    ASSERT_TRUE(driver.tapText("忘记密码"));
    auto* screen = login->resetPasswordVC();
    ASSERT_TRUE(driver.runUntil([&] { return screen->isShown(); }));
    EXPECT_EQ(screen->accountTF()->text(), "100000000000001");
    requestCode(screen);
    // The reset's code request names the phone by its first three and last four digits.
    EXPECT_EQ(alertTexts(), "提示|验证码已发送到您尾号为138****0001的手机上");
    ASSERT_TRUE(driver.tapAlertButton("确定"));
    const std::string code = smsCode(kRegisteredPhone);

    // A wrong code passes "下一步", which sends nothing; the reset carries it and is refused.
    typeOnKeypad(screen->CaptchaTF(), code == "000000" ? "111111" : "000000");
    dismissKeyboard();
    // Waits for every exchange to finish, so the zero checked after "下一步" can only come from that
    // tap.
    ASSERT_TRUE(driver.runUntil([] { return HttpClient::exchangesInFlight() == 0; }));
    ASSERT_TRUE(driver.tapText("下一步"));
    EXPECT_TRUE(screen->resetView());
    EXPECT_FALSE(screen->isRequestOut());
    EXPECT_EQ(HttpClient::exchangesInFlight(), 0u) << "下一步 sent a request";
    typeText(screen->newPasswordTF(), "654321");
    typeText(screen->againTF(), "654321");
    dismissKeyboard();
    ASSERT_TRUE(driver.tapText("重置密码"));
    ASSERT_TRUE(runUntilAlert());
    EXPECT_EQ(alertTexts(), "提示|验证码错误");
    ASSERT_TRUE(driver.tapAlertButton("确定"));
    driver.settle();
    EXPECT_TRUE(screen->resetView()) << "a refused reset stays on the new password";
    // PHONEVERIFY comes from the code request and RESETPASSWORD from the refused reset; the code
    // was checked only there.
    EXPECT_EQ(accountCommands(), (std::vector<std::string>{"PHONEVERIFY", "RESETPASSWORD"}));

    // Back to the code, the right one this time.
    screen->resetViewBackButtonClick();
    driver.settle();
    EXPECT_EQ(screen->CaptchaTF()->text(), "");
    // The code field takes six digits at most, so the extra "9" is dropped.
    typeOnKeypad(screen->CaptchaTF(), code + "9");
    EXPECT_EQ(screen->CaptchaTF()->text(), code);
    dismissKeyboard();
    ASSERT_TRUE(driver.tapText("下一步"));
    ASSERT_TRUE(screen->resetView());
    // Four characters in eight bytes: short, so emptied with the alert.
    screen->newPasswordTF()->setText("密码12");
    screen->againTF()->setText("密码12");
    ASSERT_TRUE(driver.tapText("重置密码"));
    EXPECT_EQ(alertTexts(), "提示|新密码不得少于6位!");
    ASSERT_TRUE(driver.tapAlertButton("确定"));
    // A too-short password empties the new password field along with the alert.
    EXPECT_EQ(screen->newPasswordTF()->text(), "");
    typeText(screen->newPasswordTF(), "654321");
    typeText(screen->againTF(), "654320");
    dismissKeyboard();
    ASSERT_TRUE(driver.tapText("重置密码"));
    EXPECT_EQ(alertTexts(), "提示|两次输入不相符,请重新输入!");
    ASSERT_TRUE(driver.tapAlertButton("确定"));
    // A mismatch empties only the confirmation field; the new password stays.
    EXPECT_EQ(screen->againTF()->text(), "");
    typeText(screen->againTF(), "654321");
    dismissKeyboard();
    snapshot("reset-password");
    // Drawn as dots, in the snapshot too.
    EXPECT_TRUE(screen->newPasswordTF()->isSecureTextEntry());
    EXPECT_TRUE(screen->againTF()->isSecureTextEntry());
    ASSERT_TRUE(driver.tapText("重置密码"));
    ASSERT_TRUE(runUntilAlert());
    EXPECT_EQ(alertTexts(), "提示|重置密码成功");
    ASSERT_TRUE(driver.tapAlertButton("确定"));
    driver.settle();
    EXPECT_FALSE(screen->isShown());
    // The second RESETPASSWORD is the accepted one; no new code request was sent before it.
    EXPECT_EQ(accountCommands(),
              (std::vector<std::string>{"PHONEVERIFY", "RESETPASSWORD", "RESETPASSWORD"}));

    // The reset password now logs in.
    logInOnScreen(login, "100000000000001", "654321");
    EXPECT_TRUE(runUntilHome()) << alertTexts();
    bool resetLogged = false;
    // Reads every file under the documents folder: at least one must log the reset request, and
    // none may hold the new password.
    for (const auto& entry : fs::recursive_directory_iterator(Paths::documents())) {
        std::ifstream file(entry.path());
        std::stringstream text;
        text << file.rdbuf();
        resetLogged = resetLogged || text.str().find("RESETPASSWORD") != std::string::npos;
        EXPECT_EQ(text.str().find("654321"), std::string::npos) << entry.path();
    }
    EXPECT_TRUE(resetLogged) << "the day log holds no reset request";
}

// Without any code request, six digits still pass "下一步", but the reset is refused on the device
// and nothing is sent.
TEST_F(PXJYSmsCodeScreensTest, shouldMoveOnWithoutACodeRequestAndRefuseTheResetWithoutOne) {
    auto* screen = dynamic_cast<PXJYRetrievePasswordVC*>(openService("忘记密码"));
    ASSERT_TRUE(screen);
    typeOnKeypad(screen->CaptchaTF(), "123456");
    dismissKeyboard();
    ASSERT_TRUE(driver.tapText("下一步"));
    ASSERT_TRUE(screen->resetView()) << "six digits are enough to go on";
    EXPECT_EQ(screen->newPasswordTF()->textColor(), Color::rgb(204, 204, 204));
    typeText(screen->newPasswordTF(), "654321");
    typeText(screen->againTF(), "654321");
    dismissKeyboard();
    ASSERT_TRUE(driver.tapText("重置密码"));
    EXPECT_EQ(alertTexts(), "提示|验证码已失效,请重新获取!");
    EXPECT_FALSE(screen->isRequestOut());
    EXPECT_TRUE(accountCommands().empty());
}

TEST_F(PXJYSmsCodeScreensTest, shouldRetrieveTheAccountOfAPhoneAndSayWhenThereIsNone) {
    auto* screen = dynamic_cast<PXJYRetrieveAccountVC*>(openService("忘记账号"));
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->NavTitle()->text(), "忘记账号");
    // First a phone with an account, then one without; each pass expects its own alert text.
    for (const auto& [phone, expected] :
         {std::pair<std::string, std::string>{"13800000002",
                                              "找回账号成功|您的交易账号:100000000000002"},
          {"13912345678", "提示|该手机号未开户"}}) {
        // The first pass's alert dismissal closed the screen, so the second pass opens it again
        // from the login screen.
        if (!screen->isShown()) {
            ASSERT_TRUE(driver.tapText("忘记账号"));
            ASSERT_TRUE(driver.runUntil([&] { return screen->isShown(); }));
        }
        typeOnKeypad(screen->phoneNumberTextField(), phone);
        requestCode(screen);
        typeOnKeypad(screen->captchaTextField(), smsCode(phone));
        dismissKeyboard();
        ASSERT_TRUE(driver.tapText("找回账号"));
        ASSERT_TRUE(runUntilAlert());
        EXPECT_EQ(alertTexts(), expected);
        if (phone == "13800000002") {
            snapshot("retrieve-account-answer");
        }
        ASSERT_TRUE(driver.tapAlertButton("确定"));
        driver.settle();
        EXPECT_FALSE(screen->isShown());
        // A new code may be asked for at once in the test.
        for (int tick = 0; tick < 60 && screen->timer(); ++tick) {
            screen->timer()->fire();
        }
    }
    // Both phones reach the service, the one without an account too.
    EXPECT_EQ(accountCommands(), (std::vector<std::string>{"RETRIEVEACCOUNT", "RETRIEVEACCOUNT"}));
}

// A computer keyboard types into a keypad field only what its keypad could, within its limits.
TEST_F(PXJYSmsCodeScreensTest, shouldTakeFromAComputerKeyboardOnlyWhatTheKeypadTypes) {
    login = openLoginScreen();
    ASSERT_TRUE(login);
    // Letters around twenty digits, so each field shows which characters it drops and where it
    // cuts.
    const std::string typed = "ab12345678901234567890c";
    const std::string allDigits = "12345678901234567890";
    typeText(login->userNameTextField(), typed);
    // The user name field keeps 15 digits, the length of a trade account, shown in groups of four.
    EXPECT_EQ(login->userNameTextField()->text(), "1234 5678 9012 345");
    for (int i = 0; i < 4; ++i) {
        driver.pressBackspace();
    }
    // Four backspaces take the 18 shown characters down to 14.
    EXPECT_EQ(login->userNameTextField()->text(), "1234 5678 9012");

    struct Case {
        // The service screen that must be shown before the field can take input.
        PXJYSmsCodeVC* service;  // none for the login screen's own field
        TextField* field;
        std::string shown;
    };
    auto* opening = login->createUserVC();
    auto* reset = login->resetPasswordVC();
    auto* retrieval = login->retrieveAccountVC();
    // Expected texts: 4 digits for the login code, 15 ungrouped for the reset account, 6 for the
    // reset code, and all 20 digits for the remaining phone and code fields.
    const std::vector<Case> cases = {
        {nullptr, login->captchaTextField(), "1234"},
        {opening, opening->phoneNumberTextField(), allDigits},
        {opening, opening->captchaTextField(), allDigits},
        {reset, reset->accountTF(), "123456789012345"},
        {reset, reset->CaptchaTF(), "123456"},
        {retrieval, retrieval->phoneNumberTextField(), allDigits},
        {retrieval, retrieval->captchaTextField(), allDigits},
    };
    const std::map<PXJYSmsCodeVC*, std::string> links = {
        {opening, "开户"}, {reset, "忘记密码"}, {retrieval, "忘记账号"}};
    for (const Case& c : cases) {
        // Backs out of whichever service screen is shown and slides in the one this case needs.
        if (c.service && !c.service->isShown()) {
            dismissKeyboard();
            for (const auto& [other, link] : links) {
                if (other->isShown()) {
                    other->createUserViewBackButtonClick();
                }
            }
            driver.settle();
            ASSERT_TRUE(driver.tapText(links.at(c.service)));
            ASSERT_TRUE(driver.runUntil(
                [&] { return c.service->isShown() && VKJYCommonViewUtil::activityCount() == 0; }));
        }
        // Emptied first, so an earlier case's text does not count against the limit.
        c.field->setText("");
        typeText(c.field, typed);
        EXPECT_EQ(c.field->text(), c.shown) << c.field->tag();
    }
}

TEST_F(PXJYSmsCodeScreensTest, shouldStopTheCountDownWhenTheLoginScreenGoes) {
    auto* screen = openService("开户");
    ASSERT_TRUE(screen);
    typeOnKeypad(dynamic_cast<PXJYRegisterUserVC*>(screen)->phoneNumberTextField(), kNewPhone);
    requestCode(screen);
    ASSERT_TRUE(screen->timer());
    // Leaves the account-opening screen while its count-down is still running, then leaves the
    // login screen too.
    screen->createUserViewBackButtonClick();
    driver.settle();
    ASSERT_TRUE(driver.tap(login->navigationBarView()->backButton()));
    driver.settle();
    // Ticks that would have come run on without the screen.
    driver.runFor(1.5);
    // Any ticks that would still come must not raise an alert once the screens are gone.
    EXPECT_FALSE(driver.visibleAlert());
}
