/*
 * Reads the account's books from the simulated exchange and checks that the trade screens' range
 * labels stop counting lots the exchange has already taken out of the open orders. Each read
 * compares the orders still open with those open at the previous read for the same environment and
 * account. A change of exchange day records the day-end withdrawals, and on the same day it
 * records the deals since. Once the client has reported a transaction no older than that change
 * and the screens have had time to settle, each visible quick panel and form has the maximum of
 * its range compared with what the books allow.
 */
#include "RangesFollowTheBooks.h"

#include <algorithm>
#include <cctype>

#include "WaitingDealRule.h"
#include "platform/foundation/HttpClient.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScreenDriver.h"
#include "shell/VKJYCommonViewUtil.h"
#include "support/SimProcess.h"
#include "trade/close/PXZhuanRangFormView.h"
#include "trade/common/PXTradeFormat.h"
#include "trade/core/PXTradeCommodity.h"
#include "trade/core/PXTradeData.h"
#include "trade/core/PXTradeModule.h"
#include "trade/core/PXTradeTimerManger.h"
#include "trade/core/TradeText.h"
#include "trade/open/PXJYGuaPaiView.h"
#include "trade/open/PXJYTiaoJianZhaiPaiViewZYMS.h"
#include "trade/quick/PXFastTradeViewController.h"

namespace {
// Once this long has passed since a recorded change, check no longer judges it.
constexpr int64_t kDayMs = 24 * 3600 * 1000;
constexpr double kHeartbeatSeconds = 2;
const char* const kBookRange = "(摘牌范围:";

// Statuses 1 and 4 count as open; noteWithdrawals treats 3 and 5 as withdrawn.
bool isOpen(const nlohmann::json& order) {
    const int status = order.value("status", 0);
    return status == 1 || status == 4;
}

// Lots still waiting, with missing fields read as 0: qty 10 and traded 4 leave 6.
int lotsLeft(const nlohmann::json& order) {
    return order.value("qty", 0) - order.value("traded", 0);
}

// The first commodity of the client's trade data whose code matches without regard to case; null
// when none matches or the matching entry is empty.
const PXTradeCommodity* tradedCommodity(const std::string& code) {
    for (const auto& [key, commodity] : PXTradeModule::shared().PXJYData().shangPinXinXi()) {
        if (commodity &&
            RangesFollowTheBooks::codeKey(key) == RangesFollowTheBooks::codeKey(code)) {
            return commodity.get();
        }
    }
    return nullptr;
}
}  // namespace

