/*
 * Runs the delisting screen for commodities whose trading mode is "4", with two stacked forms
 * behind two tabs: delisting a listing picked from the book, and conditional delisting at a typed
 * price. setPXJianCangZYMSViewValue chooses the commodity, clears both forms when it changes, and
 * asks for open orders and for the listing book; any other commodity is handed to the controller
 * below and this screen is popped. Every request gets a fresh manager whose delegate is m_relay,
 * so replies come back through dataAnalysisFinished, requestFailed or dataAnalysisFailed. Each
 * reply first releases its busy hold, then is dropped if it is void (an outdated book or an older
 * open-orders query), and otherwise fills the book or the conditional range. m_bookOwed remembers
 * a book that must be asked for once the first tab or the screen shows again.
 */
#include "trade/open/PXJYJianCangZYMSVC.h"

#include <algorithm>

#include "platform/foundation/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"
#include "shell/VKJYNavigationBarView.h"
#include "trade/common/PXCommodityInformationViewZYMS.h"
#include "trade/common/PXTradeFormat.h"
#include "trade/common/PXTradeMessage.h"
#include "trade/common/PXTradeRefusalAlert.h"
#include "trade/common/PXTradeReplyRelay.h"
#include "trade/common/PXTradeViewKit.h"
#include "trade/core/PXTradeData.h"
#include "trade/core/PXTradeModule.h"
#include "trade/core/PXTradePeiZhi.h"
#include "trade/core/TradeText.h"
#include "trade/open/PXJYJianCangViewController.h"
#include "trade/open/PXJianCangAccountSwitch.h"
#include "trade/open/PXJianCangRules.h"
#include "trade/open/PXJianCangTabs.h"

namespace {
// Reply tags, compared with typeNW() to route a reply: the listing book, the delisting order, and
// the open-orders query.
const char* const kListingListTag = "PXGuaPaiList";
const char* const kDelistingTag = "PXZhaiPai";
const char* const kOrderQueryTag = "PXweiTuoChaXun";

// Read on each request, so a later login's user goes into the next book request.
std::string userName() {
    return PXTradeModule::shared().defaultString("JYUserName");
}

}  // namespace

PXJYJianCangZYMSVC::PXJYJianCangZYMSVC() {
    setHidesBottomBarWhenPushed(true);
    // Managers get m_relay as their delegate (see newManager), not this controller directly.
    m_relay = PXTradeReplyRelay::create(*this, *this);
    m_accountSwitch = std::make_unique<PXJianCangAccountSwitch>(*this);
}

PXJYJianCangZYMSVC::~PXJYJianCangZYMSVC() {
    // In-flight managers still hold the relay as delegate, so it is detached as this controller
    // goes away.
    m_relay->detach();
}

void PXJYJianCangZYMSVC::loadView() {
    const Rect area = PXTradeViewKit::appViewRect();
    // The root reaches from the screen top to the bottom of the app area, with the navigation bar
    // placed at area.y.
    auto root = std::make_shared<View>(Rect{0, 0, area.width, area.y + area.height});
    root->setBackgroundColor(PXTradeViewKit::background());
    m_navigationBarView = PXTradeViewKit::addNavigationBar(*root, area.y, "", this);
    m_tabs = std::make_unique<PXJianCangTabs>(*m_navigationBarView,
                                              [this](bool first) { showTab(first); });
    const double top = area.y + VKJYNavigationBarView::kHeight;
    const Rect formFrame{0, top, area.width, area.height - VKJYNavigationBarView::kHeight};
    const auto codes = PXJianCangFormView::tradedCommodityCodes;
    // Both forms share one frame below the bar and stay in the hierarchy; showTab only changes
    // their alpha.
    m_zhaiPaiView = root->addSubview(std::make_unique<PXJYZhaiPaiViewZYMS>(formFrame, codes));
    m_zhaiPaiView->setDelegate(this);
    m_zhaiPaiView->setShownAccount(&m_shownAccount);
    // The delisting form takes its range from the picked listing, so its wish re-asks a failed
    // book; the conditional form's wish re-asks open orders.
    m_zhaiPaiView->setRangeWanted([this] { bookWanted(); });
    m_zhaiPaiView->guaPaiListView()->setDelegate(this);
    m_tiaoJianZhaiPaiView =
        root->addSubview(std::make_unique<PXJYTiaoJianZhaiPaiViewZYMS>(formFrame, codes));
    m_tiaoJianZhaiPaiView->setDelegate(this);
    m_tiaoJianZhaiPaiView->setShownAccount(&m_shownAccount);
    m_tiaoJianZhaiPaiView->setRangeWanted([this] { rangeWanted(); });
    m_accountSwitch->add(m_zhaiPaiView->switchingAccountView());
    m_accountSwitch->add(m_tiaoJianZhaiPaiView->switchingAccountView());
    setView(root);
    showTab(true);
}

