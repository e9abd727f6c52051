/*
 * Drives the client with a seeded stream of weighted random events, checking the screen and the
 * simulated exchange after each one, and fails the test with a replay command and the event
 * journal if any check finds a violation. exercise builds the random source, journal and rule
 * objects, launches the client, passes the guide, then calls step until the count runs out or a
 * violation appears. step lifts due faults, snapshots the touchable views into m_offered, weighs
 * and runs one event, and afterEvent settles the line before every check runs. Faults are posted
 * to the exchange's control paths, and the fields m_stallDelay, m_lateUntil and
 * m_quoteLineBackEvent remember them until they are lifted. reconcile, run only on a clean run,
 * walks back to the trade home and compares the holdings shown there with the exchange's books.
 */
#include "ScreenExerciser.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <typeinfo>

#include "market/VKJYMarketChartController.h"
#include "market/VKJYMarketUIViewController.h"
#include "platform/foundation/HttpClient.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/WeakLink.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "shell/VKJYCommonViewUtil.h"
#include "shell/VKJYNavigationBarView.h"
#include "shell/VKJYTabBarHelper.h"
#include "trade/close/PXZhuanRangFormView.h"
#include "trade/core/PXTradeModule.h"
#include "trade/core/PXTradeTimerManger.h"
#include "trade/login/PXJYCaptchaButton.h"
#include "trade/login/PXJYRootViewController.h"
#include "trade/login/PXJYSimpleLoginVC.h"
#include "trade/login/PXJYTradeLoginVC.h"
#include "trade/open/PXJianCangFormView.h"
#include "trade/quick/PXFastTradeViewController.h"

namespace {
// A busy overlay may stay this long after the client's last reply came.
constexpr double kOverlayAfterReplies = 25;
// Past this an overlay is stuck whatever the line does (the client gives up after 20 s).
constexpr double kOverlayAtMost = 120;
// The longest waitForTheLine lets the loop run for a quiet line and no overlay; during a stall
// every request is held at least 3 s (the shorter delay stallTheTradingLines sets), so the wait is
// cut to the shorter value.
constexpr double kLineWait = 2;
constexpr double kLineWaitWhileStalled = 0.5;
// Both the length of the pasted text and the cap on backspaces: the clearing loops press up to one
// more than this, enough to empty a field that holds a whole paste.
constexpr int kLongestText = 200;
// Events at most, and seconds, to find the way to the trade home at the end.
constexpr int kWayHomeEvents = 300;
// With a one-second run of the loop between tries, the restart is retried for about nine seconds
// before the run gives up.
constexpr int kRestartAttempts = 10;
// The exchange forgives a request of an ended session that reaches it up to 2 s after it said so
// (the two crossed); a person reads the alert longer than that before the next tap.
constexpr double kReadingAnAlert = 2.5;
// The heartbeat (every 2 s) tells the client of an ended session within this.
constexpr double kSessionEndNoticed = 6;
// Run after the heartbeats are held, so that a 2 s heartbeat has gone out and is held before the
// idle log-out sends its logoff.
constexpr double kHeartbeatSent = 2.5;

// The test's clock, on which the client's timers, the lines' delays and every wait run.
double now() {
    // Every time difference in this file (quietSince, m_lateUntil, the waits' deadlines) is taken
    // on this clock, so the waits follow the client's timers and not the wall clock.
    return Timer::now();
}

// Demangles through the C++ ABI, falling back to the raw mangled name when demangling fails; the
// name is copied into the string before the malloc'd buffer is freed, and free accepts the null a
// failure leaves.
std::string typeName(const std::type_info& type) {
    int status = 0;
    char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && readable ? readable : type.name();
    std::free(readable);
    return name;
}

// The enabled button a touch on `hit` goes to, if any.
Button* enabledButtonUnder(View* hit) {
    // Walks up the superview chain, so a touch on a label inside a button finds the button; a
    // disabled button does not end the walk, and an enabled ancestor above it is still returned.
    for (View* v = hit; v; v = v->superview()) {
        auto* button = dynamic_cast<Button*>(v);
        if (button && button->isEnabled()) {
            return button;
        }
    }
    return nullptr;
}

// True when the client's HTTP layer has no exchange in flight; the overlay and request checks
// count a reply as come only then.
bool lineQuiet() {
    return HttpClient::exchangesInFlight() == 0;
}

// The busy overlay counts as up while the common view utility's activity count is above zero.
bool busy() {
    return VKJYCommonViewUtil::activityCount() > 0;
}

// 200 characters of Chinese, digits, letters and signs, as a paste would bring them.
std::string pastedText() {
    // Single characters of several kinds, so the pasted text mixes multi-byte Chinese with ASCII
    // digits, letters, signs and spaces.
    const std::vector<std::string> pieces = {"黄", "金", "1", "2", ".", "5", "a", "Z", "-", " "};
    std::string text;
    for (int i = 0; i < kLongestText; ++i) {
        // The index mixes i*7 with i/3, so the pattern does not repeat every ten pieces: i=0 takes
        // piece 0 (黄), i=1 takes 7 (Z), i=3 takes 22 mod 10 = 2 (1); the text is the same on every
        // run, so a replay types the same characters.
        text += pieces[static_cast<size_t>(i * 7 + i / 3) % pieces.size()];
    }
    return text;
}

// Coordinates are truncated to whole points for the journal, so (40.7, 300.2) is written as
// (40,300).
std::string pointText(Point p) {
    return "(" + std::to_string(static_cast<int>(p.x)) + "," +
           std::to_string(static_cast<int>(p.y)) + ")";
}
}  // namespace

// The random source and journal are built from the seed before everything that takes references to
// them; the first start must show the guide, two leftward drags page through it, and its 立即体验
// button must lead to the tab bar.
void ScreenExerciser::exercise(uint64_t seed, int count) {
    m_random = std::make_unique<ExerciseRandom>(seed);
    m_journal = std::make_unique<ExerciseJournal>(seed, snapshotFolder + "/events.txt");
    m_quoteScreen = std::make_unique<QuoteScreenRules>(
        driver, exchange, *m_random, *m_journal,
        QuoteScreenRules::Hooks{[this] { return top<VKJYMarketChartController>(); },
                                [this] { return top<VKJYMarketUIViewController>(); },
                                [this] { return driver.visibleAlert() != nullptr; },
                                [this](const std::string& what) { violation(what); }});
    m_fast = std::make_unique<FastFingerSlowLine>(FastFingerSlowLine::Context{
        driver, screen, exchange, *m_random, *m_journal,
        [this](const std::string& what) { violation(what); }, [this] { return hittables(); },
        [this] { logIn(); }, [this](View* hit) { beforeActing(hit); }, everyAccount()});
    launchClient();
    if (!waitForText("实时行情 随时掌握")) {
        violation("no guide on the first start");
    }
    for (int page = 0; page < 2; ++page) {
        driver.drag({280, 300}, {40, 300});
        driver.settle();
    }
    if (!driver.tapText("立即体验") || !runUntilTabBar()) {
        violation("the guide did not lead to the tab bar");
    }
    // The loop stops at the first violation or fatal test failure, so the journal ends at the
    // event that broke a rule.
    for (int i = 0; i < count && m_violations.empty() && !HasFatalFailure(); ++i) {
        step();
    }
    // The walk home runs only after a clean run; the violation text, the seed and event count for
    // scripts/exercise, and the whole journal form the failure message.
    if (m_violations.empty()) {
        reconcile();
    }
    summarise();
    std::string found;
    for (const auto& line : m_violations) {
        found += line + "\n";
    }
    EXPECT_TRUE(m_violations.empty())
        << found << "replay: scripts/exercise --seed " << seed << " --events " << count << "\n"
        << m_journal->text();
}

