/*
 * Lists the holding tickets of the account shown and, for the ticket picked, opens a detail panel
 * with its record and buttons that lead to a market transfer form, a conditional transfer form, an
 * order-book hand-off, or the withdrawal of its stop-loss or take-profit price. PXChangeAnDanHao
 * stores the picked number in m_danHaoID. Each later panel fill, button state and request looks
 * that number up again in the shared trade data rather than keeping the record. Holding queries,
 * transfers and stop orders go through m_orders, and their replies arrive at dataAnalysisFinished,
 * requestFailed or dataAnalysisFailed, which tell them apart by typeNW(). m_withdrawing holds back
 * a second withdrawal while one is out, and m_XIADANSUCCESS decides whether closing the transfer
 * form also parks the detail panel.
 */
#include "trade/query/PXJYMingXiViewController.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "shell/VKJYNavigationBarView.h"
#include "trade/close/PXJYChiCangRecordRows.h"
#include "trade/close/PXJYMingXiListView.h"
#include "trade/close/PXShiJiaZhuanRangFill.h"
#include "trade/common/PXCommodityInformationView.h"
#include "trade/common/PXTradeClosingRules.h"
#include "trade/common/PXTradeMessage.h"
#include "trade/common/PXTradeRefusalAlert.h"
#include "trade/common/PXTradeScreenFactory.h"
#include "trade/common/PXTradeViewKit.h"
#include "trade/core/PXTradeData.h"
#include "trade/core/PXTradeModule.h"
#include "trade/open/PXJianCangAccountSwitch.h"
#include "trade/query/PXJYQueryOrders.h"
#include "trade/query/PXJYQueryPanel.h"
#include "trade/query/PXJYQueryRecord.h"

namespace {
// The query type of the holding list; replies whose typeNW() equals it are list answers, not order
// answers.
const char* const kHoldingDetailTag = "PXchiCangMingXi";
const char* const kWithdrawTag = "PXCheXiaoZhiSunZhiYing";
const char* const kNoHoldings = "没有持牌商品";
// Tag of the result alert: alertViewClickedButtonAtIndex treats any tag other than the two
// withdrawal tags as this alert, closing the transfer form and querying the holdings again.
constexpr int kResultAlertTag = 1;

}  // namespace

PXJYMingXiViewController::PXJYMingXiViewController() {
    setHidesBottomBarWhenPushed(true);
    // The controller fills every one of the three roles PXJYQueryOrders takes; m_accountSwitch is
    // built here so initPingCangView can register both forms' account switchers with it.
    m_orders = std::make_unique<PXJYQueryOrders>(*this, *this, *this);
    m_accountSwitch = std::make_unique<PXJianCangAccountSwitch>(*this);
}

PXJYMingXiViewController::~PXJYMingXiViewController() = default;

void PXJYMingXiViewController::viewDidLoad() {
    View& root = *view();
    root.setBackgroundColor(PXTradeViewKit::background());
    const Rect app = PXTradeViewKit::appViewRect();
    auto list = std::make_unique<PXJYChiCangDanHaoListView>(app);
    list->setDelegate(this);
    // The list's own bar is made transparent; the bar added below, titled "持牌明细", stands in for
    // it.
    list->navigationBarView()->setAlpha(0);
    m_list = root.addSubview(std::move(list));
    PXTradeViewKit::addNavigationBar(root, app.y, "持牌明细", this);
    initMingXiDetailView();
    initPingCangView();
}

void PXJYMingXiViewController::initMingXiDetailView() {
    m_detailView =
        PXJYQueryPanel::create(*view(), "持牌明细详细", [this] { removeMingXiDetailView(); });
    // Leaves room under the 44-point title for two rows of 43-point buttons: a 460-high panel
    // gives a 310-high list, bottom 354, buttons at 364 and 412 ending at 455.
    const double listHeight = m_detailView->frame().height - 150;
    auto list = std::make_unique<PXJYMingXiListView>(Rect(0, 44, 320, listHeight));
    list->creatListView();
    m_showListView = m_detailView->addSubview(std::move(list));
    const double bottom = 44 + listHeight;
    View& panel = *m_detailView;
    m_SJPingCangButton = PXJYQueryPanel::addButton(panel, {15, bottom + 10, 140, 43}, " 转让",
                                                   [this] { SJPingCangButtonAction(); });
    m_ZJPingCangButton = PXJYQueryPanel::addButton(panel, {165, bottom + 10, 140, 43}, "条件转让",
                                                   [this] { ZJPingCangButtonAction(); });
    m_CXZhiSunDan = PXJYQueryPanel::addButton(panel, {15, bottom + 58, 140, 43}, "撤销止损单",
                                              [this] { CXZhiSunDanButtonAction(); });
    m_CXZhiYingDan = PXJYQueryPanel::addButton(panel, {165, bottom + 58, 140, 43}, "撤销止盈单",
                                               [this] { CXZhiYingDanButtonAction(); });
    // No ticket is picked yet, so both withdrawal buttons start disabled with the plain image.
    setWithdrawButtons();
    // Over the four buttons, so an order-book holding offers only its own transfer.
    auto strip = std::make_unique<View>(Rect(0, bottom + 10, m_detailView->frame().width, 100));
    strip->setBackgroundColor(PXTradeViewKit::background());
    // Hidden until setZYMSViewAlpha finds the picked ticket's commodity in trade mode "4".
    strip->setAlpha(0);
    m_ZYMSView = panel.addSubview(std::move(strip));
    m_guaPingButton = PXJYQueryPanel::addButton(*m_ZYMSView, {15, 20, 290, 43}, "转让",
                                                [this] { guaPingButtonAction(); });
}

