/*
 * Login screen for switching to a saved account: the selected account fills a read-only account
 * field, and the user types the password and, where the target platform and environment need one,
 * a captcha. loadView builds the rows, buttons and one keypad shared by the account and captcha
 * fields; each viewWillAppear calls switchingAccount, which fills the account field, builds
 * m_target from the selected account and fetches or hides the captcha. The login button checks the
 * input, asks for confirmation, logs off a live session and starts m_loginRequest, whose callbacks
 * either store the target's codes and pop the screen or clear the secrets and refresh the captcha.
 * Cancel restores the previous user name or returns to the tab's root.
 */
#include "trade/login/PXJYSimpleLoginVC.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "trade/common/PXTradeMessage.h"
#include "trade/common/PXTradeViewKit.h"
#include "trade/core/PXTradeData.h"
#include "trade/core/PXTradeHost.h"
#include "trade/core/PXTradeModule.h"
#include "trade/core/PXTradeNetworkManger.h"
#include "trade/core/PXTradePeiZhi.h"
#include "trade/login/PXJYCaptchaButton.h"
#include "trade/login/PXJYKeypadEditing.h"
#include "trade/login/PXJYLoginForm.h"
#include "trade/login/PXJYLoginStyle.h"
#include "trade/login/PXJYSimpleLoginVCDelegate.h"
#include "trade/login/PXJYTradeDirectory.h"
#include "widgets/GlossAlertView.h"

namespace {
// Rows sit at y 50, 110 and 170 (50 + 60 × row); the buttons follow at 50 + 180 + 10 = 240.
constexpr double kFirstRow = 50;
constexpr double kLoginRowStep = 60;
constexpr double kFieldX = 100;

std::unique_ptr<TextField> field(double y, double width, int tag) {
    // Each field sits 5 points below its row's top and is 40 points tall, starting at kFieldX.
    auto text = std::make_unique<TextField>(Rect(kFieldX, y + 5, width, 40));
    text->setTag(tag);
    text->setTextColor(PXJYLoginStyle::lightText());
    text->setPlaceholderColor(Color::white(0.55));
    text->setFont(PXJYLoginStyle::boldFont(18));
    return text;
}

// The field's stretched underline image, under the field's frame.
std::unique_ptr<View> underline(double y, double width) {
    // Same frame as the field; the loop in loadView adds every underline before the fields, so
    // each field lies over its underline.
    return std::make_unique<ImageView>(Rect(kFieldX, y + 5, width, 40),
                                       PXTradeViewKit::stretchable("lashen_x.png"));
}
}  // namespace

PXJYSimpleLoginVC::PXJYSimpleLoginVC() {
    setHidesBottomBarWhenPushed(true);
}

PXJYSimpleLoginVC::~PXJYSimpleLoginVC() {
    // The keypad is held through a shared pointer and handed to the fields as their input view;
    // clearing its delegate keeps it from calling into this controller once destroyed.
    if (m_keyboardView) {
        m_keyboardView->setDelegate(nullptr);
    }
}

void PXJYSimpleLoginVC::loadView() {
    const Rect area = PXTradeViewKit::appViewRect();
    auto root = std::make_shared<View>(Rect(0, 0, area.width, area.y + area.height));
    root->setBackgroundColor(PXJYLoginStyle::background());
    m_keyboardView = std::make_shared<PadKeyboardView>(Rect(0, 0, 320, 216));
    m_keyboardView->setDelegate(this);
    // Built once per loaded view; loginJiaoYiAction asks it isRunning to drop repeated taps.
    m_loginRequest = PXJYLoginRequest::create(this, this, m_loginGate);

    const char* captions[] = {"账   号:", "密   码:", "验证码:"};
    for (int row = 0; row < 3; ++row) {
        const double y = kFirstRow + kLoginRowStep * row;
        root->addSubview(
            PXJYLoginStyle::label(Rect(15, y, 80, 50), captions[row], 20, Color::whiteColor()));
        // The captcha row's underline is 100 wide to leave room for the captcha button at x 210.
        root->addSubview(underline(y, row == 2 ? 100 : 200));
    }
    auto account = field(kFirstRow, 200, kUserNameTag);
    // Disabled so the account shown is always the selected saved account's.
    account->setEnabled(false);
    account->setInputView(m_keyboardView);
    m_userNameTextField = root->addSubview(std::move(account));
    auto password = field(kFirstRow + kLoginRowStep, 200, kPasswordTag);
    password->setSecureTextEntry(true);
    password->setClearButtonMode(ClearButtonMode::WhileEditing);
    password->setDelegate(this);
    m_passwordTextField = root->addSubview(std::move(password));
    auto captcha = field(kFirstRow + 2 * kLoginRowStep, 100, kCaptchaTag);
    captcha->setPlaceholder("验证码");
    captcha->setInputView(m_keyboardView);
    captcha->setDelegate(this);
    m_captchaTextField = root->addSubview(std::move(captcha));
    // Placed at x 210, right of the 100-wide captcha field at x 100, on the captcha row.
    m_captchaButton = root->addSubview(std::make_unique<PXJYCaptchaButton>(
        Rect(kFieldX + 110, kFirstRow + 2 * kLoginRowStep + 5, 80, 40)));

    const double buttonsY = kFirstRow + 3 * kLoginRowStep + 10;
    auto login = PXJYLoginStyle::redButton(Rect(15, buttonsY, 140, 43), "登录");
    login->addTarget(TouchUpInside, [this](Control&) { loginJiaoYiAction(); });
    m_loginButton = root->addSubview(std::move(login));
    auto cancel = PXJYLoginStyle::redButton(Rect(165, buttonsY, 140, 43), "取消");
    cancel->addTarget(TouchUpInside, [this](Control&) { cancelButtonClick(); });
    root->addSubview(std::move(cancel));
    setView(root);
}

