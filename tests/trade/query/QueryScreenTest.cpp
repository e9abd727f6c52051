/*
 * Gives the query-screen tests a logged-in shell whose request log starts empty, and the helpers
 * they share. SetUp must run before any helper: it logs in, stops the heartbeat, drains every
 * exchange still in flight and only then clears the trade server's received log, so that sent(),
 * sentValues() and lastRequest() see only a test's own requests. The navigation helpers tap
 * through the trade tab and report failure by returning null. placeOrder, makeDeals and
 * moveTheMarket book straight into the simulator's ledger and market instead of going through the
 * app's screens. The waits let the driver run until the overlay count or a visible alert shows the
 * app has caught up.
 */
#include "QueryScreenTest.h"

#include "platform/foundation/HttpClient.h"
#include "platform/foundation/Text.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "shell/VKJYCommonViewUtil.h"
#include "sim/core/SimHttpLine.h"
#include "sim/trade/SimTradeServer.h"
#include "support/session/SimQuoteLookup.h"
#include "trade/core/PXTradeCommodity.h"
#include "trade/core/PXTradeData.h"
#include "trade/core/PXTradeModule.h"
#include "trade/core/PXTradeTimerManger.h"
#include "trade/login/PXJYRootViewController.h"
#include "trade/login/PXTradeLoginScreens.h"
#include "trade/query/PXJYChaXunViewController.h"
#include "trade/query/PXTradeQueryScreens.h"

void QueryScreenTest::SetUp() {
    registerPXTradeLoginScreens();
    registerPXTradeQueryScreens();
    ASSERT_TRUE(launchShell());
    ASSERT_TRUE(logIn());
    // Stopped once logged in, and any beat in flight answered below: a late one
    // that reports a test's deals would refresh the holdings behind the screen's back.
    tradeModule().PXJYTimerManger().stopJYHeartTimer();
    // The trade home refreshes the account when it first appears; that refresh is answered
    // before the log starts, so it neither mixes with a screen's requests nor overwrites the
    // store with figures older than a test's deals.
    ASSERT_TRUE(tradeNavigation());
    ASSERT_TRUE(driver.runUntil([] { return HttpClient::exchangesInFlight() == 0; }));
    driver.settle();
    // Cleared only after the drain above; clearing first would let the home's refresh request land
    // in the log and be counted by a test.
    tradeServer().clearReceived();
}

PXJYChaXunViewController* QueryScreenTest::openMenu() {
    auto* home = dynamic_cast<PXJYRootViewController*>(tradeNavigation()->topViewController());
    if (!home) {
        ADD_FAILURE() << "the trade home is not at the root of the trade tab";
        return nullptr;
    }
    // The cast below yields null when the tap pushed anything but the query menu, and callers
    // treat that as failure.
    home->headerClick(kQueryMenuEntry);
    driver.settle();
    return dynamic_cast<PXJYChaXunViewController*>(topScreen());
}

ViewController* QueryScreenTest::openRow(PXJYChaXunViewController& menu, int tag) {
    ViewController* before = topScreen();
    EXPECT_TRUE(driver.tap(menu.view()->viewWithTag(tag)));
    driver.settle();
    ViewController* after = topScreen();
    // When the tap pushed nothing, the menu is still on top, and returning null keeps callers from
    // taking the menu for the opened screen.
    return after == before ? nullptr : after;
}

ViewController* QueryScreenTest::topScreen() {
    NavigationController* navigation = tradeNavigation();
    return navigation ? navigation->topViewController() : nullptr;
}

bool QueryScreenTest::waitIdle() {
    // Settles even when the wait timed out, so the result only says whether the overlay count
    // reached zero.
    const bool idle = driver.runUntil([] { return VKJYCommonViewUtil::activityCount() == 0; });
    driver.settle();
    return idle;
}

bool QueryScreenTest::waitAlert() {
    return driver.runUntil([this] { return driver.visibleAlert() != nullptr; });
}

std::string QueryScreenTest::alertMessage() const {
    AlertView* alert = driver.visibleAlert();
    return alert ? alert->message() : std::string();
}

bool QueryScreenTest::answerAlert(const std::string& button) {
    const bool tapped = driver.tapAlertButton(button);
    driver.settle();
    return tapped;
}

std::string QueryScreenTest::quoteModeCommodity() {
    // The first match in the map's iteration order wins; an empty code comes back, along with a
    // recorded failure, when every commodity has mode "4".
    for (const auto& [code, commodity] : tradeModule().PXJYData().shangPinXinXi()) {
        if (commodity && commodity->shangPinJiaoYiMoShi != "4") {
            return code;
        }
    }
    ADD_FAILURE() << "no quote-mode commodity";
    return {};
}