// Built anew on every step, so each weight lambda reads the screen as it stands; a weight of zero
// leaves an event out, and the third field marks the events a customer could cause, the only ones
// that keep their weight while m_slow.slow() holds.
std::vector<ScreenExerciser::Event> ScreenExerciser::events() {
    return {
        {[this] { return m_offered.empty() ? 0 : 30; }, [this] { tapSomething(); }, true},
        {[this] { return visibleTables().empty() ? 0 : 10; }, [this] { tapARow(); }, true},
        {[] { return 4; }, [this] { swipe(); }, true},
        {[] { return 6; }, [this] { scroll(); }, true},
        {[] { return 2; }, [this] { longPress(); }, true},
        {[] { return 2; }, [this] { pinch(); }, true},
        {[this] { return editedField()             ? 12
                         : offeredFields().empty() ? 0
                                                   : 4; },
         [this] { typeSomething(); }, true},
        {[this] { return keyboardShown() ? 12 : 0; }, [this] { pressAKey(); }, true},
        {[this] { return !visibleBackButton() ? 0
                         : onTradeTab()       ? 6
                                              : 15; }, [this] { back(); },
         true},
        {[this] { return !tabBar()      ? 0
                         : onTradeTab() ? 4
                                        : 15; }, [this] { switchTab(); }, true},
        {[this] { return onLoginScreen() ? 40 : 0; }, [this] { logIn(); }, true},
        {[this] { return onTradeHome() ? 25 : 0; }, [this] { openFromTheMenu(); }, true},
        {[this] { return onOrderForm() ? 15 : 0; }, [this] { fillFields(nullptr); }, true},
        {[this] { return submitButtons().empty() ? 0 : 10; }, [this] { submit(); }, true},
        {[this] { return orderForm().send ? 12 : 0; }, [this] { placeAnOrder(); }, true},
        {[] { return 2; },
         [this] {
             // Between 1 and 120 whole seconds, given to the exchange in milliseconds.
             const int64_t ms = 1000 * static_cast<int64_t>(1 + m_random->below(120));
             m_journal->add("the exchange's clock moves " + std::to_string(ms) + " ms");
             exchange.advance(ms);
         }},
        {[] { return 2; }, [this] { injectFault(); }},
        {[this] { return m_quoteScreen->weight(); }, [this] { m_quoteScreen->act(); }},
        {[this] { return m_ownPanel.weight(); }, [this] { m_ownPanel.act(*m_random); }},
        {[this] { return m_dayTurns.weight(); }, [this] { m_dayTurns.act(*m_random); }},
        {[this] { return confirmationUp() ? 8 : 0; },
         [this] { endTheSessionUnderAConfirmation(); }},
        {[this] { return m_upsets.weight(); }, [this] { m_upsets.act(*m_random); }},
        {[this] { return m_upsets.bookWeight(); },
         [this] { m_upsets.holdTheBookReply(*m_random); }},
        {[this] { return m_offered.empty() ? 0 : 8; },
         [this] {
             // A double tap can land on a sending button, so the event counts as a confirming
             // touch for the request ledger.
             m_confirming = true;
             m_fast->doubleTap(m_offered);
         },
         true},
        {[this] { return m_stallDelay > 0 ? 0 : 2; },
         [this] {
             // Told to the lists check before the heartbeats are slowed, as before each event
             // below that upsets the lines, the session or the day.
             m_lists.disturbed();
             m_fast->slowHeartbeats();
         }},
        {[this] { return m_stallDelay > 0 ? 0 : m_reversed.weight(); },
         [this] {
             m_lists.disturbed();
             m_reversed.act(*m_random);
         }},
        {[this] { return m_kept.weight(); }, [this] { m_kept.act(*m_random); }},
        {[this] { return m_pickers.weight(); }, [this] { m_pickers.act(*m_random); }},
        {[this] { return m_press.weight(); }, [this] { m_press.act(*m_random); }},
        {[this] { return m_returns.weight(); }, [this] { m_returns.act(*m_random); }},
        {[this] { return m_accounts.weight(); }, [this] { m_accounts.act(*m_random); }},
        {[this] { return m_gapDay.weight(); }, [this] { m_gapDay.act(*m_random); }},
        {[this] { return m_picks.weight(); }, [this] { m_picks.act(*m_random); }},
        {[this] { return onTradeHome() && PXTradeModule::shared().tradeLogin() ? 3 : 0; },
         [this] {
             // Adding an account while heartbeats travel sends requests of the client's own, so
             // the event counts as confirming.
             m_confirming = true;
             m_fast->addAccountWhileBeating();
         }},
        {[this] { return m_halfWay.weight(); }, [this] { m_halfWay.act(*m_random); }},
        {[this] { return m_slowLogon.weight(); },
         [this] {
             m_confirming = true;
             m_lists.disturbed();
             m_slowLogon.act(*m_random);
         }},
        {[this] { return m_earlySwitch.weight(); },
         [this] {
             m_lists.disturbed();
             m_earlySwitch.act(*m_random);
         }},
        {[this] { return m_openOrdersFailure.weight(); },
         [this] { m_openOrdersFailure.act(*m_random); }},
        {[this] { return m_overMidnight.weight(); },
         [this] {
             m_lists.disturbed();
             m_overMidnight.act(*m_random);
         }},
        {[this] { return m_overMidnight.weight(); },
         [this] {
             m_lists.disturbed();
             m_overMidnight.actWhileLoggedOut();
         }},
        {[this] { return m_overMidnight.weight(); },
         [this] {
             m_lists.disturbed();
             m_overMidnight.actInTheLastSeconds();
         }},
        {[this] { return m_panelsOverMidnight.weight(); },
         [this] {
             m_lists.disturbed();
             m_panelsOverMidnight.act();
         }},
        {[this] { return faultInForce() ? 0 : m_lineSwitchOverMidnight.weight(); },
         [this] {
             m_lists.disturbed();
             m_lineSwitchOverMidnight.act(*m_random);
         }},
        {[this] { return m_logonUnderAForm.weight(); },
         [this] {
             m_confirming = true;
             m_logonUnderAForm.act(*m_random);
         }},
        {[this] { return m_listingTaken.weight(); }, [this] { m_listingTaken.act(*m_random); }},
        {[this] { return m_slow.weight(); }, [this] { m_slow.act(*m_random); }},
    };
}

// Faults due to lift go first so the event meets the line as it now is; m_offered is taken before
// the events are built because several weights read it, and the two flags are cleared just before
// the chosen action so they tell only of that action.
void ScreenExerciser::step() {
    liftFaultsWhenDue();
    m_slow.beforeEvent(*m_random);
    m_offered = hittables();
    std::vector<Event> all = events();
    std::vector<int> weights;
    for (const auto& event : all) {
        // While m_slow reports slow, only customer events keep their weights; faults and scenario
        // events get zero.
        weights.push_back(m_slow.slow() && !event.byTheCustomer ? 0 : event.weight());
    }
    const size_t chosen = m_random->weighted(weights);
    m_confirming = false;
    m_restartedNow = false;
    all.at(chosen).act();
    afterEvent(m_confirming);
}

// The confirming touch is stamped on the ledger before the loop runs on, then the line settles and
// every check reads the same settled screen; m_kept is told whether a restart happened in this
// event, and the account checks run only while a session is logged in.
void ScreenExerciser::afterEvent(bool confirming) {
    if (confirming) {
        m_ledger.confirmed(now());
    }
    driver.settle();
    waitForTheLine();
    if (ViewController* shown = topScreen()) {
        ++m_screensSeen[typeName(typeid(*shown))];
    }
    pictureWhenAsked();
    checkOverlay();
    checkRequests();
    for (const auto& unshown : m_sentShown.check()) {
        violation(unshown);
    }
    for (const auto& unlisted : m_orderCommodities.check()) {
        violation(unlisted);
    }
    m_pickers.check();
    checkEndedSessions();
    checkTabBar();
    checkAlerts();
    m_quoteScreen->check();
    m_slow.check();
    m_ownPanel.check();
    m_fast->checkAnnouncements();
    m_kept.check(!m_restartedNow);
    m_accounts.check();
    m_gapDay.check();
    m_lists.check();
    m_numbers.check();
    for (const auto& refused : m_rangeHolds.check()) {
        violation(refused);
    }
    if (const auto account = loggedInAccount()) {
        m_waitingDeals.check(account->first, account->second);
        m_bookRanges.check(account->first, account->second);
    }
}

