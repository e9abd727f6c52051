/*
 * Runs the transfer screen for commodities of trading mode "4": a price board, the transfer form,
 * and two pickers for holding commodities and holding numbers, parked off-screen to the right
 * until slid in. While shown, a refresh timer re-reads the trade store through setPingCangValue
 * and writes the chosen holding, by commodity or by number, into the form and the board. A choice
 * whose commodity is not of mode "4" is handed to the PXJYPingCangViewController directly below in
 * the navigation stack when there is one. Requests go out through managers from the reply relay;
 * their replies refresh the pickers or, for the listing, end the order and leave.
 */
#include "trade/close/PXJYZhuanRangZYMSVC.h"

#include "platform/foundation/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "shell/VKJYNavigationBarView.h"
#include "trade/close/PXJYPingCangViewController.h"
#include "trade/common/PXCommodityInformationViewZYMS.h"
#include "trade/common/PXTradeClosingRules.h"
#include "trade/common/PXTradeMessage.h"
#include "trade/common/PXTradeRefusalAlert.h"
#include "trade/common/PXTradeReplyRelay.h"
#include "trade/common/PXTradeViewKit.h"
#include "trade/core/PXTradeData.h"
#include "trade/core/PXTradeModule.h"
#include "trade/open/PXJianCangAccountSwitch.h"
#include "widgets/GlossAlertView.h"

namespace {
// Matched against each manager's typeNW to tell which request a reply answers.
const char* const kListingTag = "PXGuaPaiJC";
const char* const kHoldingSummaryTag = "PXchiCangHuiZong";
const char* const kHoldingDetailTag = "PXchiCangMingXi";

template <typename Map>
auto* findByKey(const Map& map, const std::string& key) {
    const auto found = map.find(key);
    return found != map.end() ? found->second.get() : nullptr;
}

bool isKnown(const std::string& code) {
    return findByKey(PXTradeModule::shared().PXJYData().shangPinXinXi(), code) != nullptr;
}

bool isOrderBook(const std::string& code) {
    const auto* commodity = findByKey(PXTradeModule::shared().PXJYData().shangPinXinXi(), code);
    // A commodity missing from the store counts as not mode "4", so a choice of it may be handed
    // back.
    return commodity && commodity->shangPinJiaoYiMoShi == "4";
}
}  // namespace

PXJYZhuanRangZYMSVC::PXJYZhuanRangZYMSVC() {
    setHidesBottomBarWhenPushed(true);
    m_relay = PXTradeReplyRelay::create(*this, *this);
    m_accountSwitch = std::make_unique<PXJianCangAccountSwitch>(*this);
}

PXJYZhuanRangZYMSVC::~PXJYZhuanRangZYMSVC() {
    // Detaching keeps replies that arrive later from reaching this controller once it is gone.
    m_relay->detach();
}

PXJYZhuanRangZYMSView* PXJYZhuanRangZYMSVC::SJPCView() {
    // Forces the view to load, which creates the form, so the result is non-null after the first
    // call.
    if (!m_SJPCView) {
        view();
    }
    return m_SJPCView;
}

void PXJYZhuanRangZYMSVC::loadView() {
    const Rect area = PXTradeViewKit::appViewRect();
    auto root = std::make_shared<View>(Rect{0, 0, area.width, area.y + area.height});
    root->setBackgroundColor(PXTradeViewKit::background());
    m_navigationBarView = PXTradeViewKit::addNavigationBar(*root, area.y, "转让", this);
    m_board = root->addSubview(std::make_unique<PXCommodityInformationViewZYMS>(
        Rect{0, area.y + VKJYNavigationBarView::kHeight, area.width, PXPriceBoardView::kHeight}));
    m_SJPCView = root->addSubview(std::make_unique<PXJYZhuanRangZYMSView>(
        Rect{0, area.y + 154, area.width, area.height - 154}));
    m_SJPCView->setCommodityNameButtonEnabled(true);
    m_SJPCView->setDelegate(this);
    m_SJPCView->setShownAccount(&m_shownAccount);
    m_accountSwitch->add(m_SJPCView->switchingAccountView());
    // Placed one full width to the right, off-screen, until a picker slides in.
    const Rect parked{area.width, area.y, area.width, area.height};
    m_shangPinList = root->addSubview(std::make_unique<PXJYChiCangShangPinListView>(parked));
    m_shangPinList->setDelegate(this);
    m_danHaoList = root->addSubview(std::make_unique<PXJYChiCangDanHaoListView>(parked));
    m_danHaoList->setDelegate(this);
    setView(root);
}

// Hidden, the form missed the refreshes: what it shows, and so lists, is brought up to date
// before a touch can reach it.
void PXJYZhuanRangZYMSVC::showAccount() {
    // The account switcher's table is reloaded before the form so both show the same account.
    m_accountSwitch->reloadTableView();
    setPingCangValue();
}

