/*
 * Drives an event in which another device of the logged-in account lists lots of an order-book
 * commodity to buy. The user picks that commodity on the 条件摘牌 form, and firm F002 takes the
 * listing while the form shows its range. act reaches the form from the trade root through 摘牌, or
 * uses a delisting screen or a visible open form. It picks a code whose commodity mode field is
 * "4" and posts the listing through the simulator's control endpoint, keeping its number. It then
 * picks the code on the form and waits until the range text is drawn. take lets
 * RangesFollowTheBooks read the books around the take and check the client twice. m_environment
 * and m_account, set at the start of act, go into each control request.
 */
#include "ListingTakenUnderAForm.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "ExerciseRandom.h"
#include "PanelsOverMidnight.h"
#include "RangesFollowTheBooks.h"
#include "platform/foundation/HttpClient.h"
#include "platform/foundation/WeakLink.h"
#include "platform/ui/Button.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScreenDriver.h"
#include "platform/ui/TableView.h"
#include "shell/VKJYCommonViewUtil.h"
#include "support/SimProcess.h"
#include "trade/core/PXTradeCommodity.h"
#include "trade/core/PXTradeData.h"
#include "trade/core/PXTradeModule.h"
#include "trade/login/PXJYRootViewController.h"
#include "trade/open/PXJYJianCangViewController.h"
#include "trade/open/PXJYJianCangZYMSVC.h"
#include "trade/open/PXJYTiaoJianZhaiPaiViewZYMS.h"
#include "trade/open/PXJianCangFormView.h"

namespace {
// Wall-time guard of waits for the client, which takes a fraction of a second.
constexpr double kTakeWaitSeconds = 8;
// Prefix of a drawn range text; rangeOnShow waits for the form's range label to start with it.
const char* const kHeldRange = "(摘牌范围:";

// At rest: no HTTP exchange in flight and no activity indicator counted.
bool lineAtRest() {
    return HttpClient::exchangesInFlight() == 0 && VKJYCommonViewUtil::activityCount() == 0;
}

// Only commodities found in the client's commodity info with mode field "4" are kept as order-book
// codes.
bool listedInABook(const std::string& code) {
    const PXTradeCommodity* commodity =
        PXTradeData::find(PXTradeModule::shared().PXJYData().shangPinXinXi(), code);
    return commodity && commodity->shangPinJiaoYiMoShi == "4";
}
}  // namespace

ListingTakenUnderAForm::ListingTakenUnderAForm(ScreenDriver& driver, SimProcess& exchange,
                                               RangesFollowTheBooks& rule, Hands hands)
    : m_driver(driver), m_exchange(exchange), m_rule(rule), m_hands(std::move(hands)) {}

// A delisting screen on top scores 10, and the open screen or trade root 4. Not logged in, an
// alert on show or an unsteady line gives 0.
int ListingTakenUnderAForm::weight() const {
    if (!m_hands.loggedIn() || m_driver.visibleAlert() || !m_hands.lineSteady()) {
        return 0;
    }
    ViewController* top = m_hands.topScreen();
    return delistingScreen() ? 10
           : dynamic_cast<PXJYJianCangViewController*>(top) ||
                   dynamic_cast<PXJYRootViewController*>(top)
               ? 4
               : 0;
}

PXJYJianCangZYMSVC* ListingTakenUnderAForm::delistingScreen() const {
    return dynamic_cast<PXJYJianCangZYMSVC*>(m_hands.topScreen());
}

void ListingTakenUnderAForm::act(ExerciseRandom& random) {
    const auto who = m_hands.loggedIn();
    if (!who) {
        return;
    }
    m_environment = who->first;
    m_account = who->second;
    m_hands.note("a listing of " + m_account + " taken by another firm under 条件摘牌");
    if (dynamic_cast<PXJYRootViewController*>(m_hands.topScreen())) {
        m_hands.openMenuEntry("摘牌");
        // Opening 摘牌 starts requests; the form is looked for only after they finish, or after 8
        // seconds.
        m_driver.runUntil(lineAtRest, kTakeWaitSeconds);
    }
    PXJianCangFormView* form = pickingForm();
    const std::string code = form ? orderBookCode(*form, random) : std::string();
    if (code.empty()) {
        return m_hands.note("  no order-book commodity to pick");
    }
    const auto listing = list(code, 1 + static_cast<int>(random.below(3)));
    if (!listing) {
        return;
    }
    if (!pick(*form, code) || !rangeOnShow(code)) {
        return m_hands.note("  no range on the conditional form");
    }
    take(*listing);
}

PXJianCangFormView* ListingTakenUnderAForm::pickingForm() const {
    // On the delisting screen, the conditional view is shown through ZJbutton when hidden and
    // returned whether the tap took or not. Elsewhere, the first visible form whose commodity
    // button is enabled and reachable is used, else null.
    if (PXJYJianCangZYMSVC* screen = delistingScreen()) {
        if (!m_driver.isVisible(screen->tiaoJianZhaiPaiView())) {
            m_hands.tap(screen->ZJbutton(), "条件摘牌");
            m_driver.settle();
        }
        return screen->tiaoJianZhaiPaiView();
    }
    for (auto* form : m_driver.visibleViewsOfClass<PXJianCangFormView>()) {
        if (form->commodityNameButton()->isEnabled() &&
            m_driver.reaches(form->commodityNameButton())) {
            return form;
        }
    }
    return nullptr;
}