// Empty while the client is not logged in or has no saved user name; otherwise the environment
// query in the "jys=..&env=.." shape the book checks read, and the account name.
std::optional<std::pair<std::string, std::string>> ScreenExerciser::loggedInAccount() const {
    PXTradeModule& module = PXTradeModule::shared();
    if (!module.tradeLogin() || module.defaultString("JYUserName").empty()) {
        return std::nullopt;
    }
    return std::pair{"jys=" + module.defaultString("platform_code") +
                         "&env=" + module.defaultString("environment_code"),
                     module.defaultString("JYUserName")};
}

// No request may act for a session the client had been told was over.
void ScreenExerciser::checkEndedSessions() {
    // The count includes what was counted before any restart, so once a request of an ended
    // session has reached the exchange this check reports it.
    std::string latest;
    const int count = endedSessionRequests(&latest);
    if (count > 0) {
        violation(
            "the exchange received " + std::to_string(count) +
            " requests of a session the client knew had ended or of none, the latest:" + latest);
    }
}

// The simulator's count from its status line, with what it had counted before its restarts.
int ScreenExerciser::endedSessionRequests(std::string* latest) {
    // Reads the number after the marker on the status line and, when the line holds a colon,
    // everything after the first colon as the latest request; e.g. "4:abc" gives a count of 4 and
    // "abc".
    const auto reply = exchange.get("/control/trade/status");
    const std::string marker = "ended-session requests ";
    const size_t at = reply.body.find(marker);
    // An unreadable status gives only the count kept from before the restarts, so a failed read
    // neither raises nor lowers it.
    if (reply.status != 200 || at == std::string::npos) {
        return m_endedSessionRequestsBeforeRestart;
    }
    const std::string line =
        reply.body.substr(at + marker.size(), reply.body.find('\n', at) - at - marker.size());
    if (latest && line.find(':') != std::string::npos) {
        *latest = line.substr(line.find(':') + 1);
    }
    return m_endedSessionRequestsBeforeRestart + std::atoi(line.c_str());
}

// An alert that spoke for a screen leaves with it: none stays once its delegate is gone.
void ScreenExerciser::checkAlerts() {
    // m_alerts remembers, across events, whether each alert on the window ever had a delegate; the
    // weak links let a freed alert drop out without matching a new one at the same address.
    std::vector<std::pair<WeakLink<AlertView>, bool>> kept;
    for (AlertView* alert : driver.viewsOfClass<AlertView>()) {
        bool hadDelegate = alert->delegate() != nullptr;
        for (const auto& [seen, had] : m_alerts) {
            // An alert counts as having had a delegate if it has one now or had one when last
            // seen.
            hadDelegate = hadDelegate || (seen.get() == alert && had);
        }
        if (hadDelegate && !alert->delegate()) {
            violation("alert '" + alert->title() + "|" + alert->message() +
                      "' is still on the window after its delegate went");
        }
        // The list is rebuilt from the alerts now shown, so alerts that have left are forgotten.
        kept.emplace_back(alert, hadDelegate);
    }
    m_alerts = std::move(kept);
}

// A person can always leave a tab's first screen for another tab.
void ScreenExerciser::checkTabBar() {
    // Judged only on a tab's root screen, with no alert up: a hidden bar there leaves no way to
    // another tab.
    NavigationController* stack = selectedStack();
    if (stack && stack->viewControllers().size() == 1 && !tabBarVisible() &&
        !driver.visibleAlert()) {
        violation("no tab bar on the first screen of a tab, " +
                  describe(stack->topViewController()->view()));
    }
}

// VKJY_EXERCISE_PICTURES=first-last keeps a picture after each of those events, for a replay.
void ScreenExerciser::pictureWhenAsked() {
    // The event number is the journal's size; "40-45" keeps pictures after events 40 to 45, "40"
    // alone keeps every one from 40 on, and a value without leading digits reads as 0.
    const char* range = std::getenv("VKJY_EXERCISE_PICTURES");
    const size_t event = m_journal->size();
    if (!range || event < std::strtoul(range, nullptr, 10)) {
        return;
    }
    const char* dash = std::strchr(range, '-');
    if (dash && event > std::strtoul(dash + 1, nullptr, 10)) {
        return;
    }
    driver.saveSnapshot(snapshotFolder + "/event-" + std::to_string(event) + ".png");
}

// The driver is given the wait and the condition of a quiet line with no overlay.
void ScreenExerciser::waitForTheLine() {
    driver.runFor(m_stallDelay > 0 ? kLineWaitWhileStalled : kLineWait,
                  [] { return lineQuiet() && !busy(); });
}

// Runs the loop in 0.05 s slices while the overlay is up; e.g. a stalled request answered at 3 s
// starts the quiet count then, and an overlay still up after 28 s breaks the 25 s rule, while 120
// s breaks the outer rule whatever the line does.
void ScreenExerciser::checkOverlay() {
    const double start = now();
    double quietSince = -1;
    while (busy()) {
        RunLoop::runFor(0.05);
        // The replies have all come only while nothing travels: a request made since, on a
        // stalled line, starts the count again once it is answered.
        if (!lineQuiet()) {
            quietSince = -1;
        } else if (quietSince < 0) {
            quietSince = now();
        }
        if (quietSince >= 0 && now() - quietSince > kOverlayAfterReplies) {
            return violation("busy overlay still up 25 s after every reply had come, on " +
                             describe(topScreen() ? topScreen()->view() : nullptr));
        }
        if (now() - start > kOverlayAtMost) {
            return violation("busy overlay up for 120 s");
        }
    }
}

void ScreenExerciser::checkRequests() {
    const std::map<std::string, int> totals = requestTotals();
    if (totals.empty()) {
        return;
    }
    for (const auto& unconfirmed : m_ledger.received(totals, now())) {
        violation(unconfirmed);
    }
    if (lineQuiet()) {
        const double held =
            m_stallDelay > 0 ? m_stallDelay + 1 : std::max(m_lateUntil - now(), 0.0);
        m_ledger.quiet(now(), held + 0.5);
    }
}

// The first violation's screen is kept as a picture beside the event list.
void ScreenExerciser::violation(const std::string& what) {
    // Each visible text is cut to 30 bytes for the message; only the first violation keeps a
    // picture, and every message names the event number it followed.
    std::string texts;
    for (const auto& text : driver.visibleTexts()) {
        texts += text.substr(0, 30) + "|";
    }
    if (m_violations.empty()) {
        driver.saveSnapshot(snapshotFolder + "/violation.png");
    }
    m_violations.push_back("after event " + std::to_string(m_journal->size()) + ": " + what +
                           "\n  on screen: " + texts);
}

// What the run reached: the screens on top after events, and the one-shot requests sent.
void ScreenExerciser::summarise() {
    // m_screensSeen is an ordered map, so the screen names come out sorted; the request totals are
    // read afresh, including those from before any restart.
    std::string screens = "screens on top:";
    for (const auto& [name, events] : m_screensSeen) {
        screens += " " + name + "=" + std::to_string(events);
    }
    m_journal->add(screens);
    std::string requests = "requests:";
    for (const auto& [name, count] : requestTotals()) {
        requests += " " + name + "=" + std::to_string(count);
    }
    m_journal->add(requests);
}

// Every environment's totals, with what the exchange had received before its restarts.
std::map<std::string, int> ScreenExerciser::requestTotals() {
    // Starts from the totals saved at the last restart and adds every trade line's counts; any
    // failed or unparsable reply returns an empty map, which checkRequests and restartTheExchange
    // both take as no reading.
    std::map<std::string, int> totals = m_countsBeforeRestart;
    for (const auto& lines : exchange.tradeLines()) {
        const auto reply = exchange.get("/control/trade/requests?jys=" + lines.exchange +
                                        "&env=" + lines.environment);
        const auto counts = nlohmann::json::parse(reply.body, nullptr, false);
        if (reply.status != 200 || !counts.is_object()) {
            return {};
        }
        for (const auto& [name, count] : counts.items()) {
            totals[name] += count.get<int>();
        }
    }
    return totals;
}

