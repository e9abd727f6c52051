/*
 * Exercises the simulated trade server's request handling rather than its bookkeeping. It covers
 * error codes for bad requests, the hooks that spoil, hold, drop or release replies, two
 * heartbeats answered in reverse order around a deal, two accounts served on parallel threads,
 * per-line refuse and delay controls, the directory's line URLs, and the XML account services that
 * open accounts and reset passwords by SMS code. Requests go through TradeClient, while server()
 * and m_exchange reach into the same simulation, so each hook is set before the request it is
 * meant to affect.
 */
#include <chrono>
#include <future>
#include <thread>

#include "platform/pace/PacedTime.h"
#include "sim/TradeSimFixture.h"
#include "support/TestClock.h"

namespace {
// A GETVERSION request, used as the probe that shows whether a line answers.
const char* const kProbe =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<REQ>\n  <CMD>GETVERSION</CMD>\n</REQ>\n";

// Returns the text between the first <tag> and the first </tag>, or empty when either is absent.
// For "<RCD>0</RCD>" and "RCD", the open tag is at 0 and the close tag at 6. The text starts at
// 0+3+2=5 and runs 6-0-3-2=1 character, giving "0".
std::string field(const std::string& xml, const std::string& tag) {
    const auto from = xml.find("<" + tag + ">");
    const auto to = xml.find("</" + tag + ">");
    if (from == std::string::npos || to == std::string::npos) {
        return {};
    }
    return xml.substr(from + tag.size() + 2, to - from - tag.size() - 2);
}

// Builds a REQ document with the command's CMD, then one element per field in the given order.
std::string xmlRequest(const std::string& command, const Fields& fields) {
    std::string body =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<REQ><CMD>" + command + "</CMD>";
    for (const auto& [key, value] : fields) {
        body += "<" + key + ">" + value + "</" + key + ">";
    }
    return body + "</REQ>";
}
}  // namespace

// Each bad shape has its own code: 1001 for bodies that are not the expected JSON form, 1002 for
// an unknown request name, 1004 for holding_query made with call instead of session, and 2001 for
// a quantity too large for a double.
TEST_F(TradeSimTest, shouldAnswerMalformedRequestsWithAnErrorCode) {
    TradeClient trade = loggedIn(kAlice);
    EXPECT_EQ(trade.post("/trade?req=firm_info", "{not json").rep()["retcode"], 1001);
    EXPECT_EQ(trade.post("/trade?req=firm_info", "[1,2]").rep()["retcode"], 1001);
    // VUZI must hold REQ as an object, so a bare string is refused.
    EXPECT_EQ(trade.post("/trade?req=firm_info", R"({"VUZI":{"REQ":"x"}})").rep()["retcode"], 1001);
    EXPECT_EQ(trade.post("/funds?req=money_transfer", "").rep()["retcode"], 1001);
    EXPECT_EQ(trade.session("/trade", "no_such_request", {}).retcode(), 1002);
    // The body names logoff while the URL names firm_info, and that mismatch is refused as
    // malformed.
    Reply misnamed =
        trade.post("/trade?req=firm_info", R"({"VUZI":{"version":"1.0","REQ":{"name":"logoff"}}})");
    EXPECT_EQ(misnamed.retcode(), 1001);
    Reply numbers = trade.call("/trade", "holding_query", {});
    EXPECT_EQ(numbers.retcode(), 1004);
    // The heartbeat reply keeps its code in ret, not in REP's retcode.
    EXPECT_EQ(trade.post("/trade?req=SYS_TIME_QUERY", "garbage").json["ret"], 1001);
    EXPECT_EQ(trade.session("/trade", "order_s", {{"QTY", "1e400"}}).retcode(), 2001);
    // After all these refusals the session still answers normally.
    EXPECT_EQ(trade.session("/trade", "firm_info", {}).retcode(), 0);
}

