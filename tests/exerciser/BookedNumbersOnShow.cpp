/*
 * Checks that record numbers shown in table rows are ones the exchange booked for the logged-in
 * account. numberedOnShow collects visible labels inside table cells whose caption is a number
 * caption or 类型, and pairs each with the nearest label to its right in the same row. check skips
 * unsettled screens, excuses whatever showed at login or restart, then fetches the account's books
 * and passes the pairs to the static faults. faults reports each problem to the violation
 * callback, so it can be tested without a screen.
 */
#include "BookedNumbersOnShow.h"

#include <cmath>
#include <set>

#include "platform/ui/Label.h"
#include "platform/ui/ScreenDriver.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/View.h"
#include "shell/VKJYCommonViewUtil.h"
#include "support/SimProcess.h"
#include "trade/core/PXTradeModule.h"

namespace {
using nlohmann::json;

// Integers become decimal text and strings pass through; anything else, including a missing key,
// becomes an empty string.
std::string textOf(const json& value) {
    return value.is_number_integer() ? std::to_string(value.get<int64_t>())
           : value.is_string()       ? value.get<std::string>()
                                     : std::string();
}

// The caption without its blanks and colon: "单        号:" reads "单号".
std::string bare(const std::string& caption) {
    // Only ASCII spaces are dropped, so "单        号:" becomes "单号:" before the colon is trimmed.
    std::string out;
    for (char c : caption) {
        out += c == ' ' ? "" : std::string(1, c);
    }
    // Both the ASCII and the full-width colon are tried, and each is removed only at the end.
    for (const char* colon : {":", "："}) {
        if (out.ends_with(colon)) {
            out.resize(out.size() - std::string(colon).size());
        }
    }
    return out;
}

// A suffix match, so 订单号, 持牌单号 and 关联单号 all count as numbered captions.
bool numbered(const std::string& caption) {
    return caption.ends_with("单号") || caption.ends_with("流水号");
}

std::set<std::string> numbersIn(const json& books, const char* list,
                                std::initializer_list<const char*> keys) {
    std::set<std::string> numbers;
    // A missing list reads as empty, and each record adds one entry per key.
    for (const auto& record : books.value(list, json::array())) {
        for (const char* key : keys) {
            numbers.insert(textOf(record.value(key, json())));
        }
    }
    return numbers;
}
}  // namespace

BookedNumbersOnShow::BookedNumbersOnShow(ScreenDriver& driver, SimProcess& exchange,
                                         std::function<void(const std::string&)> violation)
    : m_driver(driver), m_exchange(exchange), m_violation(std::move(violation)) {}

std::vector<std::string> BookedNumbersOnShow::faults(const Shown& shown, const json& books) {
    const std::set<std::string> deals = numbersIn(books, "deals", {"no"});
    const std::set<std::string> transfers = numbersIn(books, "transfers", {"no"});
    // The pool spans deals' numbers, their orders and holdings, plus orders, holding ids, flows
    // and transfers; flows' voucher field is never added.
    std::set<std::string> booked = numbersIn(books, "deals", {"no", "orderNo", "holding"});
    for (const auto& more :
         {numbersIn(books, "orders", {"no"}), numbersIn(books, "holdings", {"id"}),
          numbersIn(books, "flows", {"no"}), transfers}) {
        booked.insert(more.begin(), more.end());
    }
    std::string kind;
    for (const auto& [caption, value] : shown) {
        // The last 类型 on show wins, and none leaves kind empty, so any 关联单号 then fails the kind
        // test.
        kind = bare(caption) == "类型" ? value : kind;
    }
    std::vector<std::string> found;
    for (const auto& [caption, value] : shown) {
        const std::string title = bare(caption);
        if (!numbered(title) || value.empty()) {
            continue;
        }
        if (!booked.contains(value)) {
            found.push_back(title + " shows " + value + ", no number the exchange booked");
            continue;
        }
        if (title != "关联单号") {
            continue;
        }
        // With the test books, 手续费 and 关联单号 1002 give one fault: 1002 is booked, but as a
        // transfer, not a deal.
        const bool ofDeal = kind == "手续费" || kind == "平仓盈亏";
        const bool ofTransfer = kind == "入金" || kind == "出金";
        if (!(ofDeal && deals.contains(value)) && !(ofTransfer && transfers.contains(value))) {
            found.push_back("关联单号 " + value + " names no record of the kind " + kind);
        }
    }
    return found;
}

BookedNumbersOnShow::Shown BookedNumbersOnShow::numberedOnShow() const {
    std::vector<const Label*> labels;
    for (const Label* label : m_driver.visibleViewsOfClass<Label>()) {
        if (!label->text().empty()) {
            labels.push_back(label);
        }
    }
    Shown shown;
    for (const Label* caption : labels) {
        const std::string title = bare(caption->text());
        // Rows of lists and detail panels, not a form's captions.
        const TableViewCell* row = ScreenDriver::cellAround(caption);
        // Labels outside a table cell, such as form captions, are skipped.
        if ((!numbered(title) && title != "类型") || !row) {
            continue;
        }
        const Rect at = m_driver.visibleRect(caption);
        const Label* value = nullptr;
        for (const Label* other : labels) {
            const Rect there = m_driver.visibleRect(other);
            // Rows match when the vertical centres lie within 4 points of each other.
            const bool sameRow = std::abs(there.y + there.height / 2 - at.y - at.height / 2) < 4;
            // A value may start inside its caption's frame; the next caption lies further right.
            const bool right = there.x > at.x + 1;
            if (sameRow && right && ScreenDriver::cellAround(other) == row &&
                (!value || there.x < m_driver.visibleRect(value).x)) {
                value = other;
            }
        }
        // A caption with no value still enters with empty text, which faults skips.
        shown.emplace_back(caption->text(), value ? value->text() : std::string());
    }
    return shown;
}

void BookedNumbersOnShow::check() {
    PXTradeModule& module = PXTradeModule::shared();
    if (!module.tradeLogin() || m_driver.visibleAlert() ||
        VKJYCommonViewUtil::activityCount() > 0) {
        return;
    }
    const Shown shown = numberedOnShow();
    const std::string account = "jys=" + module.defaultString("platform_code") +
                                "&env=" + module.defaultString("environment_code") +
                                "&account=" + module.defaultString("JYUserName");
    // A new account or a restart excuses the current screen rather than judging it against books
    // it may predate.
    if (account != m_account || m_restarted) {
        m_account = account;
        m_restarted = false;
        m_excused = shown;
    }
    if (shown.empty() || shown == m_excused) {
        return;
    }
    // Once the screen differs, the excuse is dropped, so a later return to that screen is checked.
    m_excused.clear();
    const auto reply = m_exchange.get("/control/trade/books?" + account);
    // Parsing without exceptions yields a discarded value on bad JSON, which fails is_object.
    const json books = json::parse(reply.body, nullptr, false);
    if (reply.status != 200 || !books.is_object()) {
        return;
    }
    for (const std::string& fault : faults(shown, books)) {
        m_violation(module.defaultString("JYUserName") + ": " + fault);
    }
}