// What the screen offers.

std::vector<View*> ScreenExerciser::hittables() const {
    // Frames are laid out first; a view counts if it is an enabled control, or a table cell or
    // gesture-carrying view, takes touches and is visible, and a hit test at its visible centre
    // lands on it or inside it, so a button under an alert or menu is left out.
    std::vector<View*> found;
    Window* window = driver.window();
    if (!window) {
        return found;
    }
    window->layoutIfNeeded();
    for (View* view : driver.allViews()) {
        auto* control = dynamic_cast<Control*>(view);
        const bool touchable =
            control ? control->isEnabled()
                    : dynamic_cast<TableViewCell*>(view) || !view->gestureRecognizers().empty();
        if (!touchable || !view->takesTouches() || !driver.isVisible(view)) {
            continue;
        }
        View* hit = window->hitTest(driver.visibleRect(view).center());
        if (hit && (hit == view || hit->isDescendantOf(view))) {
            found.push_back(view);
        }
    }
    return found;
}

// Empty when the window shows no keyboard view; keyboardShown and the key-pressing event both rely
// on that.
std::vector<View*> ScreenExerciser::keypadKeys() const {
    std::vector<View*> keys;
    Window* window = driver.window();
    View* keyboard = window ? window->keyboardView() : nullptr;
    for (View* view : keyboard ? hittables() : std::vector<View*>{}) {
        if (dynamic_cast<Button*>(view) && view->isDescendantOf(keyboard)) {
            keys.push_back(view);
        }
    }
    return keys;
}

// Read from m_offered, the snapshot taken at the start of the step, not from a fresh scan;
// placeAnOrder refreshes the snapshot before it relies on this.
std::vector<TextField*> ScreenExerciser::offeredFields() const {
    std::vector<TextField*> fields;
    for (View* view : m_offered) {
        if (auto* field = dynamic_cast<TextField*>(view)) {
            fields.push_back(field);
        }
    }
    return fields;
}

// No tables while an alert is up, and only those with at least one section, so tapARow always has
// a section to choose.
std::vector<TableView*> ScreenExerciser::visibleTables() const {
    std::vector<TableView*> tables;
    for (auto* table :
         driver.visibleAlert() ? std::vector<TableView*>{} : driver.viewsOfClass<TableView>()) {
        if (driver.isVisible(table) && table->numberOfSections() > 0) {
            tables.push_back(table);
        }
    }
    return tables;
}

// Null without a delegate, without items, when the bar is hidden or while an alert is up, which
// keeps switchTab's weight at zero in those cases.
TabBar* ScreenExerciser::tabBar() const {
    TabBarController* tabs = delegate ? delegate->tabBarHelper().tabBarController() : nullptr;
    TabBar* bar = tabs ? tabs->tabBar() : nullptr;
    return bar && !bar->items().empty() && driver.isVisible(bar) && !driver.visibleAlert()
               ? bar
               : nullptr;
}

// The first responder only when it is a visible text field.
TextField* ScreenExerciser::editedField() const {
    Application* application = Application::shared();
    auto* field = application ? dynamic_cast<TextField*>(application->firstResponder()) : nullptr;
    return field && driver.isVisible(field) ? field : nullptr;
}

// The back button of the top screen, when a tap would reach it.
Button* ScreenExerciser::visibleBackButton() const {
    // The chart screen's own back button is tried first, then the client's custom bars, then
    // platform navigation bars; the first one a tap reaches is returned.
    std::vector<Button*> buttons;
    if (auto* quote = top<VKJYMarketChartController>()) {
        buttons.push_back(quote->backButton());
    }
    for (auto* bar : driver.viewsOfClass<VKJYNavigationBarView>()) {
        buttons.push_back(bar->backButton());
    }
    for (auto* bar : driver.viewsOfClass<NavigationBar>()) {
        buttons.push_back(bar->backButton());
    }
    for (Button* button : buttons) {
        if (driver.reaches(button)) {
            return button;
        }
    }
    return nullptr;
}

bool ScreenExerciser::keyboardShown() const {
    return !keypadKeys().empty();
}

// A login screen whose form a tap reaches: a panel slid over it (account opening, password
// reset) takes the taps first.
bool ScreenExerciser::onLoginScreen() const {
    // No login screen while an alert is up; the full login screen counts when its login button is
    // reachable, the simple one when its password field is.
    if (driver.visibleAlert()) {
        return false;
    }
    if (auto* login = top<PXJYTradeLoginVC>()) {
        return driver.reaches(login->loginButton());
    }
    auto* simple = top<PXJYSimpleLoginVC>();
    return simple && driver.reaches(simple->passwordTextField());
}

bool ScreenExerciser::onTradeHome() const {
    return !driver.visibleAlert() && top<PXJYRootViewController>();
}

// The full login screen as the second screen of the trade tab's stack.
bool ScreenExerciser::onTheRootLogin() const {
    return onLoginScreen() && top<PXJYTradeLoginVC>() && tradeStackDepth() == 2;
}

// Any text field on offer away from alerts and login screens counts, so fund, password and query
// forms count as well as order forms.
bool ScreenExerciser::onOrderForm() const {
    return !driver.visibleAlert() && !onLoginScreen() && !offeredFields().empty();
}

// The type name, up to 40 bytes of the view's text, and its tag when not zero.
std::string ScreenExerciser::describe(const View* view) const {
    if (!view) {
        return "nothing";
    }
    std::string text = typeName(typeid(*view));
    const std::string shown = ScreenDriver::textOf(view);
    if (!shown.empty()) {
        text += " '" + shown.substr(0, 40) + "'";
    }
    if (view->tag() != 0) {
        text += " tag " + std::to_string(view->tag());
    }
    return text;
}

// Events.

bool ScreenExerciser::reachesAButton(View* hit) {
    return enabledButtonUnder(hit) != nullptr;
}

// Journals the attempt even when there is nothing to tap and returns false then; the hit is taken
// at the visible centre before the tap so the checks read the screen first, and m_confirming, once
// set in a step, stays set.
bool ScreenExerciser::tapView(View* view, const std::string& what) {
    Window* window = driver.window();
    if (!view || !window || !driver.isVisible(view)) {
        m_journal->add(what + ": nothing to tap");
        return false;
    }
    const Point at = driver.visibleRect(view).center();
    View* hit = window->hitTest(at);
    m_journal->add(what + " " + describe(view) + " at " + pointText(at));
    m_confirming = m_confirming || reachesAButton(hit);
    beforeActing(hit);
    driver.tapAt(at);
    return true;
}

// What the checks read of the screen before a touch acts on what it hits: the form a sending
// button sends, the commodities listed, the row or its button.
void ScreenExerciser::beforeActing(View* hit) {
    // Each check reads the screen before the touch changes it.
    m_orderCommodities.learn();
    m_sentShown.beforeTap(hit);
    m_rangeHolds.beforeTap(hit);
    m_kept.beforeTap(hit);
}

void ScreenExerciser::tapSomething() {
    // The weight is zero when m_offered is empty, so the pick always has a view.
    tapView(m_offered[m_random->below(m_offered.size())], "tap");
}

// The weight guarantees a visible table; an empty section is journaled and no tap is made, and
// when the driver finds no point for the row nothing is tapped, though m_kept is still told.
void ScreenExerciser::tapARow() {
    const std::vector<TableView*> tables = visibleTables();
    TableView* table = tables[m_random->below(tables.size())];
    const int section = static_cast<int>(m_random->below(size_t(table->numberOfSections())));
    const int rows = table->numberOfRows(section);
    if (rows <= 0) {
        m_journal->add("row: section " + std::to_string(section) + " is empty");
        return;
    }
    const int row = static_cast<int>(m_random->below(size_t(rows)));
    m_journal->add("row " + std::to_string(section) + "/" + std::to_string(row) + " of " +
                   describe(table));
    // Judged by what the tap hits: the trade home's menu may lie over the row.
    const std::optional<Point> at = driver.rowPoint(*table, {section, row});
    Window* window = driver.window();
    m_kept.beforeTap(at && window ? window->hitTest(*at) : nullptr);
    if (at) {
        driver.tapAt(*at);
    }
}