void PXJYMingXiViewController::initPingCangView() {
    m_pingCangView = PXJYQueryPanel::create(*view(), " 转让", [this] { removePingCangView(); });
    m_pingCangTitle = PXJYQueryPanel::title(*m_pingCangView);
    const double height = m_pingCangView->frame().height;
    m_board = m_pingCangView->addSubview(
        std::make_unique<PXCommodityInformationView>(Rect(0, 44, 320, 110)));
    // Both forms share this frame under the 110-high commodity board; showForm shows one and hides
    // the other by alpha, the market form being the one shown at first.
    const Rect formFrame(0, 154, 320, height - 154);

    auto market = std::make_unique<PXJYShiJiaZhuanRangView>(formFrame);
    market->setDelegate(this);
    // The pointer is to a member of this controller, so it lives as long as the forms it is handed
    // to.
    market->setShownAccount(&m_shownAccount);
    // With commodity and ticket buttons disabled, the market form keeps to what
    // setMingXiDetailValue fills in for the picked ticket.
    market->SPbutton()->setEnabled(false);
    market->DHbutton()->setEnabled(false);
    market->danHaoButtonActionSJPC();
    market->fixCommodity();
    market->fixNumber();
    PXJYQueryPanel::lockSwitcher(*market->switchingAccountView());
    m_SJPCView = m_pingCangView->addSubview(std::move(market));

    auto conditional = std::make_unique<PXJYZhiJiaPingCangView>(formFrame);
    conditional->setDelegate(this);
    conditional->setShownAccount(&m_shownAccount);
    conditional->setAlpha(0);
    conditional->fixNumber();
    PXJYQueryPanel::lockSwitcher(*conditional->switchingAccountView());
    m_ZJPCView = m_pingCangView->addSubview(std::move(conditional));
    // Registered so that reloadTableView in showAccount refreshes both forms' switchers together.
    m_accountSwitch->add(m_SJPCView->switchingAccountView());
    m_accountSwitch->add(m_ZJPCView->switchingAccountView());
}

void PXJYMingXiViewController::showAccount() {
    // Switchers first, then a fresh holding query for the account now shown.
    m_accountSwitch->reloadTableView();
    getChiCangMingXi();
}

void PXJYMingXiViewController::viewWillAppear(bool) {
    m_shownAccount.follow();
    // The timer redraws the list and the picked ticket on each tick; viewWillDisappear stops it,
    // so it runs only while the screen shows.
    m_whileShown.start({{"JYRefreshTimer", [this] { JYRefreshView(); }}});
}

// The tickets listed and the one in the panels were another account's: none stays to be sent.
void PXJYMingXiViewController::forgetAccount() {
    // Cleared first, so setWithdrawButtons below finds no ticket and disables both withdrawal
    // buttons, and no later request finds a number to send.
    m_danHaoID.reset();
    m_commodityCode.clear();
    m_list->setAllChiCangDanHaoID({});
    m_list->chicangDanHaoListViewreloadView();
    m_showListView->setDataArray({});
    m_showListView->listView()->reloadData();
    m_SJPCView->cleanView();
    m_SJPCView->forgetNumber();
    m_ZJPCView->cleanView();
    m_ZJPCView->forgetTicket();
    m_ZYMSView->setAlpha(0);
    setWithdrawButtons();
    PXJYQueryPanel::park(*m_pingCangView);
    removeMingXiDetailView();
}

void PXJYMingXiViewController::viewWillDisappear(bool) {
    m_whileShown.stop();
}