void PXJYJianCangZYMSVC::showTab(bool first) {
    closeCommodityLists();
    // 1 marks the delisting tab and 2 the conditional one; getZYMSGuaPaiList only sends while this
    // is 1.
    m_shiJiaZhiJia = first ? 1 : 2;
    m_tabs->show(first);
    m_zhaiPaiView->setAlpha(first ? 1 : 0);
    m_tiaoJianZhaiPaiView->setAlpha(first ? 0 : 1);
    // A book deferred while the conditional tab showed, or while hidden, is asked for as soon as
    // the delisting tab returns.
    if (first && m_bookOwed) {
        getZYMSGuaPaiList();
    }
}

Button* PXJYJianCangZYMSVC::SJbutton() const {
    return m_tabs->first();
}

Button* PXJYJianCangZYMSVC::ZJbutton() const {
    return m_tabs->second();
}

void PXJYJianCangZYMSVC::SJbuttonAction() {
    showTab(true);
}

void PXJYJianCangZYMSVC::ZJbuttonAction() {
    showTab(false);
}

void PXJYJianCangZYMSVC::viewWillAppear(bool) {
    m_shownAccount.follow();
    // Leaving cleared the store's current commodity; the heartbeat's listing news follow it.
    if (!m_nowCommodityCode.empty()) {
        PXTradeModule::shared().PXJYData().setCurrentCommodityCode(m_nowCommodityCode);
    }
    // The handlers registered here stay active until the stop in viewWillDisappear: the periodic
    // one re-checks commodity, account and board, and the buy and sell ones re-ask the book shown.
    m_whileShown.start({{"JYRefreshTimer", [this] { JYRefreshView(); }},
                        {"REFRESH_C_LIST_BUY", [this] { PXJYRefreshGuaPaiListBuy(); }},
                        {"REFRESH_C_LIST_SELL", [this] { PXJYRefreshGuaPaiListSell(); }}});
    // An owed book is not asked for without a trade login; it stays owed.
    if (m_bookOwed && PXTradeModule::shared().tradeLogin()) {
        getZYMSGuaPaiList();
    }
}

void PXJYJianCangZYMSVC::viewWillDisappear(bool) {
    closeCommodityLists();
    PXTradeModule::shared().PXJYData().setCurrentCommodityCode("");
    m_whileShown.stop();
    // Listing news heard by nobody while hidden (a login screen above, another tab) is not told
    // again: the book asks again when it shows.
    if (!m_nowCommodityCode.empty()) {
        // With no commodity there is no book to owe.
        m_bookOwed = true;
    }
}

void PXJYJianCangZYMSVC::closeCommodityLists() {
    m_zhaiPaiView->closeCommodityList();
    m_tiaoJianZhaiPaiView->closeCommodityList();
}

