/*
 * Hosts the listing screen: a navigation bar, a price board and a PXJYGuaPaiView form that is
 * added on demand, either free or fixed to m_nowCommodityCode. Every request gets its own network
 * manager whose replies come through m_relay, and typeNW tells an open-orders query from a
 * listing. The open-orders reply, together with the holdings, sets the form's range text. A
 * listing reply pops the screen and announces success. m_openOrders judges which query is the
 * latest and drops stale replies, m_listing lets only one listing travel at a time, and a refresh
 * timer that runs while the screen is shown keeps the commodity and account current.
 */
#include "trade/open/PXJYGuaPaiViewController.h"

#include "platform/foundation/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "shell/VKJYNavigationBarView.h"
#include "trade/common/PXCommodityInformationViewZYMS.h"
#include "trade/common/PXPriceBoardView.h"
#include "trade/common/PXTradeFormat.h"
#include "trade/common/PXTradeMessage.h"
#include "trade/common/PXTradeRefusalAlert.h"
#include "trade/common/PXTradeReplyRelay.h"
#include "trade/common/PXTradeViewKit.h"
#include "trade/core/PXTradeData.h"
#include "trade/core/PXTradeModule.h"
#include "trade/core/PXTradePeiZhi.h"
#include "trade/login/PXJYSwitchingAccountView.h"
#include "trade/open/PXJYTiaoJianZhaiPaiViewZYMS.h"
#include "trade/open/PXJianCangAccountSwitch.h"
#include "trade/open/PXJianCangRules.h"

namespace {
// Compared with typeNW() on each reply to decide how it is handled.
const char* const kListingTag = "PXGuaPaiJC";
const char* const kOpenOrdersTag = "PXweiTuoChaXun";
// The form starts below the navigation bar and the price board stacked above it.
const double kFormTop = VKJYNavigationBarView::kHeight + PXPriceBoardView::kHeight;

}  // namespace

PXJYGuaPaiViewController::PXJYGuaPaiViewController() {
    setTitle("挂牌");
    setHidesBottomBarWhenPushed(true);
    m_relay = PXTradeReplyRelay::create(*this, *this);
    m_accountSwitch = std::make_unique<PXJianCangAccountSwitch>(*this);
}

PXJYGuaPaiViewController::~PXJYGuaPaiViewController() {
    m_relay->detach();
}

// The root view runs from y 0 to the bottom of the app area: an area at y 20 with height 548 gives
// 568.
void PXJYGuaPaiViewController::loadView() {
    const Rect area = PXTradeViewKit::appViewRect();
    setView(std::make_shared<View>(Rect{0, 0, area.width, area.y + area.height}));
}

void PXJYGuaPaiViewController::viewDidLoad() {
    const Rect area = PXTradeViewKit::appViewRect();
    view()->setBackgroundColor(Color::fractions(0.161, 0.161, 0.2));
    m_navigationBarView = PXTradeViewKit::addNavigationBar(*view(), area.y, "挂牌", this);
    m_board = view()->addSubview(std::make_unique<PXCommodityInformationViewZYMS>(
        Rect{0, area.y + VKJYNavigationBarView::kHeight, area.width, PXPriceBoardView::kHeight}));
}

// Does nothing if the form already exists. The commodity codes are passed as a function, so the
// store is read each time they are needed.
void PXJYGuaPaiViewController::addForm() {
    if (m_guaPaiView) {
        return;
    }
    const Rect area = PXTradeViewKit::appViewRect();
    m_guaPaiView = view()->addSubview(std::make_unique<PXJYGuaPaiView>(
        Rect{0, area.y + kFormTop, area.width, area.height - kFormTop}, [] {
            return PXTradeModule::shared().PXJYData().getAllCommodityCodeFromShangPinXinXi("ZYMS");
        }));
    m_guaPaiView->setDelegate(this);
    m_guaPaiView->setShownAccount(&m_shownAccount);
    m_guaPaiView->setRangeWanted([this] { rangeWanted(); });
    m_accountSwitch->add(m_guaPaiView->switchingAccountView());
}