void PXJYSimpleLoginVC::viewWillAppear(bool) {
    // Paired with screenLeaves in viewWillDisappear.
    m_timerPause.screenAppears();
    // Runs on every appearance, so a newly selected account takes effect each time the screen is
    // shown.
    switchingAccount();
}

void PXJYSimpleLoginVC::viewWillDisappear(bool) {
    m_timerPause.screenLeaves();
}

void PXJYSimpleLoginVC::switchingAccount() {
    // Kept so cancelButtonClick can put the previous user name back.
    m_oldUserName = UserDefaults::standardUserDefaults().stringForKey("JYUserName");
    m_userNameTextField->setText(
        PXJYLoginForm::stringByReplacingOccurrencesOfSpace(m_selectedAccount.userName));
    // Platform and environment come from the selected account; the link type comes from the
    // current trading configuration.
    m_target = {m_selectedAccount.platformCode, m_selectedAccount.environmentCode,
                PXTradeModule::shared().PXJYPeiZhi().target().tradeLinkType};
    // The captcha button is given the target before getJiaoYiCode may ask it for a code.
    m_captchaButton->setTarget(m_target);
    getJiaoYiCode();
}

bool PXJYSimpleLoginVC::captchaShown() const {
    // Evaluated on each call from m_target, so it follows the last switchingAccount.
    return PXJYTradeDirectory::needsCaptcha(m_target.platformCODE, m_target.environmentCODE);
}

void PXJYSimpleLoginVC::getJiaoYiCode() {
    // Without a captcha the button is reset and made invisible and the text field disabled, so
    // nothing stale from another target stays shown.
    if (!captchaShown()) {
        m_captchaTextField->setEnabled(false);
        m_captchaButton->reset();
        m_captchaButton->setAlpha(0);
        return;
    }
    m_captchaButton->setAlpha(1);
    m_captchaTextField->setEnabled(true);
    m_captchaButton->getJiaoYiCode();
}

void PXJYSimpleLoginVC::loginJiaoYiAction() {
    // A tap while a login runs is ignored.
    if (m_loginRequest->isRunning()) {
        return;
    }
    // Checked before the confirmation: a typo must not log the current account off.
    const auto problem =
        PXJYLoginForm::checkUserInput(m_userNameTextField->text(), m_passwordTextField->text(),
                                      m_captchaTextField->text(), captchaShown());
    if (problem) {
        PXTradeMessage::show(*problem);
        return;
    }
    auto alert = std::make_unique<GlossAlertView>("提示", "切换账号将会注销已登录账号!", this,
                                                  "确定", std::vector<std::string>{"取消"});
    alert->setStyle(GlossAlertView::kStyleAllWhite);
    alert->setTag(kConfirmTag);
    AlertView::show(std::move(alert));
}

void PXJYSimpleLoginVC::alertViewClickedButtonAtIndex(AlertView& alert, int buttonIndex) {
    // Only the confirmation alert's confirm button goes on; cancel leaves the current account
    // logged in.
    if (alert.tag() != kConfirmTag || buttonIndex != 0) {
        return;
    }
    // The live session's server is still the account being left's: the logoff goes there. Asked
    // of the session itself, not of an earlier try: one already over is not logged off; one that
    // goes on or whose logoff is still on its way is, as that logoff may yet be lost.
    PXTradeModule& module = PXTradeModule::shared();
    if (module.tradeLogin() || module.PXJYData().sessions().ending()) {
        PXTradeNetworkManger::create()->getCancellation();
    }
    // Started right after the logoff request is issued, in the same call.
    startLoginToTradeServer();
}