void PXJYJianCangZYMSVC::setPXJianCangZYMSViewValue(const std::string& code) {
    // The forms are written to below, so the view must exist even when this is called before the
    // screen shows.
    loadViewIfNeeded();
    // Open orders are asked for before the mode check, so they are requested even for a commodity
    // that is then handed away.
    getWeiTuoDanInfo(code);
    const auto& commodities = PXTradeModule::shared().PXJYData().shangPinXinXi();
    const auto found = commodities.find(code);
    // A missing or empty record is treated like any other mode than "4": the code goes to the
    // quote-mode controller beneath.
    if (found == commodities.end() || !found->second || found->second->shangPinJiaoYiMoShi != "4") {
        NavigationController* navigation = navigationController();
        if (!navigation) {
            return;
        }
        const auto stack = navigation->viewControllers();
        // With no controller below this one there is nowhere to hand the code, and nothing
        // changes.
        if (stack.size() < 2) {
            return;
        }
        ViewController* below = stack[stack.size() - 2];
        if (auto* quoteMode = dynamic_cast<PXJYJianCangViewController*>(below)) {
            quoteMode->setPXJianCangViewValue(code);
        }
        // Detached before popping, so managers in flight no longer reach this controller once it
        // leaves.
        m_relay->detach();
        navigation->popToViewController(below, false);
        return;
    }
    const PXTradeCommodity& record = *found->second;
    const bool changed = code != m_nowCommodityCode;
    if (changed) {
        // From either tab: what was typed and chosen, and the rows, were another commodity's,
        // and none of it may go out under this one.
        m_zhaiPaiView->cleanView();
        m_tiaoJianZhaiPaiView->cleanView();
        m_guaPaiInfoArray.clear();
    }
    m_nowCommodityCode = code;
    PXTradeModule::shared().PXJYData().setCurrentCommodityCode(code);
    for (PXJianCangFormView* form : {static_cast<PXJianCangFormView*>(m_zhaiPaiView),
                                     static_cast<PXJianCangFormView*>(m_tiaoJianZhaiPaiView)}) {
        form->setCommodityCode(code);
        form->commodityNameButton()->setTitle(record.commodityName);
    }
    m_tiaoJianZhaiPaiView->zuiXiaoDanWei()->setText(
        PXJYTiaoJianZhaiPaiViewZYMS::quoteUnitHint(record.zuiXiaoHangQingDanWei));
    setTiaoJianZhaiPaiViewValue(code);
    // Rows were emptied above; redrawing blanks the embedded list and any larger list until the
    // new book arrives.
    if (changed) {
        shuaXinGuaPaiLieBiaoView();
    }
    // Asked even when the code is unchanged, so choosing the same commodity again refreshes its
    // book.
    getZYMSGuaPaiList();
}

void PXJYJianCangZYMSVC::loadViewIfNeeded() {
    view();
}

void PXJYJianCangZYMSVC::PXZhaiPaiChangeCommodity(const std::string& code) {
    setPXJianCangZYMSViewValue(code);
}

int PXJYJianCangZYMSVC::bookSide() const {
    // Maps the delisting form's direction to the book's TY: direction 1 asks for TY 2, any other
    // value asks for TY 1.
    return m_zhaiPaiView->XiaDan_FangXiang() == 1 ? 2 : 1;
}

void PXJYJianCangZYMSVC::getZYMSGuaPaiList() {
    // On the conditional tab no book is shown, so the request is deferred as owed rather than
    // sent.
    if (m_shiJiaZhiJia != 1) {
        m_bookOwed = true;
        return;
    }
    PXJYGetGuaPaiListInfo(bookSide());
}

std::shared_ptr<PXTradeNetworkManger> PXJYJianCangZYMSVC::newManager() {
    // A fresh manager per request; its typeNW() later tells which kind of reply it carries.
    auto manager = PXTradeNetworkManger::create();
    manager->setDelegate(m_relay);
    return manager;
}

std::shared_ptr<PXTradeNetworkManger> PXJYJianCangZYMSVC::newQuery() {
    // One busy hold covers every query in flight; it is raised only if none is up and dropped in
    // requestEnded.
    if (!m_queriesBusy.isRaised()) {
        m_queriesBusy = VKJYActivityHold::raise();
    }
    return newManager();
}

