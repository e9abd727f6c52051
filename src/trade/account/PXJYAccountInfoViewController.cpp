/*
 * The account-management screen lists the saved trading accounts of the logged-in platform, one
 * table section per environment. Each row is a front view over delete and change-password buttons,
 * which a swipe uncovers. Actions on accounts other than the logged-in one ask first and lead to
 * the simple login screen. The logged-in row opens the detail panel, which the "JYRefreshTimer"
 * notification keeps current while the screen is shown. When no saved account is left, the session
 * is logged off once and the screen pops itself.
 */
#include "trade/account/PXJYAccountInfoViewController.h"

#include "base/UIButton_indexPath.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/WeakLink.h"
#include "platform/graphics/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TableViewCell.h"
#include "shell/VKJYAppDelegate.h"
#include "shell/VKJYDirectoryServerEnvModel.h"
#include "shell/VKJYDirectoryServerJysModel.h"
#include "shell/VKJYDirectoryServerModel.h"
#include "shell/VKJYNavigationBarView.h"
#include "trade/account/PXJYChangeThePasswordVC.h"
#include "trade/common/PXTradeRefusalAlert.h"
#include "trade/common/PXTradeReplyRelay.h"
#include "trade/common/PXTradeViewKit.h"
#include "trade/core/PXTradeData.h"
#include "trade/core/PXTradeModule.h"
#include "trade/core/PXTradePeiZhi.h"
#include "trade/core/PXTradeTimerManger.h"
#include "trade/login/PXJYSavedAccounts.h"
#include "trade/login/PXJYSimpleLoginVC.h"
#include "trade/login/PXJYTradeLoginVC.h"
#include "widgets/GlossAlertView.h"

namespace {
// The row height is also the front view's height, so the front view covers the buttons beneath it.
constexpr double kInfoRowHeight = 45;
constexpr double kHeaderHeight = 30;
// A left swipe moves the front view to span x -130 to 190, uncovering the buttons at x 190 and 255
// (60 wide each), which reach x 315.
constexpr double kSwipedX = -130;
// Network type of the account-information reply. dataAnalysisFinished refreshes the detail panel
// only for replies of this type.
const char* const kAccountTag = "PXAccountInformation";
const Color kHeaderBackground = Color::rgb(59, 59, 71);

PXTradeModule& module() {
    return PXTradeModule::shared();
}

// Looks up an environment code's display name through the directory-server answer for the
// configured platform code. Returns empty when the delegate, the answer, the platform or the
// environment is missing.
std::string environmentName(const std::string& environment) {
    auto* app = VKJYAppDelegate::shared();
    if (!app || !app->directoryServerModel()) {
        return {};
    }
    auto jys = app->directoryServerModel()->jysModelForCode(module().PXJYPeiZhi().platformCODE());
    auto env = jys ? jys->envModelForCode(environment) : nullptr;
    return env ? env->envN : std::string();
}

// A row button: "删除" or "修改密码" under the front view.
std::unique_ptr<UIButton_indexPath> rowButton(double x, const std::string& title,
                                              IndexPath indexPath) {
    auto button = UIButton_indexPath::buttonWithType(Button::Type::Custom);
    // At y 2 and 40 tall, the button sits inside the 45-point row.
    button->setFrame(Rect(x, 2, 60, 40));
    button->setIndexPath(indexPath);
    button->setTitle(title);
    button->setTitleColor(Color::whiteColor());
    button->titleLabel()->setFont(Font::named("Helvetica-Bold", 14));
    button->setBackgroundImage(PXTradeViewKit::stretchable("juselashen.png", 2));
    return button;
}
}  // namespace

PXJYAccountInfoViewController::PXJYAccountInfoViewController()
    : m_relay(PXTradeReplyRelay::create(*this, *this)) {}

