/*
 * Checks that the 摘牌 book on the delisting screen, once the client is at rest, lists the same
 * first rows as the simulated exchange's listings. check() finds the screen through bookAtRest(),
 * fetches the expected rows with exchangeRows() and compares them through difference(). On a
 * mismatch it waits up to kBookBeats heartbeat cycles, fetching again after each wait, before it
 * reports through the Hands callbacks. An excuse set by disturbed() or by a visible alert is tied
 * by m_excusedBook to the next book key seen, and lasts until that book matches or another key is
 * at rest.
 */
#include "ShownListsMatchExchange.h"

#include <algorithm>

#include "TradeCycles.h"
#include "platform/foundation/HttpClient.h"
#include "platform/foundation/MainQueue.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScreenDriver.h"
#include "platform/ui/TableView.h"
#include "shell/VKJYCommonViewUtil.h"
#include "support/SimProcess.h"
#include "trade/core/PXTradeModule.h"
#include "trade/core/TradeText.h"
#include "trade/open/PXJYJianCangZYMSVC.h"

namespace {
// The heartbeat beats every 2 s; a change it reports is asked for at the next beat. Beats are
// counted as their answers come, not timed: the client's own work on a loaded machine lets time
// run without one.
constexpr int kBookBeats = 3;
// Only a guard against a beat that never comes.
constexpr double kBookBeatGuard = 30;

// Client-wide rest: no activity overlay, no HTTP exchange in flight, no screen transition, and a
// trade login; bookAtRest() adds the conditions for this screen.
bool bookAtRestNow() {
    return VKJYCommonViewUtil::activityCount() == 0 && HttpClient::exchangesInFlight() == 0 &&
           !Application::isInTransition() && PXTradeModule::shared().tradeLogin();
}

// Query prefix that points control requests at the platform and environment the client itself is
// set to.
std::string bookEnvironment() {
    PXTradeModule& module = PXTradeModule::shared();
    return "jys=" + module.defaultString("platform_code") +
           "&env=" + module.defaultString("environment_code");
}

// A missing key defaults to JSON null, so it renders as "null". Strings come back bare and any
// other value as its dump, so a price 12.5 gives "12.5".
std::string bookRowText(const nlohmann::json& row, const char* key) {
    const nlohmann::json value = row.value(key, nlohmann::json());
    return value.is_string() ? value.get<std::string>() : value.dump();
}
}  // namespace

ShownListsMatchExchange::ShownListsMatchExchange(ScreenDriver& driver, SimProcess& exchange,
                                                 Hands hands)
    : m_driver(driver), m_exchange(exchange), m_hands(std::move(hands)) {}

// Null unless the delisting screen is on top, no alert shows, the client is at rest, a commodity
// is chosen, the listing view is visible and no moreList overlay is showing.
PXJYJianCangZYMSVC* ShownListsMatchExchange::bookAtRest() const {
    auto* screen = dynamic_cast<PXJYJianCangZYMSVC*>(m_hands.topScreen());
    if (!screen || m_driver.visibleAlert() || !bookAtRestNow() ||
        screen->nowCommodityCode().empty() ||
        !m_driver.isVisible(screen->zhaiPaiView()->guaPaiListView()) ||
        (screen->moreList() && m_driver.isVisible(screen->moreList()))) {
        return nullptr;
    }
    return screen;
}

// A change in any field, including a new screen object at the same address key, compares unequal
// and ends an excuse in check().
ShownListsMatchExchange::BookKey ShownListsMatchExchange::keyOf(const PXJYJianCangZYMSVC& screen) {
    return {&screen, screen.nowCommodityCode(), screen.zhaiPaiView()->XiaDan_FangXiang(),
            PXTradeModule::shared().defaultString("JYUserName")};
}

