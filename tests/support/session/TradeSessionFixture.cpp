/*
 * Drives a trading session in the shell against the simulator. logIn records the account in
 * loggedIn, runs the line test and fetches a captcha where the environment needs one. It then
 * sends the login through a network manager whose answers AnswerRecorder keeps, and saves a
 * successful account as the login screen would. Other helpers read what the simulated trading
 * server received, trade at the exchange directly through its ledger as the logged-in account and
 * session, and run the loop until the client notices. tradeServer, captchaCode and
 * environmentNeedsCaptcha default to loggedIn, so they follow logIn.
 */
#include "support/session/TradeSessionFixture.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/foundation/HttpClient.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "shell/VKJYCommonViewUtil.h"
#include "shell/VKJYDirectoryServerModel.h"
#include "shell/VKJYTabBarHelper.h"
#include "sim/trade/SimTradeLedger.h"
#include "sim/trade/SimTradeServer.h"
#include "trade/core/PXJYCeSuVC.h"
#include "trade/core/PXTradeData.h"
#include "trade/core/PXTradeModule.h"
#include "trade/core/PXTradeNetworkManger.h"
#include "trade/core/PXTradePeiZhi.h"
#include "trade/core/PXTradeTimerManger.h"
#include "trade/core/TradeText.h"
#include "trade/login/PXJYCaptchaButton.h"
#include "trade/login/PXJYSavedAccounts.h"
#include "trade/login/PXJYSimpleLoginVC.h"
#include "trade/login/PXJYSwitchingAccountView.h"

namespace {
// The limit given to each runUntil wait of a login step, a refresh or a captcha.
constexpr double kStepSeconds = 10;

// Keeps the last answer of one request: finished (with its data) or failed.
class AnswerRecorder : public PXTradeNetworkMangerDelegate, public PXJYCeSuVCDelegate {
public:
    // Set by every ending, including the line test's finish, so a wait ends on failure as well as
    // success.
    bool answered = false;
    // True only after a successful analysis; a failure sets it back to false.
    bool finished = false;
    std::string typeNW;
    std::string message;
    int code = 0;
    // A null result leaves an empty result.
    PXTradeResult data;

    void requestFailed(PXTradeNetworkManger* manager, int errorCode) override {
        end(manager, false, errorCode);
    }
    void dataAnalysisFinished(PXTradeNetworkManger* manager, const PXTradeResult* result) override {
        data = result ? *result : PXTradeResult();
        end(manager, true, 0);
    }
    void dataAnalysisFailed(PXTradeNetworkManger* manager, int errorCode) override {
        message = manager->JY_ErrorMessage();
        end(manager, false, errorCode);
    }
    // The line test's finish sets only answered; chooseLine judges success by the chosen line
    // instead.
    void PXCeSuFinished(const std::map<std::string, std::string>*) override { answered = true; }

private:
    // typeNW is taken from the manager when the answer comes; logIn compares it with
    // PXAccountInformation and reports it as where the login ended.
    void end(PXTradeNetworkManger* manager, bool ok, int errorCode) {
        typeNW = manager->typeNW();
        finished = ok;
        code = errorCode;
        answered = true;
    }
};
}  // namespace

bool TradeSessionFixture::launchShell(const std::string& vkAppName) {
    setGuideShown();
    launch(vkAppName);
    // tradeModuleStarted is asked only once the tab bar showed, when launch has made the delegate.
    const bool shown = runUntilTabBar() && delegate->tradeModuleStarted();
    EXPECT_TRUE(shown) << "the shell did not reach the tab bar";
    return shown;
}

bool TradeSessionFixture::launchAndLogIn(const TradeSessionAccount& who) {
    // logIn runs only if the shell came up.
    return launchShell() && logIn(who);
}

PXTradeModule& TradeSessionFixture::tradeModule() const {
    return PXTradeModule::shared();
}

SimTradeServer& TradeSessionFixture::tradeServer(const std::string& platform,
                                                 const std::string& environment) {
    // Empty arguments fall back to the logged-in account's platform and environment.
    SimTradeServer* server =
        sim.trade().server(platform.empty() ? loggedIn.platform : platform,
                           environment.empty() ? loggedIn.environment : environment);
    EXPECT_TRUE(server) << "no simulated trading server for " << platform << "/" << environment;
    // With no such server the failure is recorded and server 0 is returned, so callers still get a
    // reference.
    return server ? *server : sim.trade().server(0);
}