PXJYAccountInfoViewController::~PXJYAccountInfoViewController() {
    // Removes the refresh observer in case the screen is destroyed without disappearing first.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void PXJYAccountInfoViewController::viewDidLoad() {
    View& root = *view();
    root.setBackgroundColor(PXTradeViewKit::background());
    const Rect app = PXTradeViewKit::appViewRect();
    auto* bar = PXTradeViewKit::addNavigationBar(root, app.y, "账号管理", this);
    auto add = std::make_unique<Button>(Rect(275, 10, 25, 25));
    add->setImage(Image::named("tianjia.png"));
    add->addTarget(TouchUpInside, [this](Control&) { headerButtonClick(); });
    bar->addSubview(std::move(add));

    auto table =
        std::make_unique<TableView>(Rect(0, app.y + 44, 320, root.bounds().height - app.y - 44));
    table->setDataSource(this);
    table->setDelegate(this);
    table->setRowHeight(kInfoRowHeight);
    PXTradeViewKit::styleTable(*table);
    m_tableView = root.addSubview(std::move(table));

    // The detail panel and the password screen both start one app-width to the right, off screen,
    // and slide in when they are needed.
    const Rect offScreen(app.width, app.y, app.width, app.height);
    auto detail = std::make_unique<PXJYAccountDetailView>(offScreen);
    detail->setDelegate(this);
    m_accountDetailView = root.addSubview(std::move(detail));
    // The password screen is a child controller, and its view joins this root so it can slide over
    // the table.
    m_modifyTradePasswordVC = addChildViewController(std::make_unique<PXJYChangeThePasswordVC>());
    m_modifyTradePasswordVC->view()->setFrame(offScreen);
    root.addSubview(m_modifyTradePasswordVC->viewShared());
}

void PXJYAccountInfoViewController::viewWillAppear(bool) {
    m_shownAccount.follow();
    // The refresh timer is stopped while the list is shown. It runs only while the detail panel is
    // open: selecting the logged-in row starts it, and the panel's back button stops it.
    module().PXJYTimerManger().stopJYRefreshTimer();
    reloadTableView();
    // Removing first means a repeated appearance never registers the observer twice.
    NotificationCenter::defaultCenter().removeObserver(this);
    NotificationCenter::defaultCenter().addObserver(
        this, "JYRefreshTimer", nullptr,
        [this](const std::string&, const void*, const PropertyList&) {
            m_accountDetailView->setCellLabel();
            m_accountDetailView->reloadDataView();
        });
}

void PXJYAccountInfoViewController::viewWillDisappear(bool) {
    // Leaving this screen starts the refresh timer again and drops the observer, so the panel is
    // no longer refreshed.
    module().PXJYTimerManger().setJYRefreshTimer();
    NotificationCenter::defaultCenter().removeObserver(this);
}

std::string PXJYAccountInfoViewController::accountsPath() const {
    return module().host().accountInfoFilePath();
}

void PXJYAccountInfoViewController::reloadTableView() {
    m_loggedIn = PXJYSavedAccounts::loggedIn();
    // The accounts file is read again on every reload. Its accounts are grouped by environment for
    // the logged-in platform code: each pair holds an environment code and that environment's
    // account names.
    m_allAccountArray = PXJYSavedAccounts(accountsPath()).environments(m_loggedIn.platformCode);
    m_tableView->reloadData();
    // An empty list means nothing is left to manage for this platform, so the screen leaves.
    if (m_allAccountArray.empty()) {
        logOffAndLeave();
    }
}

std::shared_ptr<PXTradeNetworkManger> PXJYAccountInfoViewController::newManager() {
    // Each request gets a new manager tied to the relay, and its replies come back through the
    // relay to this screen.
    return PXTradeReplyRelay::newManager(m_relay);
}