void ScreenExerciser::swipe() {
    // A horizontal swipe across most of the width, either way, at a random height.
    const double y = m_random->between(80, 450);
    const bool left = m_random->chance(0.5);
    const Point from{left ? 280.0 : 40.0, y};
    const Point to{left ? 40.0 : 280.0, y};
    m_journal->add("swipe " + pointText(from) + " to " + pointText(to));
    driver.swipe(from, to);
}

// A vertical drag between 150 and 420 at a random column, either way.
void ScreenExerciser::scroll() {
    const double x = m_random->between(40, 280);
    const bool up = m_random->chance(0.5);
    const Point from{x, up ? 420.0 : 150.0};
    const Point to{x, up ? 150.0 : 420.0};
    m_journal->add("drag " + pointText(from) + " to " + pointText(to));
    driver.drag(from, to);
}

// Pressed on a random touchable view's centre, or the middle of the screen when none is offered,
// and held for 0.8 s.
void ScreenExerciser::longPress() {
    const std::vector<View*> views = hittables();
    const Point at = views.empty()
                         ? Point{160, 300}
                         : driver.visibleRect(views[m_random->below(views.size())]).center();
    m_journal->add("long press at " + pointText(at));
    // A button acts on a long press as on a tap when the finger lifts inside it: the checks read
    // the screen then, as before a tap (a price may have come while the finger was held).
    driver.longPress(at, 0.8, [this, at] {
        Window* window = driver.window();
        View* hit = window ? window->hitTest(at) : nullptr;
        if (reachesAButton(hit)) {
            m_confirming = true;
            beforeActing(hit);
        }
    });
}

// Two fingers on one row, each half the distance from the centre; a spread from 40 to 160 moves
// each finger from 20 to 80 points off the centre.
void ScreenExerciser::pinch() {
    const Point at{m_random->between(80, 240), m_random->between(120, 420)};
    const bool out = m_random->chance(0.5);
    m_journal->add(std::string(out ? "spread" : "pinch") + " at " + pointText(at));
    const double from = out ? 40 : 160;
    const double to = out ? 160 : 40;
    // A finger that lifts inside the button it went down on taps it, as an alert's button under
    // a spread: a confirming touch like any tap.
    Window* window = driver.window();
    // Each finger that goes down and lifts on the same enabled button counts as a tap on it.
    for (const double side : {-0.5, 0.5}) {
        View* down = window ? window->hitTest({at.x + side * from, at.y}) : nullptr;
        View* up = window ? window->hitTest({at.x + side * to, at.y}) : nullptr;
        Button* pressed = enabledButtonUnder(down);
        if (pressed && pressed == enabledButtonUnder(up)) {
            m_confirming = true;
            beforeActing(down);
        }
    }
    driver.pinch(at, from, to);
}

// With no field being edited one is tapped first (the weight keeps offeredFields non-empty then);
// the weak link notices if the field goes while typing, and each of the four inputs is equally
// likely.
void ScreenExerciser::typeSomething() {
    if (!editedField()) {
        const std::vector<TextField*> fields = offeredFields();
        tapView(fields[m_random->below(fields.size())], "type into");
        driver.settle();
    }
    const WeakLink<TextField> field = editedField();
    if (!field) {
        return;
    }
    switch (m_random->below(4)) {
        case 0: {
            // Between one and eight digits.
            const std::string digits = std::to_string(m_random->below(100000000));
            m_journal->add("type digits " + digits);
            driver.typeText(digits);
            break;
        }
        case 1:
            m_journal->add("type letters abcXYZ");
            driver.typeText("abcXYZ");
            break;
        case 2:
            m_journal->add("paste 200 characters");
            driver.typeText(pastedText());
            break;
        default:
            m_journal->add("empty the field");
            // Stops as soon as the field is empty or gone, after at most 201 presses.
            for (int i = 0; i <= kLongestText && field && !field->text().empty(); ++i) {
                driver.pressBackspace();
            }
    }
    // Return can send a form, so it counts as confirming.
    if (m_random->chance(0.3)) {
        m_journal->add("press return");
        m_confirming = true;
        driver.pressReturn();
    }
}

void ScreenExerciser::pressAKey() {
    const std::vector<View*> keys = keypadKeys();
    if (!keys.empty()) {
        tapView(keys[m_random->below(keys.size())], "key");
    }
}

void ScreenExerciser::back() {
    tapView(visibleBackButton(), "back");
}

// Each item titled 交易 takes the pick with chance 0.6, so with four items and one trade tab that
// tab is chosen with 0.6 + 0.4 × 0.25 = 0.7; the tap goes to the item's centre in window
// coordinates.
void ScreenExerciser::switchTab() {
    TabBar* bar = tabBar();
    int index = static_cast<int>(m_random->below(bar->items().size()));
    // The trading screens are where most can go wrong: their tab comes up most often.
    for (int i = 0; i < static_cast<int>(bar->items().size()); ++i) {
        if (bar->items()[size_t(i)].title == "交易" && m_random->chance(0.6)) {
            index = i;
        }
    }
    const Rect item = bar->itemFrame(index);
    const Point at = bar->convertPointToWindow({item.midX(), item.midY()});
    m_journal->add("tab " + bar->items()[size_t(index)].title + " at " + pointText(at));
    driver.tapAt(at);
}

void ScreenExerciser::keypadDigits(TextField* target, const std::string& digits) {
    m_fieldKeys.type(target, digits);
}

// The login screen may have been set to any exchange and environment.
std::string ScreenExerciser::anyCaptchaCode(const std::string& uuid) {
    // Asks every trade line's environment for the code of this uuid and returns the first
    // answered; empty when none answers, and the callers then type "0000".
    for (const auto& lines : exchange.tradeLines()) {
        const auto reply = exchange.get("/control/trade/captcha?jys=" + lines.exchange +
                                        "&env=" + lines.environment + "&uuid=" + uuid);
        if (reply.status == 200) {
            return reply.body;
        }
    }
    return {};
}

// Whatever earlier events typed into the field goes first.
bool ScreenExerciser::typePassword(TextField* target) {
    // Returns false only when the field could not be tapped; up to 201 backspaces clear earlier
    // text before the password is typed.
    const WeakLink<TextField> field = target;
    if (!tapView(target, "field")) {
        return false;
    }
    for (int i = 0; i <= kLongestText && field && !field->text().empty(); ++i) {
        driver.pressBackspace();
    }
    driver.typeText(kPassword);
    return true;
}

// The simulator's first two accounts of the platform and environment a login screen shows: a
// tap on its platform list may have left it on another exchange.
std::pair<const char*, const char*> ScreenExerciser::accountsOf(const std::string& platform,
                                                                const std::string& environment) {
    // The platform is checked first, so 西部商品 gives its own pair whatever the environment says.
    if (platform == "西部商品") {
        return {"300000000000001", "300000000000002"};
    }
    if (environment == "模拟") {
        return {"200000000000001", "200000000000002"};
    }
    return {kFirstAccount, kSecondAccount};
}

// Six accounts: the default pair, the 模拟 pair and the 西部商品 pair, in that order.
std::vector<std::string> ScreenExerciser::everyAccount() {
    std::vector<std::string> accounts;
    for (const auto& [first, second] :
         {accountsOf("", ""), accountsOf("", "模拟"), accountsOf("西部商品", "")}) {
        accounts.insert(accounts.end(), {first, second});
    }
    return accounts;
}

// The first account for what the login screen shows, or empty when none is on top.
std::string ScreenExerciser::accountOfTheLogin() const {
    auto* login = top<PXJYTradeLoginVC>();
    return login ? accountsOf(login->platformB()->currentTitle(),
                              login->environmentB()->currentTitle())
                       .first
                 : std::string();
}