void PXJYMingXiViewController::VKJYNavBackAction() {
    if (NavigationController* navigation = navigationController()) {
        navigation->popViewController(false);
    }
}

void PXJYMingXiViewController::getChiCangMingXi() {
    // Each query gets its own manager, and queryStarted records it as the latest, so
    // dataAnalysisFinished lists only that one's answer.
    auto manager = m_orders->newManager();
    m_orders->queryStarted(*manager, kHoldingDetailTag);
    manager->getJYChiCangMingXi(m_requestCommodity);
}

void PXJYMingXiViewController::JYRefreshView() {
    m_list->chicangDanHaoListViewreloadView();
    setMingXiDetailValue();
}

void PXJYMingXiViewController::PXChangeAnDanHao(const std::string& number) {
    // Both forms are emptied before the number changes, so input typed for the previous ticket is
    // never sent with the new one.
    m_ZJPCView->cleanView();
    m_SJPCView->cleanView();
    m_danHaoID = number;
    setZYMSViewAlpha();
    setMingXiDetailValue();
    addMingXiDetailView();
}

void PXJYMingXiViewController::setZYMSViewAlpha() {
    // Ticket, then its commodity, then its mode: a missing link at any step, such as a ticket
    // whose commodity is absent from shangPinXinXi, hides the order-book strip.
    const PXJYChiCangMingXi* ticket =
        m_danHaoID ? PXTradeData::find(PXTradeModule::shared().PXJYData().chiCangMingXiXinXi(),
                                       *m_danHaoID)
                   : nullptr;
    const PXTradeCommodity* commodity =
        ticket ? PXTradeData::find(PXTradeModule::shared().PXJYData().shangPinXinXi(),
                                   ticket->commodityCode)
               : nullptr;
    m_ZYMSView->setAlpha(commodity && commodity->shangPinJiaoYiMoShi == "4" ? 1 : 0);
}

// A button is enabled only when the ticket has that price set and no withdrawal is out; the red
// image follows the price alone. With zhiSun set, zhiYing unset and a withdrawal out, both are
// disabled and only the stop-loss one is red.
void PXJYMingXiViewController::setWithdrawButtons() {
    const PXJYChiCangMingXi* ticket =
        m_danHaoID ? PXTradeData::find(PXTradeModule::shared().PXJYData().chiCangMingXiXinXi(),
                                       *m_danHaoID)
                   : nullptr;
    const std::pair<Button*, bool> buttons[] = {
        {m_CXZhiSunDan, ticket && PXTradeClosingRules::isPriceSet(ticket->zhiSun)},
        {m_CXZhiYingDan, ticket && PXTradeClosingRules::isPriceSet(ticket->zhiYing)}};
    for (const auto& [button, set] : buttons) {
        button->setEnabled(set && !m_withdrawing);
        button->setBackgroundImage(
            PXTradeViewKit::stretchable(set ? "anniuhong.png" : "anniu.png"));
    }
}

void PXJYMingXiViewController::setMingXiDetailValue() {
    // Nothing is picked, so the panel keeps what it shows.
    if (!m_danHaoID) {
        return;
    }
    const PXTradeData& trade = PXTradeModule::shared().PXJYData();
    const PXJYChiCangMingXi* ticket = PXTradeData::find(trade.chiCangMingXiXinXi(), *m_danHaoID);
    // A ticket gone from the trade data leaves m_commodityCode at its last value; the rows and
    // forms below are still asked for the stored number.
    if (ticket) {
        m_commodityCode = ticket->commodityCode;
    }
    setWithdrawButtons();
    m_showListView->setExplanationArray(PXJYChiCangRecordRows::mingXiTitles());
    m_showListView->setDataArray(PXJYChiCangRecordRows::mingXiValues(trade, *m_danHaoID));
    m_showListView->listView()->reloadData();
    m_board->fill(trade, ticket ? ticket->commodityCode : "");
    PXShiJiaZhuanRangFill::byNumber(*m_SJPCView, trade, *m_danHaoID);
    m_ZJPCView->fillTicket(trade, *m_danHaoID);
}

void PXJYMingXiViewController::addMingXiDetailView() {
    PXJYQueryPanel::show(*m_detailView);
}

void PXJYMingXiViewController::removeMingXiDetailView() {
    PXJYQueryPanel::park(*m_detailView);
}

void PXJYMingXiViewController::showForm(bool market) {
    m_SJPCView->setAlpha(market ? 1 : 0);
    m_ZJPCView->setAlpha(market ? 0 : 1);
    m_pingCangTitle->setText(market ? " 转让" : "条件转让");
    // Cleared on each opening, so a success from an earlier form does not park the detail panel
    // when this one closes.
    m_XIADANSUCCESS = false;
    PXJYQueryPanel::show(*m_pingCangView);
}

