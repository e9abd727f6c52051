/*
 * A "more" menu of five rows built from kRows. The first two rows push settings and line-change
 * screens, and the fourth pushes a status screen. The password row slides in a child controller
 * that sits off-screen to the right. The last row asks for confirmation and then sends a logoff.
 * m_logoff tracks that request. A reply is acted on only when m_logoff matches its manager and the
 * manager's type is the logoff tag. Success, refusal and a lost connection that left the user
 * logged out all end in loggedOut, which sends the trade tab back to its root.
 */
#include "trade/account/PXJYTradeOthersController.h"

#include "platform/graphics/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "trade/account/PXJYChangeLinkVC.h"
#include "trade/account/PXJYChangeThePasswordVC.h"
#include "trade/account/PXJYCurrentStatusVC.h"
#include "trade/account/PXJYSetUpVC.h"
#include "trade/common/PXTradeMessage.h"
#include "trade/common/PXTradeRefusalAlert.h"
#include "trade/common/PXTradeReplyRelay.h"
#include "trade/common/PXTradeViewKit.h"
#include "trade/core/PXTradeModule.h"
#include "widgets/GlossAlertView.h"

namespace {
// Compared with the manager's type so that replies to other requests are ignored.
const char* const kCancelTag = "PXcancellation";

// One menu row: its title, the background image and the distance from the element above it.
struct MenuRow {
    const char* title;
    const char* image;
    double gapAbove;  // from the top of the element above
};
// Two groups: settings and line; password, status and logout.
const MenuRow kRows[] = {{"    设置", "filletUP.png", 54},
                         {"    切换链路", "filletDown.png", 50.5},
                         {"    修改密码", "filletUP.png", 60},
                         {"    当前状态", "middle.png", 50.5},
                         {"    退出登录", "filletDown.png", 50.5}};

}  // namespace

void PXJYTradeOthersController::viewDidLoad() {
    View& root = *view();
    root.setBackgroundColor(PXTradeViewKit::background());
    const Rect app = PXTradeViewKit::appViewRect();
    PXTradeViewKit::addNavigationBar(root, app.y, "更多", this);
    double top = app.y;
    for (int tag = 0; tag < 5; ++tag) {
        // The gaps add up from the bar. Rows start at app.y + 54, app.y + 104.5 and app.y + 164.5,
        // and the 60 gap before the third row opens the second group.
        top += kRows[tag].gapAbove;
        addRow(tag, kRows[tag].title, kRows[tag].image, top);
    }
    m_modifyTradePasswordVC = addChildViewController(std::make_unique<PXJYChangeThePasswordVC>());
    // x equals the app width, so the password view waits just past the right edge until slideIn.
    m_modifyTradePasswordVC->view()->setFrame(Rect(app.width, app.y, app.width, app.height));
    root.addSubview(m_modifyTradePasswordVC->viewShared());
}

void PXJYTradeOthersController::addRow(int tag, const char* title, const char* image, double top) {
    auto row = std::make_unique<Button>(Rect(15, top, 290, 50));
    row->setTag(tag);
    row->setBackgroundImage(PXTradeViewKit::stretchable(image));
    row->setTitle(title);
    row->setTitleColor(Color::whiteColor());
    row->titleLabel()->setFont(Font::named("Helvetica-Bold", 16));
    row->setContentHorizontalAlignment(ContentAlignment::Left);
    row->addSubview(
        std::make_unique<ImageView>(Rect(260, 15, 15, 17), Image::named("JYzhankai.png")));
    // The tag is captured by value and routed through setUpViewButtonAction. Tags 0 to 4 follow
    // kRows' order.
    row->addTarget(TouchUpInside, [this, tag](Control&) { setUpViewButtonAction(tag); });
    view()->addSubview(std::move(row));
}

void PXJYTradeOthersController::setUpViewButtonAction(int tag) {
    switch (tag) {
        case 0:
            pushSetUpVC();
            return;
        case 1:
            pushChangeLinkVC();
            return;
        case 2:
            pushChangePasswordVC();
            return;
        case 3:
            pushCurrentStatusVC();
            return;
        case 4:
            confirmLogout();
            return;
        default:
            return;
    }
}

// The pushed screens hide the bottom bar and go onto the navigation stack, which then owns them.
void PXJYTradeOthersController::push(std::unique_ptr<ViewController> screen) {
    screen->setHidesBottomBarWhenPushed(true);
    navigationController()->pushViewController(std::move(screen), true);
}

void PXJYTradeOthersController::pushSetUpVC() {
    push(std::make_unique<PXJYSetUpVC>());
}

void PXJYTradeOthersController::pushChangeLinkVC() {
    push(std::make_unique<PXJYChangeLinkVC>());
}

void PXJYTradeOthersController::pushCurrentStatusVC() {
    push(std::make_unique<PXJYCurrentStatusVC>());
}

void PXJYTradeOthersController::pushChangePasswordVC() {
    // Not pushed: the child built in viewDidLoad is reused.
    m_modifyTradePasswordVC->slideIn();
}

void PXJYTradeOthersController::confirmLogout() {
    auto alert = std::make_unique<GlossAlertView>("提示", "确定要退出登录吗？", this, "退出登录",
                                                  std::vector<std::string>{"取消"});
    alert->setStyle(GlossAlertView::kStyleAllWhite);
    AlertView::show(std::move(alert));
}

void PXJYTradeOthersController::alertViewClickedButtonAtIndex(AlertView&, int buttonIndex) {
    // Only index 0 starts a logoff, and never while one is still outstanding, so repeated taps
    // send one request.
    if (buttonIndex != 0 || m_logoff.isOutstanding()) {
        return;
    }
    auto manager = PXTradeReplyRelay::newManager(*this, *this);
    // The manager is registered with m_logoff before the request goes out, so its reply can be
    // matched.
    m_logoff.began(*manager);
    manager->getCancellation();
}

void PXJYTradeOthersController::VKJYNavBackAction() {
    navigationController()->popViewController(true);
}

void PXJYTradeOthersController::dataAnalysisFinished(PXTradeNetworkManger* manager,
                                                     const PXTradeResult*) {
    if (m_logoff.endedBy(*manager) && manager->typeNW() == kCancelTag) {
        loggedOut("注销成功");
    }
}

// Logged out here whatever the server said: the trade tab goes back to its root.
void PXJYTradeOthersController::loggedOut(const std::string& message) {
    // false: the tab returns to its root without animation.
    PXTradeModule::shared().host().popSelectedTabToRoot(false);
    PXTradeMessage::show(message);
}

void PXJYTradeOthersController::requestFailed(PXTradeNetworkManger* manager, int) {
    if (!m_logoff.endedBy(*manager) || manager->typeNW() != kCancelTag) {
        return;
    }
    // A logoff that left and got no answer may have acted: logged out, and told so once.
    if (!PXTradeModule::shared().tradeLogin()) {
        loggedOut(PXTradeMessage::kNetworkFailed);
        return;
    }
    // The user is still logged in, so the screen stays and a network-failure alert names the
    // manager.
    PXTradeRefusalAlert::showNetworkFailed(*manager);
}

// The server refused the logoff: logged out here all the same, and the user reads its word
// instead of a success.
void PXJYTradeOthersController::dataAnalysisFailed(PXTradeNetworkManger* manager, int) {
    if (m_logoff.endedBy(*manager) && manager->typeNW() == kCancelTag) {
        loggedOut(manager->JY_ErrorMessage());
    }
}
