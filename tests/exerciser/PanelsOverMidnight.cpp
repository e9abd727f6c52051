/*
 * Runs one exerciser event that carries the simulated exchange's clock over its midnight while two
 * trade panels are on show. act first uses the exchange's control endpoints, as another device, to
 * open two lots of an order-book commodity for the logged-in account and post two order_list
 * requests for it. It then opens that holding's ticket on 持牌明细 in the trade tab and the
 * commodity's 速转 panel in the market tab. overMidnight lets RangesFollowTheBooks read the books on
 * both sides of the clock jump and check the client twice. act stores m_environment and m_account,
 * and every later request that is not static builds its exchange path from them.
 */
#include "PanelsOverMidnight.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "OpenOrdersFailure.h"
#include "QuickPanelOwnPanel.h"
#include "QuoteScreenRules.h"
#include "RangesFollowTheBooks.h"
#include "market/VKJYCustomButton.h"
#include "market/VKJYMarketChartController.h"
#include "market/VKJYMarketUIViewController.h"
#include "platform/foundation/HttpClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScreenDriver.h"
#include "platform/ui/TableView.h"
#include "quote/QuoteRecords.h"
#include "shell/VKJYCommonViewUtil.h"
#include "support/SimProcess.h"
#include "trade/close/PXJYChiCangDanHaoListView.h"
#include "trade/core/PXTradeData.h"
#include "trade/core/PXTradeModule.h"
#include "trade/login/PXJYRootViewController.h"
#include "trade/query/PXJYChaXunViewController.h"
#include "trade/query/PXJYMingXiViewController.h"
#include "trade/query/PXJYQueryPanel.h"
#include "trade/quick/PXFastTradeViewController.h"

namespace {
// Wall-time guards of waits for the client, which takes a fraction of a second.
constexpr double kShowSeconds = 8;
// Caps the back presses made while looking for the market list or the trade root, so a stack that
// never shows one cannot loop forever.
constexpr int kScreensBack = 4;
// The query menu's row buttons are tagged from 1: "持牌明细" is the third.
constexpr int kDetailsRow = 3;
// Long enough that the session outlives the hours the clock jumps; the exchange's own limit after.
constexpr int64_t kOverTheJumpIdleMs = 2 * QuoteScreenRules::kDayMs;
constexpr int64_t kIdleMs = 30 * QuoteScreenRules::kMinuteMs;
}  // namespace

// Used as the stop predicate of runUntil: it holds only when the HTTP client has no exchange in
// flight and the busy-overlay count is zero.
bool PanelsOverMidnight::settledLine() {
    return HttpClient::exchangesInFlight() == 0 && VKJYCommonViewUtil::activityCount() == 0;
}

// Reads the exchange's price table and returns the price only when it is a JSON string, so a
// numeric price gives nullopt, just as a missing code or a bad reply does.
std::optional<std::string> PanelsOverMidnight::priceOf(SimProcess& exchange,
                                                       const std::string& environment,
                                                       const std::string& code) {
    // With exceptions off, a body that fails to parse comes back as a discarded value, and the
    // is_object test below turns that into nullopt.
    const auto prices = nlohmann::json::parse(
        exchange.get("/control/trade/prices?" + environment).body, nullptr, false);
    if (!prices.is_object() || !prices.contains(code) || !prices[code].is_string()) {
        return std::nullopt;
    }
    return prices[code].get<std::string>();
}

PanelsOverMidnight::PanelsOverMidnight(ScreenDriver& driver, SimProcess& exchange,
                                       RangesFollowTheBooks& rule, Hands hands)
    : m_driver(driver), m_exchange(exchange), m_rule(rule), m_hands(std::move(hands)) {}

// The event only counts while someone is logged in and no alert is up; otherwise it weighs zero.
int PanelsOverMidnight::weight() const {
    return m_hands.loggedIn() && !m_driver.visibleAlert() ? 2 : 0;
}

void PanelsOverMidnight::act() {
    const auto who = m_hands.loggedIn();
    if (!who) {
        return;
    }
    // Kept for request, holdAndList and overMidnight, which all build their exchange paths from
    // these two fields.
    m_environment = who->first;
    m_account = who->second;
    m_hands.note("a quick panel and a query panel over the exchange's midnight, " + m_account);
    const std::string code = orderBookCommodity();
    if (code.empty()) {
        return m_hands.note("  no order-book commodity on the market list");
    }
    const auto id = holdAndList(code);
    if (!id) {
        return;
    }
    // The market list tells of the held commodity it adds.
    m_driver.runFor(1, [this] { return m_driver.visibleAlert() != nullptr; });
    answerAlert();
    // A missing ticket or panel is only noted: the clock still moves, so the rule judges whatever
    // did come up.
    if (!showTicket(*id)) {
        m_hands.note("  no ticket on 持牌明细");
    }
    if (!showQuickPanel(code)) {
        m_hands.note("  no quick panel");
    }
    overMidnight();
    m_hands.showTab("交易");
    m_driver.runUntil(settledLine, kShowSeconds);
}