void PXJYMingXiViewController::SJPingCangButtonAction() {
    showForm(true);
}

void PXJYMingXiViewController::ZJPingCangButtonAction() {
    showForm(false);
}

void PXJYMingXiViewController::removePingCangView() {
    m_ZJPCView->cleanView();
    m_SJPCView->cleanView();
    PXJYQueryPanel::park(*m_pingCangView);
    // Only after an order succeeded is the detail panel parked as well, since the ticket it showed
    // has changed.
    if (m_XIADANSUCCESS) {
        removeMingXiDetailView();
    }
}

void PXJYMingXiViewController::askWithdrawal(bool stopLoss) {
    // Checked before the number, so a tap while a withdrawal is out or the account refuses taps
    // shows no message.
    if (m_withdrawing || m_shownAccount.refusesTap()) {
        return;
    }
    if (!m_danHaoID) {
        PXTradeMessage::show("请选择单号");
        return;
    }
    // The alert's tag carries the kind, so alertViewClickedButtonAtIndex sends the matching
    // withdrawal once it is confirmed.
    m_orders->ask(stopLoss ? "确定撤销止损单吗?" : "确定撤销止盈单吗?",
                  stopLoss ? kStopLossAlertTag : kTakeProfitAlertTag);
}

void PXJYMingXiViewController::CXZhiSunDanButtonAction() {
    askWithdrawal(true);
}

void PXJYMingXiViewController::CXZhiYingDanButtonAction() {
    askWithdrawal(false);
}

void PXJYMingXiViewController::sendWithdrawal(const char* type) {
    // One withdrawal at a time: a second confirmation while one travels sends nothing.
    if (m_withdrawing || m_shownAccount.refusesTap() || !m_danHaoID) {
        return;
    }
    JYDict request = PXJYQueryRecord::request();
    request["holdId"] = *m_danHaoID;
    request["commodityid"] = m_commodityCode;
    // "1" for stop-loss and "2" for take-profit, as sendCXZhiSunRequest and sendCXZhiYingRequest
    // pass it.
    request["withdrawtype"] = type;
    m_orders->newManager()->cheXiaoZhiSunZhiYingJia(request);
    // Set after sending; setWithdrawButtons then disables both buttons until requestEnded or
    // dataAnalysisFinished clears the flag.
    m_withdrawing = true;
    setWithdrawButtons();
}

void PXJYMingXiViewController::sendCXZhiSunRequest() {
    sendWithdrawal("1");
}

void PXJYMingXiViewController::sendCXZhiYingRequest() {
    sendWithdrawal("2");
}

void PXJYMingXiViewController::guaPingButtonAction() {
    NavigationController* navigation = navigationController();
    // Without a navigation controller or a picked ticket the tap does nothing.
    if (m_shownAccount.refusesTap() || !navigation || !m_danHaoID) {
        return;
    }
    PXTradeScreenArgs args;
    args.holdingNumber = *m_danHaoID;
    PXJYQueryOrders::handToOrderBook(*navigation, args);
}

void PXJYMingXiViewController::PXShiJiaPingCangClick(const JYDict& order,
                                                     bool fanXiangJianCangSign) {
    if (m_shownAccount.refusesTap()) {
        return;
    }
    // The order and the reverse flag are passed on as the form gave them.
    m_orders->transfer(order, fanXiangJianCangSign);
}

void PXJYMingXiViewController::PXZhiJiaPingCangClick(const JYDict& order) {
    if (m_shownAccount.refusesTap()) {
        return;
    }
    m_orders->stops(order);
}

void PXJYMingXiViewController::alertViewClickedButtonAtIndex(AlertView& alert, int buttonIndex) {
    // Only the first button acts; any other index leaves everything as it was.
    if (buttonIndex != 0) {
        return;
    }
    if (alert.tag() == kStopLossAlertTag) {
        sendCXZhiSunRequest();
        return;
    }
    if (alert.tag() == kTakeProfitAlertTag) {
        sendCXZhiYingRequest();
        return;
    }
    // The result alert: closing the form and querying again shows the holdings the order changed.
    removePingCangView();
    getChiCangMingXi();
}

void PXJYMingXiViewController::orderSent(PXTradeNetworkManger* manager) {
    m_orders->orderSent(*manager);
}