bool PXJYJianCangZYMSVC::asksForBookHeld(int ty) const {
    // True when the last book request sent was for the current commodity and for side ty.
    return TradeText::textAt(m_guaPaiListPostDic, "COMMODITY_ID") == m_nowCommodityCode &&
           TradeText::textAt(m_guaPaiListPostDic, "TY") == std::to_string(ty);
}

void PXJYJianCangZYMSVC::PXJYGetGuaPaiListInfo(int ty) {
    // Sending clears owed and failed; resetting m_bookQuery makes any earlier book reply fail
    // answersBookOnShow even if nothing is sent.
    m_bookOwed = false;
    m_bookFailed = false;
    m_bookQuery.reset();
    if (m_nowCommodityCode.empty()) {
        return;
    }
    // The same book asked again keeps its rows until the answer replaces them, so a listing
    // picked meanwhile stays picked while it is still listed. The other side's rows are not
    // this book's: none of them may be picked.
    if (!asksForBookHeld(ty)) {
        m_guaPaiInfoArray.clear();
        shuaXinGuaPaiLieBiaoView();
    }
    JYDict request = JYDict::object();
    request["id"] = PXTradeModule::shared().PXJYPeiZhi().getCurrentDateWith();
    request["name"] = "faes_sellingbuying_query";
    request["USER_ID"] = userName();
    request["COMMODITY_ID"] = m_nowCommodityCode;
    request["SESSION_ID"] = PXTradeModule::shared().PXJYData().tradeSessionID();
    request["STARTNUM"] = "1";
    request["RECCNT"] = "";
    request["TY"] = std::to_string(ty);
    request["SORTFLD"] = "PRI";
    // TY 1 is sorted by price high to low, TY 2 low to high.
    request["ISDESC"] = ty == 1 ? "1" : "0";
    request["A_N"] = "";
    request["P_P"] = "";
    // Saved before sending: answersBookOnShow and asksForBookHeld compare later replies and
    // requests with it.
    m_guaPaiListPostDic = request;
    auto manager = newQuery();
    m_bookQuery = manager;
    manager->getGuaPaiList(request);
}

void PXJYJianCangZYMSVC::getWeiTuoDanInfo(const std::string& code) {
    const JYDict query =
        PXJianCangRules::openOrdersQuery(PXTradeModule::shared().PXJYPeiZhi().getCurrentDateWith(),
                                         PXTradeModule::shared().defaultString("JYUserName"),
                                         PXTradeModule::shared().PXJYData().tradeSessionID(), code);
    auto manager = newQuery();
    // m_openOrders records this manager as the latest query; isVoid drops replies from older ones.
    m_openOrders.began(*manager);
    // No range until this query's reply: the form refuses every conditional order meanwhile.
    m_tiaoJianZhaiPaiView->fanWei()->setText("");
    manager->weiTuoDanChaXun(query);
}

void PXJYJianCangZYMSVC::JYRefreshView() {
    // The periodic refresh drops the commodity once the store no longer lists it, before the board
    // is refilled with whatever code remains.
    if (!m_nowCommodityCode.empty() &&
        !PXTradeData::find(PXTradeModule::shared().PXJYData().shangPinXinXi(),
                           m_nowCommodityCode)) {
        forgetCommodity();
    }
    followAccount();
    setTiaoJianZhaiPaiViewValue(m_nowCommodityCode);
}

void PXJYJianCangZYMSVC::followAccount() {
    if (m_nowCommodityCode.empty() || !PXTradeModule::shared().tradeLogin()) {
        return;
    }
    // Another account logged in meanwhile: the range is its open orders' and holdings'.
    m_openOrders.follow([this] { getWeiTuoDanInfo(m_nowCommodityCode); },
                        [this] { setTiaoJianZhaiPaiView(); });
}