// Each step finds the screen again: a reply or a timer may have taken it away meanwhile.
void ScreenExerciser::logIn(const std::string& chosen) {
    // The captcha comes under the busy overlay.
    driver.runUntil([] { return !busy(); }, 5);
    // Drawn whichever login screen is up, so each call takes the same number of draws here.
    const bool first = m_random->chance(0.7);
    if (WeakLink<PXJYTradeLoginVC> login = top<PXJYTradeLoginVC>()) {
        const auto accounts =
            accountsOf(login->platformB()->currentTitle(), login->environmentB()->currentTitle());
        // A chosen account wins; otherwise the first of the pair with chance 0.7.
        const std::string account = !chosen.empty() ? chosen
                                    : first         ? accounts.first
                                                    : accounts.second;
        m_journal->add("log in as " + account);
        keypadDigits(login->userNameTextField(), account);
        // The weak link is checked after each step, as typing or a reply may have taken the login
        // screen away.
        if (!login || !typePassword(login->passWordTextField())) {
            return;
        }
        driver.pressReturn();
        if (login && login->captchaShown()) {
            const std::string code = anyCaptchaCode(login->captchaButton()->validString());
            keypadDigits(login->captchaTextField(), code.empty() ? "0000" : code);
        }
        tapView(login ? login->loginButton() : nullptr, "log in");
        return;
    }
    // The simple login keeps the saved account, so only the password, the captcha when shown and
    // the button found by 登录 are needed.
    if (WeakLink<PXJYSimpleLoginVC> login = top<PXJYSimpleLoginVC>()) {
        m_journal->add("log in with the saved account");
        if (!typePassword(login->passwordTextField())) {
            return;
        }
        driver.pressReturn();
        if (login && driver.isVisible(login->captchaTextField())) {
            const std::string code = anyCaptchaCode(login->captchaButton()->validString());
            keypadDigits(login->captchaTextField(), code.empty() ? "0000" : code);
        }
        tapView(login ? driver.viewWithText("登录") : nullptr, "log in");
    }
}

// Called only on the trade home; the menu is opened when hidden, and only hittable views inside
// the menu list are picked, none if tapping the menu took the home away.
void ScreenExerciser::openFromTheMenu() {
    const WeakLink<PXJYRootViewController> home = top<PXJYRootViewController>();
    if (!driver.isVisible(home->menuListView())) {
        tapView(home->navigationBarView()->menuButton(), "menu");
        driver.settle();
    }
    std::vector<View*> entries;
    for (View* view : home ? hittables() : std::vector<View*>{}) {
        if (view->isDescendantOf(home->menuListView())) {
            entries.push_back(view);
        }
    }
    if (!entries.empty()) {
        tapView(entries[m_random->below(entries.size())], "menu entry");
    }
}

// True only when the entry was tapped and the home, still alive, is no longer the top screen.
bool ScreenExerciser::openMenuEntry(const std::string& title) {
    const WeakLink<PXJYRootViewController> home = top<PXJYRootViewController>();
    if (!home) {
        return false;
    }
    if (!driver.isVisible(home->menuListView())) {
        tapView(home->navigationBarView()->menuButton(), "menu");
        driver.settle();
    }
    View* entry = driver.viewWithText(title);
    if (!entry || !tapView(entry, title)) {
        return false;
    }
    driver.settle();
    return home && top<PXJYRootViewController>() != home.get();
}

// The buttons that send what a form holds: orders, transfers, withdrawals, fund changes.
std::vector<View*> ScreenExerciser::submitButtons() const {
    // Spaced variants are listed as separate titles, since the match is on the exact title; only
    // buttons on offer while the trade tab is selected count.
    static const std::set<std::string> kTitles = {
        "摘牌",     " 摘牌",    "转让",       " 转让",      "条件摘牌", "条件转让",
        "挂牌",     "确定",     "确  定",     "确 定",      "入金",     "出金",
        "修改密码", "撤销订单", "撤销止盈单", "撤销止损单", "反向摘牌", "查询"};
    std::vector<View*> buttons;
    for (View* view : onTradeTab() ? m_offered : std::vector<View*>{}) {
        auto* button = dynamic_cast<Button*>(view);
        if (button && kTitles.count(button->currentTitle())) {
            buttons.push_back(button);
        }
    }
    return buttons;
}

void ScreenExerciser::submit() {
    const std::vector<View*> buttons = submitButtons();
    tapView(buttons[m_random->below(buttons.size())], "submit");
}

// Index 1 of the tab bar controller is taken as the trade tab.
bool ScreenExerciser::onTradeTab() const {
    TabBarController* tabs = delegate ? delegate->tabBarHelper().tabBarController() : nullptr;
    return tabs && tabs->selectedIndex() == 1;
}

// A tap on the bar is tried first; when the bar is hidden the helper selects the tab, and any
// title other than 交易 gets the tab selectHangQingTab selects.
void ScreenExerciser::showTab(const std::string& title) {
    m_journal->add("tab " + title);
    if (tapTab(title) || !delegate) {
        return;
    }
    m_journal->add("the bar is hidden: the client selects " + title);
    if (title == "交易") {
        delegate->tabBarHelper().selectTradeTab();
    } else {
        delegate->tabBarHelper().selectHangQingTab();
    }
    driver.settle();
}

// Zero off the trade tab or without a selected stack.
size_t ScreenExerciser::tradeStackDepth() const {
    NavigationController* stack = onTradeTab() ? selectedStack() : nullptr;
    return stack ? stack->viewControllers().size() : 0;
}

// The visible opening or transfer form: its commodity picker, quantity and sending button.
ScreenExerciser::OrderForm ScreenExerciser::orderForm() const {
    // Nothing while an alert is up; opening forms are searched before transfer forms, and a form
    // counts only when its sending button is visible too.
    if (driver.visibleAlert()) {
        return {};
    }
    for (auto* form : driver.viewsOfClass<PXJianCangFormView>()) {
        if (driver.isVisible(form) && driver.isVisible(form->jianCangButton())) {
            return {form->commodityNameButton(), form->shuLiang(), form->jianCangButton()};
        }
    }
    for (auto* form : driver.viewsOfClass<PXZhuanRangFormView>()) {
        if (driver.isVisible(form) && driver.isVisible(form->zhuanRangButton())) {
            return {form->commodityNameButton(), form->shuLiang(), form->zhuanRangButton()};
        }
    }
    return {};
}

// A commodity from the picker, a quantity on the keypad, and the sending button, as a person
// placing an order would.
void ScreenExerciser::placeAnOrder() {
    // orderForm is read again at each step because picking can change the screen; the last visible
    // table is taken as the picker's list, and a row of its first section is tapped.
    m_journal->add("order on " + describe(orderForm().send));
    if (tapView(orderForm().picker, "pick")) {
        driver.settle();
        const std::vector<TableView*> tables = visibleTables();
        TableView* list = tables.empty() ? nullptr : tables.back();
        const int rows = list ? list->numberOfRows(0) : 0;
        if (rows > 0) {
            const int row = static_cast<int>(m_random->below(size_t(rows)));
            m_journal->add("row 0/" + std::to_string(row) + " of " + describe(list));
            driver.tapRow(*list, {0, row});
            driver.settle();
        }
    }
    // Other fields (a limit price, a listing's lots) sometimes, whatever they take.
    m_offered = hittables();
    // The quantity is left out here and typed next as 1 to 3 lots.
    fillFields(orderForm().quantity);
    if (TextField* quantity = orderForm().quantity; quantity && driver.isVisible(quantity)) {
        keypadDigits(quantity, std::to_string(1 + m_random->below(3)));
    }
    // The price comes with the next price refresh.
    driver.runFor(1);
    // Sent after one second, so the price from the next refresh is on the form.
    tapView(orderForm().send, "send");
}

// Some of the fields on offer, each with a few digits, mostly small; `skip` stays as it is.
void ScreenExerciser::fillFields(TextField* skip) {
    // Weak links because typing into one field may remove others; each field is filled with chance
    // 0.6, with 1 to 3 four times in five and 1 to 9999 otherwise.
    std::vector<WeakLink<TextField>> fields;
    for (TextField* field : offeredFields()) {
        if (field != skip) {
            fields.emplace_back(field);
        }
    }
    for (const auto& weak : fields) {
        TextField* field = weak.get();
        if (m_random->chance(0.6) && field && driver.isVisible(field) && field->isEnabled()) {
            keypadDigits(field,
                         std::to_string(1 + m_random->below(m_random->chance(0.8) ? 3 : 9999)));
        }
    }
}

