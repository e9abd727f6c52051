/*
 * Drives the midnight line-switch event from one act call. act takes the environment query and
 * account from the logged-in user into m_environment and m_account, which every control request
 * reuses. It finds the line in use, then has the listed lots and their quick panel set up. It
 * raises the exchange's idle limit so the session survives the clock jump and makes the line
 * refuse. It moves the exchange clock past midnight, lets the user pick a line and restores the
 * line. It shows the quote tab and has the rule judge twice. The rule reads the books before the
 * fault and again after the jump. After setIdleMs is first called there is no early return, so the
 * idle limit is always set back to 30 minutes.
 */
#include "LineSwitchOverMidnight.h"

#include <nlohmann/json.hpp>

#include "ExerciseRandom.h"
#include "PanelsOverMidnight.h"
#include "QuoteScreenRules.h"
#include "RangesFollowTheBooks.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScreenDriver.h"
#include "support/SimProcess.h"
#include "trade/account/PXJYChangeLinkVC.h"
#include "trade/core/PXTradeData.h"
#include "trade/core/PXTradeModule.h"
#include "trade/core/PXTradePeiZhi.h"
#include "trade/login/PXJYRootViewController.h"
#include "trade/quick/PXFastTradeRules.h"

namespace {
// Wall-time guard of waits for the client, which takes a fraction of a second.
constexpr double kSwitchShowSeconds = 8;
// Most back steps pickALine takes toward the trade root screen.
constexpr int kSwitchScreensBack = 4;
// Long enough that the session outlives the hours the clock jumps; the exchange's own limit after.
constexpr int64_t kSwitchJumpIdleMs = 2 * QuoteScreenRules::kDayMs;
constexpr int64_t kSwitchIdleMs = 30 * QuoteScreenRules::kMinuteMs;

// True when the client's holdings summary has a buy-side holding of the code.
bool holdsBought(const std::string& code) {
    const auto& held = PXTradeModule::shared().PXJYData().chiCangHuiZongXinXi();
    return PXFastTradeRules::holdingsOf(held, code).buy != nullptr;
}
}  // namespace

LineSwitchOverMidnight::LineSwitchOverMidnight(ScreenDriver& driver, SimProcess& exchange,
                                               PanelsOverMidnight& panels,
                                               RangesFollowTheBooks& rule, Hands hands)
    : m_driver(driver),
      m_exchange(exchange),
      m_panels(panels),
      m_rule(rule),
      m_hands(std::move(hands)) {}

// Weight 2 when logged in with no alert on show, 0 otherwise.
int LineSwitchOverMidnight::weight() const {
    return m_hands.loggedIn() && !m_driver.visibleAlert() ? 2 : 0;
}

void LineSwitchOverMidnight::act(ExerciseRandom& random) {
    const auto who = m_hands.loggedIn();
    if (!who) {
        return;
    }
    m_environment = who->first;
    m_account = who->second;
    m_hands.note("a line switch made across the exchange's midnight, " + m_account);
    const auto line = lineInUse();
    if (!line || !panelOverListedLots()) {
        return m_hands.note("  no line in use, or no quick panel over listed lots");
    }
    // Read before the fault, so the rule holds the old day's books with the lots still listed.
    m_rule.read(m_environment, m_account);
    setIdleMs(kSwitchJumpIdleMs);
    m_hands.note("  fault: trading line " + std::to_string(*line) + " fails");
    setLine(*line, "refuse");
    passMidnight();
    pickALine(random);
    m_hands.note("  trading line " + std::to_string(*line) + " serves again");
    setLine(*line, "normal");
    m_hands.showTab("行情");
    judgeTheNewDay();
    setIdleMs(kSwitchIdleMs);
}

bool LineSwitchOverMidnight::panelOverListedLots() {
    const std::string code = m_panels.orderBookCommodity();
    // An empty code means the panels found no order-book commodity; a failed listing also ends the
    // setup with false.
    if (code.empty() || !holdAndListBoth(code)) {
        return false;
    }
    // The deal's heartbeat has the holdings asked for again: "速转" opens only over lots held.
    m_driver.runUntil([&] { return holdsBought(code) && PanelsOverMidnight::settledLine(); },
                      kSwitchShowSeconds);
    return m_panels.showQuickPanel(code);
}

void LineSwitchOverMidnight::passMidnight() {
    // The step lands one second past midnight. For example, 90,000 ms before midnight gives a step
    // of 91,000 ms.
    const int64_t step = QuoteScreenRules::untilMidnight(m_exchange.nowMs()) + 1000;
    m_hands.note("  the exchange's clock moves " + std::to_string(step) + " ms, over its midnight");
    m_exchange.advance(step);
    // The books after the day end, read before the client is allowed back on a line.
    m_rule.read(m_environment, m_account);
}