TEST_F(TradeSimTest, shouldSpoilTheNextReplyWhenTold) {
    TradeClient trade = loggedIn(kAlice);
    // answerCodeNext spoils only the next reply of that name, so the reply after it is served
    // normally.
    server().answerCodeNext(1004, "firm_info");
    EXPECT_EQ(trade.session("/trade", "firm_info", {}).retcode(), 1004);
    EXPECT_EQ(trade.session("/trade", "firm_info", {}).retcode(), 0);
    // malformNext sends a body that does not parse as JSON but is not empty, which keeps it
    // distinct from a closed connection.
    server().malformNext("firm_info");
    Reply spoilt = trade.session("/trade", "firm_info", {});
    EXPECT_TRUE(spoilt.json.is_discarded());
    EXPECT_FALSE(spoilt.body.empty());
    // The heartbeat travels as SYS_TIME_QUERY, so a forced code on that name lands in its ret.
    server().answerCodeNext(10001, "SYS_TIME_QUERY");
    EXPECT_EQ(trade.heartbeat({}).json["ret"], 10001);
}

// A dropped request, held or not, is closed unanswered and acted on by nobody; released, its name
// is served again.
TEST_F(TradeSimTest, shouldCloseDroppedRequestsUnansweredUntilReleased) {
    TradeClient trade = loggedIn(kAlice);
    // Holding comes first, so the drop catches a request that is already on the server.
    server().holdReplies("firm_info");
    auto held =
        std::async(std::launch::async, [&] { return trade.session("/trade", "firm_info", {}); });
    // Returns true once the server has logged a firm_info request. The held session runs on
    // another thread, so the test spins on this before dropping.
    const auto arrived = [&] {
        for (const SimTradeReceived& request : server().received()) {
            if (request.name == "firm_info") {
                return true;
            }
        }
        return false;
    };
    while (!arrived()) {
        std::this_thread::yield();
    }
    // Dropping closes the held request unanswered (status -1) and does the same to a new one. The
    // request count stays 0, so neither was acted on.
    server().dropReplies("firm_info");
    EXPECT_EQ(held.get().status, -1);
    EXPECT_EQ(trade.session("/trade", "firm_info", {}).status, -1);
    EXPECT_EQ(server().requestCounts()["firm_info"], 0);
    server().releaseReplies("firm_info");
    EXPECT_EQ(trade.session("/trade", "firm_info", {}).retcode(), 0);
}

// Let go, a held answer is the exchange's work again at once: time stands from the release until
// it is answered, however late a loaded machine lets the held thread run.
TEST_F(TradeSimTest, shouldStandTimeFromTheReleaseOfAHeldAnswerUntilItIsAnswered) {
    TradeClient trade = loggedIn(kAlice);
    // The test clock stays in force for the whole case.
    TestClock clock;
    server().holdAnswers("firm_info");
    // The client's request, on its way until answered.
    const PacedTime::Travel asked;
    auto held =
        std::async(std::launch::async, [&] { return trade.session("/trade", "firm_info", {}); });
    // Waits until time no longer stands before releasing. The check right after the release can
    // then see that the release itself makes time stand.
    while (PacedTime::still()) {
        std::this_thread::yield();
    }
    server().releaseReplies("firm_info");
    // This is checked on this thread at once, before the held thread can answer, so time must
    // already be standing.
    EXPECT_TRUE(PacedTime::still());
    EXPECT_EQ(held.get().retcode(), 0);
}

