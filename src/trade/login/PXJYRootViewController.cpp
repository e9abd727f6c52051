/*
 * Runs the trading home screen. Its root view stacks a navigation bar, the holdings home view and
 * a nine-button menu that rests just below the visible area and slides up on demand. When the
 * screen appears, a logged-in user gets the home view reloaded and the account data re-queried. A
 * logged-out user gets the login screen pushed on the next main-queue turn. While the screen is
 * visible it observes "JYRefreshTimer" to reload the home view and "xinGongGao" to show the
 * announcement dot. Menu buttons and holdings-row shortcuts push screens by class name through
 * PXTradeScreenFactory.
 */
#include "trade/login/PXJYRootViewController.h"

#include "analytics/TallyStat.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/WeakLink.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "shell/VKJYNavigationBarView.h"
#include "trade/common/PXTradeScreenFactory.h"
#include "trade/common/PXTradeViewKit.h"
#include "trade/core/PXTradeHost.h"
#include "trade/core/PXTradeModule.h"
#include "trade/core/PXTradeNetworkManger.h"
#include "trade/core/PXTradeRecords.h"
#include "trade/core/PXTradeTimerManger.h"
#include "trade/login/PXJYLoginStyle.h"
#include "trade/login/PXJYSimpleLoginVC.h"
#include "trade/login/PXJYTradeLoginVC.h"
#include "trade/login/PXTradeHomeView.h"

namespace {
constexpr const char* kPageName = "交易";
constexpr double kMenuButtonSize = 75;

struct MenuEntry {
    const char* image;
    const char* title;
    const char* screen;
};
// Menu buttons are made in this order. The index of an entry is the button's tag and the value
// headerClick receives.
const MenuEntry kMenuEntries[] = {
    {"zhaiPaiA.png", "摘牌", "PXJYJianCangViewController"},
    {"tuiPaiA.png", "转让", "PXJYPingCangViewController"},
    {"guaPaiA.png", "挂牌", "PXJYGuaPaiViewController"},
    {"JYgonggao.png", "公告", "PXJYGongGaoViewController"},
    {"JYchaXun.png", "查询", "PXJYChaXunViewController"},
    {"JYchurujin.png", "出入金", "PXJYChuRuJinViewController"},
    {"JYbaobiao.png", "报表", "PXTradeBaoBiaoController"},
    {"JYzhanghu.png", "账户", "PXJYAccountInfoViewController"},
    {"JYmore.png", "更多", "PXJYTradeOthersController"},
};

// The screens of the holdings rows' order buttons, by button index.
const char* const kShortcutScreens[] = {
    "PXJYSimpleJianCangVC",     "PXJYSimpleJianCangVC",     "PXJYSimplePingCangVC",
    "PXJYXiangQingVC",          "PXJYGuaPaiViewController", "PXJYSimpleJianCangZYMSVC",
    "PXJYSimplePingCangZYMSVC", "PXJYXiangQingZYMSVC",
};
// The first two shortcuts open the same screen and differ only in the shiJiaZhiJia value they pass
// (1 or 2).
constexpr int kMarketPriceShortcut = 0;
constexpr int kConditionalShortcut = 1;

PXTradeModule& module() {
    return PXTradeModule::shared();
}
}  // namespace

// Only the image names are copied into m_menuListArray, in menu order.
PXJYRootViewController::PXJYRootViewController() {
    for (const MenuEntry& entry : kMenuEntries) {
        m_menuListArray.emplace_back(entry.image);
    }
}

// The module may already be gone when this screen is destroyed, and in that case its observers are
// not touched.
PXJYRootViewController::~PXJYRootViewController() {
    for (uint64_t token : m_observers) {
        if (PXTradeModule::hasShared()) {
            module().stopObserving(token);
        }
    }
}

void PXJYRootViewController::loadView() {
    const Rect area = PXTradeViewKit::appViewRect();
    auto root = std::make_shared<View>(Rect(0, 0, area.width, area.y + area.height));
    root->setBackgroundColor(PXJYLoginStyle::background());
    auto bar = std::make_unique<VKJYNavigationBarView>(
        Rect(0, area.y, area.width, VKJYNavigationBarView::kHeight));
    bar->title()->setText("交易首页");
    // The home screen has no back action, so the back button and its image are kept but made
    // invisible.
    bar->backButton()->setAlpha(0);
    bar->backImageview()->setAlpha(0);
    bar->setDelegate(this);
    m_navigationBarView = root->addSubview(std::move(bar));
    // The home view fills the height between the navigation bar and the tab bar.
    const double homeTop = area.y + VKJYNavigationBarView::kHeight;
    auto home = std::make_unique<PXTradeHomeView>(
        Rect(0, homeTop, area.width, area.height - VKJYNavigationBarView::kHeight - kTabBarHeight));
    home->setDelegate(this);
    m_tradeHomeView = root->addSubview(std::move(home));
    initMenuListView(*root);
    setView(root);
}