// Dismisses any visible alert through its first button and lets the UI settle before the next tap.
void PanelsOverMidnight::answerAlert() {
    if (AlertView* alert = m_driver.visibleAlert()) {
        m_hands.tap(alert->buttonAtIndex(0), "alert");
        m_driver.settle();
    }
}

// Goes back out of quote screens, at most kScreensBack times, and stops as soon as the market list
// is on top or no quote screen is left; it returns null if the list never shows.
VKJYMarketUIViewController* PanelsOverMidnight::marketListShown() {
    m_hands.showTab("行情");
    for (int i = 0; i < kScreensBack && !m_hands.marketList() && m_hands.quoteScreen(); ++i) {
        m_hands.back();
        m_driver.settle();
    }
    return m_hands.marketList();
}

// The row comes from OpenOrdersFailure::delistableRow. Its quote code is then matched through
// codeKey against the trade data's commodity codes, because the market list and the trade module
// spell codes apart; the first trade code whose key matches is returned.
std::string PanelsOverMidnight::orderBookCommodity() {
    VKJYMarketUIViewController* list = marketListShown();
    const auto row = OpenOrdersFailure::delistableRow(list);
    if (!row) {
        return {};
    }
    // The row's section is one past the commodity-info array it indexes: a row in section 2 reads
    // array 1.
    const auto& shown = *list->getCommodityInfoArrayBySection(row->section - 1);
    const std::string quoteCode =
        RangesFollowTheBooks::codeKey(shown[static_cast<size_t>(row->row)]->CommodityCode);
    for (const auto& [code, commodity] : PXTradeModule::shared().PXJYData().shangPinXinXi()) {
        if (RangesFollowTheBooks::codeKey(code) == quoteCode) {
            return code;
        }
    }
    return {};
}

// Posts a named trade request as though from another device of the same account; a reply that is
// not 200 has its body noted, and nothing is returned.
void PanelsOverMidnight::request(const std::string& name, const std::string& fields) {
    const auto reply = m_exchange.post("/control/trade/request?" + m_environment +
                                       "&account=" + m_account + "&name=" + name + "&" + fields);
    m_hands.note("  another device: " + name + " " + fields +
                 (reply.status == 200 ? "" : ": " + reply.body));
}

// Both before the client runs again, so that the holdings it asks for on the deal show the
// listing's lots held.
std::optional<std::string> PanelsOverMidnight::holdAndList(const std::string& code) {
    // The listing's PRICE field needs the exchange's price as a string, so without one no holding
    // is opened.
    const auto price = priceOf(m_exchange, m_environment, code);
    if (!price) {
        m_hands.note("  no price of " + code);
        return std::nullopt;
    }
    // Opens a holding of two lots on side 1; the reply is not checked here, because reading the
    // books right after is what decides.
    m_exchange.post("/control/trade/holding?" + m_environment + "&account=" + m_account +
                    "&commodity=" + code + "&side=1&qty=2");
    const auto books = nlohmann::json::parse(
        m_exchange.get("/control/trade/books?" + m_environment + "&account=" + m_account).body,
        nullptr, false);
    // The is_object test comes first, so a holdings key that is missing reads as null, and null
    // counts as empty.
    if (!books.is_object() || books["holdings"].empty()) {
        m_hands.note("  no holding of " + code);
        return std::nullopt;
    }
    // Both requests share these fields and differ only in BUY_SELL and SETTLE_BASIS, so one lot is
    // listed for transfer and one to open.
    const std::string listing = "COMMODITY_ID=" + code + "&QTY=1&PRICE=" + *price +
                                "&CLOSEMODE=1&HOLDING_ID=&LIST_ID=&LIST_PICK=1&P_F=2";
    request("order_list", listing + "&BUY_SELL=2&SETTLE_BASIS=2");
    request("order_list", listing + "&BUY_SELL=1&SETTLE_BASIS=1");
    // dump() gives the id's JSON text, so a numeric id 17 becomes "17", the form showTicket looks
    // for among the ticket numbers.
    return books["holdings"].back()["id"].dump();
}

