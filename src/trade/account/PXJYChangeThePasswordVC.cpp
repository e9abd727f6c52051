/*
 * Slide-in panel that changes the logged-in account's login or phone password. Two tab buttons in
 * the bar set the password type to "0" or "1" and clear the three secure fields (old, new,
 * repeat). A tick shows while the new and repeated entries match. Done runs PXJYPasswordForm's
 * checks, sends the envelope through a relay manager, and m_change tracks that one outstanding
 * request, so replies from any other manager are dropped. A success shows a message and slides the
 * panel back out. slideIn marks the shown account, and viewWillAppear slides the panel out when
 * follow() reports true.
 */
#include "trade/account/PXJYChangeThePasswordVC.h"

#include "platform/graphics/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "shell/VKJYNavigationBarView.h"
#include "trade/account/PXJYPasswordForm.h"
#include "trade/common/PXTradeMessage.h"
#include "trade/common/PXTradeRefusalAlert.h"
#include "trade/common/PXTradeReplyRelay.h"
#include "trade/common/PXTradeViewKit.h"
#include "trade/core/PXTradeData.h"
#include "trade/core/PXTradeModule.h"
#include "trade/core/PXTradePeiZhi.h"
#include "trade/login/PXJYLoginForm.h"

namespace {
// The first row starts 10 below the 44-point bar.
constexpr double kFirstRowTop = 54;
constexpr double kPasswordRowHeight = 50;
constexpr double kFieldX = 125;
// Only a reply whose manager carries this type counts as a successful change.
const char* const kPasswordTag = "PXChangeTradePassWord";
}  // namespace

void PXJYChangeThePasswordVC::viewDidLoad() {
    View& root = *view();
    root.setBackgroundColor(PXTradeViewKit::background());
    // The bar sits at y 0 with an empty title, and the two tab buttons stand in the title's place.
    auto* bar = PXTradeViewKit::addNavigationBar(root, 0, "", this);
    // Builds one tab button. The member-function pointer is captured by value, so each button
    // calls its own action, and the button is returned as the pointer the bar keeps.
    auto tab = [&](double x, const std::string& title, void (PXJYChangeThePasswordVC::*action)()) {
        auto button = std::make_unique<Button>(Rect(x, 3, 100, 38));
        button->setTitle(title);
        button->setTitleColor(Color::whiteColor());
        button->addTarget(TouchUpInside, [this, action](Control&) { (this->*action)(); });
        return bar->addSubview(std::move(button));
    };
    m_longinPassword = tab(60, "登录密码", &PXJYChangeThePasswordVC::longinPasswordAction);
    m_phonePassword = tab(160, "电话密码", &PXJYChangeThePasswordVC::phonePasswordAction);

    const char* titles[] = {"请输入原密码:", "请输入新密码:", "请重输新密码:"};
    const char* placeholders[] = {"请输入原密码", "请输入新密码", "请重复新密码"};
    TextField* fields[3];
    for (int i = 0; i < 3; ++i) {
        // Rows start at 54, 104 and 154. Each field sits 5 below its row's top (59, 109, 159) at x
        // 125.
        const double top = kFirstRowTop + kPasswordRowHeight * i;
        root.addSubview(PXTradeViewKit::label(Rect(15, top, 300, kPasswordRowHeight), titles[i], 16,
                                              Color::whiteColor()));
        PXTradeViewKit::addLine(root, top + kPasswordRowHeight);
        fields[i] = addField(top + 5, placeholders[i]);
    }
    m_oldPasswordTextField = fields[0];
    m_newPasswordTextField = fields[1];
    m_aginPasswordTextField = fields[2];
    // Only the new and repeat fields drive the match tick; editing the old password leaves it as
    // it is.
    for (TextField* field : {m_newPasswordTextField, m_aginPasswordTextField}) {
        field->addTarget(EditingChanged, [this](Control&) { textFieldTextDidChange(); });
    }
    // With the repeat field at x 125 and y 159, the tick lands at (285, 169) and the done button
    // at y 239.
    const Rect again = m_aginPasswordTextField->frame();
    m_rightPasswordImage = root.addSubview(std::make_unique<ImageView>(
        Rect(again.x + 160, again.y + 10, 24, 24), Image::named("rightPassword.png")));
    m_rightPasswordImage->setHidden(true);

    auto done = std::make_unique<Button>(Rect(15, again.y + 80, 290, 43));
    done->setTitle("确  定");
    done->setTitleColor(Color::whiteColor());
    done->setBackgroundImage(PXTradeViewKit::stretchable("anniuhong.png"));
    done->addTarget(TouchUpInside, [this](Control&) { doneButtonAction(); });
    m_done = root.addSubview(std::move(done));
    // Must come last: selectKind touches both tabs, the tick and all three fields, so they have to
    // exist first.
    selectKind(true);
}

TextField* PXJYChangeThePasswordVC::addField(double top, const std::string& placeholder) {
    const Rect frame(kFieldX, top, 150, 40);
    PXTradeViewKit::addFieldFrame(*view(), frame);
    auto field = std::make_unique<TextField>(frame);
    field->setSecureTextEntry(true);
    field->setPlaceholder(placeholder);
    field->setPlaceholderColor(Color::rgb(49, 49, 51));
    field->setTextColor(PXTradeViewKit::valueGrey());
    field->setFont(Font::named("Helvetica-Bold", 14));
    field->setClearButtonMode(ClearButtonMode::WhileEditing);
    field->setDelegate(this);
    return view()->addSubview(std::move(field));
}