void PXJYRootViewController::initMenuListView(View& root) {
    // The menu starts at y equal to the root's height, just below the visible area, which is the
    // closed position menuTop(false) gives.
    const Rect menuFrame(0, root.bounds().height, root.bounds().width, kMenuHeight);
    auto background = std::make_unique<View>(menuFrame);
    background->setBackgroundColor(Color::rgb(28, 28, 36, 0.95));
    m_menuBackGroundView = root.addSubview(std::move(background));
    auto menu = std::make_unique<View>(menuFrame);
    for (int i = 0; i < static_cast<int>(std::size(kMenuEntries)); ++i) {
        auto button = std::make_unique<Button>(
            Rect(25 + 97 * (i % 3), 10 + 85 * (i / 3), kMenuButtonSize, kMenuButtonSize));
        button->setBackgroundImage(Image::named(kMenuEntries[i].image));
        button->setCornerRadius(38);
        button->setClipsToBounds(true);
        button->setTitle(kMenuEntries[i].title);
        button->setTitleColor(Color::whiteColor());
        button->titleLabel()->setFont(PXJYLoginStyle::boldFont(15));
        button->setTitleEdgeInsets({40, 0, 0, 0});
        button->setTag(i);
        button->addTarget(TouchUpInside, [this, i](Control&) { headerClick(i); });
        menu->addSubview(std::move(button));
    }
    auto cancel = PXJYLoginStyle::redButton(Rect(20, 270, 280, 40), "取消");
    cancel->addTarget(TouchUpInside, [this](Control&) { menuViewCancelButtonAction(); });
    menu->addSubview(std::move(cancel));
    // The dot's x follows kAnnouncementEntry's column, 12 points in from the button's right edge.
    // Its y is fixed at 10 + 85 + 2 = 97, on the second row. It starts hidden.
    auto dot = std::make_unique<View>(
        Rect(25 + 97 * (kAnnouncementEntry % 3) + kMenuButtonSize - 12, 10 + 85 + 2, 10, 10));
    dot->setBackgroundColor(Color::redColor());
    dot->setCornerRadius(5);
    dot->setAlpha(0);
    m_messageRedView = menu->addSubview(std::move(dot));
    m_menuListView = root.addSubview(std::move(menu));
}

// When open, the menu's top sits kMenuHeight above the tab bar, and when closed it sits at the
// root's bottom edge.
double PXJYRootViewController::menuTop(bool open) {
    const double height = view()->bounds().height;
    return open ? height - kTabBarHeight - kMenuHeight : height;
}

// The menu counts as open whenever its top is above its parent's bottom edge, including partway
// through a slide.
bool PXJYRootViewController::isMenuOpen() const {
    const View* root = m_menuListView ? m_menuListView->superview() : nullptr;
    return root && m_menuListView->frame().y < root->bounds().height;
}

// Background and buttons move together, so the tinted backdrop always stays under the buttons.
void PXJYRootViewController::slideMenu(bool open) {
    const double top = menuTop(open);
    View::animate(PXTradeViewKit::kSlideSeconds, [this, top] {
        for (View* part : {m_menuBackGroundView, m_menuListView}) {
            Rect frame = part->frame();
            frame.y = top;
            part->setFrame(frame);
        }
    });
}

void PXJYRootViewController::viewWillAppear(bool) {
    if (module().tradeLogin()) {
        m_tradeHomeView->reloadTableView();
        refreshAccountData();
    } else {
        // Pushed on the next turn: a screen pushed while its stack is still appearing would
        // never hear of its own appearance.
        MainQueue::post([alive = WeakLink<ViewController>(this), this] {
            if (alive && !module().tradeLogin()) {
                addTradeLoginView();
            }
        });
        // The menu is closed whenever a logged-out user is sent to login, so it is not left open
        // on return.
        slideMenu(false);
    }
    TallyStat::beginLogPageView(kPageName);
    // Old tokens are dropped before observing again, because the screen can appear twice without
    // disappearing in between; each notification then reaches it once.
    for (uint64_t token : m_observers) {
        module().stopObserving(token);
    }
    m_observers = {module().observe("JYRefreshTimer", [this](const void*) { JYRefreshView(); }),
                   module().observe("xinGongGao", [this](const void*) { youXinGongGao(); })};
}

