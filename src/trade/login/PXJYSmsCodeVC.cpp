/*
 * A slide-in screen of keypad-entered fields with an SMS code button, a countdown and one network
 * request at a time. loadView builds the root view, a shared keypad and a navigation bar, then
 * calls buildForm, which uses addKeypadRow, addCodeButton and addWideButton. The screen is shown
 * by sliding its view over the host's bounds and hidden by moving it below the app view, which
 * isShown checks. startCountdown disables the code button and a one-second timer counts down to
 * re-enable it. newRequest lets at most one request travel, tracked through a weak pointer and the
 * m_busy overlay, and requestEnded or requestFailed release it.
 */
#include "trade/login/PXJYSmsCodeVC.h"

#include "platform/foundation/Timer.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "shell/VKJYAppDelegate.h"
#include "shell/VKJYNavigationBarView.h"
#include "shell/VKJYTokenBManager.h"
#include "trade/common/PXTradeMessage.h"
#include "trade/common/PXTradeReplyRelay.h"
#include "trade/common/PXTradeViewKit.h"
#include "trade/login/PXJYKeypadEditing.h"
#include "trade/login/PXJYLoginStyle.h"
#include "widgets/GlossAlertView.h"

namespace {
// Also the disabled title, shown while the countdown starts and once it ends.
constexpr const char* kCodeTitle = "获取验证码";
}  // namespace

PXJYSmsCodeVC::PXJYSmsCodeVC(std::string title) : m_title(std::move(title)) {}

PXJYSmsCodeVC::~PXJYSmsCodeVC() {
    // The timer's callback captures this, so it is stopped before the object goes away.
    stopCountdown();
    if (m_keyboardView) {
        m_keyboardView->setDelegate(nullptr);
    }
}

void PXJYSmsCodeVC::loadView() {
    const Rect area = PXTradeViewKit::appViewRect();
    auto root = std::make_shared<View>(Rect(0, 0, area.width, area.y + area.height));
    root->setBackgroundColor(PXJYLoginStyle::background());
    m_keyboardView = std::make_shared<PadKeyboardView>(Rect(0, 0, 320, 216));
    m_keyboardView->setDelegate(this);
    m_bar = PXTradeViewKit::addNavigationBar(*root, area.y, m_title, this);
    m_navTitle = m_bar->title();
    buildForm(*root);
    setView(root);
}

TextField* PXJYSmsCodeVC::addKeypadRow(View& root, double y, const std::string& caption,
                                       double width, int tag) {
    root.addSubview(PXJYLoginStyle::caption(Rect(15, y, 65, 40), caption, 16));
    auto field = std::make_unique<TextField>(Rect(80, y, width, 40));
    field->setBackground(PXTradeViewKit::stretchable("lashen_x.png"));
    field->setTextColor(PXTradeViewKit::valueGrey());
    field->setFont(PXJYLoginStyle::boldFont(16));
    field->setTag(tag);
    // Sharing m_keyboardView is what lets textFieldShouldBeginEditing recognise keypad rows.
    field->setInputView(m_keyboardView);
    field->setDelegate(this);
    return root.addSubview(std::move(field));
}

Button* PXJYSmsCodeVC::addCodeButton(View& root, double x, double y) {
    auto button = PXJYLoginStyle::redButton(Rect(x, y, 120, 40), kCodeTitle);
    button->titleLabel()->setFont(PXJYLoginStyle::boldFont(12));
    // A separate disabled background marks the button while the countdown runs.
    button->setBackgroundImage(PXTradeViewKit::stretchable("anniu.png"), StateDisabled);
    // Kept in m_captchaButton, so startCountdown and the timer drive the last code button added.
    m_captchaButton = root.addSubview(std::move(button));
    return m_captchaButton;
}

Button* PXJYSmsCodeVC::addWideButton(View& root, double y, const std::string& title) {
    return root.addSubview(PXJYLoginStyle::redButton(Rect(15, y, 290, 43), title));
}

bool PXJYSmsCodeVC::isShown() {
    // Shown means the view's top lies above the app view's height; createUserViewBackButtonClick
    // moves it 20 points past that height.
    return isViewLoaded() && view()->frame().y < PXTradeViewKit::appViewRect().height;
}

void PXJYSmsCodeVC::slideIn() {
    View* host = view()->superview();
    if (!host) {
        return;
    }
    // Brought to the front before the slide so it covers the host's other views.
    host->bringSubviewToFront(view());
    View::animate(PXTradeViewKit::kSlideSeconds,
                  [this, host] { view()->setFrame(host->bounds()); });
}

void PXJYSmsCodeVC::createUserViewBackButtonClick() {
    endEditing();
    for (TextField* field : fields()) {
        // Every field is emptied on leaving, so the next slide-in starts blank.
        field->setText("");
    }
    Rect frame = view()->frame();
    frame.y = PXTradeViewKit::appViewRect().height + 20;
    View::animate(PXTradeViewKit::kSlideSeconds, [this, frame] { view()->setFrame(frame); });
}