// Bytes pass through unsigned char so that non-ASCII bytes don't reach tolower as negative values;
// "AG01" and "ag01" give the same key.
std::string RangesFollowTheBooks::codeKey(std::string code) {
    std::transform(code.begin(), code.end(), code.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return code;
}

RangesFollowTheBooks::RangesFollowTheBooks(const ScreenDriver& driver, SimProcess& exchange,
                                           Hooks hooks)
    : m_driver(driver), m_exchange(exchange), m_hooks(std::move(hooks)) {}

// Two heartbeats, two trade refreshes and one second more; a RefreshTrade of 3 gives 4 + 6 + 1 =
// 11 seconds, and an empty or zero setting counts as 1, giving 7.
double RangesFollowTheBooks::settleSeconds() {
    const int refresh =
        std::max(1, Text::intValue(PXTradeModule::shared().defaultString("RefreshTrade")));
    return 2 * kHeartbeatSeconds + 2 * refresh + 1;
}

void RangesFollowTheBooks::read(const std::string& environment, const std::string& account) {
    const auto reply =
        m_exchange.get("/control/trade/books?" + environment + "&account=" + account);
    auto books = nlohmann::json::parse(reply.body, nullptr, false);
    // A failed or unparsable reply leaves the previous books and snapshots untouched, so later
    // judging still uses the last good books.
    if (reply.status != 200 || !books.is_object()) {
        return;
    }
    m_books = std::move(books);
    const std::string key = environment + "/" + account;
    const int64_t day = WaitingDealRule::exchangeDay(m_exchange.nowMs());
    Known now{day, nlohmann::json::array()};
    for (const auto& order : m_books["orders"]) {
        if (isOpen(order)) {
            now.open.push_back(order);
        }
    }
    // The previous snapshot must be compared before m_known[key] is overwritten at the end.
    const auto before = m_known.find(key);
    if (before != m_known.end() && before->second.day < day) {
        noteWithdrawals(key, before->second, day);
    } else if (m_withdrawn && m_withdrawn->since < day) {
        m_withdrawn.reset();
    }
    if (before != m_known.end() && before->second.day == day) {
        noteDeals(key, before->second);
    }
    m_known[key] = std::move(now);
}

// What was open before the turn and is withdrawn now, the day end withdrew.
void RangesFollowTheBooks::noteWithdrawals(const std::string& key, const Known& before,
                                           int64_t day) {
    // Fields in order: key, since, cause, lots by commodity, transfers by commodity and side, and
    // seenAt, where -1 means not seen yet.
    Withdrawn withdrawn{key, day, "the day end", {}, {}, -1};
    for (const auto& was : before.open) {
        for (const auto& order : m_books["orders"]) {
            const int status = order.value("status", 0);
            // Only orders that were open at the last read and are now in status 3 or 5 count.
            if (order["no"] != was["no"] || (status != 3 && status != 5)) {
                continue;
            }
            const std::string code = codeKey(order.value("commodity", ""));
            withdrawn.lots[code] += lotsLeft(order);
            if (order.value("settle", 1) == 2) {
                // Transfers are keyed by the opposite side, 3 - side, so side 1 is filed under 2
                // and side 2 under 1.
                withdrawn.transfers[{code, 3 - order.value("side", 1)}] += lotsLeft(order);
            }
        }
    }
    // A turn with nothing withdrawn clears any earlier record.
    m_withdrawn.reset();
    if (!withdrawn.lots.empty()) {
        m_withdrawn = std::move(withdrawn);
    }
}

// What was open before and has been dealt since, a deal took out of the open orders; added to
// the account's change read before, so that both are judged.
void RangesFollowTheBooks::noteDeals(const std::string& key, const Known& before) {
    std::map<std::string, int> dealt;
    for (const auto& was : before.open) {
        for (const auto& order : m_books["orders"]) {
            // Lots traded since the last read of the same order number; an order traded from 2 to
            // 5 adds 3.
            const int lots = order.value("traded", 0) - was.value("traded", 0);
            if (order["no"] == was["no"] && lots > 0) {
                dealt[codeKey(order.value("commodity", ""))] += lots;
            }
        }
    }
    if (dealt.empty()) {
        return;
    }
    // A record for another key is replaced; one for the same key keeps its lots and adds the new
    // deals, and its clock restarts.
    if (!m_withdrawn || m_withdrawn->key != key) {
        m_withdrawn = Withdrawn{key, 0, "a deal", {}, {}, -1};
    }
    for (const auto& [code, lots] : dealt) {
        m_withdrawn->lots[code] += lots;
    }
    m_withdrawn->since = m_exchange.nowMs();
    // Reset so that settled waits afresh after this newer change.
    m_withdrawn->seenAt = -1;
}

// The client's latest transaction report must be stamped no earlier than the recorded change.
bool RangesFollowTheBooks::clientHeardIt() const {
    const JYDict& report = PXTradeModule::shared().PXJYTimerManger().transactionReporting();
    return m_withdrawn &&
           Text::longLongValue(TradeText::textAt(report, "Time")) >= m_withdrawn->since;
}

bool RangesFollowTheBooks::settled() {
    if (!clientHeardIt()) {
        return false;
    }
    // The settling delay is counted from the first check that finds the report, not from the
    // change itself.
    if (m_withdrawn->seenAt < 0) {
        m_withdrawn->seenAt = Timer::now();
    }
    return Timer::now() - m_withdrawn->seenAt >= settleSeconds() &&
           HttpClient::exchangesInFlight() == 0 && VKJYCommonViewUtil::activityCount() == 0 &&
           m_hooks.steady();
}

void RangesFollowTheBooks::check(const std::string& environment, const std::string& account) {
    read(environment, account);
    // Nothing is judged for another account, for a change a day old or older, or before the
    // screens settle; read still runs first so that the snapshots keep up.
    if (!m_withdrawn || m_withdrawn->key != environment + "/" + account ||
        m_exchange.nowMs() >= m_withdrawn->since + kDayMs || !settled()) {
        return;
    }
    if (PXFastTradeViewController* panel = m_hooks.quickPanel()) {
        judgeQuickPanel(*panel);
    }
    judgeForms();
}

void RangesFollowTheBooks::judgeQuickPanel(PXFastTradeViewController& panel) {
    const std::string code = codeKey(panel.commodityCode());
    const std::string label = panel.fanWei()->text();
    // Type 2 is the transfer panel: it is judged against the holdings of the side opposite the
    // order direction, the same swap used when transfers are recorded.
    if (panel.XiaDanType() == 2) {
        const int side = 3 - panel.XiaDan_FangXiang();
        judge("the quick panel's transfer", label, transferable(code, side).value_or(0),
              m_withdrawn->transfers[{code, side}]);
    } else if (label.rfind(kBookRange, 0) == 0) {
        judge("the quick panel's delisting", label, delistable(code), m_withdrawn->lots[code]);
    }
}

void RangesFollowTheBooks::judgeForms() {
    for (auto* form : m_driver.visibleViewsOfClass<PXJianCangFormView>()) {
        const bool bookRange =
            dynamic_cast<PXJYTiaoJianZhaiPaiViewZYMS*>(form) || dynamic_cast<PXJYGuaPaiView*>(form);
        const std::string code = codeKey(form->commodityCode());
        if (bookRange && form->fanWei()->text().rfind(kBookRange, 0) == 0) {
            judge("an order-book opening form", form->fanWei()->text(), delistable(code),
                  m_withdrawn->lots[code]);
        }
    }
    for (auto* form : m_driver.visibleViewsOfClass<PXZhuanRangFormView>()) {
        const std::string code = codeKey(form->commodityCode());
        int withdrawn = 0;
        // A form with a ticket is judged by that holding alone; without a ticket the loop below
        // takes the side that allows less, so if side 1 allows 5 and side 2 allows 3, the form is
        // judged against 3.
        std::optional<int> allowed =
            form->danHaoID() ? transferableTicket(*form->danHaoID()) : std::nullopt;
        for (int side : {1, 2}) {
            // Withdrawn transfers of both sides are summed, since the form's side isn't known
            // here.
            withdrawn += m_withdrawn->transfers[{code, side}];
            // By commodity the side is the form's own: judged by the side that allows less.
            const auto bySide = transferable(code, side);
            if (!form->danHaoID() && bySide) {
                allowed = std::min(allowed.value_or(*bySide), *bySide);
            }
        }
        // No ticket holding and no holding on either side leaves nothing to judge.
        if (allowed) {
            judge("a transfer form", form->shuLiangFanWei()->text(), *allowed, withdrawn);
        }
    }
}

void RangesFollowTheBooks::judge(const std::string& where, const std::string& label, int allowed,
                                 int withdrawn) {
    const int shown = PXTradeFormat::parseQuantityRange(label).maximum;
    // A label with a maximum of at least the allowed lots passes; so does an empty label or a
    // record with no lots for this place.
    if (withdrawn == 0 || label.empty() || shown >= allowed) {
        return;
    }
    m_hooks.violation(where + " shows '" + label + "' after " + m_withdrawn->cause +
                      ", where its books allow " + std::to_string(allowed) + ": it counts the " +
                      std::to_string(withdrawn) + " lots " + m_withdrawn->cause +
                      " took out of the open orders");
}

int RangesFollowTheBooks::delistable(const std::string& code) const {
    const PXTradeCommodity* commodity = tradedCommodity(code);
    if (!commodity) {
        return 0;
    }
    int taken = 0;
    for (const auto& holding : m_books["holdings"]) {
        taken += codeKey(holding.value("commodity", "")) == code ? holding.value("qty", 0) : 0;
    }
    for (const auto& order : m_books["orders"]) {
        taken +=
            isOpen(order) && codeKey(order.value("commodity", "")) == code ? lotsLeft(order) : 0;
    }
    // The commodity's maximum holding minus holdings and the lots left on open orders, never below
    // 0; a limit of 20 with 8 held and 5 waiting gives 7.
    return std::max(0, Text::intValue(commodity->ZuiDaChiCangLiang) - taken);
}

std::optional<int> RangesFollowTheBooks::transferable(const std::string& code, int side) const {
    std::optional<int> lots;
    for (const auto& holding : m_books["holdings"]) {
        if (codeKey(holding.value("commodity", "")) == code && holding.value("side", 0) == side) {
            // Frozen lots are excluded; the result stays empty, not 0, when no holding of that
            // code and side exists.
            lots = lots.value_or(0) + holding.value("qty", 0) - holding.value("frozen", 0);
        }
    }
    return lots;
}

std::optional<int> RangesFollowTheBooks::transferableTicket(const std::string& id) const {
    for (const auto& holding : m_books["holdings"]) {
        // Ids are compared by their JSON text, so a numeric id matches the ticket string of its
        // digits.
        if (holding["id"].dump() == id) {
            return holding.value("qty", 0) - holding.value("frozen", 0);
        }
    }
    return std::nullopt;
}