void ShownListsMatchExchange::check() {
    // An alert works like disturbed(): it sets the excuse and drops the key, so the next book at
    // rest inherits it.
    if (m_driver.visibleAlert()) {
        return disturbed();
    }
    PXJYJianCangZYMSVC* screen = bookAtRest();
    if (!screen) {
        return;
    }
    // Right after disturbed() there is no key, so the first book at rest takes the excuse. A
    // different book then ends it.
    if (m_excused && m_excusedBook && *m_excusedBook != keyOf(*screen)) {
        m_excused = false;
    }
    m_excusedBook = keyOf(*screen);
    std::string why;
    // Beats 0 to 3 each fetch and compare, but beat 3 breaks without waiting, so there are at most
    // three waits. A null screen after a wait ends the loop quietly.
    for (int beat = 0; screen && beat <= kBookBeats; ++beat) {
        const nlohmann::json rows = exchangeRows(*screen);
        why = difference(*screen, rows);
        if (why.empty()) {
            m_excused = false;
            return;
        }
        // While excused, the first mismatch stops the look with no violation, and the key kept
        // above carries the excuse to later checks of this book.
        if (m_excused || beat == kBookBeats) {
            break;
        }
        // The next beat answered, and what it asked for on the line and shown: the book at rest
        // with nothing posted left to run. A screen gone or a session lost ends the look.
        const TradeCycles beats(TradeCycles::kHeartbeat);
        const PXJYJianCangZYMSVC* looked = screen;
        // Stops once the book matches the rows fetched before the wait, an alert shows, the top
        // screen changes, the login drops, or a heartbeat has passed with the book at rest and the
        // main queue empty. beaten false is treated as the guard expiring.
        const bool beaten = m_driver.runUntil(
            [&] {
                PXJYJianCangZYMSVC* now = bookAtRest();
                return (now && difference(*now, rows).empty()) || m_driver.visibleAlert() ||
                       m_hands.topScreen() != looked || !PXTradeModule::shared().tradeLogin() ||
                       (beats.all() > 0 && now && !MainQueue::pending());
            },
            kBookBeatGuard);
        // Re-read after the wait; a screen that is no longer at rest ends the loop and skips the
        // violation below.
        screen = bookAtRest();
        if (!beaten) {
            return m_hands.note(
                "the 摘牌 book differs, and no heartbeat came to show the change: " + why);
        }
    }
    // Reports only if the book is still at rest after the last comparison and no excuse holds; why
    // carries the last difference seen.
    if (screen && !m_excused) {
        m_hands.violation("the 摘牌 book of " + screen->nowCommodityCode() + " at rest " + why);
    }
}

nlohmann::json ShownListsMatchExchange::exchangeRows(const PXJYJianCangZYMSVC& screen) const {
    // Asks for the side opposite the form's: direction 1 gives side 2, any other value side 1.
    // difference() repeats this mapping for its message.
    const int side = screen.zhaiPaiView()->XiaDan_FangXiang() == 1 ? 2 : 1;
    const auto reply =
        m_exchange.get("/control/trade/listings?" + bookEnvironment() +
                       "&commodity=" + screen.nowCommodityCode() + "&side=" + std::to_string(side));
    // A body that does not parse, a non-200 status or a non-array all become an empty array, so
    // the book is then expected to be empty.
    const auto rows = nlohmann::json::parse(reply.body, nullptr, false);
    return reply.status == 200 && rows.is_array() ? rows : nlohmann::json::array();
}

std::string ShownListsMatchExchange::difference(const PXJYJianCangZYMSVC& screen,
                                                const nlohmann::json& rows) {
    PXJYGuaPaiList* book = screen.zhaiPaiView()->guaPaiListView();
    const int shown = book->tableView()->numberOfRows(0);
    // For example, 8 listings with kShownRows at 5 give due = 5, and only the first five rows form
    // the expected text.
    const size_t due = std::min(rows.size(), static_cast<size_t>(PXJYGuaPaiList::kShownRows));
    std::string listed;
    for (size_t i = 0; i < due; ++i) {
        listed += " " + bookRowText(rows[i], "OR_N") + "@" + bookRowText(rows[i], "PRI") + "x" +
                  bookRowText(rows[i], "UT_QTY");
    }
    std::string seen;
    // Bounded by both the table's row count and dataArray, so a table with more rows than data
    // still fails the count test below.
    for (int i = 0; i < shown && static_cast<size_t>(i) < book->dataArray().size(); ++i) {
        const JYDict& row = book->dataArray()[static_cast<size_t>(i)];
        seen += " " + TradeText::textAt(row, "OR_N") + "@" + TradeText::textAt(row, "PRI") + "x" +
                TradeText::textAt(row, "UT_QTY");
    }
    // Matches only when the row count equals due and the order-number, price and lot texts agree
    // row by row, in order.
    if (static_cast<size_t>(shown) == due && seen == listed) {
        return {};
    }
    return "lists" + (seen.empty() ? std::string(" nothing") : seen) + " while the exchange's " +
           std::to_string(rows.size()) + " listings of side " +
           std::to_string(screen.zhaiPaiView()->XiaDan_FangXiang() == 1 ? 2 : 1) + " begin" +
           (listed.empty() ? std::string(" with none") : listed);
}