void PXJYZhuanRangZYMSVC::viewWillAppear(bool) {
    m_shownAccount.follow();
    // The timer runs only between viewWillAppear and viewWillDisappear, each tick calling
    // JYRefreshView.
    m_whileShown.start({{"JYRefreshTimer", [this] { JYRefreshView(); }}});
}

// The holding chosen, and the pickers' rows, were another account's: the form shows none, so
// nothing of it can be listed.
void PXJYZhuanRangZYMSVC::forgetAccount() {
    // Clears the chosen summary and number, the form, the commodity, the number and both pickers'
    // rows.
    m_huiZong.forget();
    m_nowDanHaoID.clear();
    m_SJPCView->cleanView();
    writeCommodity("");
    m_SJPCView->forgetNumber();
    m_shangPinList->forgetRows();
    m_danHaoList->forgetRows();
}

void PXJYZhuanRangZYMSVC::viewWillDisappear(bool) {
    m_whileShown.stop();
}

void PXJYZhuanRangZYMSVC::JYRefreshView() {
    setPingCangValue();
}

void PXJYZhuanRangZYMSVC::setHuiZongCommodity(std::shared_ptr<PXJYChiCangHuiZong> summary) {
    m_shownAccount.filling();
    m_huiZong.choose(std::move(summary), PXTradeModule::shared().PXJYData());
}

void PXJYZhuanRangZYMSVC::setNowDanHaoID(const std::string& number) {
    m_shownAccount.filling();
    m_nowDanHaoID = number;
}

void PXJYZhuanRangZYMSVC::setPingCangValue() {
    // Looked at in either mode, so a holding that went while the other mode showed stays gone.
    const bool went = m_huiZong.forgetIfGone(PXTradeModule::shared().PXJYData());
    // True selects the by-commodity mode; false selects the by-number mode.
    if (SJPCView()->danHaoOrShangPin()) {
        setAnShangPinSJPCViewValueCommodity(went);
    } else {
        setAnDanHaoViewValueCommodity();
    }
}

void PXJYZhuanRangZYMSVC::writeCommodity(const std::string& code) {
    const auto* commodity = findByKey(PXTradeModule::shared().PXJYData().shangPinXinXi(), code);
    m_SJPCView->setCommodityCode(code);
    // An unknown or empty code shows "--" both as the name and as the minimum quote unit.
    m_SJPCView->commodityNameButton()->setTitle(commodity ? commodity->commodityName : "--");
    m_SJPCView->zuiXiaoDanWei()->setText("当前最小报价单位是" +
                                         (commodity ? commodity->zuiXiaoHangQingDanWei : "--") +
                                         "元，请输入整数倍价格");
}

void PXJYZhuanRangZYMSVC::setAnShangPinSJPCViewValueCommodity(bool went) {
    // The lots the account holds now, not those of the record handed over.
    const auto current = m_huiZong.current(PXTradeModule::shared().PXJYData());
    if (current) {
        // In commodity mode no holding number is sent, and the number button shows a single space.
        m_SJPCView->setDanHaoID(std::nullopt);
        writeCommodity(current->commodityCode);
        m_SJPCView->danHaoButton()->setTitle(" ");
        // Nothing of a commodity the store does not know may be listed.
        const bool known = isKnown(current->commodityCode);
        // An unknown commodity shows the range for 0 lots rather than the holding's free quantity.
        m_SJPCView->shuLiangFanWei()->setText(PXTradeClosingRules::freeRangeText(
            known ? PXTradeClosingRules::freeQuantity(*current) : 0));
        const auto direction = PXTradeClosingRules::closingDirection(current->buySellSign);
        m_SJPCView->setXiaDanFangXiang(direction.sign);
        m_SJPCView->maiMaiFangXiangL()->setText(direction.text);
        m_shangPinList->chicangShangPinListViewreloadView();
    } else if (went) {
        // Closed or of another account: the holding chosen has gone, so nothing of it may be
        // listed.
        writeCommodity("");
        m_SJPCView->forgetNumber();
    } else {
        m_SJPCView->clearChoice();
    }
    // The board is filled on every path, with an empty code when nothing is chosen.
    setYiKouJiaBaoJiaBanValue(current ? current->commodityCode : "");
}

