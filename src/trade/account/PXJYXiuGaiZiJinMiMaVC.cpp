/*
 * A form to change the funds password: old, new and repeated password fields, a tick that shows
 * while the new and repeated entries match, and a confirm button. Edits are filtered character by
 * character through PXJYFundsInput. On confirm, PXJYFundPasswordForm checks the three texts. A
 * refusal clears the fields it names, and a passing form goes out as one request tracked by
 * m_change. Only m_change's own reply is acted on: success pops the screen and says so, and
 * failures raise an alert. When another account is followed, the fields are emptied.
 */
#include "trade/account/PXJYXiuGaiZiJinMiMaVC.h"

#include "platform/graphics/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "trade/account/PXJYFundPasswordForm.h"
#include "trade/account/PXJYFundsInput.h"
#include "trade/account/PXJYFundsLook.h"
#include "trade/account/PXJYFundsWire.h"
#include "trade/common/PXTradeMessage.h"
#include "trade/common/PXTradeRefusalAlert.h"
#include "trade/common/PXTradeReplyRelay.h"
#include "trade/common/PXTradeViewKit.h"

namespace {
constexpr double kFundsPasswordRowHeight = 50;
}  // namespace

PXJYXiuGaiZiJinMiMaVC::PXJYXiuGaiZiJinMiMaVC() {
    setTitle("修改资金密码");
}

void PXJYXiuGaiZiJinMiMaVC::loadView() {
    setView(PXJYFundsLook::rootView());
}

void PXJYXiuGaiZiJinMiMaVC::viewDidLoad() {
    View& root = *view();
    const double barTop = PXTradeViewKit::appViewRect().y;
    PXTradeViewKit::addNavigationBar(root, barTop, "修改资金密码", this);
    // Rows are 50 high from y0, so the fields sit at y0 + 5, y0 + 55 and y0 + 105.
    const double y0 = barTop + 54;
    PXTradeViewKit::addTitledRows(root, y0, {"请输入原密码:", "请输入新密码:", "请重输新密码:"});
    m_old = addField(Rect(125, y0 + 5, 150, 40));
    m_new = addField(Rect(125, y0 + kFundsPasswordRowHeight + 5, 150, 40));
    m_again = addField(Rect(125, y0 + 2 * kFundsPasswordRowHeight + 5, 150, 40));
    // The old password plays no part in the tick, so only these two fields refresh it.
    for (TextField* field : {m_new, m_again}) {
        field->addTarget(EditingChanged, [this](Control&) { textFieldTextDidChange(); });
    }
    const Rect again = m_again->frame();
    // The field ends at x = 275, so the tick sits 10 to its right, level with the field.
    m_tick = root.addSubview(std::make_unique<ImageView>(Rect(again.x + 160, again.y + 10, 24, 24),
                                                         Image::named("rightPassword.png")));
    m_tick->setAlpha(0);

    // 80 below the repeat field's top, that is y0 + 185.
    auto done = PXJYFundsLook::button(Rect(15, again.y + 80, 290, 43), "确  定", "anniuhong.png");
    done->addTarget(TouchUpInside, [this](Control&) { doneButtonAction(); });
    m_done = root.addSubview(std::move(done));
}

TextField* PXJYXiuGaiZiJinMiMaVC::addField(const Rect& frame) {
    TextField* field = PXJYFundsLook::addField(*view(), frame, this, true);
    field->setTextAlignment(TextAlignment::Center);
    return field;
}

bool PXJYXiuGaiZiJinMiMaVC::textFieldShouldChangeCharacters(TextField& field, TextRange range,
                                                            const std::string& replacement) {
    // Deletions are always let through.
    if (replacement.empty()) {
        return true;
    }
    // The text is judged as it would stand after the edit, not the replacement alone.
    return PXJYFundsInput::isPasswordInProgress(
        PXJYFundsInput::edited(field.text(), range.location, range.length, replacement));
}

bool PXJYXiuGaiZiJinMiMaVC::textFieldShouldReturn(TextField&) {
    view()->endEditing();
    return true;
}

void PXJYXiuGaiZiJinMiMaVC::viewWillAppear(bool) {
    m_shownAccount.follow();
}

void PXJYXiuGaiZiJinMiMaVC::forgetAccount() {
    for (TextField* field : {m_old, m_new, m_again}) {
        field->setText("");
    }
    // Called after the fields are emptied, so the tick follows their new text.
    textFieldTextDidChange();
}

void PXJYXiuGaiZiJinMiMaVC::textFieldTextDidChange() {
    m_tick->setAlpha(PXJYFundPasswordForm::matches(m_new->text(), m_again->text()) ? 1 : 0);
}

void PXJYXiuGaiZiJinMiMaVC::doneButtonAction() {
    view()->endEditing();
    // A tap is ignored while a change is outstanding or when m_shownAccount refuses it.
    if (m_change.isOutstanding() || m_shownAccount.refusesTap()) {
        return;
    }
    if (auto refusal = PXJYFundPasswordForm::check(m_old->text(), m_new->text(), m_again->text())) {
        if (refusal->clearsOld) {
            m_old->setText("");
        }
        if (refusal->clearsNew) {
            m_new->setText("");
            m_again->setText("");
        }
        PXTradeMessage::show(refusal->message);
        return;
    }
    // The common fields first, then both passwords on top.
    JYDict query = PXJYFundsWire::common();
    query["old_password"] = m_old->text();
    query["new_password"] = m_new->text();
    auto manager = PXTradeReplyRelay::newManager(*this, *this);
    // m_done is handed to m_change along with the manager before the request leaves.
    m_change.began(*manager, m_done);
    manager->modifyBankingPasswords(query);
}

void PXJYXiuGaiZiJinMiMaVC::dataAnalysisFinished(PXTradeNetworkManger* manager,
                                                 const PXTradeResult*) {
    if (!m_change.endedBy(*manager)) {
        return;
    }
    // The screen is popped first, then the success message is shown.
    VKJYNavBackAction();
    PXTradeMessage::show("修改成功");
}

void PXJYXiuGaiZiJinMiMaVC::requestFailed(PXTradeNetworkManger* manager, int) {
    if (!m_change.endedBy(*manager)) {
        return;
    }
    PXTradeRefusalAlert::showNetworkFailed(*manager);
}

void PXJYXiuGaiZiJinMiMaVC::dataAnalysisFailed(PXTradeNetworkManger* manager, int) {
    if (!m_change.endedBy(*manager)) {
        return;
    }
    PXTradeRefusalAlert::show(*manager);
}

void PXJYXiuGaiZiJinMiMaVC::VKJYNavBackAction() {
    // Only popped when the screen is on a navigation stack.
    if (NavigationController* navigation = navigationController()) {
        navigation->popViewController(true);
    }
}