void PXJYJianCangZYMSVC::showAccount() {
    // The account list is reloaded even when there is no commodity or login.
    m_accountSwitch->reloadTableView();
    if (m_nowCommodityCode.empty() || !PXTradeModule::shared().tradeLogin()) {
        return;
    }
    m_openOrders.show([this] { getWeiTuoDanInfo(m_nowCommodityCode); },
                      [this] { setTiaoJianZhaiPaiView(); });
}

void PXJYJianCangZYMSVC::rangeWanted() {
    if (m_nowCommodityCode.empty() || !PXTradeModule::shared().tradeLogin()) {
        return;
    }
    m_openOrders.wanted([this] { getWeiTuoDanInfo(m_nowCommodityCode); });
}

// No listing to take up: the book that failed is asked for again.
void PXJYJianCangZYMSVC::bookWanted() {
    if (m_bookFailed && PXTradeModule::shared().tradeLogin()) {
        getZYMSGuaPaiList();
    }
}

void PXJYJianCangZYMSVC::forgetCommodity() {
    // The store knows the chosen commodity no more: nothing of it, its listing included, stays
    // on show to be sent, and no book of it is asked for again.
    m_nowCommodityCode.clear();
    PXTradeModule::shared().PXJYData().setCurrentCommodityCode("");
    m_guaPaiInfoArray.clear();
    for (PXJianCangFormView* form : {static_cast<PXJianCangFormView*>(m_zhaiPaiView),
                                     static_cast<PXJianCangFormView*>(m_tiaoJianZhaiPaiView)}) {
        form->cleanView();
        form->setCommodityCode("");
        form->commodityNameButton()->setTitle(PXTradeFormat::kMissing);
        form->commodityNameLabel()->setText(PXTradeFormat::kMissing);
    }
    // The conditional form shows an explicit 0-0 range instead of a blank one.
    m_tiaoJianZhaiPaiView->fanWei()->setText("(摘牌范围:0-0)");
    shuaXinGuaPaiLieBiaoView();
}

void PXJYJianCangZYMSVC::forgetBook() {
    m_guaPaiInfoArray.clear();
    shuaXinGuaPaiLieBiaoView();
}

// The book and the listing chosen in it were read under the other logon: none of it stays to be
// taken up, and its answer still on the way is void.
void PXJYJianCangZYMSVC::forgetAccount() {
    // With m_bookQuery reset, answersBookOnShow fails for the reply still on its way, so isVoid
    // drops it.
    m_bookQuery.reset();
    forgetBook();
    if (!m_nowCommodityCode.empty() &&
        !PXTradeData::find(PXTradeModule::shared().PXJYData().shangPinXinXi(),
                           m_nowCommodityCode)) {
        forgetCommodity();
    }
}

void PXJYJianCangZYMSVC::setTiaoJianZhaiPaiViewValue(const std::string& code) {
    // With an empty code, as after forgetCommodity, the board is filled for no commodity.
    m_tiaoJianZhaiPaiView->commodityInformationView()->fill(PXTradeModule::shared().PXJYData(),
                                                            code);
}

// News of the book shown while the delisting tab is hidden leaves it owed.
void PXJYJianCangZYMSVC::PXJYRefreshGuaPaiListBuy() {
    if (bookSide() == 1) {
        getZYMSGuaPaiList();
    }
}

void PXJYJianCangZYMSVC::PXJYRefreshGuaPaiListSell() {
    // Sell news re-asks only while the form's direction maps to book side 2.
    if (bookSide() == 2) {
        getZYMSGuaPaiList();
    }
}

void PXJYJianCangZYMSVC::PXZhaiPaiChangeMaiMaiFangXiang(int side) {
    // Same mapping as bookSide, but sent directly: the delisting form calls this, so the tab check
    // is not needed.
    PXJYGetGuaPaiListInfo(side == 1 ? 2 : 1);
}