// Faults.

std::string ScreenExerciser::environmentQuery() const {
    // Always the fixed exchange and environment, unlike sessionQuery, which reads what the client
    // has set.
    return std::string("jys=") + kExchange + "&env=" + kEnvironment;
}

// Any refusal by the exchange to a control request counts as a violation.
void ScreenExerciser::postControl(const std::string& path) {
    const auto reply = exchange.post(path);
    if (reply.status != 200) {
        violation("the exchange refused " + path + ": " + reply.body);
    }
}

// The lists check is told first; then one of eight faults, each equally likely.
void ScreenExerciser::injectFault() {
    m_lists.disturbed();
    switch (m_random->below(8)) {
        case 0:
            return idleLogOut();
        case 1:
            m_journal->add("fault: the exchange ends both accounts' sessions");
            for (const char* account : {kFirstAccount, kSecondAccount}) {
                postControl("/control/trade/expire?" + environmentQuery() + "&account=" + account);
            }
            return;
        case 2:
            return stallTheTradingLines();
        case 3: {
            static const int kCodes[] = {1, 1004, 10001, 2003};
            // The four refusal codes are used as they stand, each equally likely.
            const int code = kCodes[m_random->below(4)];
            m_journal->add("fault: the next trading reply refuses with " + std::to_string(code));
            return postControl("/control/trade/answer?" + environmentQuery() +
                               "&code=" + std::to_string(code));
        }
        case 4:
            m_journal->add("fault: the next trading reply is spoiled");
            return postControl("/control/trade/malform?" + environmentQuery());
        case 5:
            m_journal->add("fault: the first quote line goes down");
            postControl("/control/quote/line?server=0&line=0&state=refuse");
            // The quote line comes back after 5 to 64 more events, lifted in liftFaultsWhenDue.
            m_quoteLineBackEvent = m_journal->size() + 5 + m_random->below(60);
            return;
        case 6:
            return endTheSession();
        default:
            return restartTheExchange();
    }
}

// Lowers the idle timeout and restarts its timer, runs three seconds of test clock (four at most),
// then sets the timeout back to "10" and restarts the timer again.
void ScreenExerciser::idleLogOut() {
    m_journal->add("fault: idle log-out after 2.4 s of no touch");
    PXTradeModule& module = PXTradeModule::shared();
    module.setDefaultString("timeoutTime", "0.04");
    module.PXJYTimerManger().screenTimeoutTimer();
    // The log-out may send a logoff of its own.
    m_confirming = true;
    // The deadline is taken on the test clock, so the timers the client set fire within the wait.
    const double until = now() + 3;
    driver.runUntil([until] { return now() > until; }, 4);
    module.setDefaultString("timeoutTime", "10");
    module.PXJYTimerManger().screenTimeoutTimer();
}

// Built from the client's saved platform and environment codes, which name the session the client
// is in.
std::string ScreenExerciser::sessionQuery() const {
    PXTradeModule& module = PXTradeModule::shared();
    return "jys=" + module.defaultString("platform_code") +
           "&env=" + module.defaultString("environment_code");
}

// A two-button alert over a trading screen while logged in: an order, a transfer, a
// cancellation or a stop waiting for its 确定.
bool ScreenExerciser::confirmationUp() const {
    // More than one button tells a confirmation from a single-button notice.
    AlertView* alert = driver.visibleAlert();
    return alert && alert->numberOfButtons() > 1 && onTradeTab() &&
           PXTradeModule::shared().tradeLogin();
}

// Reads the saved account, which may be empty before a first login; one of four ways to end the
// session, each equally likely.
void ScreenExerciser::endTheSession() {
    const std::string account = PXTradeModule::shared().defaultString("JYUserName");
    const std::string query = sessionQuery() + "&account=" + account;
    switch (m_random->below(4)) {
        case 0:
            return idleLogOut();
        case 1:
            m_journal->add("fault: the exchange ends the session of " + account);
            return endTheSessionBy("/control/trade/expire?" + query);
        case 2:
            m_journal->add("fault: " + account + " logs on elsewhere");
            return endTheSessionBy("/control/trade/elsewhere?" + query);
        default:
            return logOffWhileAHeartbeatTravels();
    }
}

// Before the first login the configuration names no environment, and it may name one without
// that account: the exchange's refusal is no fault of the client.
void ScreenExerciser::endTheSessionBy(const std::string& control) {
    // A refused control is only journaled; otherwise waits up to 6 s for the client to drop its
    // login.
    const auto reply = exchange.post(control);
    if (reply.status != 200) {
        return m_journal->add("the exchange: " + reply.body);
    }
    driver.runUntil([] { return !PXTradeModule::shared().tradeLogin(); }, kSessionEndNoticed);
}

// Heartbeats are held before or after the exchange acts on them while the idle log-out sends the
// logoff; their replies arrive once the session has gone.
void ScreenExerciser::logOffWhileAHeartbeatTravels() {
    // The order is hold, then 2.5 s for a beat to be held, then the log-out, then 2.5 s, then
    // release; without a session the fault is journaled and skipped.
    if (!PXTradeModule::shared().tradeLogin()) {
        return m_journal->add("fault: no session to log off while a heartbeat travels");
    }
    const bool answered = m_random->chance(0.5);
    const std::string held = sessionQuery() + "&name=SYS_TIME_QUERY";
    m_journal->add(std::string("fault: heartbeats held ") + (answered ? "after" : "before") +
                   " the exchange acts on them, and the session logs off");
    postControl("/control/trade/hold?" + held + (answered ? "&answered=1" : ""));
    driver.runFor(kHeartbeatSent);
    idleLogOut();
    // Late enough that whatever the reply sets off no longer crosses the logoff's answer.
    driver.runFor(kReadingAnAlert);
    postControl("/control/trade/release?" + held);
}

// The session ends under the confirmation; what came over it is dismissed, and the old
// confirmation, if it is still there, confirmed.
void ScreenExerciser::endTheSessionUnderAConfirmation() {
    // The confirming button is the lowest index that is not the cancel index: cancel 0 gives 1,
    // cancel -1 gives 0.
    const WeakLink<AlertView> confirmation = driver.visibleAlert();
    int confirm = 0;
    while (confirm == confirmation->cancelButtonIndex()) {
        ++confirm;
    }
    m_journal->add("a confirmation is up: " + describe(confirmation.get()) + " '" +
                   confirmation->title() + "'");
    endTheSession();
    // Up to three alerts that came over the confirmation are dismissed, stopping when the
    // confirmation is on top again or no alert is up.
    for (int i = 0; i < 3; ++i) {
        AlertView* over = driver.visibleAlert();
        if (!over || over == confirmation.get()) {
            break;
        }
        // 取消 where there is one: a session-loss alert's other button leads to the login.
        int dismiss = std::max(over->cancelButtonIndex(), 0);
        for (int b = 0; b < over->numberOfButtons(); ++b) {
            dismiss = over->buttonTitleAtIndex(b) == "取消" ? b : dismiss;
        }
        tapView(over->buttonAtIndex(dismiss), "alert over the confirmation");
        driver.settle();
    }
    // A person's reading time passes before the old confirmation is tapped, if it is still shown.
    driver.runFor(kReadingAnAlert);
    if (!confirmation || !confirmation->isVisible()) {
        return m_journal->add("the confirmation went with its session");
    }
    tapView(confirmation->buttonAtIndex(confirm), "the old confirmation");
}