// No saved account is left for this exchange: the session it belonged to ends, once.
void PXJYAccountInfoViewController::logOffAndLeave() {
    // m_loggedOff keeps the logoff from being sent twice. For example, deleting the logged-in
    // account sends it and sets the flag. The reload that follows may find the list empty and call
    // here, which then sends nothing.
    if (!m_loggedOff && module().tradeLogin()) {
        m_loggedOff = true;
        newManager()->getCancellation();
    }
    m_relay->detach();
    // Left on the next turn: this may run while the screen is still appearing.
    WeakLink<ViewController> self(this);
    // Pops without animation back to this screen, dropping anything pushed above it, then pops
    // this screen with animation. The weak link skips all of this if the screen has gone by then.
    MainQueue::post([self] {
        if (auto* screen = self.get(); screen && screen->navigationController()) {
            screen->navigationController()->popToViewController(screen, false);
            screen->navigationController()->popViewController(true);
        }
    });
}

// The section picks the environment and the row picks the account name within it. at() throws for
// an index outside the cached list.
const std::string& PXJYAccountInfoViewController::nameAt(IndexPath indexPath) const {
    return m_allAccountArray.at(static_cast<size_t>(indexPath.section))
        .second.at(static_cast<size_t>(indexPath.row));
}

PXJYSavedAccount PXJYAccountInfoViewController::accountAt(IndexPath indexPath) const {
    // A saved account is identified by platform code, environment code and account name.
    return {module().PXJYPeiZhi().platformCODE(),
            m_allAccountArray.at(static_cast<size_t>(indexPath.section)).first, nameAt(indexPath)};
}

int PXJYAccountInfoViewController::numberOfSections(TableView&) {
    return static_cast<int>(m_allAccountArray.size());
}

int PXJYAccountInfoViewController::numberOfRows(TableView&, int section) {
    return static_cast<int>(m_allAccountArray.at(static_cast<size_t>(section)).second.size());
}

std::optional<double> PXJYAccountInfoViewController::heightForHeader(TableView&, int) {
    return kHeaderHeight;
}

std::shared_ptr<View> PXJYAccountInfoViewController::viewForHeader(TableView& table, int section) {
    // The header shows the environment's display name, or nothing when the name cannot be found.
    auto header = std::make_shared<View>(Rect(0, 0, table.bounds().width, kHeaderHeight));
    header->setBackgroundColor(kHeaderBackground);
    header->addSubview(PXTradeViewKit::label(
        Rect(15, 0, 200, kHeaderHeight),
        environmentName(m_allAccountArray.at(static_cast<size_t>(section)).first), 16,
        Color::white(0.8)));
    return header;
}

std::shared_ptr<TableViewCell> PXJYAccountInfoViewController::cellForRow(TableView& table,
                                                                         IndexPath indexPath) {
    // The buttons are added first and the front view last. That puts the front view on top, and
    // frontView() finds it as the last subview.
    auto cell = PXTradeViewKit::blankCell(table);
    cell->setBackgroundColor(PXTradeViewKit::background());
    View& content = *cell->contentView();
    auto remove = rowButton(190, "删除", indexPath);
    // The index path is captured when the cell is made, so the button acts on the row it was built
    // for.
    remove->addTarget(TouchUpInside, [this, indexPath](Control&) { deleteButtonClick(indexPath); });
    content.addSubview(std::move(remove));
    auto password = rowButton(255, "修改密码", indexPath);
    password->addTarget(TouchUpInside,
                        [this, indexPath](Control&) { ChangePasswordButtonClick(indexPath); });
    content.addSubview(std::move(password));
    content.addSubview(getCellView(indexPath));
    return cell;
}