void PXJYMingXiViewController::showNumbers(const PXTradeResult* data) {
    const PXTradeTicketMap* tickets =
        data && !data->empty() ? std::get_if<PXTradeTicketMap>(&data->front()) : nullptr;
    std::vector<std::string> numbers;
    for (const auto& [number, ticket] : tickets ? *tickets : PXTradeTicketMap{}) {
        // Null tickets are skipped, and an empty m_buySellSign keeps every side.
        if (ticket && (m_buySellSign.empty() || ticket->buySellSign == m_buySellSign)) {
            numbers.push_back(number);
        }
    }
    m_list->setAllChiCangDanHaoID(std::move(numbers));
    m_list->chicangDanHaoListViewreloadView();
    // Follows the map, not the filtered list: three tickets all of the other side list nothing and
    // show no message.
    if (!tickets || tickets->empty()) {
        PXTradeMessage::show(kNoHoldings);
    }
}

void PXJYMingXiViewController::succeeded(const PXTradeNetworkManger& reply,
                                         const std::string& message) {
    // The order is ended before the list is queried again and the detail panel parked, and the
    // result alert comes last.
    m_orders->orderEnded(reply);
    getChiCangMingXi();
    removeMingXiDetailView();
    m_orders->showResult(message, kResultAlertTag);
}

void PXJYMingXiViewController::dataAnalysisFinished(PXTradeNetworkManger* manager,
                                                    const PXTradeResult* data) {
    const std::string& kind = manager->typeNW();
    if (kind == kHoldingDetailTag) {
        // Only the latest query's tickets are listed: an earlier one, overtaken on a slow line,
        // tells the tickets before the orders that followed it.
        if (m_orders->queryEnded(*manager) && PXTradeShownAccount::takes(*manager)) {
            showNumbers(data);
        }
    } else if (kind == PXJYQueryOrders::kTransferTag) {
        // A reverse order was asked for: the transfer's success message waits for the reverse
        // reply under kReverseTag, while the list is refreshed now.
        if (m_orders->reverseAsked()) {
            getChiCangMingXi();
            removeMingXiDetailView();
            m_orders->sendReverse();
            return;
        }
        m_XIADANSUCCESS = true;
        succeeded(*manager, "转让成功");
    } else if (kind == PXJYQueryOrders::kReverseTag) {
        m_XIADANSUCCESS = true;
        succeeded(*manager, PXJYQueryOrders::kReverseDone);
    } else if (kind == PXJYQueryOrders::kStopsTag) {
        m_XIADANSUCCESS = true;
        succeeded(*manager, "下单成功");
    } else if (kind == kWithdrawTag) {
        // Cleared before succeeded, so the next setWithdrawButtons enables the buttons again.
        m_withdrawing = false;
        succeeded(*manager, "撤销成功");
    }
}

// False only for a holding query a newer one has overtaken; a withdrawal clears its flag and
// restores the buttons, and any other reply ends its order.
bool PXJYMingXiViewController::requestEnded(const PXTradeNetworkManger& reply) {
    const std::string& kind = reply.typeNW();
    if (kind == kHoldingDetailTag) {
        return m_orders->queryEnded(reply);
    }
    if (kind == kWithdrawTag) {
        m_withdrawing = false;
        setWithdrawButtons();
        return true;
    }
    m_orders->orderEnded(reply);
    return true;
}

void PXJYMingXiViewController::requestFailed(PXTradeNetworkManger* manager, int) {
    const std::string& kind = manager->typeNW();
    if (!requestEnded(*manager)) {
        return;
    }
    // The transfer itself went through: say so, and lead back to the list it changed.
    if (kind == PXJYQueryOrders::kReverseTag && m_orders->reverseAsked()) {
        m_XIADANSUCCESS = true;
        m_orders->showResult(
            PXJYQueryOrders::kReverseFailed + std::string(PXTradeMessage::kNetworkFailed),
            kResultAlertTag);
        return;
    }
    // Any other failure that still counts gets the common network-failure alert.
    PXTradeRefusalAlert::showNetworkFailed(*manager);
}

void PXJYMingXiViewController::dataAnalysisFailed(PXTradeNetworkManger* manager, int) {
    const std::string& kind = manager->typeNW();
    if (!requestEnded(*manager)) {
        return;
    }
    // A failed reverse order is reported, with the server's message, only when one was asked for;
    // in either case no refusal alert follows.
    if (kind == PXJYQueryOrders::kReverseTag) {
        if (m_orders->reverseAsked()) {
            m_XIADANSUCCESS = true;
            m_orders->showResult(PXJYQueryOrders::kReverseFailed + manager->JY_ErrorMessage(),
                                 kResultAlertTag);
        }
        return;
    }
    PXTradeRefusalAlert::show(*manager);
}