void PXJYRootViewController::viewWillDisappear(bool) {
    TallyStat::endLogPageView(kPageName);
    for (uint64_t token : m_observers) {
        module().stopObserving(token);
    }
    m_observers.clear();
}

// Each query uses its own manager: holdings details, the holdings summary and the account
// information.
void PXJYRootViewController::refreshAccountData() {
    PXTradeNetworkManger::create()->getJYChiCangMingXi("");
    PXTradeNetworkManger::create()->getJYChiCangHuiZong("");
    PXTradeNetworkManger::create()->getAccountInformation();
}

void PXJYRootViewController::addTradeLoginView() {
    NavigationController* navigation = navigationController();
    // Shown once: the root may hear of its appearance twice when the stack returns to it.
    if (!navigation || navigation->topViewController() != this) {
        return;
    }
    auto login = std::make_unique<PXJYTradeLoginVC>();
    login->setDelegate(this);
    navigation->pushViewController(std::move(login), false);
}

// After a login, only the holdings details are asked again before the table reloads.
void PXJYRootViewController::PXJYLoginSuccess() {
    PXTradeNetworkManger::create()->getJYChiCangMingXi("");
    m_tradeHomeView->reloadTableView();
}

void PXJYRootViewController::PXJYLoginBackAction() {
    module().host().selectHangQingTab();
}

// Refresh ticks keep arriving after a logout, so the table reloads only while logged in.
void PXJYRootViewController::JYRefreshView() {
    if (module().tradeLogin()) {
        m_tradeHomeView->reloadTableView();
    }
}

// The mark is the environment in force's: one raised in another goes with the switch.
void PXJYRootViewController::youXinGongGao() {
    m_messageRedView->setAlpha(module().PXJYTimerManger().xinGongGao() ? 1 : 0);
}

// The dot is brought up to date before opening, and both menu layers are raised above the home
// view that was added before them.
void PXJYRootViewController::VKJYNavMenuAction() {
    youXinGongGao();
    view()->bringSubviewToFront(m_menuBackGroundView);
    view()->bringSubviewToFront(m_menuListView);
    slideMenu(true);
}

void PXJYRootViewController::menuViewCancelButtonAction() {
    slideMenu(false);
}

// Out-of-range tags are ignored. Opening the announcements clears the new-announcement mark and
// hides the dot before the screen is pushed.
void PXJYRootViewController::headerClick(int tag) {
    if (tag < 0 || tag >= static_cast<int>(std::size(kMenuEntries))) {
        return;
    }
    if (tag == kAnnouncementEntry) {
        module().PXJYTimerManger().setXinGongGao(false);
        m_messageRedView->setAlpha(0);
    }
    open(kMenuEntries[tag].screen, {});
}

// A summary-less call or an index outside kShortcutScreens opens nothing. The summary, its
// commodity code and its buy/sell sign go to the screen.
void PXJYRootViewController::pushViewControllerDelegate(
    int index, const std::shared_ptr<PXJYChiCangHuiZong>& summary) {
    if (index < 0 || index >= static_cast<int>(std::size(kShortcutScreens)) || !summary) {
        return;
    }
    PXTradeScreenArgs args;
    args.summary = summary;
    args.commodityCode = summary->commodityCode;
    args.buySellSign = summary->buySellSign;
    if (index == kMarketPriceShortcut || index == kConditionalShortcut) {
        args.shiJiaZhiJia = index == kMarketPriceShortcut ? 1 : 2;
    }
    open(kShortcutScreens[index], args);
}

// The factory may give no screen for a class name, and then nothing is pushed. Every pushed screen
// hides the tab bar.
void PXJYRootViewController::open(const std::string& className, const PXTradeScreenArgs& args) {
    auto screen = PXTradeScreenFactory::create(className, args);
    if (!screen || !navigationController()) {
        return;
    }
    screen->setHidesBottomBarWhenPushed(true);
    navigationController()->pushViewController(std::move(screen), true);
}

void PXJYRootViewController::PXPushSimpleLoginVC(const PXJYSavedAccount& account) {
    if (!navigationController()) {
        return;
    }
    auto screen = std::make_unique<PXJYSimpleLoginVC>();
    screen->setDelegate(this);
    // The trading timers are paused while the quick-login screen is on top.
    screen->pauseTimersWhileShown();
    screen->setSelectedAccount(account);
    navigationController()->pushViewController(std::move(screen), true);
}

// Quick-login success is handed to the home view, and nothing is re-queried here.
void PXJYRootViewController::PXJYSimpleLoginSuccess() {
    m_tradeHomeView->PXJYSimpleLoginSuccess();
}