// view() is called before anything else, so the root view and its board are in place before the
// form is added and filled. The query runs before addForm, so it has no range text to clear yet.
// The account switch is then disabled and its triangle hidden, which pins the form to the shown
// account.
void PXJYGuaPaiViewController::addSimpleGuaPaiView() {
    view();
    getWeiTuoDanInfo(m_nowCommodityCode);
    addForm();
    m_guaPaiView->fixCommodity();
    m_guaPaiView->switchingAccountView()->accountButton()->setEnabled(false);
    m_guaPaiView->switchingAccountView()->xiaSanJiaoImageView()->setAlpha(0);
    setShiJiaZhiJiaViewValue(m_nowCommodityCode);
}

void PXJYGuaPaiViewController::addGuaPaiView() {
    view();
    addForm();
}

void PXJYGuaPaiViewController::viewWillAppear(bool) {
    m_shownAccount.follow();
    // The timer runs only while the screen is visible and is stopped in viewWillDisappear.
    m_whileShown.start({{"JYRefreshTimer", [this] { JYRefreshView(); }}});
}

void PXJYGuaPaiViewController::viewWillDisappear(bool) {
    if (m_guaPaiView) {
        m_guaPaiView->closeCommodityList();
    }
    m_whileShown.stop();
}

// Each tick re-reads the commodity from the store and follows any change of account.
void PXJYGuaPaiViewController::JYRefreshView() {
    setShiJiaZhiJiaViewValue(m_nowCommodityCode);
    followAccount();
}

// No commodity or no trade login means there is no range to work out.
void PXJYGuaPaiViewController::followAccount() {
    if (m_nowCommodityCode.empty() || !PXTradeModule::shared().tradeLogin()) {
        return;
    }
    // Another account logged in meanwhile: the range is its open orders' and holdings'.
    m_openOrders.follow([this] { getWeiTuoDanInfo(m_nowCommodityCode); },
                        [this] { setGuaPaiView(); });
}

// The account list is reloaded even when there is no commodity or login to query for.
void PXJYGuaPaiViewController::showAccount() {
    m_accountSwitch->reloadTableView();
    if (m_nowCommodityCode.empty() || !PXTradeModule::shared().tradeLogin()) {
        return;
    }
    m_openOrders.show([this] { getWeiTuoDanInfo(m_nowCommodityCode); },
                      [this] { setGuaPaiView(); });
}

void PXJYGuaPaiViewController::rangeWanted() {
    if (m_nowCommodityCode.empty() || !PXTradeModule::shared().tradeLogin()) {
        return;
    }
    m_openOrders.wanted([this] { getWeiTuoDanInfo(m_nowCommodityCode); });
}

void PXJYGuaPaiViewController::PXChangeCommodity(const std::string& code) {
    // The code is stored before the query and the form update, which both read it.
    m_nowCommodityCode = code;
    // The range needs the open orders of the commodity just chosen.
    getWeiTuoDanInfo(code);
    setShiJiaZhiJiaViewValue(code);
}

// A commodity known to the store fills the code, name and hint, then cuoHeShangPin may force the
// option. A non-empty code the store lacks clears everything, including m_nowCommodityCode. An
// empty code changes only the board, which is always refilled with the current code, possibly now
// empty.
void PXJYGuaPaiViewController::setShiJiaZhiJiaViewValue(const std::string& code) {
    const auto& commodities = PXTradeModule::shared().PXJYData().shangPinXinXi();
    const auto found = commodities.find(code);
    if (m_guaPaiView && found != commodities.end() && found->second) {
        m_guaPaiView->setCommodityCode(code);
        m_guaPaiView->commodityNameButton()->setTitle(found->second->commodityName);
        m_guaPaiView->zuiXiaoDanWei()->setText(
            PXJYTiaoJianZhaiPaiViewZYMS::quoteUnitHint(found->second->zuiXiaoHangQingDanWei));
        m_guaPaiView->cuoHeShangPin();
    } else if (m_guaPaiView && !code.empty()) {
        // The store knows the chosen commodity no more: nothing of it stays on show.
        m_nowCommodityCode.clear();
        m_guaPaiView->setCommodityCode("");
        m_guaPaiView->commodityNameButton()->setTitle(PXTradeFormat::kMissing);
        m_guaPaiView->zuiXiaoDanWei()->setText(PXJYTiaoJianZhaiPaiViewZYMS::quoteUnitHint("--"));
        m_guaPaiView->fanWei()->setText("(摘牌范围:0-0)");
    }
    m_board->fill(PXTradeModule::shared().PXJYData(), m_nowCommodityCode);
}