void ScreenExerciser::stallTheTradingLines() {
    // A 3 s hold with chance 0.7, otherwise 25 s, for 5 to 44 events.
    const int delayMs = m_random->chance(0.7) ? 3000 : 25000;
    const size_t lasting = 5 + m_random->below(40);
    m_journal->add("fault: both trading lines hold each request " + std::to_string(delayMs) +
                   " ms for " + std::to_string(lasting) + " events");
    for (int line = 0; line < 2; ++line) {
        postControl("/control/trade/line?" + environmentQuery() + "&line=" + std::to_string(line) +
                    "&state=late&delayMs=" + std::to_string(delayMs));
    }
    // Stored in seconds; the lift is due once the journal reaches the recorded size.
    m_stallDelay = delayMs / 1000.0;
    m_stallLiftEvent = m_journal->size() + lasting;
}

// Any stall, a quote line that is down, or requests a lifted stall may still deliver.
bool ScreenExerciser::faultInForce() const {
    return m_stallDelay > 0 || m_quoteLineBackEvent > 0 || now() < m_lateUntil;
}

// A 25 s stall lifted at t=100 leaves m_lateUntil at 126, during which held requests may still
// arrive; each fault's marker is cleared before its lift is posted.
void ScreenExerciser::liftFaultsWhenDue() {
    if (m_stallDelay > 0 && m_journal->size() >= m_stallLiftEvent) {
        // What the lines still hold reaches the exchange up to one delay later.
        m_lateUntil = now() + m_stallDelay + 1;
        m_stallDelay = 0;
        for (int line = 0; line < 2; ++line) {
            postControl("/control/trade/line?" + environmentQuery() +
                        "&line=" + std::to_string(line) + "&state=normal");
        }
    }
    if (m_quoteLineBackEvent > 0 && m_journal->size() >= m_quoteLineBackEvent) {
        m_quoteLineBackEvent = 0;
        postControl("/control/quote/line?server=0&line=0&state=normal");
    }
}

// The counts are saved as the base for later readings; an empty, failed reading keeps the earlier
// base.
void ScreenExerciser::restartTheExchange() {
    m_journal->add("fault: the exchange restarts on its ports");
    const std::map<std::string, int> totals = requestTotals();
    if (!totals.empty()) {
        m_countsBeforeRestart = totals;
    }
    m_endedSessionRequestsBeforeRestart = endedSessionRequests(nullptr);
    // Another program on the machine may hold a freed port for a moment.
    bool started = false;
    // Up to ten starts, the loop running a second between them.
    for (int attempt = 0; attempt < kRestartAttempts && !started; ++attempt) {
        if (attempt > 0) {
            RunLoop::runFor(1);
        }
        started = exchange.restart();
    }
    if (!started) {
        return violation("vkjy-sim did not start again on its ports");
    }
    // The fault markers are cleared so no lift is posted later, and each rule object that keeps
    // state from the exchange is told of the restart; m_restartedNow makes afterEvent pass false
    // to m_kept.check.
    m_stallDelay = 0;
    m_quoteLineBackEvent = 0;
    m_sentShown.exchangeRestarted();
    m_orderCommodities.exchangeRestarted();
    m_accounts.exchangeRestarted();
    m_numbers.restarted();
    m_rangeHolds.exchangeRestarted();
    m_restartedNow = true;
    // The client read nothing while the restart held its thread: what the new exchange answered
    // meanwhile (a beat's session is unknown there) is read from now, and what crosses it is no
    // fault.
    postControl("/control/trade/resumed");
}

// The quick panel's close button, when a panel over the chart screen shows one a tap reaches.
Button* ScreenExerciser::quickPanelHandle() {
    PXFastTradeViewController* panel =
        QuickPanelOwnPanel::shownPanel(top<VKJYMarketChartController>());
    return panel && driver.reaches(panel->closeButton()) ? panel->closeButton() : nullptr;
}

// At the end: every fault lifted, logged in on the trade home, whose holdings are the books'.
void ScreenExerciser::reconcile() {
    // Every fault is made due: a zero lift event is always reached, and a downed quote line gets 1
    // so it lifts while 0 stays 0.
    m_journal->add("end: to the trade home");
    m_slow.finish();
    m_stallLiftEvent = 0;
    m_quoteLineBackEvent = m_quoteLineBackEvent > 0 ? 1 : 0;
    liftFaultsWhenDue();
    const double until = now() + 120;
    // At most 300 events or 120 s of test clock, stopping once the home is up with no overlay or a
    // violation appears.
    for (int tries = 0; tries < kWayHomeEvents && now() < until && !(onTradeHome() && !busy()) &&
                        m_violations.empty();
         ++tries) {
        // One step of the way per pass, in priority order: an alert's cancel (else its first
        // button), the keyboard's 完成 (else return), a login, the quick panel's handle, a back
        // button, the 交易 tab, then anything offered; each pass runs the usual checks.
        if (AlertView* alert = driver.visibleAlert()) {
            tapView(alert->buttonAtIndex(
                        alert->cancelButtonIndex() >= 0 ? alert->cancelButtonIndex() : 0),
                    "alert");
        } else if (keyboardShown()) {
            m_journal->add("close the keyboard");
            if (!driver.pressKey("完成")) {
                driver.pressReturn();
            }
        } else if (onLoginScreen()) {
            logIn();
        } else if (Button* handle = quickPanelHandle()) {
            // The panel covers the screen's back; a person closes it by its handle.
            tapView(handle, "close the quick panel");
        } else if (Button* backButton = visibleBackButton()) {
            tapView(backButton, "back");
        } else if (tabBar() &&
                   tabBar()->items().at(size_t(tabBar()->selectedIndex())).title != "交易") {
            m_journal->add("tab 交易");
            tapTab("交易");
        } else if (!(m_offered = hittables()).empty()) {
            // A screen of its own making (the quote screen, a panel): whatever it offers.
            tapSomething();
        }
        afterEvent(m_confirming);
        m_confirming = false;
    }
    if (!m_violations.empty()) {
        return;
    }
    // Only a clean walk reaches the book comparison, and it must end on the home.
    if (!onTradeHome()) {
        return violation("the trade home could not be reached at the end");
    }
    PXTradeModule& module = PXTradeModule::shared();
    const auto reply =
        exchange.get("/control/trade/books?jys=" + module.defaultString("platform_code") +
                     "&env=" + module.defaultString("environment_code") +
                     "&account=" + module.defaultString("JYUserName"));
    const auto books = nlohmann::json::parse(reply.body, nullptr, false);
    if (reply.status != 200 || !books.is_object()) {
        return violation("no books for the account on the home: " + reply.body);
    }
    // Deal lots summed per order number; each order's traded lots must not exceed its quantity and
    // must equal those sums, e.g. an order of 5 lots with traded 3 passes with deals of 2 and 1.
    // An order without deals reads a sum of zero.
    std::map<int64_t, int> dealt;
    for (const auto& deal : books["deals"]) {
        dealt[deal["orderNo"].get<int64_t>()] += deal["qty"].get<int>();
    }
    for (const auto& order : books["orders"]) {
        const int traded = order["traded"].get<int>();
        if (traded > order["qty"].get<int>() || dealt[order["no"].get<int64_t>()] != traded) {
            violation("the books' order " + order.dump() + " against its deals' " +
                      std::to_string(dealt[order["no"].get<int64_t>()]) + " lots");
        }
    }
    // The home's menu may be open over the list, and its columns flipped to the prices: closed,
    // and back to lots and sides.
    if (auto* home = top<PXJYRootViewController>();
        home && driver.isVisible(home->menuListView()) && driver.tapText("取消")) {
        m_journal->add("close the home's menu");
        driver.settle();
    }
    // Tapping the 持牌均价 titles flips the columns back to lots and sides before the holdings are
    // read.
    if (View* titles = driver.viewWithText("持牌均价"); titles && driver.tap(titles)) {
        m_journal->add("tap the home's column titles");
        driver.settle();
    }
    // The home may refresh after the walk, so the shown holdings get up to 15 s to match the books
    // before they are reported.
    const auto booked = holdingsBooked(books);
    if (!waitFor([&] { return holdingsShown() == booked; }, 15)) {
        std::string shown;
        for (const auto& [name, lots] : holdingsShown()) {
            shown += name + "=" + std::to_string(lots) + " ";
        }
        violation("the trade home shows holdings " + shown + "against the books' " +
                  books["holdings"].dump());
    }
}
