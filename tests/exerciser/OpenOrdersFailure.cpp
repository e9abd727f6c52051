/*
 * Makes the exchange refuse or spoil the next open-orders query, then checks that an order tapped
 * while the open orders are unknown is held back. act first steers toward an order-book commodity:
 * from the market list to its quote screen, or from the trade home's order-book holding row. With
 * neither, another device opens a lot so that a later run finds such a row. Once failTheNextQuery
 * has armed the failure, failureTold waits for the one-button alert and dismisses it. The lots and
 * price are then typed on the one-commodity screen or the quick panel, and tapWhileUnknown judges
 * the tap from the requests the exchange received.
 */
#include "OpenOrdersFailure.h"

#include <algorithm>
#include <cctype>

#include "ExerciseRandom.h"
#include "QuickPanelOwnPanel.h"
#include "market/VKJYCustomButton.h"
#include "market/VKJYMarketChartController.h"
#include "market/VKJYMarketUIViewController.h"
#include "platform/foundation/HttpClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScreenDriver.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "quote/QuoteRecords.h"
#include "shell/VKJYAppDelegate.h"
#include "shell/VKJYCommonViewUtil.h"
#include "shell/VKJYNormalAppKeyPropertyModel.h"
#include "support/SimProcess.h"
#include "trade/common/PXCommodityInformationViewZYMS.h"
#include "trade/core/PXTradeCommodity.h"
#include "trade/core/PXTradeData.h"
#include "trade/core/PXTradeModule.h"
#include "trade/core/PXTradeRecords.h"
#include "trade/login/PXJYRootViewController.h"
#include "trade/login/PXTradeHomeView.h"
#include "trade/open/PXJYTiaoJianZhaiPaiViewZYMS.h"
#include "trade/quick/PXFastTradeVCZYMS.h"
#include "trade/quick/PXJYSimpleJianCangZYMSVC.h"

namespace {
// The query name is both armed to fail on the exchange and counted among received requests, where
// it is told apart from order_mp.
const char* const kOpenOrdersQuery = "my_order_query";
// The alert message shown when an order is refused for want of the open orders; tapWhileUnknown
// compares the alert text against it.
const char* const kRangeUnknown = "获取数据失败";
// Wall-time guards of waits for the client's answer, which takes a fraction of a second.
constexpr double kFailureSeconds = 8;
// The home's holdings rows start below its figures and column titles.
constexpr int kHomeFirstHolding = 2;
// Both sentinels of orderBookRow are negative, so callers test row >= 0 for a usable row; weight
// tells them apart to give a home without an order-book row a small weight and other screens none.
constexpr int kNoHome = -2;
constexpr int kNoOrderBookRow = -1;

// Counts the client as settled when no HTTP exchange is in flight and no activity indicator is
// counted; the waits use this as the sign that the answer has been handled.
bool openOrdersSettled() {
    return HttpClient::exchangesInFlight() == 0 && VKJYCommonViewUtil::activityCount() == 0;
}

// A code missing from the trade data's commodity table counts as not order-book; a found one
// counts only when its trading mode is "4".
bool tradedByBook(const std::string& code) {
    const PXTradeCommodity* commodity =
        PXTradeData::find(PXTradeModule::shared().PXJYData().shangPinXinXi(), code);
    return commodity && commodity->shangPinJiaoYiMoShi == "4";
}

// A commodity of the matching codes never opens the delisting panel.
bool delistedAtOnce(const std::string& code) {
    // Without an app delegate no matching list can be read, so no code counts as delisted at once.
    const VKJYAppDelegate* app = VKJYAppDelegate::shared();
    if (!app) {
        return false;
    }
    // Codes are compared case-insensitively; each byte goes through tolower as unsigned char, so
    // bytes above 127 are not passed as negative values.
    const auto lower = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return text;
    };
    for (const auto& matching : app->normalAppPropertyModel().cuoHeCodeArray()) {
        if (lower(matching) == lower(code)) {
            return true;
        }
    }
    return false;
}

// The price the board shows, else any: the refusal comes before the price is judged.
std::string boardPriceText(const PXCommodityInformationViewZYMS& board) {
    // An empty or "--" board gives "1", while "3520" stays "3520".
    const std::string shown = board.dangQianJia()->text();
    return shown.empty() || shown == "--" ? std::string("1") : shown;
}
}  // namespace