// The later heartbeat is served first, then a deal is booked and the earlier one served: only the
// earlier answer names the deal. Time stands still from the arming on, so the swap cannot lapse
// while a loaded machine is slow to send either heartbeat.
TEST_F(TradeSimTest, shouldAnswerTwoHeartbeatsInTheOtherOrderWithADealBetween) {
    TradeClient trade = loggedIn(kAlice);
    // lastid is the latest deal id before the case, so neither heartbeat has an older deal to
    // report.
    const Fields beat = {{"curlogon", "0"},
                         {"lastid", trade.heartbeat({{"curlogon", "0"}}).json.value("TLID", "")}};
    // Time stands from here on, so the swap cannot lapse while either heartbeat is slow to send.
    TestClock clock(TestClock::kWallPace);
    const TestClock::Still still;
    httplib::Client control(m_exchange->controlUrl());
    // Arms the swap through the exchange's control URL: a 2-lot AG deal, side 1, for kAlice, to be
    // booked between the two heartbeats.
    const auto armed = control.Post(std::string("/control/trade/reverse?jys=01&env=02&account=") +
                                    kAlice + "&commodity=AG&side=1&qty=2");
    ASSERT_TRUE(armed && armed->status == 200);
    // The earlier heartbeat goes out on another thread and waits on the server until the later one
    // has been served.
    auto earlier = std::async(std::launch::async, [&] { return trade.heartbeat(beat); });
    // A guard against a hang only: the swap is what the case is about.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!server().beatSwap().firstWaits() && std::chrono::steady_clock::now() < until) {
        std::this_thread::yield();
    }
    ASSERT_TRUE(server().beatSwap().firstWaits()) << "the first heartbeat never came";
    // The later heartbeat is answered before the deal, so it has no new deals and an unchanged
    // TLID. The earlier one, answered after the deal, names it.
    const Reply later = trade.heartbeat(beat);
    const Reply first = earlier.get();
    EXPECT_EQ(later.json["NT"], "0");
    EXPECT_EQ(later.json["TLID"], beat[1].second);
    ASSERT_EQ(first.json["NT"], "1");
    EXPECT_EQ(first.json["data"].size(), 1u);
    EXPECT_EQ(first.json["data"][0]["QT"], "2");
    // With the swap done, the same lastid now sees the deal.
    EXPECT_EQ(trade.heartbeat(beat).json["data"].size(), 1u) << "the swap is over";
}

TEST_F(TradeSimTest, shouldServeTwoAccountsConcurrently) {
    TradeClient alice = loggedIn(kAlice);
    TradeClient bob = loggedIn(kBob);
    constexpr int kOrders = 15;
    // Each thread alternates an order and a firm_info 15 times and counts successes in its own
    // counter, so the threads write no shared state. kOrders is constexpr, which lets the
    // capture-less lambda read it.
    auto trade = [](const TradeClient* who, int* ok) {
        for (int i = 0; i < kOrders; ++i) {
            Fields order = {
                {"BUY_SELL", "1"}, {"COMMODITY_ID", "AU"}, {"QTY", "1"}, {"SETTLE_BASIS", "1"}};
            *ok += who->session("/trade", "order_s", order).retcode() == 0;
            *ok += who->session("/trade", "firm_info", {}).retcode() == 0;
        }
    };
    int aliceOk = 0, bobOk = 0;
    std::thread first(trade, &alice, &aliceOk);
    std::thread second(trade, &bob, &bobOk);
    first.join();
    second.join();
    EXPECT_EQ(aliceOk, 2 * kOrders);
    EXPECT_EQ(bobOk, 2 * kOrders);
    // Fifteen one-lot AU buys merge into one holding row of quantity 15 for each account. So each
    // account holds exactly its own orders.
    for (const TradeClient* who : {&alice, &bob}) {
        Json rows = who->session("/trade", "holding_query", {{"COMMODITY_ID", "AU"}}).records();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0]["QTY"], std::to_string(kOrders));
    }
}

TEST_F(TradeSimTest, shouldAnswerTheLineProbeAndHonourLineControls) {
    // Two clients on kDemo, one on line index 0 and one on line index 1.
    TradeClient first = client(kDemo, 0);
    TradeClient second = client(kDemo, 1);
    EXPECT_EQ(first.post("/trade", kProbe).status, 200);
    EXPECT_EQ(field(second.post("/trade", kProbe).body, "RCD"), "0");

    server().line(0).refuse();
    EXPECT_EQ(first.post("/trade", kProbe, "application/x-www-form-urlencoded", 1).status, -1);
    EXPECT_EQ(second.post("/trade", kProbe).status, 200);
    ASSERT_TRUE(server().line(0).resume());
    EXPECT_EQ(first.post("/trade", kProbe).status, 200);

    server().line(1).setDelayMs(3000);
    EXPECT_EQ(second.post("/trade", kProbe, "application/x-www-form-urlencoded", 0.3).status, -1);
    server().line(1).setDelayMs(0);
    EXPECT_EQ(second.post("/trade", kProbe).status, 200);
}