void PXJYSimpleLoginVC::startLoginToTradeServer() {
    // The captcha text and the button's validString are sent only when a captcha is shown,
    // otherwise empty strings.
    m_loginRequest->start(m_target, m_userNameTextField->text(), m_passwordTextField->text(),
                          captchaShown() ? m_captchaTextField->text() : std::string(),
                          captchaShown() ? m_captchaButton->validString() : std::string(),
                          m_loginButton);
    // Closes the keypad if the captcha field was being edited.
    m_captchaTextField->resignFirstResponder();
}

void PXJYSimpleLoginVC::loginRequestSucceeded() {
    m_captchaTextField->setText("");
    m_passwordTextField->setText("");
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    // setString takes the value first and the key second.
    defaults.setString(m_target.platformCODE, "platform_code");
    defaults.setString(m_target.environmentCODE, "environment_code");
    defaults.synchronize();
    // The delegate is read before the pop, so nothing of this controller is touched after popping
    // it.
    PXJYSimpleLoginVCDelegate* told = m_delegate;
    if (navigationController()) {
        navigationController()->popViewController(true);
    }
    if (told) {
        told->PXJYSimpleLoginSuccess();
    }
}

void PXJYSimpleLoginVC::loginRequestRefused() {
    PXTradeMessage::show("没有交易权限");
}

void PXJYSimpleLoginVC::loginRequestFailed(bool inChain, bool answered,
                                           const std::string& message) {
    // Outside the login chain only the message is shown; inside it the form is reset and the title
    // tells whether the server answered.
    if (!inChain) {
        PXTradeMessage::show(message);
        return;
    }
    loginFailed();
    PXTradeMessage::show(answered ? "登录失败" : PXTradeMessage::kTitle, message);
}

void PXJYSimpleLoginVC::loginFailed() {
    // A new captcha is fetched (or hidden) before the captcha and password fields are cleared.
    getJiaoYiCode();
    m_captchaTextField->setText("");
    m_passwordTextField->setText("");
}

void PXJYSimpleLoginVC::endEditing() {
    m_userNameTextField->resignFirstResponder();
    m_passwordTextField->resignFirstResponder();
    m_captchaTextField->resignFirstResponder();
}

void PXJYSimpleLoginVC::cancelButtonClick() {
    endEditing();
    m_captchaTextField->setText("");
    m_passwordTextField->setText("");
    PXTradeModule& module = PXTradeModule::shared();
    // Checks the live login, not m_oldUserName.
    if (!module.tradeLogin()) {
        // The old account is gone: back to the tab's root, which brings up the login screen.
        module.host().popSelectedTabToRoot(true);
        return;
    }
    // Puts back the user name read in switchingAccount, undoing any change made while this screen
    // was up.
    module.setDefaultString("JYUserName", m_oldUserName);
    module.synchronizeDefaults();
    // Read before the pop for the same reason as in loginRequestSucceeded.
    PXJYSimpleLoginVCDelegate* told = m_delegate;
    if (navigationController()) {
        navigationController()->popViewController(true);
    }
    if (told) {
        told->PXJYSimpleLoginCancelAction();
    }
}

void PXJYSimpleLoginVC::didNumericKeyPressed(Button& key) {
    // Any field other than the captcha field is edited with the account rules.
    const auto kind = m_editingField == m_captchaTextField ? PXJYLoginForm::Field::Captcha
                                                           : PXJYLoginForm::Field::Account;
    PXJYKeypadEditing::pressKey(m_editingField, kind, key.currentTitle());
}

void PXJYSimpleLoginVC::didBackspaceKeyPressed() {
    PXJYKeypadEditing::backspace(m_editingField);
}

void PXJYSimpleLoginVC::didspecialKey() {
    if (m_editingField) {
        m_editingField->resignFirstResponder();
    }
}

bool PXJYSimpleLoginVC::textFieldShouldBeginEditing(TextField& textField) {
    // The password field does not use the keypad, so only the account and captcha fields become
    // m_editingField; it keeps the last keypad field otherwise.
    if (textField.tag() == kUserNameTag || textField.tag() == kCaptchaTag) {
        m_editingField = &textField;
    }
    return true;
}

bool PXJYSimpleLoginVC::textFieldShouldReturn(TextField&) {
    endEditing();
    return true;
}