void PXJYGuaPaiViewController::getWeiTuoDanInfo(const std::string& code) {
    // The query combines the current date, the saved user name, the trade session and the
    // commodity code.
    const JYDict query =
        PXJianCangRules::openOrdersQuery(PXTradeModule::shared().PXJYPeiZhi().getCurrentDateWith(),
                                         PXTradeModule::shared().defaultString("JYUserName"),
                                         PXTradeModule::shared().PXJYData().tradeSessionID(), code);
    auto manager = PXTradeNetworkManger::create();
    manager->setDelegate(m_relay);
    // Both trackers hear of this manager before it sends; isVoid later asks m_openOrders whether a
    // reply is the latest.
    m_openOrdersBusy.began(manager.get());
    m_openOrders.began(*manager);
    // No range until this query's reply: the form refuses every listing meanwhile.
    if (m_guaPaiView) {
        m_guaPaiView->fanWei()->setText("");
    }
    manager->weiTuoDanChaXun(query);
}

// The range comes from the commodity's information, the lots held in it and the lots in open
// orders. An unknown commodity leaves the range text as it was.
void PXJYGuaPaiViewController::setGuaPaiView() {
    const auto& store = PXTradeModule::shared().PXJYData();
    const auto found = store.shangPinXinXi().find(m_nowCommodityCode);
    if (!m_guaPaiView || found == store.shangPinXinXi().end() || !found->second) {
        return;
    }
    const int held = PXJianCangRules::heldLots(store.chiCangHuiZongXinXi(), m_nowCommodityCode);
    m_guaPaiView->fanWei()->setText(
        PXJianCangRules::orderBookRangeText(*found->second, held, m_openOrders.lots()));
}

void PXJYGuaPaiViewController::PXGuaPaiButtonClick(const JYDict& request) {
    // One listing at a time: a second tap while one travels sends nothing.
    if (m_listing.isOutstanding() || m_shownAccount.refusesTap()) {
        return;
    }
    auto manager = PXTradeNetworkManger::create();
    manager->setDelegate(m_relay);
    m_listing.began(*manager);
    manager->sendGuaPaiJianCangRequest(request);
}

void PXJYGuaPaiViewController::VKJYNavBackAction() {
    m_relay->detach();
    if (NavigationController* navigation = navigationController()) {
        navigation->popViewController(true);
    }
}

// Only a request's own reply lowers its overlay or opens the listing's gate.
void PXJYGuaPaiViewController::requestEnded(const PXTradeNetworkManger& manager) {
    m_openOrdersBusy.ended(&manager);
    m_listing.endedBy(manager);
}

// A listing reply leaves the screen and announces success. An open-orders reply updates the range
// only when m_openOrders accepts it, and replies with any other tag are ignored after ending.
void PXJYGuaPaiViewController::dataAnalysisFinished(PXTradeNetworkManger* manager,
                                                    const PXTradeResult* data) {
    requestEnded(*manager);
    if (manager->typeNW() == kOpenOrdersTag) {
        if (m_openOrders.answered(*manager, data)) {
            setGuaPaiView();
        }
        return;
    }
    if (manager->typeNW() == kListingTag) {
        VKJYNavBackAction();
        PXTradeMessage::show("下单成功");
    }
}

// Only an open-orders reply can be void; a failed listing is always reported.
bool PXJYGuaPaiViewController::isVoid(const PXTradeNetworkManger& reply) const {
    return reply.typeNW() == kOpenOrdersTag && !m_openOrders.isLatest(reply);
}

// A stale query's failure is dropped silently; otherwise m_openOrders is told before the network
// alert is shown.
void PXJYGuaPaiViewController::requestFailed(PXTradeNetworkManger* manager, int) {
    requestEnded(*manager);
    if (isVoid(*manager)) {
        return;
    }
    m_openOrders.failed(*manager);
    PXTradeRefusalAlert::showNetworkFailed(*manager);
}

// Same path as requestFailed, except that the alert is the general refusal rather than the network
// one.
void PXJYGuaPaiViewController::dataAnalysisFailed(PXTradeNetworkManger* manager, int) {
    requestEnded(*manager);
    if (isVoid(*manager)) {
        return;
    }
    m_openOrders.failed(*manager);
    PXTradeRefusalAlert::show(*manager);
}