void PXJYJianCangZYMSVC::PXAddGuaPaiListView() {
    // Covers the whole view; kept in m_moreList so every later book update also refreshes it.
    m_moreList = std::make_shared<PXJYGuaPaiMoreList>(view()->bounds());
    m_moreList->setDataArray(m_guaPaiInfoArray);
    m_moreList->setDelegate(this);
    m_moreList->reloadTableView();
    view()->addSubview(m_moreList);
}

void PXJYJianCangZYMSVC::selectedGuaPaiList(const JYDict& listing) {
    // OR_N is the listing's number; shuaXinGuaPaiLieBiaoView then fills price, range and deposit
    // from the matching row.
    m_zhaiPaiView->setSelectedGuaPaiDanHao(TradeText::textAt(listing, "OR_N"));
    shuaXinGuaPaiLieBiaoView();
}

void PXJYJianCangZYMSVC::selectedMoreGuaPaiList(const JYDict& listing) {
    // Ticked in the embedded book only when it is among the rows shown there.
    m_zhaiPaiView->setSelectedGuaPaiDanHao(TradeText::textAt(listing, "OR_N"));
    shuaXinGuaPaiLieBiaoView();
}

void PXJYJianCangZYMSVC::shuaXinGuaPaiLieBiaoView() {
    // For chosen "A7" whose row holds PRI "3500" and UT_QTY "20", the form shows price 3500 and
    // range "(摘牌范围:1-20)".
    const std::string chosen = m_zhaiPaiView->selectedGuaPaiDanHao();
    const auto row =
        std::find_if(m_guaPaiInfoArray.begin(), m_guaPaiInfoArray.end(),
                     [&](const JYDict& r) { return TradeText::textAt(r, "OR_N") == chosen; });
    // Taken up or withdrawn meanwhile: nothing of it may go out.
    if (!chosen.empty() && row == m_guaPaiInfoArray.end()) {
        // Cleared before the lists redraw, so neither list still marks a listing that is gone.
        m_zhaiPaiView->forgetListing();
    }
    m_zhaiPaiView->guaPaiListView()->refreshTableView(m_guaPaiInfoArray);
    if (m_moreList) {
        m_moreList->setDataArray(m_guaPaiInfoArray);
        m_moreList->reloadTableView();
    }
    // Nothing chosen, or the row vanished and was forgotten above: price and range stay blank.
    if (chosen.empty() || row == m_guaPaiInfoArray.end()) {
        return;
    }
    m_zhaiPaiView->jiaGeZ()->setText(TradeText::textAt(*row, "PRI"));
    m_zhaiPaiView->fanWei()->setText("(摘牌范围:1-" + TradeText::textAt(*row, "UT_QTY") + ")");
    // Recomputes the deposit from the price just written.
    m_zhaiPaiView->dangQianSuoXuDingJin();
}

void PXJYJianCangZYMSVC::setTiaoJianZhaiPaiView() {
    const auto& store = PXTradeModule::shared().PXJYData();
    const auto found = store.shangPinXinXi().find(m_nowCommodityCode);
    if (found == store.shangPinXinXi().end() || !found->second) {
        return;
    }
    // The conditional range comes from the commodity record, the lots held in it and the open
    // orders' lots.
    const int held = PXJianCangRules::heldLots(store.chiCangHuiZongXinXi(), m_nowCommodityCode);
    m_tiaoJianZhaiPaiView->fanWei()->setText(
        PXJianCangRules::orderBookRangeText(*found->second, held, m_openOrders.lots()));
}

void PXJYJianCangZYMSVC::PXZhaiPaiJianCangClick(const JYDict& request) {
    // One order at a time: a second tap while one travels sends nothing.
    if (m_orderOutstanding || m_shownAccount.refusesTap()) {
        return;
    }
    m_orderOutstanding = true;
    m_orderBusy = VKJYActivityHold::raise();
    newManager()->sendZhaiPaiJianCangRequest(request);
}