std::string TradeSessionFixture::captchaCode(const std::string& uuid, const std::string& platform,
                                             const std::string& environment) {
    // An empty string when the ledger has no code for the uuid.
    return tradeServer(platform, environment).ledger().captchaCode(uuid).value_or("");
}

bool TradeSessionFixture::logIn(const TradeSessionAccount& who) {
    // Set first, since environmentNeedsCaptcha and captchaCode read it.
    loggedIn = who;
    PXTradePeiZhi& peiZhi = tradeModule().PXJYPeiZhi();
    peiZhi.setPlatformCODE(who.platform);
    peiZhi.setEnvironmentCODE(who.environment);
    if (!chooseLine()) {
        return false;
    }
    std::string uuid;
    // An empty captcha where one is needed means fetchCaptcha already reported its failure.
    const std::string captcha = environmentNeedsCaptcha() ? fetchCaptcha(&uuid) : std::string();
    if (environmentNeedsCaptcha() && captcha.empty()) {
        return false;
    }
    // The account screens read, as the login screen saves it for a login that goes through.
    UserDefaults::standardUserDefaults().setString(who.account, "JYUserName");
    UserDefaults::standardUserDefaults().synchronize();
    auto recorder = std::make_shared<AnswerRecorder>();
    auto manager = PXTradeNetworkManger::create();
    manager->setDelegate(recorder);
    manager->CPYloginJiaoYiActionType(who.account, captcha, uuid, who.password);
    // Any ending stops the wait; finished and typeNW then tell whether it was the full login.
    const bool answered = driver.runUntil([&] { return recorder->answered; }, kStepSeconds);
    const bool ok = answered && recorder->finished && recorder->typeNW == "PXAccountInformation" &&
                    tradeModule().tradeLogin();
    EXPECT_TRUE(ok) << "login of " << who.account << " ended at " << recorder->typeNW << " ("
                    << recorder->code << " " << recorder->message << ")";
    if (ok) {
        // The account is saved only after a login that went through.
        keepAccount(who);
    }
    return ok;
}

bool TradeSessionFixture::chooseLine() {
    auto recorder = std::make_shared<AnswerRecorder>();
    auto tester = PXJYCeSuVC::create();
    tester->setDelegate(recorder.get());
    tester->ziDongCeSu();
    // An answer alone is not enough: the data must also name a trade link type.
    const bool chosen = driver.runUntil([&] { return recorder->answered; }, kStepSeconds) &&
                        !tradeModule().PXJYData().tradeLinkType().empty();
    // Detached because the tester holds only a raw pointer, and the recorder goes when this
    // function returns.
    tester->setDelegate(nullptr);
    EXPECT_TRUE(chosen) << "the line test chose no trading line";
    return chosen;
}

std::string TradeSessionFixture::fetchCaptcha(std::string* uuid) {
    auto recorder = std::make_shared<AnswerRecorder>();
    auto manager = PXTradeNetworkManger::create();
    manager->setDelegate(recorder);
    manager->CPYgetJiaoYiCodeType();
    // The wait's result is not checked here; finished and the data decide.
    driver.runUntil([&] { return recorder->answered; }, kStepSeconds);
    // Expects a two-entry result whose second entry is a string, taken as the uuid; three entries,
    // or a number in second place, count as no captcha.
    const auto* id =
        recorder->data.size() == 2 ? std::get_if<std::string>(&recorder->data[1]) : nullptr;
    if (!recorder->finished || !id) {
        ADD_FAILURE() << "no captcha: " << recorder->code << " " << recorder->message;
        return {};
    }
    *uuid = *id;
    // Looked up on the logged-in account's server.
    return captchaCode(*uuid);
}