TEST_F(TradeSimTest, shouldNameEveryBusinessLineForTheDirectory) {
    SimTradeService& trade = m_exchange->trade();
    const std::string line = trade.lineUrl("01", "02", "3", 1);
    EXPECT_EQ(line, server().lineBase(1) + "/funds");
    EXPECT_EQ(trade.lineUrl("01", "02", "2", 0), server().lineBase(0) + "/notice");
    // The 02/01 pair has a server of its own, so its URL comes from that server's line base.
    EXPECT_EQ(trade.lineUrl("02", "01", "1", 0), trade.server("02", "01")->lineBase(0) + "/trade");
    EXPECT_TRUE(trade.lineUrl("01", "09", "1", 0).empty());
    EXPECT_TRUE(trade.lineUrl("01", "02", "4", 0).empty());
    EXPECT_TRUE(trade.lineUrl("01", "02", "1", 2).empty());
}

TEST_F(TradeSimTest, shouldOpenAnAccountBySmsCodeAndLogIntoIt) {
    TradeClient trade = client();
    Reply list = trade.post("/account", xmlRequest("GETOPENACCOUNT", {{"TKNB", "t"}}));
    EXPECT_NE(list.body.find("<ENVCAT>3</ENVCAT>"), std::string::npos);
    const std::string url = server().lineBase(0) + "/account/01/02";
    EXPECT_NE(list.body.find("<URL>" + url + "</URL>"), std::string::npos);

    // PHONECAPTCHA answers RCOD 0 and a session id. The code itself is read from the account
    // services, standing where a phone would receive it. A wrong code gives RCOD 2 and no token,
    // while the right one gives TKNB.
    Reply sent = trade.post("/sms/reqcode", xmlRequest("PHONECAPTCHA", {{"PN", "13900000000"}}));
    EXPECT_EQ(field(sent.body, "RCOD"), "0");
    const std::string ssid = field(sent.body, "SSID");
    const std::string code = m_exchange->trade().accountServices().smsCode("13900000000").value();
    Reply wrong =
        trade.post("/sms/verifycode", xmlRequest("CAPTCHAVERIFY", {{"SSID", ssid}, {"CODE", "x"}}));
    EXPECT_EQ(field(wrong.body, "RCOD"), "2");
    Reply checked = trade.post("/sms/verifycode",
                               xmlRequest("CAPTCHAVERIFY", {{"SSID", ssid}, {"CODE", code}}));
    const std::string token = field(checked.body, "TKNB");
    ASSERT_FALSE(token.empty()) << checked.body;

    // CREATEUSER with the token opens a 15-character account whose fund password is kFundPassword
    // and whose TPWD logs in. The token works once, so a second CREATEUSER with it fails.
    Reply created = trade.post("/account/01/02", xmlRequest("CREATEUSER", {{"TKNB", token}}));
    ASSERT_EQ(field(created.body, "RCD"), "0") << created.body;
    const std::string account = field(created.body, "ACCN");
    EXPECT_EQ(account.size(), 15u);
    EXPECT_EQ(field(created.body, "PPWD"), kFundPassword);
    EXPECT_EQ(client().logon(account, field(created.body, "TPWD"), nextLogonTime()).retcode(), 0);
    Reply again = trade.post("/account/01/02", xmlRequest("CREATEUSER", {{"TKNB", token}}));
    EXPECT_NE(field(again.body, "RCD"), "0");
}