std::unique_ptr<View> PXJYAccountInfoViewController::getCellView(IndexPath indexPath) {
    const std::string& name = nameAt(indexPath);
    auto front = std::make_unique<View>(Rect(0, 0, 320, kInfoRowHeight));
    front->setBackgroundColor(PXTradeViewKit::background());
    front->addSubview(PXTradeViewKit::label(Rect(15, 0, 250, kInfoRowHeight), "账号:" + name, 16,
                                            Color::white(0.8)));
    if (isLoggedIn(indexPath)) {
        front->addSubview(
            std::make_unique<ImageView>(Rect(250, 10, 52, 24), Image::named("quan_press.png")));
    } else {
        auto login = UIButton_indexPath::buttonWithType(Button::Type::Custom);
        login->setFrame(Rect(250, 10, 52, 24));
        login->setIndexPath(indexPath);
        login->setBackgroundImage(Image::named("quan.png"));
        // The login button reads its index path from the sender instead of capturing one.
        login->addTarget(TouchUpInside, [this](Control& sender) {
            loginButtonClick(static_cast<UIButton_indexPath&>(sender).indexPath());
        });
        front->addSubview(std::move(login));
    }
    View* frontView = front.get();
    // One recognizer per direction. Left moves the front view to x -130 and right returns it to 0,
    // each over 0.2 seconds. Only x changes.
    for (int direction : {SwipeGestureRecognizer::Left, SwipeGestureRecognizer::Right}) {
        auto swipe =
            std::make_unique<SwipeGestureRecognizer>([frontView, direction](GestureRecognizer&) {
                Rect frame = frontView->frame();
                frame.x = direction == SwipeGestureRecognizer::Left ? kSwipedX : 0;
                View::animate(0.2, [frontView, frame] { frontView->setFrame(frame); });
            });
        swipe->setDirection(direction);
        front->addGestureRecognizer(std::move(swipe));
    }
    front->setTag(1);
    return front;
}

View* PXJYAccountInfoViewController::frontView(IndexPath indexPath) const {
    // Null when the table has no cell for the row. Otherwise the front view is the content's last
    // subview, as cellForRow adds it.
    TableViewCell* cell = m_tableView->cellForRow(indexPath);
    if (!cell) {
        return nullptr;
    }
    auto subviews = cell->contentView()->subviews();
    return subviews.empty() ? nullptr : subviews.back();
}

void PXJYAccountInfoViewController::didSelectRow(TableView&, IndexPath indexPath) {
    didSelectRow(indexPath);
}

void PXJYAccountInfoViewController::didSelectRow(IndexPath indexPath) {
    m_selectIndex = indexPath;
    // A row that is not logged in asks for confirmation first. Confirming pushes the simple login
    // for m_selectIndex.
    if (!isLoggedIn(indexPath)) {
        askFirst(kSwitchTag, "查看非登录账号信息需先切换账户，确认切换账户？", "确定");
        return;
    }
    // Requests the account information, slides the detail panel in to x 0, then starts the refresh
    // timer that keeps the panel current.
    getAccountInfo();
    addAccountInfoView();
    module().PXJYTimerManger().setJYRefreshTimer();
}

void PXJYAccountInfoViewController::getAccountInfo() {
    newManager()->getAccountInformation();
}

void PXJYAccountInfoViewController::addAccountInfoView() {
    getAccountInfo();
    PXTradeViewKit::slide(*m_accountDetailView, 0);
}

void PXJYAccountInfoViewController::askFirst(int tag, const std::string& message,
                                             const std::string& confirm) {
    auto alert = std::make_unique<GlossAlertView>("提示", message, this, confirm,
                                                  std::vector<std::string>{"取消"});
    alert->setStyle(GlossAlertView::kStyleAllWhite);
    alert->setTag(tag);
    AlertView::show(std::move(alert));
}

void PXJYAccountInfoViewController::alertViewClickedButtonAtIndex(AlertView& alert,
                                                                  int buttonIndex) {
    // Index 0 is the confirm button. Cancel does nothing.
    if (buttonIndex != 0) {
        return;
    }
    if (alert.tag() == kDeleteLoggedInTag) {
        deleteLoggedInAccount();
        return;
    }
    // Both the password-for-another-account alert and the switch alert lead to logging in as the
    // selected account.
    if (alert.tag() == kPasswordOtherTag || alert.tag() == kSwitchTag) {
        pushSimpleLoginVC();
    }
}