bool TradeSessionFixture::environmentNeedsCaptcha() const {
    const auto& model = delegate->directoryServerModel();
    auto jys = model ? model->jysModelForCode(loggedIn.platform) : nullptr;
    auto env = jys ? jys->envModelForCode(loggedIn.environment) : nullptr;
    // A missing model, platform or environment counts as needing a captcha; only an environment
    // whose type value is 2 goes without.
    return !env || env->typeValue() != 2;
}

void TradeSessionFixture::keepAccount(const TradeSessionAccount& who) {
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    // The platform and environment codes go into the defaults, and the account into the saved
    // accounts file.
    defaults.setString(who.platform, "platform_code");
    defaults.setString(who.environment, "environment_code");
    defaults.synchronize();
    EXPECT_TRUE(PXJYSavedAccounts(delegate->accountInfoFilePath())
                    .addAccount({who.platform, who.environment, who.account}));
}

NavigationController* TradeSessionFixture::tradeNavigation() {
    VKJYTabBarHelper& tabs = delegate->tabBarHelper();
    tabs.selectTradeTab();
    driver.settle();
    // Null when the selected tab's controller is not a navigation controller.
    return dynamic_cast<NavigationController*>(tabs.selectedViewController());
}

std::vector<SimTradeReceived> TradeSessionFixture::received(const std::string& name) {
    std::vector<SimTradeReceived> found;
    // Keeps the matching requests in the order the server lists them.
    for (const auto& request : tradeServer().received()) {
        if (request.name == name) {
            found.push_back(request);
        }
    }
    return found;
}