TEST_F(TradeSimTest, shouldResetAPasswordBySmsCode) {
    TradeClient trade = client();
    // PHONEVERIFY for kBob answers RCD 0 with a masked phone number and a session id. The SMS code
    // is then looked up by the full number.
    Reply checked = trade.post(
        "/account/01/02",
        xmlRequest("PHONEVERIFY",
                   {{"TKNB", "t"}, {"ACCOUNT", kBob}, {"PLATFORM", "01"}, {"ENVIRONMENT", "02"}}));
    ASSERT_EQ(field(checked.body, "RCD"), "0");
    EXPECT_EQ(field(checked.body, "PN"), "138****0012");
    const std::string code = m_exchange->trade().accountServices().smsCode("13800000012").value();
    // RESETPASSWORD needs the session id from PHONEVERIFY and that code. Afterwards the new
    // password logs in.
    Reply reset = trade.post("/account/01/02",
                             xmlRequest("RESETPASSWORD", {{"TKNB", "t"},
                                                          {"SESSION", field(checked.body, "SSID")},
                                                          {"PASSWORD", "newpass"},
                                                          {"CAPTCHA", code}}));
    EXPECT_EQ(field(reset.body, "RCD"), "0");
    EXPECT_EQ(client().logon(kBob, "newpass", nextLogonTime()).retcode(), 0);

    // An unknown account is refused with RCD 3.
    Reply unknown = trade.post(
        "/account/01/02",
        xmlRequest("PHONEVERIFY", {{"ACCOUNT", "999"}, {"PLATFORM", "01"}, {"ENVIRONMENT", "02"}}));
    EXPECT_EQ(field(unknown.body, "RCD"), "3");
}

TEST_F(TradeSimTest, shouldListMemberRightsOfAPlatform) {
    Reply rights =
        client().post("/account", xmlRequest("GETALLTRADEAUTHORITIES", {{"PLATFORM", "01"}}));
    // Member codes are the accounts' first three characters; the suspended firm's may not trade.
    EXPECT_NE(rights.body.find("<M_C>100</M_C><T_A>1</T_A>"), std::string::npos);
    EXPECT_NE(rights.body.find("<M_C>200</M_C><T_A>1</T_A>"), std::string::npos);
    EXPECT_NE(rights.body.find("<M_C>209</M_C><T_A>0</T_A>"), std::string::npos);
    // A member code that trades on another platform is not listed for platform 01.
    EXPECT_EQ(rights.body.find("<M_C>300</M_C>"), std::string::npos);
}

TEST_F(TradeSimTest, shouldBeReachedThroughTheDirectory) {
    // The directory's base is its URL up to the last slash. GetDirectory, posted there with the
    // app key, lists each business URL as a URL attribute.
    const std::string directoryUrl = m_exchange->directoryUrls().front();
    const std::string base = directoryUrl.substr(0, directoryUrl.rfind('/'));
    TradeClient directory(base);
    Reply listing = directory.post(
        SimDirectoryServer::kPath,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<REQ><NAME>GetDirectory</NAME><APPKEY>" +
            std::string(SimDirectoryServer::kAppKey) +
            "</APPKEY><VERSION>1.0</VERSION><OSTYPE>ios</OSTYPE></REQ>");
    for (const std::string& url : {server().businessUrl("1", 0), server().businessUrl("2", 1),
                                   server().businessUrl("3", 0)}) {
        EXPECT_NE(listing.body.find("URL=\"" + url + "\""), std::string::npos) << url;
    }
    // The directory also serves the account and SMS requests, and the code it sends is recorded by
    // the same account services.
    Reply services =
        directory.post(SimDirectoryServer::kPath, xmlRequest("GETOPENACCOUNT", {{"TKNB", "t"}}));
    EXPECT_NE(services.body.find("<URL>" + server().lineBase(0) + "/account/01/02</URL>"),
              std::string::npos);
    Reply sent =
        directory.post("/sms/reqcode", xmlRequest("PHONECAPTCHA", {{"PN", "13900000001"}}));
    EXPECT_EQ(field(sent.body, "RCOD"), "0");
    EXPECT_TRUE(m_exchange->trade().accountServices().smsCode("13900000001").has_value());
}
