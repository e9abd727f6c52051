/*
 * Re-runs the login of the account already logged in, from the trade home, while the simulated
 * exchange accepts the logon but refuses one randomly picked later step of the login chain. Then
 * it judges what the user was told. act first compares the exchange's session with the client's,
 * opens the account login, posts the fault, waits for the screen to quieten, types the login and
 * collects alerts through m_alerts. It answers any alert on show by its cancel button, or button
 * 0. It reports a violation when the user was told more than once, or told the session was lost.
 * It also reports one when, once the client is at rest, the client holds a session the exchange
 * does not.
 */
#include "HalfWayLogin.h"

#include <algorithm>
#include <iterator>
#include <nlohmann/json.hpp>

#include "ClientAtRest.h"
#include "ExerciseRandom.h"
#include "platform/foundation/HttpClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ScreenDriver.h"
#include "shell/VKJYCommonViewUtil.h"
#include "support/SimProcess.h"
#include "trade/core/PXTradeData.h"
#include "trade/core/PXTradeModule.h"
#include "trade/core/PXTradeRecords.h"

namespace {
// Wall-time guard of the login's answer; the timers' seconds after it: two beats and a margin,
// in which a session-lost refusal would come.
constexpr double kHalfWayLoginSeconds = 20;
constexpr double kHalfWayReading = 1;
constexpr double kHalfWayAfterwards = 5;
// Any alert whose text contains this phrase counts in act as a session-lost report.
const char* const kHalfWaySessionLost = "您的当前登录状态已失效";
// The chain's steps after the logon.
const char* const kLaterSteps[] = {"commodity_query", "other_firm_query", "holding_query",
                                   "holding_detail_query", "firm_info"};

// The module's trade session ID, or an empty string when the module holds no trade session.
std::string sessionOfTheClient() {
    const auto& session = PXTradeModule::shared().PXJYData().tradeSession();
    return session ? session->JYsessionID : std::string();
}
}  // namespace

HalfWayLogin::HalfWayLogin(ScreenDriver& driver, SimProcess& exchange, Hands hands)
    : m_driver(driver), m_exchange(exchange), m_hands(std::move(hands)), m_alerts(driver) {}

// Weight 3 only on the trade home with a trade login; 0 otherwise.
int HalfWayLogin::weight() const {
    return m_hands.onTradeHome() && PXTradeModule::shared().tradeLogin() ? 3 : 0;
}

// Reads the account's books from the simulator's control endpoint and takes their "session" field.
// It gives an empty string unless the reply is 200 and the body parses to a JSON object, since the
// parse is told not to throw.
std::string HalfWayLogin::liveSession(const std::string& query, const std::string& account) {
    const auto reply = m_exchange.get("/control/trade/books?" + query + "&account=" + account);
    const auto books = nlohmann::json::parse(reply.body, nullptr, false);
    return reply.status == 200 && books.is_object() ? books.value("session", std::string())
                                                    : std::string();
}

void HalfWayLogin::act(ExerciseRandom& random) {
    PXTradeModule& module = PXTradeModule::shared();
    const std::string query = "jys=" + module.defaultString("platform_code") +
                              "&env=" + module.defaultString("environment_code");
    const std::string account = module.defaultString("JYUserName");
    // A session the exchange had already ended (a restart, an expiry) is rightly reported lost.
    const bool wasLive = liveSession(query, account) == sessionOfTheClient();
    m_hands.note("log in again as " + account + " from 账户's +");
    if (!m_hands.openAccountLogin()) {
        return;
    }
    // One of the five later steps, chosen by the exerciser's random source.
    const char* step = kLaterSteps[random.below(std::size(kLaterSteps))];
    m_hands.note(std::string("fault: the exchange takes the logon and refuses ") + step);
    // Tells the exchange to answer that step with code 1 while the logon itself still succeeds.
    m_exchange.post("/control/trade/answer?" + query + "&code=1&name=" + step);
    m_alerts.mark();
    // The captcha the screen asks for first is what the login types.
    m_driver.runUntil(
        [] {
            return HttpClient::exchangesInFlight() == 0 && VKJYCommonViewUtil::activityCount() == 0;
        },
        kHalfWayLoginSeconds);
    m_hands.logInAs(account);
    // Stops as soon as any alert has been noted, or once no exchange is in flight and no activity
    // is on show, or after 20 seconds.
    m_driver.runUntil(
        [this] {
            m_alerts.note();
            return !m_alerts.told().empty() || (HttpClient::exchangesInFlight() == 0 &&
                                                VKJYCommonViewUtil::activityCount() == 0);
        },
        kHalfWayLoginSeconds);
    // Nothing told within the wait ends the event with a note and no judgement.
    if (m_alerts.told().empty()) {
        return m_hands.note("the login went through");
    }
    m_alerts.watch(kHalfWayReading);
    if (AlertView* alert = m_driver.visibleAlert()) {
        m_hands.note("answer '" + alert->message() + "'");
        // A negative cancel index falls back to button 0.
        m_driver.tapAlertButton(alert->buttonTitleAtIndex(std::max(alert->cancelButtonIndex(), 0)));
    }
    m_alerts.watch(kHalfWayAfterwards);
    const std::string told = m_alerts.joined();
    m_hands.note("told:" + told);
    // The count, session-lost and final-state checks below are made only when the client's session
    // was the exchange's before the fault.
    if (!wasLive) {
        return m_hands.note("the session had already ended at the exchange");
    }
    const bool lost =
        std::any_of(m_alerts.told().begin(), m_alerts.told().end(), [](const std::string& text) {
            return text.find(kHalfWaySessionLost) != std::string::npos;
        });
    // One failed login should bring one message. Two or more, or a session-lost message, is a
    // violation.
    if (m_alerts.told().size() > 1 || lost) {
        m_hands.violation("a failed login of " + account + " told the user " +
                          std::to_string(m_alerts.told().size()) + " times:" + told);
    }
    std::string live;
    // Holds when the client is logged out, or when its session equals the exchange's. live keeps
    // the last value read, for the violation text.
    const auto oneTrueState = [&] {
        live = liveSession(query, account);
        return !module.tradeLogin() || sessionOfTheClient() == live;
    };
    // The span watched also ran while the client worked on a loaded machine: a state between
    // two is looked at again once the client is at rest.
    const std::optional<bool> atRest = ClientAtRest::settles(oneTrueState);
    // No rest reached is only noted; a settled false is the violation.
    if (!atRest) {
        m_hands.note("after the failed login the client never came to rest");
    } else if (!*atRest) {
        m_hands.violation("after a failed login " + account + " is logged in on session " +
                          sessionOfTheClient() + ", which the exchange does not hold (it holds '" +
                          live + "')");
    }
}