void LineSwitchOverMidnight::setIdleMs(int64_t ms) {
    m_exchange.post("/control/trade/idle?" + m_environment + "&ms=" + std::to_string(ms));
}

bool LineSwitchOverMidnight::holdAndListBoth(const std::string& code) {
    const auto prices = nlohmann::json::parse(
        m_exchange.get("/control/trade/prices?" + m_environment).body, nullptr, false);
    // Returns false before posting anything unless the exchange's price list is an object holding
    // the code as a string.
    if (!prices.is_object() || !prices.contains(code) || !prices[code].is_string()) {
        return false;
    }
    const std::string who = m_environment + "&account=" + m_account;
    // The holding is created first, so the listing of both lots that follows has lots to list.
    // Success is judged only by the listing's 200 status.
    m_exchange.post("/control/trade/holding?" + who + "&commodity=" + code + "&side=1&qty=2");
    const auto reply = m_exchange.post(
        "/control/trade/request?" + who + "&name=order_list&COMMODITY_ID=" + code +
        "&QTY=2&PRICE=" + prices[code].get<std::string>() +
        "&CLOSEMODE=1&HOLDING_ID=&LIST_ID=&LIST_PICK=1&P_F=2&BUY_SELL=2&SETTLE_BASIS=2");
    m_hands.note("  another device holds 2 lots of " + code + " and lists both for transfer" +
                 (reply.status == 200 ? "" : ": " + reply.body));
    return reply.status == 200;
}

std::optional<int> LineSwitchOverMidnight::lineInUse() const {
    const PXTradePeiZhi& peiZhi = PXTradeModule::shared().PXJYPeiZhi();
    const std::string url = peiZhi.getURLString("1");
    // Only the exchange's lines whose platform and environment codes equal the client's
    // configuration are searched. The first URL index that prefixes the client's address for "1"
    // wins.
    for (const auto& lines : m_exchange.tradeLines()) {
        if (lines.exchange != peiZhi.platformCODE() ||
            lines.environment != peiZhi.environmentCODE()) {
            continue;
        }
        for (size_t i = 0; i < lines.urls.size(); ++i) {
            // A prefix test on the line's URL plus "/". For example, a line "a" matches "a/x" but
            // not "ab/x".
            if (url.rfind(lines.urls[i] + "/", 0) == 0) {
                return static_cast<int>(i);
            }
        }
    }
    return std::nullopt;
}

void LineSwitchOverMidnight::setLine(int line, const std::string& state) {
    m_exchange.post("/control/trade/line?" + m_environment + "&line=" + std::to_string(line) +
                    "&state=" + state);
}

void LineSwitchOverMidnight::pickALine(ExerciseRandom& random) {
    m_hands.showTab("交易");
    // Stops on the trade root screen or after four rounds. Each round first dismisses any alert by
    // its button 0 so the back step reaches a screen.
    for (int i = 0;
         i < kSwitchScreensBack && !dynamic_cast<PXJYRootViewController*>(m_hands.topScreen());
         ++i) {
        if (AlertView* alert = m_driver.visibleAlert()) {
            m_hands.tap(alert->buttonAtIndex(0), "alert");
        }
        m_hands.back();
        m_driver.settle();
    }
    // Either a missing 更多 entry or no view with that exact text, leading spaces included, ends the
    // pick with a note.
    if (!m_hands.openMenuEntry("更多") ||
        !m_hands.tap(m_driver.viewWithText("    切换链路"), "    切换链路")) {
        return m_hands.note("  no way to 切换链路");
    }
    m_driver.settle();
    auto* lines = dynamic_cast<PXJYChangeLinkVC*>(m_hands.topScreen());
    if (!lines || lines->tradeLinkArray().empty()) {
        return m_hands.note("  no line to choose");
    }
    // A random row of the link list, tapped in section 0. An empty list was turned away just
    // above.
    const size_t row = random.below(lines->tradeLinkArray().size());
    m_hands.note("  line " + lines->tradeLinkArray()[row].llna + " chosen");
    m_driver.tapRow(*lines->tableView(), {0, static_cast<int>(row)});
    m_driver.settle();
}

void LineSwitchOverMidnight::judgeTheNewDay() {
    // Waits for the rule to see that the client heard the day end, then checks once at once. After
    // the rule's settle time and a settled line, it checks again.
    m_driver.runUntil([this] { return m_rule.clientHeardIt(); }, kSwitchShowSeconds);
    m_rule.check(m_environment, m_account);
    m_driver.runFor(RangesFollowTheBooks::settleSeconds());
    m_driver.runUntil(PanelsOverMidnight::settledLine, kSwitchShowSeconds);
    m_rule.check(m_environment, m_account);
}
