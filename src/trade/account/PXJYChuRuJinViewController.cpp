/*
 * Shows the funds home screen: an account switcher and five menu rows, each opening its own funds
 * screen once the bank list for the shown account has arrived. viewDidLoad lays out the bar, the
 * account label, the menu and then the switcher. Each row's button carries its 1-based row as tag,
 * and chuRuJinType turns that tag through screenForTag into a fresh screen pushed on the
 * navigation stack. viewWillAppear refreshes the switcher and starts a new bank fetch; a tap
 * before the banks arrive shows an alert instead of a screen.
 */
#include "trade/account/PXJYChuRuJinViewController.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "trade/account/PXJYChuRuJinCaoZuoVC.h"
#include "trade/account/PXJYChuRuJinChaXunVC.h"
#include "trade/account/PXJYFundsLook.h"
#include "trade/account/PXJYXiuGaiZiJinMiMaVC.h"
#include "trade/account/PXJYYuEChaXunVC.h"
#include "trade/account/PXJYZiJinXinXiVC.h"
#include "trade/common/PXTradeViewKit.h"
#include "trade/login/PXJYSwitchingAccountView.h"
#include "trade/open/PXJianCangAccountSwitch.h"
#include "widgets/GlossAlertView.h"

namespace {
constexpr double kFundsMenuRowHeight = 50;

// Each instantiation is a plain function, so a row can store it as a pointer and build a new
// screen on every call.
template <typename T>
std::unique_ptr<ViewController> make() {
    return std::make_unique<T>();
}

struct FundsMenuRow {
    const char* title;
    std::unique_ptr<ViewController> (*screen)();
};

// Order matters: a row's index plus one is its button tag and the tag screenForTag accepts.
constexpr FundsMenuRow kMenu[] = {
    {"出入金查询", make<PXJYChuRuJinChaXunVC>}, {"修改资金密码", make<PXJYXiuGaiZiJinMiMaVC>},
    {"出入金操作", make<PXJYChuRuJinCaoZuoVC>}, {"银行余额查询", make<PXJYYuEChaXunVC>},
    {"市场资金信息", make<PXJYZiJinXinXiVC>},
};
// Five, with the rows above.
constexpr int kMenuRows = sizeof(kMenu) / sizeof(kMenu[0]);

}  // namespace

PXJYChuRuJinViewController::PXJYChuRuJinViewController() {
    setTitle("出入金首页");
}

PXJYChuRuJinViewController::~PXJYChuRuJinViewController() = default;

// Tags outside 1 to kMenuRows give null; tag 3, for example, builds kMenu[2]'s screen.
std::unique_ptr<ViewController> PXJYChuRuJinViewController::screenForTag(int tag) {
    if (tag < 1 || tag > kMenuRows) {
        return nullptr;
    }
    return kMenu[tag - 1].screen();
}

void PXJYChuRuJinViewController::loadView() {
    setView(PXJYFundsLook::rootView());
}

void PXJYChuRuJinViewController::viewDidLoad() {
    View& root = *view();
    const double barTop = PXTradeViewKit::appViewRect().y;
    PXTradeViewKit::addNavigationBar(root, barTop, "出入金首页", this);
    // 44 for the bar and 5 of gap: with barTop 20 the label sits at 69, and the menu starts one
    // row lower, at 119.
    const double labelTop = barTop + 44 + 5;
    root.addSubview(
        PXTradeViewKit::label(Rect(15, labelTop, 80, 50), "当前账号", 16, Color::whiteColor()));
    addMenu(labelTop + kFundsMenuRowHeight);
    // Added after the menu, so its drop-down list lies over the rows.
    const Rect switcherFrame(105, labelTop, 195, 40);
    m_accountSwitch = std::make_unique<PXJianCangAccountSwitch>(*this);
    m_switchingAccountView = m_accountSwitch->addSwitcher(root, switcherFrame);
}

void PXJYChuRuJinViewController::addMenu(double top) {
    View& root = *view();
    // One more line than rows, so each row has a line above and below: five rows at top 119 draw
    // lines at 119, 169, and so on up to 369.
    for (int line = 0; line <= kMenuRows; ++line) {
        PXTradeViewKit::addLine(root, top + kFundsMenuRowHeight * line);
    }
    for (int row = 1; row <= kMenuRows; ++row) {
        const double rowTop = top + kFundsMenuRowHeight * (row - 1);
        root.addSubview(PXTradeViewKit::label(Rect(15, rowTop, 110, kFundsMenuRowHeight),
                                              kMenu[row - 1].title, 16, Color::whiteColor()));
        root.addSubview(std::make_unique<ImageView>(Rect(280, rowTop + 15, 15, 17),
                                                    Image::named("JYzhankai.png")));
        // The untitled button covers the row right of its title, from x 105 to 310, so it also
        // takes taps over the arrow at 280.
        auto button = std::make_unique<Button>(Rect(105, rowTop, 205, kFundsMenuRowHeight));
        button->setTag(row);
        button->addTarget(TouchUpInside, [this](Control& sender) { chuRuJinType(sender.tag()); });
        root.addSubview(std::move(button));
    }
}

void PXJYChuRuJinViewController::viewWillAppear(bool) {
    m_switchingAccountView->reloadTableView();
    // The banks fetched were another account's: no funds screen opens until this one's arrive.
    m_shownAccount.follow();
    getTradeBankInfo();
}

void PXJYChuRuJinViewController::getTradeBankInfo() {
    m_banks.fetch();
}

void PXJYChuRuJinViewController::chuRuJinType(int tag) {
    if (!m_banks.arrived()) {
        // Asked again at the refusing tap: a failed fetch is never the last word.
        if (!m_banks.onItsWay()) {
            getTradeBankInfo();
        }
        auto alert = std::make_unique<GlossAlertView>("提示", "请先获取银行信息", nullptr, "确定",
                                                      std::vector<std::string>{"取消"});
        alert->setStyle(GlossAlertView::kStyleAllWhite);
        AlertView::show(std::move(alert));
        return;
    }
    auto screen = screenForTag(tag);
    NavigationController* navigation = navigationController();
    // A tag with no screen, or a controller outside a navigation stack, drops the tap silently.
    if (!screen || !navigation) {
        return;
    }
    screen->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(std::move(screen), true);
}

void PXJYChuRuJinViewController::VKJYNavBackAction() {
    // Outside a navigation stack the back button does nothing.
    if (NavigationController* navigation = navigationController()) {
        navigation->popViewController(true);
    }
}