// m_received is built over the same exchange with both request names joined by a comma;
// tapWhileUnknown later tells the two apart by name.
OpenOrdersFailure::OpenOrdersFailure(ScreenDriver& driver, SimProcess& exchange, Hands hands)
    : m_driver(driver),
      m_exchange(exchange),
      m_hands(std::move(hands)),
      m_received(exchange, std::string(kOpenOrdersQuery) + ",order_mp") {}

int OpenOrdersFailure::weight() const {
    // No weight while an alert is on show, no one is logged into trading, or lineSteady reports a
    // fault, since every path taps screens and talks to the exchange.
    if (m_driver.visibleAlert() || !PXTradeModule::shared().tradeLogin() || !m_hands.lineSteady()) {
        return 0;
    }
    // A ready quote screen or a delistable market row weighs 8, an order-book row on the home 6,
    // and a home lacking one 2 so that holdALot can set one up; any other screen weighs 0.
    if (orderBookQuoteScreen() || delistableRow()) {
        return 8;
    }
    const int row = orderBookRow();
    return row >= 0 ? 6 : row == kNoOrderBookRow ? 2 : 0;
}

int OpenOrdersFailure::orderBookRow() const {
    // The home counts only while it is the top screen and its holdings list is visible; otherwise
    // the result is kNoHome.
    auto* home = dynamic_cast<PXJYRootViewController*>(m_hands.topScreen());
    if (!home || !m_driver.isVisible(home->tradeHomeView()->chiCangListView())) {
        return kNoHome;
    }
    // Returns the index into commodityAllKeys of the first order-book code, skipping null entries;
    // onTheOneCommodityScreen turns it into a table row by adding kHomeFirstHolding.
    const auto& rows = home->tradeHomeView()->commodityAllKeys();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] && tradedByBook(rows[i]->commodityCode)) {
            return static_cast<int>(i);
        }
    }
    return kNoOrderBookRow;
}

// Another device of the customer opens a lot, so that the home lists an order-book row.
void OpenOrdersFailure::holdALot() {
    // Takes the first order-book commodity not in the matching list, posts one lot (side 1, qty 1)
    // for the default user name, and stops; with no such commodity nothing is posted.
    for (const auto& [code, commodity] : PXTradeModule::shared().PXJYData().shangPinXinXi()) {
        if (commodity && commodity->shangPinJiaoYiMoShi == "4" && !delistedAtOnce(code)) {
            m_hands.note("open orders: another device opens a lot of " + code);
            const auto reply =
                m_exchange.post("/control/trade/holding?" + environment() +
                                "&account=" + PXTradeModule::shared().defaultString("JYUserName") +
                                "&commodity=" + code + "&side=1&qty=1");
            // The reply body is noted only when the status is not 200.
            return m_hands.note("the exchange: " + (reply.status == 200 ? "done" : reply.body));
        }
    }
}

// Needs trade type 4, an account that QuickPanelOwnPanel says trades the commodity, and a code
// that does not delist at once.
bool OpenOrdersFailure::delistable(const commodityInfo& commodity) {
    return commodity.productJYtype == 4 && QuickPanelOwnPanel::accountTrades(commodity) &&
           !delistedAtOnce(commodity.CommodityCode);
}

VKJYMarketChartController* OpenOrdersFailure::orderBookQuoteScreen() const {
    // The quote screen qualifies only while it shows a delistable commodity, has no trade view
    // open over it, and its buy button is visible; otherwise the result is null.
    VKJYMarketChartController* screen = m_hands.quoteScreen();
    const commodityInfo* shown = screen ? screen->SelectedCommodityInfo().get() : nullptr;
    const bool ready = shown && !screen->tradeVC() && delistable(*shown) &&
                       m_driver.isVisible(screen->buyButton());
    return ready ? screen : nullptr;
}