void PXJYChangeThePasswordVC::viewWillAppear(bool) {
    // When follow() is true, the panel goes out through the back action, which also resets the tab
    // and clears the fields.
    if (m_shownAccount.follow()) {
        VKJYNavBackAction();
    }
}

void PXJYChangeThePasswordVC::slideIn() {
    // What is typed from now on is for the account logged in now.
    m_shownAccount.filling();
    // Offset 0 shows the panel; VKJYNavBackAction moves it back to 320.
    PXTradeViewKit::slide(*view(), 0);
}

void PXJYChangeThePasswordVC::selectKind(bool login) {
    m_longinPassword->setBackgroundImage(Image::named(login ? "zhouqi_press.png" : "zhouqi.png"));
    m_phonePassword->setBackgroundImage(Image::named(login ? "fenshi.png" : "fenshi_press.png"));
    // This type string goes into the change envelope as the kind of password.
    m_passWordType = login ? "0" : "1";
    clearFields();
}

void PXJYChangeThePasswordVC::clearFields() {
    m_rightPasswordImage->setHidden(true);
    for (TextField* field :
         {m_oldPasswordTextField, m_newPasswordTextField, m_aginPasswordTextField}) {
        field->setText("");
    }
}

void PXJYChangeThePasswordVC::longinPasswordAction() {
    selectKind(true);
}

void PXJYChangeThePasswordVC::phonePasswordAction() {
    selectKind(false);
}

void PXJYChangeThePasswordVC::textFieldTextDidChange() {
    m_rightPasswordImage->setHidden(!PXJYPasswordForm::matches(m_newPasswordTextField->text(),
                                                               m_aginPasswordTextField->text()));
}

void PXJYChangeThePasswordVC::doneButtonAction() {
    // A tap while a change is still outstanding, or one the shown account refuses, does nothing.
    if (m_change.isOutstanding() || m_shownAccount.refusesTap()) {
        return;
    }
    const auto refusal =
        PXJYPasswordForm::check(m_oldPasswordTextField->text(), m_newPasswordTextField->text(),
                                m_aginPasswordTextField->text());
    if (refusal) {
        // A refusal may clear the old field, the new pair, or both. The tick is hidden along with
        // the new pair because it reports whether that pair matches.
        if (refusal->clearsOld) {
            m_oldPasswordTextField->setText("");
        }
        if (refusal->clearsNew) {
            m_newPasswordTextField->setText("");
            m_aginPasswordTextField->setText("");
            m_rightPasswordImage->setHidden(true);
        }
        PXTradeMessage::show(refusal->message);
        return;
    }
    // Drops the keyboard before sending. The fields keep their text here and are read for the
    // envelope just below.
    resignFields();
    PXTradeModule& module = PXTradeModule::shared();
    const JYDict body = PXJYPasswordForm::envelope(
        module.PXJYPeiZhi().getCurrentDateWith(), module.defaultString("JYUserName"),
        m_passWordType, m_oldPasswordTextField->text(), m_newPasswordTextField->text(),
        module.PXJYData().tradeSession()->JYsessionID);
    // The manager's replies reach this controller through the relay, as the three reply methods
    // below.
    auto manager = PXTradeReplyRelay::newManager(*this, *this);
    // Starts tracking this manager, and hands it the done button as well, before the request goes
    // out.
    m_change.began(*manager, m_done);
    manager->changeTradeAccountPassWord(body);
}

void PXJYChangeThePasswordVC::resignFields() {
    for (TextField* field :
         {m_oldPasswordTextField, m_newPasswordTextField, m_aginPasswordTextField}) {
        field->resignFirstResponder();
    }
}

void PXJYChangeThePasswordVC::VKJYNavBackAction() {
    // selectKind(true) puts the login tab back, clears every field and hides the tick before the
    // panel slides to 320.
    selectKind(true);
    resignFields();
    PXTradeViewKit::slide(*view(), 320);
}

bool PXJYChangeThePasswordVC::textFieldShouldReturn(TextField&) {
    resignFields();
    return true;
}

bool PXJYChangeThePasswordVC::textFieldShouldChangeCharacters(TextField& field, TextRange range,
                                                              const std::string& text) {
    // Passes the current text and the replacement through PXJYLoginForm::characters, along with
    // the length of the replaced range, so PXJYPasswordForm decides whether the edit goes in.
    return PXJYPasswordForm::acceptsEdit(PXJYLoginForm::characters(field.text()), range.length,
                                         PXJYLoginForm::characters(text));
}

void PXJYChangeThePasswordVC::dataAnalysisFinished(PXTradeNetworkManger* manager,
                                                   const PXTradeResult*) {
    // endedBy is checked first, so typeNW is read only for this panel's own manager. A reply of
    // another type shows nothing and leaves the panel up.
    if (!m_change.endedBy(*manager) || manager->typeNW() != kPasswordTag) {
        return;
    }
    PXTradeMessage::show("修改密码成功");
    VKJYNavBackAction();
}

void PXJYChangeThePasswordVC::requestFailed(PXTradeNetworkManger* manager, int) {
    if (!m_change.endedBy(*manager)) {
        return;
    }
    // A transport failure gets the network alert; a reply that could not be parsed gets the
    // manager's refusal alert below.
    PXTradeRefusalAlert::showNetworkFailed(*manager);
}

void PXJYChangeThePasswordVC::dataAnalysisFailed(PXTradeNetworkManger* manager, int) {
    if (!m_change.endedBy(*manager)) {
        return;
    }
    PXTradeRefusalAlert::show(*manager);
}
