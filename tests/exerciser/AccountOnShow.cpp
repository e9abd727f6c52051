/*
 * Drives one exerciser event that changes the logged-in trading account while a trade screen waits
 * on the trade tab, then checks that nothing of the earlier account leaks into what is shown or
 * sent. weight() offers the event only when logged in, with no alert and no login screen on top.
 * act() first opens a screen from the trade home when the stack holds only that home; on a later
 * turn it switches the account, either through a switcher on that screen or through the quick
 * panel of a quote screen on the 行情 tab. check() keeps the last and the prior account, the prior
 * one's record numbers that the present one lacks, and each environment seen; checkShown and
 * checkSent compare those against the screen and against the requests the simulated exchange
 * received. exchangeRestarted drops the prior account, because the books it was judged by are
 * gone.
 */
#include "AccountOnShow.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <vector>

#include "ExerciseRandom.h"
#include "QuickPanelOwnPanel.h"
#include "market/VKJYCustomButton.h"
#include "market/VKJYMarketChartController.h"
#include "market/VKJYMarketUIViewController.h"
#include "platform/foundation/HttpClient.h"
#include "platform/ui/AlertView.h"
#include "quote/QuoteRecords.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScreenDriver.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "shell/VKJYCommonViewUtil.h"
#include "shell/VKJYNavigationBarView.h"
#include "support/SimProcess.h"
#include "trade/account/PXJYChuRuJinCaoZuoVC.h"
#include "trade/account/PXJYYuEChaXunVC.h"
#include "trade/core/PXTradeData.h"
#include "trade/core/PXTradeModule.h"
#include "trade/login/PXJYRootViewController.h"
#include "trade/login/PXJYSimpleLoginVC.h"
#include "trade/login/PXJYSwitchingAccountView.h"
#include "trade/login/PXJYTradeLoginVC.h"
#include "trade/quick/PXFastTradeViewController.h"