// Section 0 holds the watch tiles; a section below it lists the panel before it.
std::optional<IndexPath> OpenOrdersFailure::delistableRow(VKJYMarketUIViewController* list) {
    // Table section s reads data section s-1, so with sections 0..2, section 2 reads
    // getCommodityInfoArrayBySection(1). A section whose row count differs from its array's size
    // is skipped, so an index never passes the array's end.
    TableView* table = list ? list->CommodityInfoListTableView() : nullptr;
    for (int section = 1; table && section < table->numberOfSections(); ++section) {
        const auto* commodities = list->getCommodityInfoArrayBySection(section - 1);
        const int count = table->numberOfRows(section);
        for (int row = 0;
             commodities && count == static_cast<int>(commodities->size()) && row < count; ++row) {
            if (delistable(*(*commodities)[static_cast<size_t>(row)])) {
                return IndexPath{section, row};
            }
        }
    }
    return std::nullopt;
}

// Built from the stored defaults; it prefixes every control request and is the key under which
// received requests are read.
std::string OpenOrdersFailure::environment() const {
    PXTradeModule& module = PXTradeModule::shared();
    return "jys=" + module.defaultString("platform_code") +
           "&env=" + module.defaultString("environment_code");
}

void OpenOrdersFailure::act(ExerciseRandom& random) {
    m_received.since(environment());
    // A market row is tapped only when no ready quote screen is up, and the screen that opens then
    // gets up to kFailureSeconds to show.
    if (const auto row = !orderBookQuoteScreen() ? delistableRow() : std::nullopt) {
        m_hands.note("open orders: the quote screen of row " + std::to_string(row->section) + "/" +
                     std::to_string(row->row));
        m_driver.tapRow(*m_hands.marketList()->CommodityInfoListTableView(), *row);
        m_driver.runUntil([this] { return orderBookQuoteScreen() != nullptr; }, kFailureSeconds);
    }
    // The query is armed only when one of the two paths can go on, so a run that only calls
    // holdALot leaves the exchange's answers untouched.
    if (orderBookQuoteScreen() || orderBookRow() >= 0) {
        failTheNextQuery(random);
    }
    if (orderBookQuoteScreen()) {
        return onTheQuickPanel();
    }
    // With no ready quote screen and no order-book row, another device opens a lot instead, so
    // that a later run finds such a row.
    if (orderBookRow() < 0) {
        return holdALot();
    }
    onTheOneCommodityScreen();
}

void OpenOrdersFailure::failTheNextQuery(ExerciseRandom& random) {
    // About thirty percent of runs get a malformed answer, and the rest a refusal with code 1.
    const bool spoiled = random.chance(0.3);
    m_hands.note(std::string("open orders: the next ") + kOpenOrdersQuery + " is " +
                 (spoiled ? "spoiled" : "refused"));
    const std::string path =
        spoiled ? "/control/trade/malform?" + environment() + "&name=" + kOpenOrdersQuery
                : "/control/trade/answer?" + environment() + "&code=1&name=" + kOpenOrdersQuery;
    const auto reply = m_exchange.post(path);
    if (reply.status != 200) {
        m_hands.note("the exchange: " + reply.body);
    }
}

bool OpenOrdersFailure::failureTold() {
    // First waits up to kFailureSeconds for an alert or for the client to settle, then gives an
    // alert one more second to appear after the requests end.
    m_driver.runUntil([this] { return m_driver.visibleAlert() || openOrdersSettled(); },
                      kFailureSeconds);
    m_driver.runUntil([this] { return m_driver.visibleAlert() != nullptr; }, 1);
    AlertView* alert = m_driver.visibleAlert();
    // Only a one-button alert counts as the failure told; no alert, or one with more buttons,
    // returns false and the caller stops.
    if (!alert || alert->numberOfButtons() != 1) {
        m_hands.note("open orders: no failure told");
        return false;
    }
    m_hands.note("open orders: told '" + alert->message() + "'");
    m_hands.tap(alert->buttonAtIndex(0), "alert");
    m_driver.settle();
    // True only when the tap on the single button removed the alert.
    return !m_driver.visibleAlert();
}