// Backs out to the trade root, opens 查询, taps the 持牌明细 row and waits for its screen to settle. It
// then taps the row whose ticket number equals id and reports whether the query panel came up.
bool PanelsOverMidnight::showTicket(const std::string& id) {
    m_hands.showTab("交易");
    for (int i = 0; i < kScreensBack && !dynamic_cast<PXJYRootViewController*>(m_hands.topScreen());
         ++i) {
        m_hands.back();
        m_driver.settle();
    }
    auto* menu = m_hands.openMenuEntry("查询")
                     ? dynamic_cast<PXJYChaXunViewController*>(m_hands.topScreen())
                     : nullptr;
    if (!menu || !m_hands.tap(menu->view()->viewWithTag(kDetailsRow), "持牌明细")) {
        return false;
    }
    m_driver.runUntil(
        [this] { return dynamic_cast<PXJYMingXiViewController*>(m_hands.topScreen()) != nullptr; },
        kShowSeconds);
    m_driver.runUntil(settledLine, kShowSeconds);
    auto* screen = dynamic_cast<PXJYMingXiViewController*>(m_hands.topScreen());
    if (!screen) {
        return false;
    }
    const auto& numbers = screen->chiCangDanHaoListView()->allChiCangDanHaoID();
    const auto found = std::find(numbers.begin(), numbers.end(), id);
    if (found == numbers.end()) {
        return false;
    }
    // The ticket's position in allChiCangDanHaoID is taken as its row in section 0 of the list's
    // table.
    const IndexPath row{0, static_cast<int>(found - numbers.begin())};
    TableView& table = *screen->chiCangDanHaoListView()->tableView();
    // Scrolls first and without animation, so the row is laid out when cellForRow is asked for it.
    table.scrollToRow(row, TableViewScrollPosition::Middle, false);
    m_hands.tap(table.cellForRow(row), "ticket " + id);
    m_driver.settle();
    return PXJYQueryPanel::isShown(*screen->mingXiDetailView());
}

// Uses the same delistableRow pick as orderBookCommodity, so the quote screen it opens is for the
// commodity that holdAndList listed.
bool PanelsOverMidnight::showQuickPanel(const std::string& code) {
    VKJYMarketUIViewController* list = marketListShown();
    const auto row = OpenOrdersFailure::delistableRow(list);
    if (!row) {
        return false;
    }
    m_hands.note("  the quote screen of row " + std::to_string(row->section) + "/" +
                 std::to_string(row->row));
    // An alert left up would take the row tap, so it is answered first.
    answerAlert();
    m_driver.tapRow(*list->CommodityInfoListTableView(), *row);
    m_driver.runUntil([this] { return m_hands.quoteScreen() != nullptr; }, kShowSeconds);
    VKJYMarketChartController* screen = m_hands.quoteScreen();
    if (!screen || !m_hands.tap(screen->sellButton(), "速转")) {
        return false;
    }
    // Waits until a quick panel is shown for the same commodity key, its range label has text and
    // the line is settled; if the wait runs out, the result only says whether any panel is shown.
    m_driver.runUntil(
        [&] {
            PXFastTradeViewController* panel = QuickPanelOwnPanel::shownPanel(screen);
            return panel &&
                   RangesFollowTheBooks::codeKey(panel->commodityCode()) ==
                       RangesFollowTheBooks::codeKey(code) &&
                   !panel->fanWei()->text().empty() && settledLine();
        },
        kShowSeconds);
    PXFastTradeViewController* panel = QuickPanelOwnPanel::shownPanel(screen);
    m_hands.note("  the panel shows '" + (panel ? panel->fanWei()->text() : "") + "'");
    return panel != nullptr;
}

// One second past the exchange's midnight; the rule reads the books first so that it knows
// what was open, then judges once the client has settled in the new day.
void PanelsOverMidnight::overMidnight() {
    m_rule.read(m_environment, m_account);
    const std::string idle = "/control/trade/idle?" + m_environment + "&ms=";
    // Raises the session's idle limit to two days before the clock jumps, so the jump itself does
    // not end the session.
    m_exchange.post(idle + std::to_string(kOverTheJumpIdleMs));
    // Lands one second past the exchange's midnight: at 23:59:00 exchange time untilMidnight gives
    // 60000, so the step is 61000 ms.
    const int64_t step = QuoteScreenRules::untilMidnight(m_exchange.nowMs()) + 1000;
    m_hands.note("  the exchange's clock moves " + std::to_string(step) + " ms, over its midnight");
    m_exchange.advance(step);
    // A second read after the jump gives the rule the books of the new day to compare against.
    m_rule.read(m_environment, m_account);
    m_driver.runUntil([this] { return m_rule.clientHeardIt(); }, kShowSeconds);
    // The first check comes as soon as the client has heard the new day; the second comes after
    // the rule's settle time and a settled line, so both the early state and the settled state are
    // judged.
    m_rule.check(m_environment, m_account);
    m_driver.runFor(RangesFollowTheBooks::settleSeconds());
    m_driver.runUntil(settledLine, kShowSeconds);
    m_rule.check(m_environment, m_account);
    // Puts back the thirty-minute idle limit once the judging is done.
    m_exchange.post(idle + std::to_string(kIdleMs));
}