::testing::AssertionResult TradeSessionFixture::secondTapUnsentUntilAnswered(
    View* button, const std::string& name, const std::string& message) {
    // The button's first request must already be sent with its reply held: this tap is the second,
    // and seeing more than one request within a second fails.
    driver.tap(button);
    if (driver.runFor(1, [&] { return received(name).size() > 1; })) {
        return ::testing::AssertionFailure() << "a second tap sent a second " << name;
    }
    // The released reply must end in an alert with exactly this message.
    tradeServer().releaseReplies(name);
    const auto shown = [&] {
        const AlertView* alert = driver.visibleAlert();
        return alert ? alert->message() : std::string();
    };
    if (!driver.runUntil([&] { return shown() == message; }, 10)) {
        return ::testing::AssertionFailure()
               << "no \"" << message << "\" but \"" << shown() << "\"";
    }
    if (const int left = VKJYCommonViewUtil::activityCount(); left != 0) {
        return ::testing::AssertionFailure() << left << " busy overlay(s) left";
    }
    // Exactly one request means the second tap never sent anything, even after the answer.
    if (const size_t sent = received(name).size(); sent != 1) {
        return ::testing::AssertionFailure() << sent << " " << name << " received";
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult TradeSessionFixture::lineFailureAfterAnotherLogonUntold(
    const std::string& name, const std::function<void()>& send, const std::function<bool()>& ended,
    const TradeSessionAccount& other) {
    // Taken before logIn changes loggedIn, so every count and the dropped reply stay with the
    // first account's server.
    SimTradeServer& server = tradeServer();
    const auto count = [&] {
        const auto requests = server.received();
        return std::count_if(requests.begin(), requests.end(),
                             [&](const SimTradeReceived& request) { return request.name == name; });
    };
    server.holdReplies(name);
    // Counted before sending, so earlier requests of the same name do not satisfy the wait.
    const auto before = count();
    send();
    if (!driver.runUntil([&] { return count() > before; }, 10)) {
        return ::testing::AssertionFailure() << "no " << name << " sent";
    }
    // The other account's login happens while the first request waits for its held reply.
    if (!logIn(other)) {
        return ::testing::AssertionFailure() << "the other account did not log on";
    }
    // Dropping the held replies is what makes the first request fail on its line.
    server.dropReplies(name);
    if (!driver.runUntil(ended, 10)) {
        return ::testing::AssertionFailure() << "the screen never heard of the failure";
    }
    // Settles after the screen has heard, so an alert raised a moment later is still caught.
    driver.settle();
    if (const AlertView* alert = driver.visibleAlert()) {
        return ::testing::AssertionFailure() << "alert \"" << alert->message() << "\"";
    }
    if (const int left = VKJYCommonViewUtil::activityCount(); left != 0) {
        return ::testing::AssertionFailure() << left << " busy overlay(s) left";
    }
    return ::testing::AssertionSuccess();
}

std::string TradeSessionFixture::reqValue(const SimTradeReceived& request, const std::string& key) {
    // Parsed without exceptions: bad JSON gives a discarded value, which is not an object. For a
    // body of {"VUZI":{"REQ":{"PRICE":"12"}}} and key PRICE the result is "12"; a number there
    // gives "".
    const auto body = nlohmann::json::parse(request.body, nullptr, false);
    if (!body.is_object() || !body.contains("VUZI") || !body["VUZI"].contains("REQ")) {
        return "";
    }
    const auto& fields = body["VUZI"]["REQ"];
    return fields.contains(key) && fields[key].is_string() ? fields[key].get<std::string>() : "";
}

long long TradeSessionFixture::reportedSellListing() const {
    const auto& report = tradeModule().PXJYTimerManger().transactionReporting();
    // The UPT entry of the timer manager's transaction report, read as a number.
    return Text::longLongValue(TradeText::textAt(report, "UPT"));
}

bool TradeSessionFixture::listingsHeard(const std::function<void()>& change) {
    const long long before = reportedSellListing();
    change();
    // Heard once the reported number rises above its value before the change.
    return driver.runUntil([&] { return reportedSellListing() > before; }, 10);
}

void TradeSessionFixture::setRefreshSeconds(const std::string& seconds) {
    // The timer is reset after the default is written, so the new seconds apply.
    tradeModule().setDefaultString("RefreshTrade", seconds);
    tradeModule().PXJYTimerManger().setJYRefreshTimer();
}

void TradeSessionFixture::typeOnKeypad(TextField* field, const std::string& digits) {
    // Each ASSERT_TRUE returns from this function at the first failure, leaving the keyboard up.
    ASSERT_TRUE(driver.tap(field));
    driver.settle();
    for (char digit : digits) {
        ASSERT_TRUE(driver.pressKey(std::string(1, digit)));
    }
    driver.pressKey("完成");
    driver.settle();
}

::testing::AssertionResult TradeSessionFixture::holdOrderBookLots(const std::string& code,
                                                                  const std::string& price,
                                                                  int qty) {
    SimTradeLedger& ledger = tradeServer().ledger();
    // listForFirm is asked first; if it refuses, no order is sent.
    if (!ledger.listForFirm("F002", code, 2, std::stod(price), qty)) {
        return ::testing::AssertionFailure() << "the simulator refused the listing of " << code;
    }
    return tradeAtTheExchange("order_mp", {{"BUY_SELL", "1"},
                                           {"COMMODITY_ID", code},
                                           {"PRICE", price},
                                           {"QTY", std::to_string(qty)},
                                           {"SETTLE_BASIS", "1"},
                                           {"ISLIST", "0"},
                                           {"CLOSEMODE", "1"}});
}

::testing::AssertionResult TradeSessionFixture::orderAtTheExchange(const std::string& code,
                                                                   const std::string& side,
                                                                   const std::string& qty,
                                                                   const std::string& holding) {
    // An empty holding sends SETTLE_BASIS "1" and an empty CLOSEMODE; a holding id sends "2" for
    // both.
    return tradeAtTheExchange("order_s", {{"BUY_SELL", side},
                                          {"COMMODITY_ID", code},
                                          {"PRICE", ""},
                                          {"QTY", qty},
                                          {"SETTLE_BASIS", holding.empty() ? "1" : "2"},
                                          {"DOT_DIFF", ""},
                                          {"CLOSEMODE", holding.empty() ? "" : "2"},
                                          {"HOLDING_ID", holding},
                                          {"OTHER_ID", ""}});
}

::testing::AssertionResult TradeSessionFixture::listAtTheExchange(const std::string& code,
                                                                  const std::string& side,
                                                                  const std::string& price, int qty,
                                                                  int64_t* listing) {
    auto listed = tradeAtTheExchange("order_list", {{"BUY_SELL", side},
                                                    {"COMMODITY_ID", code},
                                                    {"PRICE", price},
                                                    {"QTY", std::to_string(qty)},
                                                    {"SETTLE_BASIS", "1"},
                                                    {"CLOSEMODE", "1"},
                                                    {"HOLDING_ID", ""},
                                                    {"LIST_ID", ""},
                                                    {"LIST_PICK", "1"},
                                                    {"P_F", "2"}});
    // On success the listing number is "no" of the last entry in the account's orders book;
    // listing must not be null then.
    if (listed) {
        *listing =
            tradeServer().ledger().books(loggedIn.account)["orders"].back()["no"].get<int64_t>();
    }
    return listed;
}

::testing::AssertionResult TradeSessionFixture::tradeAtTheExchange(const std::string& name,
                                                                   SimJson request) {
    const auto& session = tradeModule().PXJYData().tradeSession();
    // Each request carries the logged-in account and the client's current session id, empty when
    // there is no session.
    request["USER_ID"] = loggedIn.account;
    request["SESSION_ID"] = session ? session->JYsessionID : "";
    // Handled directly by the ledger rather than through the client's network, so the client
    // learns of it only through its own later queries.
    const SimJson reply = tradeServer().ledger().handle(SimTradeLink::Trade, name, request);
    // A reply without a retcode counts as -1, a failure, and is quoted whole.
    if (reply.value("retcode", -1) != 0) {
        return ::testing::AssertionFailure() << reply.dump();
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult TradeSessionFixture::heardWithARefresh() {
    // Quiet means no HTTP exchange in flight and no busy overlay.
    const auto quiet = [] {
        return HttpClient::exchangesInFlight() == 0 && VKJYCommonViewUtil::activityCount() == 0;
    };
    // First a new heartbeat beyond those already received, then quiet, so the refresh starts after
    // it.
    const size_t beats = received("SYS_TIME_QUERY").size();
    if (!driver.runUntil([&] { return received("SYS_TIME_QUERY").size() > beats; }, kStepSeconds) ||
        !driver.runUntil(quiet, kStepSeconds)) {
        return ::testing::AssertionFailure() << "no heartbeat answered";
    }
    // Posting the JYRefreshTimer notification starts the refresh's queries, which must then end in
    // quiet.
    tradeModule().post("JYRefreshTimer");
    if (!driver.runUntil(quiet, kStepSeconds)) {
        return ::testing::AssertionFailure() << "the refresh's queries were not answered";
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult TradeSessionFixture::switchToSavedAccount(
    PXJYSwitchingAccountView& switcher, const ViewController* back) {
    // The account button must open the list and row {0, 1} of the environment list must take a
    // tap.
    if (!driver.tap(switcher.accountButton()) ||
        !driver.tapRow(*switcher.environmentListView(), {0, 1})) {
        return ::testing::AssertionFailure() << "no saved account to switch to";
    }
    PXJYSimpleLoginVC* login = nullptr;
    if (!driver.runUntil([&] {
            // tradeNavigation selects the trade tab and settles on every check; the wait ends when
            // the login screen shows a captcha string.
            login = dynamic_cast<PXJYSimpleLoginVC*>(tradeNavigation()->topViewController());
            return login && !login->captchaButton()->validString().empty();
        })) {
        return ::testing::AssertionFailure() << "no switch screen with its captcha";
    }
    if (!driver.tap(login->passwordTextField())) {
        return ::testing::AssertionFailure() << "no password field on the switch screen";
    }
    driver.typeText("111111");
    // The captcha string shown serves as the uuid for the ledger's code.
    typeOnKeypad(login->captchaTextField(), captchaCode(login->captchaButton()->validString()));
    // Both taps must succeed, the second on the alert's confirm button.
    if (!driver.tapText("登录") || !driver.tapAlertButton("确定")) {
        return ::testing::AssertionFailure() << "the switch was not confirmed";
    }
    const bool done = driver.runUntil(
        [&] {
            // Done only when the navigation is back at `back`, the module is logged in and no busy
            // overlay is left.
            return tradeNavigation()->topViewController() == back &&
                   tradeModule().tradeLogin() && VKJYCommonViewUtil::activityCount() == 0;
        },
        10);
    return done ? ::testing::AssertionSuccess()
                : ::testing::AssertionFailure() << "not back, logged in, after the switch";
}