void PXJYZhuanRangZYMSVC::setAnDanHaoViewValueCommodity() {
    const PXTradeData& store = PXTradeModule::shared().PXJYData();
    const PXJYChiCangMingXi* ticket = findByKey(store.chiCangMingXiXinXi(), m_nowDanHaoID);
    if (ticket) {
        m_SJPCView->setDanHaoID(m_nowDanHaoID);
        writeCommodity(ticket->commodityCode);
        m_SJPCView->danHaoButton()->setTitle(m_nowDanHaoID);
        m_SJPCView->shuLiangFanWei()->setText(
            isKnown(ticket->commodityCode) ? PXTradeClosingRules::ticketRangeText(store, *ticket)
                                           : PXTradeClosingRules::freeRangeText(0));
        const auto direction = PXTradeClosingRules::closingDirection(ticket->buySellSign);
        m_SJPCView->setXiaDanFangXiang(direction.sign);
        m_SJPCView->maiMaiFangXiangL()->setText(direction.text);
    } else if (!m_nowDanHaoID.empty()) {
        // A number the store does not hold (any more) is forgotten: nothing of it may be listed.
        m_nowDanHaoID.clear();
        writeCommodity("");
        m_SJPCView->forgetNumber();
    } else {
        m_SJPCView->clearChoice();
    }
    setYiKouJiaBaoJiaBanValue(ticket ? ticket->commodityCode : "");
    // The number picker is reloaded on every path, unlike the commodity picker, which is reloaded
    // only when a holding is shown.
    m_danHaoList->chicangDanHaoListViewreloadView();
}

void PXJYZhuanRangZYMSVC::setYiKouJiaBaoJiaBanValue(const std::string& code) {
    m_SJPCView->cuoHeShangPin();
    m_board->fill(PXTradeModule::shared().PXJYData(), code);
}

std::shared_ptr<PXTradeNetworkManger> PXJYZhuanRangZYMSVC::newManager() {
    return PXTradeReplyRelay::newManager(m_relay);
}

void PXJYZhuanRangZYMSVC::PXZRAddChiCangShangPinListView() {
    // The cached rows are shown and the picker slides in at once; the reply to this request
    // refreshes them through dataAnalysisFinished.
    newManager()->getJYChiCangHuiZong("");
    m_shangPinList->setAllChiCangShangPinCommodity(
        PXTradeModule::shared().PXJYData().chiCangHuiZongXinXi());
    m_shangPinList->chicangShangPinListViewreloadView();
    m_shangPinList->slideIn();
}

std::vector<std::string> PXJYZhuanRangZYMSVC::pickerNumbers() const {
    std::vector<std::string> numbers;
    // Numbers come in the map's iteration order.
    for (const auto& entry : PXTradeModule::shared().PXJYData().chiCangMingXiXinXi()) {
        numbers.push_back(entry.first);
    }
    return numbers;
}

std::string PXJYZhuanRangZYMSVC::detailQueryCode() const {
    // An empty code asks for the detail of every commodity.
    return "";
}

void PXJYZhuanRangZYMSVC::PXZRAddChiCangDanHaoListView() {
    newManager()->getJYChiCangMingXi(detailQueryCode());
    m_danHaoList->setAllChiCangDanHaoID(pickerNumbers());
    m_danHaoList->chicangDanHaoListViewreloadView();
    m_danHaoList->slideIn();
}

void PXJYZhuanRangZYMSVC::PXZRRefreshShiJiaPingCangView() {
    setPingCangValue();
}

// Returns false, and keeps the choice on this screen, when there is no controller below or it is
// not a PXJYPingCangViewController.
bool PXJYZhuanRangZYMSVC::handBack(bool byCommodity) {
    NavigationController* navigation = navigationController();
    if (!navigation || navigation->viewControllers().size() < 2) {
        return false;
    }
    const auto& stack = navigation->viewControllers();
    // The entry before the last is the controller directly under this one.
    auto* below = dynamic_cast<PXJYPingCangViewController*>(stack[stack.size() - 2]);
    // Only the quote-mode transfer screen can take the choice; with another stack the choice
    // stays here.
    if (!below) {
        return false;
    }
    if (byCommodity) {
        below->setHuiZongCommodity(m_huiZong.chosen());
        below->SJPCView()->shangPinButtonActionSJPC();
    } else {
        below->setNowDanHaoID(m_nowDanHaoID);
        below->SJPCView()->danHaoButtonActionSJPC();
    }
    // The relay is detached before the pop, without animation, so no reply reaches this screen
    // once the choice has moved below.
    m_relay->detach();
    navigation->popViewController(false);
    return true;
}

void PXJYZhuanRangZYMSVC::PXChangeAnCommodity(const std::shared_ptr<PXJYChiCangHuiZong>& summary) {
    // The form is cleared and the picker closed before the new choice is recorded.
    m_SJPCView->cleanView();
    m_shangPinList->VKJYNavBackAction();
    setHuiZongCommodity(summary);
    if (!summary) {
        return;
    }
    // A non-mode-"4" commodity is handed back when possible; otherwise it is shown here.
    if (!isOrderBook(summary->commodityCode) && handBack(true)) {
        return;
    }
    setPingCangValue();
}