void QueryScreenTest::makeDeals(const std::string& commodity, int count, const std::string& side) {
    const std::string session = tradeModule().PXJYData().tradeSession()->JYsessionID;
    for (int i = 0; i < count; ++i) {
        // One order per pass, quantity 1 with an empty price. A missing retcode reads as -1, and
        // the ASSERT ends this helper at the first refusal but not the calling test.
        const SimJson request = {{"USER_ID", loggedIn.account},
                                 {"BUY_SELL", side},
                                 {"COMMODITY_ID", commodity},
                                 {"PRICE", ""},
                                 {"QTY", "1"},
                                 {"SETTLE_BASIS", "1"},
                                 {"DOT_DIFF", ""},
                                 {"CLOSEMODE", ""},
                                 {"HOLDING_ID", ""},
                                 {"OTHER_ID", ""},
                                 {"SESSION_ID", session}};
        const SimJson reply =
            tradeServer().ledger().handle(SimTradeLink::Trade, "order_s", request);
        ASSERT_EQ(reply.value("retcode", -1), 0) << reply.dump();
    }
}

void QueryScreenTest::placeOrder(const std::string& commodity, double ofPrice) {
    // The limit is a fraction of the sell price, rounded to a whole number: a sell price of 4000
    // with ofPrice 0.5 gives "2000".
    const double price = SimQuoteLookup::prices(sim, commodity).sellPrice * ofPrice;
    const SimJson request = {{"USER_ID", loggedIn.account},
                             {"BUY_SELL", "1"},
                             {"COMMODITY_ID", commodity},
                             {"PRICE", Text::format("%.0f", price)},
                             {"QTY", "1"},
                             {"STOP_LOSS", ""},
                             {"STOP_PROFIT", ""},
                             {"VALIDITY_TYPE", "0"},
                             {"OTHER_ID", ""},
                             {"SESSION_ID", tradeModule().PXJYData().tradeSession()->JYsessionID}};
    const SimJson reply = tradeServer().ledger().handle(SimTradeLink::Trade, "order_x", request);
    ASSERT_EQ(reply.value("retcode", -1), 0) << reply.dump();
}

void QueryScreenTest::moveTheMarket(const std::string& commodity, double factor) {
    const int server = tradeServer().environment().quoteServer;
    const auto id = tradeServer().ledger().quoteId(commodity);
    const auto quote = id ? sim.market().quote(server, *id) : std::nullopt;
    ASSERT_TRUE(quote) << commodity;
    // The move is relative to the last price: at 4000, a factor of 2 moves it by +4000 and 0.4 by
    // -2400. The cast truncates toward zero.
    const auto delta = static_cast<int64_t>(static_cast<double>(quote->newPrice) * (factor - 1));
    ASSERT_TRUE(sim.market().movePrice(server, *id, delta));
}

std::vector<std::string> QueryScreenTest::sentValues(const std::string& name,
                                                     const std::string& key) {
    std::vector<std::string> values;
    for (const auto& request : tradeServer().received()) {
        if (request.name == name) {
            // Requests keep the order they were received in; a request that lacks the key gives an
            // empty string instead of being skipped.
            values.push_back(JYDict::parse(request.body)["VUZI"]["REQ"].value(key, ""));
        }
    }
    return values;
}

int QueryScreenTest::sent(const std::string& name) {
    int count = 0;
    for (const auto& request : tradeServer().received()) {
        // The comparison adds 1 for each matching request.
        count += request.name == name;
    }
    return count;
}

JYDict QueryScreenTest::lastRequest(const std::string& name) {
    JYDict req = JYDict::object();
    for (const auto& request : tradeServer().received()) {
        if (request.name == name) {
            // Later matches overwrite earlier ones, so the last one sent wins; if none was sent,
            // the result is an empty object.
            req = JYDict::parse(request.body)["VUZI"]["REQ"];
        }
    }
    return req;
}

void QueryScreenTest::snapshot(const std::string& name) {
    driver.settle();
    EXPECT_TRUE(driver.saveSnapshot(snapshotPath("query-" + name)));
}

void QueryScreenTest::refuseEveryLine() {
    for (size_t i = 0; i < tradeServer().lineCount(); ++i) {
        // Every line the server has is refused, so every retry fails as well.
        tradeServer().line(i).refuse();
    }
}

void QueryScreenTest::expectNetworkFailureToldOnce() {
    // Waits for both no traffic and no overlay, so that every failure has been reported before the
    // alert is read. Finding exactly this message, with no further alert after answering it, shows
    // the failure was told once.
    ASSERT_TRUE(driver.runUntil([] {
        return HttpClient::exchangesInFlight() == 0 && VKJYCommonViewUtil::activityCount() == 0;
    }));
    driver.settle();
    EXPECT_EQ(alertMessage(), "请求网络失败");
    answerAlert();
    EXPECT_EQ(driver.visibleAlert(), nullptr) << alertMessage();
}