std::string ListingTakenUnderAForm::orderBookCode(PXJianCangFormView& form,
                                                  ExerciseRandom& random) const {
    std::vector<std::string> codes = form.commodityCodeArray();
    // Keeps only order-book codes, in the form's order, so the random pick is among them alone.
    codes.erase(std::remove_if(codes.begin(), codes.end(),
                               [](const std::string& code) { return !listedInABook(code); }),
                codes.end());
    return codes.empty() ? std::string() : codes[random.below(codes.size())];
}

std::optional<int64_t> ListingTakenUnderAForm::list(const std::string& code, int lots) {
    const auto price = PanelsOverMidnight::priceOf(m_exchange, m_environment, code);
    if (!price) {
        m_hands.note("  no price of " + code);
        return std::nullopt;
    }
    const std::string books = "/control/trade/books?" + m_environment + "&account=" + m_account;
    // The number of orders before the request is compared with the number after. A new last order
    // with status 1 is the open listing.
    const size_t before = nlohmann::json::parse(m_exchange.get(books).body, nullptr, false)
                              .value("orders", nlohmann::json::array())
                              .size();
    m_exchange.post(
        "/control/trade/request?" + m_environment + "&account=" + m_account +
        "&name=order_list&COMMODITY_ID=" + code + "&QTY=" + std::to_string(lots) + "&PRICE=" +
        *price + "&BUY_SELL=1&SETTLE_BASIS=1&CLOSEMODE=1&HOLDING_ID=&LIST_ID=&LIST_PICK=1&P_F=2");
    const auto orders = nlohmann::json::parse(m_exchange.get(books).body, nullptr, false)
                            .value("orders", nlohmann::json::array());
    // Refused (beyond the largest holding, no funds) or dealt at once: nothing left to take.
    if (orders.size() <= before || orders.back().value("status", 0) != 1) {
        m_hands.note("  another device's listing of " + code + " is not open");
        return std::nullopt;
    }
    m_hands.note("  another device lists " + std::to_string(lots) + " lots of " + code +
                 " to buy at " + *price);
    // The last order's "no" is the listing number take hands to the exchange.
    return orders.back()["no"].get<int64_t>();
}

bool ListingTakenUnderAForm::pick(PXJianCangFormView& form, const std::string& code) {
    const auto codes = form.commodityCodeArray();
    const auto at = std::find(codes.begin(), codes.end(), code);
    if (at == codes.end() || !m_hands.tap(form.commodityNameButton(), "商品")) {
        return false;
    }
    m_driver.settle();
    // The row is the code's position in the form's code array, so the array and the list's section
    // 0 must be in the same order.
    const IndexPath row{0, static_cast<int>(at - codes.begin())};
    TableView& table = *form.commodityListView();
    // Scrolled into the middle without animation before the cell is asked for, so the row is on
    // screen when tapped.
    table.scrollToRow(row, TableViewScrollPosition::Middle, false);
    const bool picked = m_hands.tap(table.cellForRow(row), code);
    m_driver.settle();
    return picked;
}

bool ListingTakenUnderAForm::rangeOnShow(const std::string& code) {
    // A tap while the screen is pushed reaches nothing.
    m_driver.runUntil([this] { return delistingScreen() && lineAtRest(); }, kTakeWaitSeconds);
    // Held as a weak link and tested again before each use, as the screen can go while the driver
    // runs.
    const WeakLink<PXJYJianCangZYMSVC> screen = delistingScreen();
    // A delisting screen for some other commodity means the pick did not take.
    if (!screen || screen->nowCommodityCode() != code) {
        return false;
    }
    if (!m_driver.isVisible(screen->tiaoJianZhaiPaiView())) {
        m_hands.tap(screen->ZJbutton(), "条件摘牌");
        m_driver.settle();
    }
    const auto drawn = [&] {
        return screen && m_driver.isVisible(screen->tiaoJianZhaiPaiView()) &&
               screen->tiaoJianZhaiPaiView()->fanWei()->text().rfind(kHeldRange, 0) == 0;
    };
    m_driver.runUntil([&] { return drawn() && lineAtRest(); }, kTakeWaitSeconds);
    if (screen) {
        m_hands.note("  the form shows '" + screen->tiaoJianZhaiPaiView()->fanWei()->text() + "'");
    }
    // Read once more, since the wait may have ended on its 8-second guard rather than on the
    // range.
    return drawn();
}

// The rule reads the books first, so that it knows the listing open, then judges once the client
// has heard the deal and settled.
void ListingTakenUnderAForm::take(int64_t listing) {
    m_rule.read(m_environment, m_account);
    const auto reply = m_exchange.post("/control/trade/take?" + m_environment +
                                       "&listing=" + std::to_string(listing) + "&firm=F002");
    m_hands.note("  another firm takes listing " + std::to_string(listing) +
                 (reply.status == 200 ? "" : ": " + reply.body));
    // The books after the take, against which the rule judges the client's form.
    m_rule.read(m_environment, m_account);
    // One check as soon as the client heard the deal, and another after the rule's settle time
    // once the line is at rest.
    m_driver.runUntil([this] { return m_rule.clientHeardIt(); }, kTakeWaitSeconds);
    m_rule.check(m_environment, m_account);
    m_driver.runFor(RangesFollowTheBooks::settleSeconds());
    m_driver.runUntil(lineAtRest, kTakeWaitSeconds);
    m_rule.check(m_environment, m_account);
}