namespace {
// Wall-time guards of waits for the client's answer to a touch, which takes a fraction of a
// second; a wait that runs out only ends the event early.
constexpr double kScreenSeconds = 8;
// A login waits on a round trip to the exchange and an alert, so it gets a longer guard than a
// screen.
constexpr double kLoginSeconds = 20;
// logIn taps "确定" only when the visible alert's message equals this text exactly; any other alert
// is left for answerAnAlert.
constexpr const char* kSwitchConfirmation = "切换账号将会注销已登录账号!";
// Requests that name an order, a holding or a listing, and the keys that do.
constexpr const char* kNamingRequests =
    "order_wd,order_list_wd,order_s,order_list,order_mp,set_loss_profit,withdraw_loss_profit";
// Fields of a received request that checkSent reads as record numbers; a field that is absent or
// neither integer nor string adds nothing.
const char* const kNumberKeys[] = {"ORDER_NO", "HOLDING_ID", "H_ID", "LIST_ID"};
// Record numbers have four digits or more; lots and levels have fewer.
constexpr size_t kShortestNumber = 4;

// The app's activity indicator count; any positive count means a request or animation is still
// running.
bool busy() {
    return VKJYCommonViewUtil::activityCount() > 0;
}

// Only digits, at least four of them: "0123" passes, "12a4" and the empty string fail.
bool isNumber(const std::string& text) {
    return text.size() >= kShortestNumber &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Integers become their decimal text and strings pass as they are; null, floats, objects and
// missing values give the empty string.
std::string numberText(const nlohmann::json& value) {
    return value.is_number_integer() ? std::to_string(value.get<int64_t>())
           : value.is_string()       ? value.get<std::string>()
                                     : std::string();
}

}  // namespace

// m_received follows the exchange's incoming requests whose names appear in kNamingRequests, for
// checkSent to read.
AccountOnShow::AccountOnShow(ScreenDriver& driver, SimProcess& exchange, Hands hands)
    : m_driver(driver),
      m_exchange(exchange),
      m_hands(std::move(hands)),
      m_received(exchange, kNamingRequests) {}

// Zero means "never pick": no account is logged in, an alert is open, or a login screen holds the
// stack. Otherwise a stack deeper than the trade home weighs 20, the trade home alone weighs 6 (so
// a screen gets opened first), and an empty stack weighs 0.
int AccountOnShow::weight() const {
    if (m_driver.visibleAlert() || !PXTradeModule::shared().tradeLogin()) {
        return 0;
    }
    // A login screen on the stack has stopped the trading timers until it answers: the user
    // cannot leave it for another tab.
    const size_t depth = m_hands.tradeStackDepth();
    return onALoginScreen() ? 0 : depth > 1 ? 20 : depth == 1 ? 6 : 0;
}

// True when the topmost screen is either of the two login screens, which is also how logIn tells
// that a login screen has come.
bool AccountOnShow::onALoginScreen() const {
    ViewController* top = m_hands.topScreen();
    return dynamic_cast<PXJYSimpleLoginVC*>(top) || dynamic_cast<PXJYTradeLoginVC*>(top);
}

// The environment is written as a query fragment so that numbersOf can append it directly; for
// example platform code A and environment code B give "jys=A&env=B".
std::optional<AccountOnShow::Account> AccountOnShow::loggedIn() {
    PXTradeModule& module = PXTradeModule::shared();
    if (!module.tradeLogin()) {
        return std::nullopt;
    }
    return Account{"jys=" + module.defaultString("platform_code") +
                       "&env=" + module.defaultString("environment_code"),
                   module.defaultString("JYUserName")};
}

// With only the trade home on the stack there is no waiting screen yet, so this turn only opens
// one and a later turn does the switch.
void AccountOnShow::act(ExerciseRandom& random) {
    if (m_hands.tradeStackDepth() == 1) {
        return openAScreen(random);
    }
    // The coin is tossed only when a reachable switcher is on show; otherwise the switch always
    // goes through the quote tab's quick panel.
    if (switcherOnShow() && random.chance(0.5)) {
        if (!switchOnTheScreen(random)) {
            return;
        }
    } else {
        m_hands.note("account elsewhere: a screen waits on the trade tab; to 行情");
        m_hands.showTab("行情");
        if (!openAQuickPanel(random)) {
            return;
        }
        logAnotherAccountIn(random);
        answerAnAlert();
        m_hands.showTab("交易");
    }
    // The order matters: the funds form is judged before any alert is answered, and check() runs
    // after the screen settles so the labels it reads belong to the returning screen.
    checkBanks();
    const std::optional<Account> after = loggedIn();
    m_hands.note("account switched: " + (after ? after->user : std::string("nobody")) +
                 " logged in");
    answerAnAlert();
    m_driver.settle();
    check();
    actOnTheScreen(random);
}

// Returns false only when no switcher is reachable or choosing an account fails; a login that
// never shows a screen still counts as done, and logIn notes it.
bool AccountOnShow::switchOnTheScreen(ExerciseRandom& random) {
    PXJYSwitchingAccountView* own = switcherOnShow();
    m_hands.note("account switch on the screen itself");
    if (!own || !chooseAnotherAccount(*own, random)) {
        return false;
    }
    logIn();
    return true;
}

// From the trade home: a query list, the reports, a transfer or opening form, or a funds form.
void AccountOnShow::openAScreen(ExerciseRandom& random) {
    // Works only from the trade home; if the menu list is hidden, the menu button is tapped first
    // so the entries become visible.
    auto* home = dynamic_cast<PXJYRootViewController*>(m_hands.topScreen());
    if (!home) {
        return;
    }
    if (!m_driver.isVisible(home->menuListView())) {
        m_hands.tap(home->navigationBarView()->menuButton(), "menu");
        m_driver.settle();
    }
    static const char* const kEntries[] = {"查询", "报表", "转让", "摘牌", "挂牌", "出入金"};
    const char* entry = kEntries[random.below(std::size(kEntries))];
    if (!m_hands.tap(m_driver.viewWithText(entry), std::string("account screens: ") + entry)) {
        return;
    }
    // Waits until no alert is up and nothing is busy, or until the guard runs out.
    m_driver.runUntil([this] { return !m_driver.visibleAlert() && !busy(); }, kScreenSeconds);
    const char* next = nullptr;
    // Only these two entries lead to a second choice of screen; the other four open their screen
    // directly.
    if (std::string(entry) == "查询") {
        next = random.chance(0.5) ? "订单查询" : "成交查询";
    } else if (std::string(entry) == "出入金") {
        next = random.chance(0.5) ? "出入金操作" : "银行余额查询";
    }
    if (next) {
        m_hands.tap(m_driver.viewWithText(next), std::string("account screens: ") + next);
        m_driver.runUntil([this] { return !m_driver.visibleAlert() && !busy(); }, kScreenSeconds);
    }
}

// A funds form that waited on the stack lists the banks of the account logged in now, fetched
// again for it, or it tells why not: never an empty list in silence.
void AccountOnShow::checkBanks() {
    // Only the two funds screens, the transfer form and the bank balance query, hold a bank list
    // to judge.
    ViewController* top = m_hands.topScreen();
    if (!dynamic_cast<PXJYChuRuJinCaoZuoVC*>(top) && !dynamic_cast<PXJYYuEChaXunVC*>(top)) {
        return;
    }
    // Waits for either an alert that tells a failure or the end of all activity.
    m_driver.runUntil([this] { return m_driver.visibleAlert() || !busy(); }, kScreenSeconds);
    // An alert counts as a told failure, a screen still busy after the guard is not judged, and
    // with nobody logged in there is no bank list to expect.
    if (m_driver.visibleAlert() || busy() || !loggedIn()) {
        return;
    }
    if (!PXTradeModule::shared().PXJYData().yinHangXinXiAnswered()) {
        m_hands.violation(top->title() + " is back on show after another logon with no bank " +
                          "list answered and no failure told");
    }
}

// Returns the first visible switcher whose account button a touch can reach, or null when there is
// none.
PXJYSwitchingAccountView* AccountOnShow::switcherOnShow() const {
    for (PXJYSwitchingAccountView* switcher :
         m_driver.visibleViewsOfClass<PXJYSwitchingAccountView>()) {
        if (m_driver.reaches(switcher->accountButton())) {
            return switcher;
        }
    }
    return nullptr;
}

// Another saved account of the switcher's list, or "添加账号" when it lists no other.
bool AccountOnShow::chooseAnotherAccount(PXJYSwitchingAccountView& switcher,
                                         ExerciseRandom& random) {
    // Tapping the account button opens the saved-account list; a failed tap ends the choice.
    if (!m_hands.tap(switcher.accountButton(), "交易账户")) {
        return false;
    }
    TableView* list = switcher.environmentListView();
    std::vector<IndexPath> others;
    // A row is another account when its cell shows no "已登录" label; a row whose cell is not loaded
    // has no subviews, so it also counts.
    for (const IndexPath& row : list->indexPathsForVisibleRows()) {
        const TableViewCell* cell = list->cellForRow(row);
        const std::vector<View*> shown =
            cell ? cell->contentView()->subviews() : std::vector<View*>();
        if (std::none_of(shown.begin(), shown.end(), [](const View* view) {
                return ScreenDriver::textOf(view) == "已登录";
            })) {
            others.push_back(row);
        }
    }
    // When every visible row is the logged-in one, the add-account entry is tapped instead, and
    // the choice fails if it is not found.
    if (others.empty()) {
        View* add = m_driver.viewWithText("添加账号");
        return add && m_hands.tap(add, "添加账号");
    }
    const IndexPath chosen = others[random.below(others.size())];
    m_hands.note("saved account " + std::to_string(chosen.section) + "/" +
                 std::to_string(chosen.row));
    return m_driver.tapRow(*list, chosen);
}

// On the login screen that came: the exerciser's login, the switch confirmed, then its answer.
void AccountOnShow::logIn() {
    const auto onLogin = [this] { return onALoginScreen(); };
    // Waits for an alert or a login screen; an alert with no login screen ends here with a note.
    m_driver.runUntil([&] { return m_driver.visibleAlert() || onLogin(); }, kScreenSeconds);
    if (!onLogin()) {
        return m_hands.note("account elsewhere: no login screen came");
    }
    // The captcha the screen asks for first is what the login types.
    m_driver.runUntil([] { return HttpClient::exchangesInFlight() == 0 && !busy(); },
                      kScreenSeconds);
    m_hands.logIn();
    // The login has been answered once an alert shows, or once an account is logged in, nothing is
    // busy and the login screen is gone.
    const auto answered = [&] {
        return m_driver.visibleAlert() ||
               (PXTradeModule::shared().tradeLogin() && !busy() && !onLogin());
    };
    m_driver.runUntil(answered, kLoginSeconds);
    AlertView* alert = m_driver.visibleAlert();
    // The switch confirmation arrives before the login completes, so after confirming, the wait
    // for an answer starts again.
    if (alert && alert->message() == kSwitchConfirmation) {
        m_hands.note("confirm the switch");
        m_driver.tapAlertButton("确定");
        m_driver.runUntil(answered, kLoginSeconds);
    }
}

// Any visible alert is dismissed through its cancel button, whatever that button's title is, and
// the screen then settles.
void AccountOnShow::answerAnAlert() {
    if (AlertView* alert = m_driver.visibleAlert()) {
        m_hands.note("answer '" + alert->message() + "'");
        m_driver.tapAlertButton(alert->buttonTitleAtIndex(alert->cancelButtonIndex()));
        m_driver.settle();
    }
}

bool AccountOnShow::openAQuickPanel(ExerciseRandom& random) {
    // A quote screen for a commodity the account does not trade, or for no commodity, cannot open
    // the right panel, so the event backs out to the list first.
    VKJYMarketChartController* shown = m_hands.quoteScreen();
    const commodityInfo* commodity = shown ? shown->SelectedCommodityInfo().get() : nullptr;
    if (shown && (!commodity || !QuickPanelOwnPanel::accountTrades(*commodity))) {
        m_hands.note("account elsewhere: back to the list");
        m_hands.back();
    }
    if (!m_hands.quoteScreen() && !openAQuoteScreen(random)) {
        m_hands.note("account elsewhere: no quote screen");
        return false;
    }
    VKJYMarketChartController* screen = m_hands.quoteScreen();
    if (QuickPanelOwnPanel::shownPanel(screen)) {
        return true;
    }
    // A trade panel that is already attached, or a hidden or untappable buy button, means the
    // panel cannot be opened from here.
    if (!screen || screen->tradeVC() || !m_driver.isVisible(screen->buyButton()) ||
        !m_hands.tap(screen->buyButton(), "速摘")) {
        m_hands.note("account elsewhere: no 速摘 to tap");
        return false;
    }
    // Waits until the panel appears, an alert shows, or the quote screen leaves; the result is
    // whether a panel is shown at the end.
    m_driver.runUntil(
        [this] {
            VKJYMarketChartController* top = m_hands.quoteScreen();
            return !top || QuickPanelOwnPanel::shownPanel(top) || m_driver.visibleAlert();
        },
        kScreenSeconds);
    return QuickPanelOwnPanel::shownPanel(m_hands.quoteScreen()) != nullptr;
}

// A commodity the account trades, so that the quick panel opens on it.
bool AccountOnShow::openAQuoteScreen(ExerciseRandom& random) {
    VKJYMarketUIViewController* list = m_hands.marketList();
    TableView* table = list ? list->CommodityInfoListTableView() : nullptr;
    std::vector<IndexPath> rows;
    // Section 0 holds the watch tiles; a section below it lists the panel before it.
    for (int section = 1; table && section < table->numberOfSections(); ++section) {
        // Section 1 lists the panel array at index 0, section 2 the array at index 1, and so on.
        const auto* commodities = list->getCommodityInfoArrayBySection(section - 1);
        const int count = table->numberOfRows(section);
        // A section whose row count differs from its array's size is skipped, so a row is never
        // matched to the wrong commodity.
        for (int row = 0; commodities && count == static_cast<int>(commodities->size()) &&
                          row < count;
             ++row) {
            if (QuickPanelOwnPanel::accountTrades(*(*commodities)[static_cast<size_t>(row)])) {
                rows.push_back({section, row});
            }
        }
    }
    // Logged out, the account trades nothing yet: any commodity leads to its login.
    if (rows.empty() && !PXTradeModule::shared().tradeLogin()) {
        for (int section = 1; table && section < table->numberOfSections(); ++section) {
            for (int row = 0; row < table->numberOfRows(section); ++row) {
                rows.push_back({section, row});
            }
        }
    }
    if (rows.empty()) {
        return false;
    }
    const IndexPath chosen = rows[random.below(rows.size())];
    m_hands.note("account elsewhere: the quote screen of row " + std::to_string(chosen.section) +
                 "/" + std::to_string(chosen.row));
    // True only when the tap lands and a quote screen is on top afterwards; the wait also ends if
    // the market list disappears.
    return m_driver.tapRow(*table, chosen) &&
           m_driver.runUntil([this] { return m_hands.quoteScreen() || !m_hands.marketList(); },
                             kScreenSeconds) &&
           m_hands.quoteScreen();
}

// A saved account from the panel's switcher, or the idle log-out and a login from the panel.
void AccountOnShow::logAnotherAccountIn(ExerciseRandom& random) {
    // In three turns out of ten the event logs out and logs in again from a fresh panel; otherwise
    // it uses the switcher of the panel already shown.
    if (random.chance(0.3)) {
        m_hands.idleLogOut();
        answerAnAlert();
        // The log-out closes the panel; a tap while it slides away reaches nothing.
        m_driver.runUntil(
            [this] {
                VKJYMarketChartController* top = m_hands.quoteScreen();
                return !top || !top->tradeVC();
            },
            kScreenSeconds);
        // Logged out, a quote screen opens one panel per appearance: it appears again.
        m_hands.back();
        // Stops if backing out left a quote screen on top, or if no quote screen could be opened
        // again.
        if (m_hands.quoteScreen() || !openAQuoteScreen(random)) {
            return;
        }
        VKJYMarketChartController* screen = m_hands.quoteScreen();
        if (!m_driver.isVisible(screen->buyButton()) ||
            !m_hands.tap(screen->buyButton(), "速摘 after the log-out")) {
            return;
        }
        // Logged out, 速摘 leads to a login screen, which logIn handles.
        return logIn();
    }
    PXFastTradeViewController* panel = QuickPanelOwnPanel::shownPanel(m_hands.quoteScreen());
    if (panel && chooseAnotherAccount(*panel->switchingAccountView(), random)) {
        logIn();
    }
}

// What a person does next on the screen that waited: a row, a button, or a pull for more.
void AccountOnShow::actOnTheScreen(ExerciseRandom& random) {
    std::vector<View*> offered;
    // Only enabled buttons that a touch can reach are offered to tap.
    for (Button* button : m_driver.visibleViewsOfClass<Button>()) {
        if (button->isEnabled() && m_driver.reaches(button)) {
            offered.push_back(button);
        }
    }
    const std::vector<TableView*> tables = m_driver.visibleViewsOfClass<TableView>();
    // When a table is visible, four turns in ten pull it instead of tapping a button.
    if (!tables.empty() && random.chance(0.4)) {
        TableView* table = tables[random.below(tables.size())];
        const Rect seen = m_driver.visibleRect(table);
        // Drags from 10 points above the bottom centre of the visible part to 10 points below its
        // top; for a table seen at y 100 with height 400 and width 300 starting at x 0, the drag
        // goes from (150, 490) to (150, 110).
        const Point low{seen.x + seen.width / 2, seen.y + seen.height - 10};
        m_hands.note("account elsewhere: pull for more");
        return m_driver.drag(low, {low.x, seen.y + 10});
    }
    if (!offered.empty()) {
        View* chosen = offered[random.below(offered.size())];
        m_hands.tap(chosen, "account elsewhere: '" + ScreenDriver::textOf(chosen) + "'");
    }
}

// A change of account makes the last account the prior one, and the prior's numbers the new
// account lacks are kept; for example, prior books {1001, 1002} and present books {1002} leave
// {1001} to watch for.
void AccountOnShow::check() {
    const std::optional<Account> now = loggedIn();
    if (now) {
        m_environments.insert(now->environment);
        if (m_last && *m_last != *now) {
            m_before = m_last;
            m_beforeNumbers.clear();
            const std::set<std::string> own = numbersOf(*now);
            for (const auto& number : numbersOf(*m_before)) {
                if (!own.count(number)) {
                    m_beforeNumbers.insert(number);
                }
            }
        }
        m_last = now;
        checkShown(*now);
    }
    // Sent requests are checked on every call, even when nobody is logged in now.
    checkSent();
}

// The last account and the environments seen are kept; only the prior account, its numbers and the
// received requests start over.
void AccountOnShow::exchangeRestarted() {
    m_before.reset();
    m_beforeNumbers.clear();
    m_received.restart();
}

// Asks the exchange for the account's books and collects the "no" of each order and deal and the
// "id" of each holding; a non-200 reply or a body that is not a JSON object gives an empty set.
std::set<std::string> AccountOnShow::numbersOf(const Account& account) {
    const auto reply =
        m_exchange.get("/control/trade/books?" + account.environment + "&account=" + account.user);
    const auto books = nlohmann::json::parse(reply.body, nullptr, false);
    std::set<std::string> numbers;
    if (reply.status != 200 || !books.is_object()) {
        return numbers;
    }
    for (const auto& [list, key] : {std::pair{"orders", "no"}, std::pair{"deals", "no"},
                                    std::pair{"holdings", "id"}}) {
        for (const auto& record : books.value(list, nlohmann::json::array())) {
            numbers.insert(numberText(record.value(key, nlohmann::json())));
        }
    }
    return numbers;
}

// Nothing is judged before an account change has happened or while an alert covers the screen.
void AccountOnShow::checkShown(const Account& now) {
    if (!m_before || m_driver.visibleAlert()) {
        return;
    }
    std::vector<std::string> stale;
    for (const auto& number : numbersOnShow()) {
        if (m_beforeNumbers.count(number)) {
            stale.push_back(number);
        }
    }
    // A number the present account got since may be one of another environment's books.
    const std::set<std::string> own = stale.empty() ? std::set<std::string>() : numbersOf(now);
    for (const auto& number : stale) {
        if (!own.count(number)) {
            m_hands.violation(now.user + " is logged in, yet the screen shows " + number +
                              ", a number of " + m_before->user);
        }
    }
}

// A digit label counts as a record number when it is the leftmost label in its table cell, or when
// a label on its row to its left contains "号".
std::set<std::string> AccountOnShow::numbersOnShow() const {
    std::vector<const Label*> labels;
    for (const Label* label : m_driver.visibleViewsOfClass<Label>()) {
        if (!label->text().empty()) {
            labels.push_back(label);
        }
    }
    std::set<std::string> shown;
    for (const Label* label : labels) {
        if (!isNumber(label->text())) {
            continue;
        }
        const Rect at = m_driver.visibleRect(label);
        const TableViewCell* cell = ScreenDriver::cellAround(label);
        bool first = cell != nullptr;
        bool captioned = false;
        for (const Label* other : labels) {
            const Rect there = m_driver.visibleRect(other);
            // Rows match when the label centres are less than 4 points apart vertically; another
            // label is to the left when its right edge is at most 2 points past this label's left
            // edge.
            const bool sameRow = std::abs(there.y + there.height / 2 - at.y - at.height / 2) < 4;
            const bool left = there.x + there.width <= at.x + 2;
            first = first && !(left && ScreenDriver::cellAround(other) == cell);
            captioned = captioned ||
                        (sameRow && left && other->text().find("号") != std::string::npos);
        }
        if (first || captioned) {
            shown.insert(label->text());
        }
    }
    return shown;
}

// Each request received since the last call is read as sent by USER_ID in its environment, and
// every record number it names is checked against the books of the last and prior accounts.
void AccountOnShow::checkSent() {
    for (const auto& environment : m_environments) {
        for (const auto& request : m_received.since(environment)) {
            const nlohmann::json& fields = request["fields"];
            const Account sender{environment, fields.value("USER_ID", "")};
            std::set<std::string> sent;
            for (const char* key : kNumberKeys) {
                const std::string number = numberText(fields.value(key, nlohmann::json()));
                if (!number.empty()) {
                    sent.insert(number);
                }
            }
            // A request that names no number, or one that arrives before any account has been
            // logged in, is skipped.
            if (sent.empty() || !m_last) {
                continue;
            }
            const std::set<std::string> own = numbersOf(sender);
            // With no prior account, the last account takes its place; a number is reported only
            // if that other account in the same environment holds it and the sender does not.
            for (const Account& other : {*m_last, m_before.value_or(*m_last)}) {
                if (other == sender || other.environment != environment) {
                    continue;
                }
                const std::set<std::string> theirs = numbersOf(other);
                for (const auto& number : sent) {
                    if (theirs.count(number) && !own.count(number)) {
                        m_hands.violation(request.value("name", "") + " of " + sender.user +
                                          " names " + number + ", a number of " + other.user);
                    }
                }
            }
        }
    }
}