void PXJYZhuanRangZYMSVC::PXChangeAnDanHao(const std::string& number) {
    m_SJPCView->cleanView();
    m_danHaoList->VKJYNavBackAction();
    setNowDanHaoID(number);
    const auto* ticket = findByKey(PXTradeModule::shared().PXJYData().chiCangMingXiXinXi(), number);
    // A number the store does not hold yields an empty code, which counts as not mode "4", so
    // handing back is tried.
    const std::string code = ticket ? ticket->commodityCode : "";
    if (!isOrderBook(code) && handBack(false)) {
        return;
    }
    setAnDanHaoViewValueCommodity();
}

void PXJYZhuanRangZYMSVC::PXZhuanRangClick(const JYDict& request) {
    // While an order is outstanding, or the shown-account guard refuses the tap, nothing happens.
    if (m_order.isOutstanding() || m_shownAccount.refusesTap()) {
        return;
    }
    // Kept so the alert's confirmation can send the same request later.
    m_post_dict = request;
    PXTradeModule& trade = PXTradeModule::shared();
    trade.synchronizeDefaults();
    // Unless the "prompt" default is "1", the request goes out with no confirmation.
    if (trade.defaultString("prompt") != "1") {
        PXGuaPaiButtonClick(m_post_dict);
        return;
    }
    const std::string code = request.value("COMMODITY_ID", "");
    const auto* commodity = findByKey(trade.PXJYData().shangPinXinXi(), code);
    // The confirmation shows the commodity name, or the code when the store has no name for it.
    const JYDict shown = {{"commodityName", commodity ? commodity->commodityName : code},
                          {"price", request.value("PRICE", "")},
                          {"number", request.value("QTY", "")},
                          {"sign", request.value("BUY_SELL", "")}};
    auto alert = std::make_unique<GlossAlertView>(
        PXTradeMessage::kTitle, PXTradeNetworkManger::confirmationText(shown, 1, 2), this, "确定",
        std::vector<std::string>{"取消"});
    alert->setStyle(GlossAlertView::kStyleAllWhite);
    AlertView::show(std::move(alert));
}

void PXJYZhuanRangZYMSVC::alertViewClickedButtonAtIndex(AlertView&, int buttonIndex) {
    // Only button index 0 sends the stored request; any other button just closes the alert.
    if (buttonIndex == 0) {
        PXGuaPaiButtonClick(m_post_dict);
    }
}

void PXJYZhuanRangZYMSVC::PXGuaPaiButtonClick(const JYDict& request) {
    if (m_order.isOutstanding() || m_shownAccount.refusesTap()) {
        return;
    }
    auto manager = newManager();
    // The order is marked outstanding before sending, so further taps are refused until a reply
    // ends it.
    m_order.began(*manager);
    manager->sendGuaPaiJianCangRequest(request);
}

void PXJYZhuanRangZYMSVC::VKJYNavBackAction() {
    leave(true);
}

void PXJYZhuanRangZYMSVC::leave(bool toRoot) {
    // Detached first, so replies are dropped even when there is no navigation controller to pop.
    m_relay->detach();
    NavigationController* navigation = navigationController();
    if (!navigation) {
        return;
    }
    if (toRoot) {
        navigation->popToRootViewController(true);
        return;
    }
    navigation->popViewController(true);
}

void PXJYZhuanRangZYMSVC::dataAnalysisFinished(PXTradeNetworkManger* manager,
                                               const PXTradeResult*) {
    const std::string& kind = manager->typeNW();
    if (kind == kListingTag) {
        // A successful listing ends the order, returns to the root and then shows "下单成功".
        m_order.endedBy(*manager);
        VKJYNavBackAction();
        PXTradeMessage::show("下单成功");
    } else if (kind == kHoldingSummaryTag) {
        m_shangPinList->setAllChiCangShangPinCommodity(
            PXTradeModule::shared().PXJYData().chiCangHuiZongXinXi());
        m_shangPinList->chicangShangPinListViewreloadView();
    } else if (kind == kHoldingDetailTag) {
        m_danHaoList->setAllChiCangDanHaoID(pickerNumbers());
        m_danHaoList->chicangDanHaoListViewreloadView();
    }
}

void PXJYZhuanRangZYMSVC::requestFailed(PXTradeNetworkManger* manager, int) {
    // Both failure paths end the order before alerting, so a new transfer can be sent afterwards.
    m_order.endedBy(*manager);
    PXTradeRefusalAlert::showNetworkFailed(*manager);
}

void PXJYZhuanRangZYMSVC::dataAnalysisFailed(PXTradeNetworkManger* manager, int) {
    m_order.endedBy(*manager);
    PXTradeRefusalAlert::show(*manager);
}