void PXJYAccountInfoViewController::loginButtonClick(IndexPath indexPath) {
    m_selectIndex = indexPath;
    pushSimpleLoginVC();
}

void PXJYAccountInfoViewController::pushSimpleLoginVC() {
    auto login = std::make_unique<PXJYSimpleLoginVC>();
    // Reads m_selectIndex, which is always set just before: by a row select, a login button, or
    // the button that raised the alert.
    login->setSelectedAccount(accountAt(m_selectIndex));
    pushLogin(std::move(login));
}

void PXJYAccountInfoViewController::headerButtonClick() {
    // The add button pushes the full login screen with no account preselected.
    pushLogin(std::make_unique<PXJYTradeLoginVC>());
}

// As from every switcher, the timers rest while a login is on show: nothing goes under the
// session in force while a logon that may end it is made.
template <typename Login>
void PXJYAccountInfoViewController::pushLogin(std::unique_ptr<Login> login) {
    login->pauseTimersWhileShown();
    login->setHidesBottomBarWhenPushed(true);
    navigationController()->pushViewController(std::move(login), true);
}

void PXJYAccountInfoViewController::deleteButtonClick(IndexPath indexPath) {
    m_selectIndex = indexPath;
    // Deleting the logged-in account asks first. Any other account is removed at once.
    if (isLoggedIn(indexPath)) {
        askFirst(kDeleteLoggedInTag, "确定要删除当前登录账户吗?", "确定");
        return;
    }
    deleteAccount();
}

// The logged-in account goes: its session is logged off before the store forgets it.
void PXJYAccountInfoViewController::deleteLoggedInAccount() {
    // The logoff is sent before the relay is detached and the store cleared, and only while logged
    // in and not yet sent.
    if (!m_loggedOff && module().tradeLogin()) {
        m_loggedOff = true;
        newManager()->getCancellation();
    }
    m_relay->detach();
    // The store is cleared before the account is removed. The removal's reload may then find the
    // list empty and leave.
    module().PXJYData().clearAllTradeData();
    deleteAccount();
    PXTradeModule::shared().host().popSelectedTabToRoot(false);
}

void PXJYAccountInfoViewController::deleteAccount() {
    PXJYSavedAccounts(accountsPath()).removeAccount(accountAt(m_selectIndex));
    reloadTableView();
}

void PXJYAccountInfoViewController::ChangePasswordButtonClick(IndexPath indexPath) {
    m_selectIndex = indexPath;
    if (isLoggedIn(indexPath)) {
        // Only the logged-in account's password changes in place. Any other account must be logged
        // in first, which the alert offers.
        m_modifyTradePasswordVC->slideIn();
        return;
    }
    askFirst(kPasswordOtherTag, "修改非登录账号密码需先切换账号", "登陆");
}

void PXJYAccountInfoViewController::PXJYAccountDetailViewBackAction() {
    // The panel's back button stops the timer that was started when the panel opened.
    module().PXJYTimerManger().stopJYRefreshTimer();
}

void PXJYAccountInfoViewController::VKJYNavBackAction() {
    // Detached before popping, so replies still to come are no longer handled for this screen.
    m_relay->detach();
    navigationController()->popViewController(true);
}

void PXJYAccountInfoViewController::dataAnalysisFinished(PXTradeNetworkManger* manager,
                                                         const PXTradeResult*) {
    // Replies of other types, such as the logoff's, leave the panel alone.
    if (manager->typeNW() != kAccountTag) {
        return;
    }
    m_accountDetailView->setCellLabel();
    m_accountDetailView->reloadDataView();
}

void PXJYAccountInfoViewController::requestFailed(PXTradeNetworkManger* manager, int) {
    // Request failures show an alert, whatever the request type.
    PXTradeRefusalAlert::showNetworkFailed(*manager);
}

void PXJYAccountInfoViewController::dataAnalysisFailed(PXTradeNetworkManger* manager, int) {
    PXTradeRefusalAlert::show(*manager);
}