void OpenOrdersFailure::onTheOneCommodityScreen() {
    const int row = orderBookRow();
    auto* home = dynamic_cast<PXJYRootViewController*>(m_hands.topScreen());
    if (row < 0 || !home) {
        return;
    }
    PXTradeHomeView& view = *home->tradeHomeView();
    TableView& table = *view.chiCangListView();
    // Holding index i sits kHomeFirstHolding rows lower in the logged-in section, or in section 0
    // when none is given: index 0 becomes row 2.
    const IndexPath at{view.loggedInSection().value_or(0), row + kHomeFirstHolding};
    Button* shortcut = nullptr;
    // A tap on a row opens its shortcuts, or closes the row open before.
    for (int tries = 0; tries < 2 && !shortcut; ++tries) {
        table.scrollToRow(at, TableViewScrollPosition::Middle, false);
        m_hands.tap(table.cellForRow(at), "order-book holding row");
        m_driver.settle();
        TableViewCell* cell = table.cellForRow(at);
        for (Button* button : m_driver.visibleViewsOfClass<Button>()) {
            if (cell && button->isDescendantOf(cell) && button->currentTitle() == " 摘牌") {
                shortcut = button;
            }
        }
    }
    // A null shortcut fails the tap and ends the run here; the failure is awaited right after the
    // tap that opens the screen.
    if (!m_hands.tap(shortcut, "shortcut") || !failureTold()) {
        return;
    }
    auto* screen = dynamic_cast<PXJYSimpleJianCangZYMSVC*>(m_hands.topScreen());
    if (!screen || !m_hands.tap(screen->ZJbutton(), "条件摘牌")) {
        return;
    }
    m_driver.settle();
    PXJYTiaoJianZhaiPaiViewZYMS& form = *screen->tiaoJianZhaiPaiView();
    // One lot and the board's price are typed so that the unknown range is left as the reason to
    // refuse.
    m_hands.keys(form.shuLiang(), "1");
    m_hands.keys(form.jiaGeZ(), boardPriceText(*form.commodityInformationView()));
    tapWhileUnknown(form.jianCangButton(), "the one-commodity screen");
}

void OpenOrdersFailure::onTheQuickPanel() {
    // Same order as the home path: tap 速摘, answer the failure, then type the price on the panel's
    // own keys one digit at a time, so "3520" taps 3, 5, 2, 0.
    if (!m_hands.tap(orderBookQuoteScreen()->buyButton(), "速摘") || !failureTold()) {
        return;
    }
    auto* panel =
        dynamic_cast<PXFastTradeVCZYMS*>(QuickPanelOwnPanel::shownPanel(m_hands.quoteScreen()));
    if (!panel || !m_hands.tap(panel->jiaGeTextField(), "price")) {
        return;
    }
    for (char digit : boardPriceText(*panel->commodityInformationView())) {
        m_hands.tap(panel->key(std::string(1, digit)), "key");
    }
    tapWhileUnknown(panel->xiaDan(), "the quick panel");
}

void OpenOrdersFailure::tapWhileUnknown(View* send, const std::string& where) {
    // Reads the received requests just before the tap, so that the tally after it counts only what
    // followed the tap.
    m_received.since(environment());
    if (m_driver.visibleAlert() || !m_hands.tap(send, "order while the open orders are unknown")) {
        return;
    }
    m_driver.settle();
    AlertView* alert = m_driver.visibleAlert();
    // The alert text is taken right after settling, before the wait for the client to go quiet.
    const std::string told = alert ? alert->message() : std::string();
    m_driver.runUntil(openOrdersSettled, kFailureSeconds);
    int asked = 0;
    int orders = 0;
    // A request named like the open-orders query counts as asking again, and any other request
    // counts as an order_mp sent.
    for (const auto& request : m_received.since(environment())) {
        (request.value("name", "") == kOpenOrdersQuery ? asked : orders) += 1;
    }
    // No order sent with some other message means a refusal for another cause, which is only
    // noted. Any order sent, or any text other than the refusal (none included), is a violation.
    // The refusal text with no new query is the other violation; "获取数据失败" with 0 orders and 1
    // query passes.
    if (orders == 0 && !told.empty() && told != kRangeUnknown) {
        // Refused for another want first (a side the commodity does not trade): nothing went.
        m_hands.note(where + " refused first for: " + told);
    } else if (told != kRangeUnknown || orders > 0) {
        m_hands.violation(where + " took an order while its open orders were unknown: told '" +
                          told + "', " + std::to_string(orders) + " order_mp sent");
    } else if (asked == 0) {
        m_hands.violation(where + " refused for want of its open orders but did not ask again");
    }
    // A remaining alert is closed through its first button so that the next event starts without
    // one.
    if (m_driver.visibleAlert()) {
        m_driver.tapAlertButton(m_driver.visibleAlert()->buttonTitleAtIndex(0));
        m_driver.settle();
    }
}