void PXJYJianCangZYMSVC::VKJYNavBackAction() {
    m_relay->detach();
    if (NavigationController* navigation = navigationController()) {
        // Unwinds the whole stack, used both for the back button and after an order succeeds.
        navigation->popToRootViewController(true);
    }
}

void PXJYJianCangZYMSVC::requestEnded(PXTradeNetworkManger* manager) {
    // Delisting replies release the order hold; every other reply releases the shared query hold.
    if (manager->typeNW() == kDelistingTag) {
        m_orderBusy.release();
        return;
    }
    m_queriesBusy.release();
}

void PXJYJianCangZYMSVC::dataAnalysisFinished(PXTradeNetworkManger* manager,
                                              const PXTradeResult* data) {
    // Holds are released before the void check, so even an outdated reply does not leave an
    // indicator spinning.
    requestEnded(manager);
    if (isVoid(*manager)) {
        return;
    }
    const std::string& tag = manager->typeNW();
    if (tag == kListingListTag) {
        // Rows are replaced wholesale; a picked listing missing from them is forgotten during the
        // redraw.
        m_guaPaiInfoArray = PXJianCangRules::rowsOf(data);
        shuaXinGuaPaiLieBiaoView();
        return;
    }
    if (tag == kOrderQueryTag) {
        // Only an answer m_openOrders accepts updates the range.
        if (m_openOrders.answered(*manager, data)) {
            setTiaoJianZhaiPaiView();
        }
        return;
    }
    if (tag == kDelistingTag) {
        m_orderOutstanding = false;
        VKJYNavBackAction();
        // Shown after popping to the root, so the message appears over the screen now on top.
        PXTradeMessage::show("下单成功");
    }
}

bool PXJYJianCangZYMSVC::answersBookOnShow(const PXTradeNetworkManger& reply) const {
    // All three must hold: the reply is from the latest book query, and that query was for the
    // commodity and side now shown. Asked for TY 2, then the direction flips to book side 1: the
    // reply is void.
    return m_bookQuery.lock().get() == &reply &&
           TradeText::textAt(m_guaPaiListPostDic, "COMMODITY_ID") == m_nowCommodityCode &&
           TradeText::textAt(m_guaPaiListPostDic, "TY") == std::to_string(bookSide());
}

bool PXJYJianCangZYMSVC::isVoid(const PXTradeNetworkManger& reply) const {
    if (reply.typeNW() == kListingListTag) {
        return !answersBookOnShow(reply);
    }
    // Delisting replies are never void: each one frees m_orderOutstanding.
    return reply.typeNW() == kOrderQueryTag && !m_openOrders.isLatest(reply);
}

// A book that failed is said to be one, not shown as a book without listings; the side's button
// asks again. Open orders that failed leave the range unknown until asked again.
void PXJYJianCangZYMSVC::failed(const PXTradeNetworkManger& manager) {
    const std::string& tag = manager.typeNW();
    if (tag == kListingListTag) {
        // bookWanted re-asks only while this flag stays set.
        m_bookFailed = true;
        forgetBook();
    } else if (tag == kOrderQueryTag) {
        m_openOrders.failed(manager);
    } else if (tag == kDelistingTag) {
        // Allows the next tap to send again.
        m_orderOutstanding = false;
    }
}

void PXJYJianCangZYMSVC::requestFailed(PXTradeNetworkManger* manager, int) {
    requestEnded(manager);
    if (isVoid(*manager)) {
        return;
    }
    failed(*manager);
    // The alert is shown only for replies still current.
    PXTradeRefusalAlert::showNetworkFailed(*manager);
}

void PXJYJianCangZYMSVC::dataAnalysisFailed(PXTradeNetworkManger* manager, int) {
    requestEnded(manager);
    if (isVoid(*manager)) {
        return;
    }
    failed(*manager);
    // Here the reply arrived but was refused or unreadable, so the reply's own alert is shown
    // rather than a network one.
    PXTradeRefusalAlert::show(*manager);
}