void PXJYSmsCodeVC::endEditing() {
    for (TextField* field : fields()) {
        field->resignFirstResponder();
    }
}

void PXJYSmsCodeVC::startCountdown() {
    // With kCountdownSeconds of N, the ticks show N−1 down to 1 seconds, and the N-th tick
    // re-enables the button.
    m_timeoutNum = kCountdownSeconds;
    m_captchaButton->setTitle(kCodeTitle, StateDisabled);
    m_captchaButton->setEnabled(false);
    // Repeating one-second timer; stopCountdown ends it.
    m_timer = Timer::scheduledTimer(1.0, true, [this] { ShiShiGenXinShiJian(); });
}

void PXJYSmsCodeVC::ShiShiGenXinShiJian() {
    // Example: from 3 the first tick shows "2秒后可以重新获取", the second "1秒后…", and the third reaches
    // 0, stops the timer and re-enables the button.
    m_timeoutNum -= 1;
    if (m_timeoutNum > 0) {
        m_captchaButton->setTitle(std::to_string(m_timeoutNum) + "秒后可以重新获取", StateDisabled);
        return;
    }
    stopCountdown();
    m_captchaButton->setEnabled(true);
    m_captchaButton->setTitle(kCodeTitle, StateDisabled);
}

void PXJYSmsCodeVC::stopCountdown() {
    if (m_timer) {
        m_timer->invalidate();
        // Dropping the handle makes a later stopCountdown, such as the destructor's, do nothing.
        m_timer.reset();
    }
}

std::shared_ptr<PXTradeNetworkManger> PXJYSmsCodeVC::newRequest(bool busy) {
    // The weak pointer expires when the travelling manager is released, which frees the screen for
    // a new request.
    if (auto travelling = m_travelling.lock()) {
        // A tap while another request travels sends nothing; the overlay, up until that
        // request's reply, says why.
        m_busy.began(travelling.get());
        return nullptr;
    }
    auto manager = PXTradeReplyRelay::newManager(*this, *this);
    m_travelling = manager;
    // Without busy the request still blocks others but shows no overlay until the user taps again.
    if (busy) {
        m_busy.began(manager.get());
    }
    return manager;
}

void PXJYSmsCodeVC::requestEnded(const PXTradeNetworkManger& reply) {
    // Only the tracked request clears m_travelling; an ending reply from another request leaves
    // it.
    if (m_travelling.lock().get() == &reply) {
        m_travelling.reset();
    }
    m_busy.ended(&reply);
}

void PXJYSmsCodeVC::requestFailed(PXTradeNetworkManger* manager, int) {
    requestEnded(*manager);
    showMessage(PXTradeMessage::kNetworkFailed);
}

std::string PXJYSmsCodeVC::storedTokenB() {
    auto* app = VKJYAppDelegate::shared();
    // Empty string when there is no application delegate or no stored token.
    return app ? app->tokenBManager().tokenB().value_or("") : std::string();
}

void PXJYSmsCodeVC::showMessage(const std::string& message, int tag, const std::string& title) {
    auto alert = std::make_unique<GlossAlertView>(title, message, this, "确定");
    alert->setStyle(GlossAlertView::kStyleAllWhite);
    alert->setTag(tag);
    AlertView::show(std::move(alert));
}

void PXJYSmsCodeVC::alertViewClickedButtonAtIndex(AlertView& alert, int) {
    // Only the done and refused alerts close the screen; other alerts just dismiss.
    if (alert.tag() == kDoneAlertTag || alert.tag() == kRefusedAlertTag) {
        createUserViewBackButtonClick();
    }
}

void PXJYSmsCodeVC::didNumericKeyPressed(Button& key) {
    // Keys reach the field only when acceptsKey allows that field.
    if (m_editingField && acceptsKey(*m_editingField)) {
        PXJYKeypadEditing::pressKey(m_editingField, PXJYLoginForm::Field::Other,
                                    key.currentTitle());
    }
}

void PXJYSmsCodeVC::didBackspaceKeyPressed() {
    PXJYKeypadEditing::backspace(m_editingField);
}

void PXJYSmsCodeVC::didspecialKey() {
    if (m_editingField) {
        m_editingField->resignFirstResponder();
    }
}

bool PXJYSmsCodeVC::textFieldShouldBeginEditing(TextField& field) {
    // Only fields using the shared keypad are tracked as the keypad's target.
    if (field.inputView() == m_keyboardView) {
        m_editingField = &field;
    }
    return true;
}

bool PXJYSmsCodeVC::textFieldShouldReturn(TextField&) {
    endEditing();
    return true;
}
