/*
 * Tests the simulator's HTTP line and command line at their limits: oversized bodies, refusing and
 * resuming on a held port, connections that never finish a request, capped request history, held
 * uploads, option parsing and exchanges running side by side. Most cases use the running simulator
 * of SimExchangeFixture through sim(). They reach it with httplib clients or raw loopback sockets.
 * The command-line and port cases build their own objects. Threads that race the line share only
 * atomics, or a value read after join.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fstream>
#include <thread>
#include <vector>

#include "sim/core/SimCommandLine.h"
#include "support/SimExchangeFixture.h"

namespace {

// A connection that sends the start of a request and then nothing.
class SilentConnection {
public:
    // Opens a loopback TCP connection and sends only the 25-byte request line (5 for "POST ", 9
    // for the path, 1 space, 8 for the version, 2 for CRLF), so the line sees a request whose
    // headers never come; m_connected is true only when both connect and the full send succeed.
    explicit SilentConnection(int port) : m_fd(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_connected =
            ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            ::send(m_fd, "POST /app_logs HTTP/1.1\r\n", 25, 0) == 25;
    }
    ~SilentConnection() { ::close(m_fd); }
    SilentConnection(const SilentConnection&) = delete;
    SilentConnection& operator=(const SilentConnection&) = delete;
    bool connected() const { return m_connected; }

    // Gives the local port the kernel bound this end to, which is the key for looking up the
    // line's accepted socket; returns -1 when getsockname fails.
    int localPort() const {
        sockaddr_in address{};
        socklen_t length = sizeof(address);
        const bool named = ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
        return named ? ntohs(address.sin_port) : -1;
    }
    // Neither answered nor closed by the line: nothing to read, and no end.
    bool untouched() const {
        // MSG_PEEK leaves any byte in place and MSG_DONTWAIT keeps the check from blocking: recv
        // returns a byte if the line answered and 0 if it closed; only an open, quiet connection
        // yields EAGAIN or EWOULDBLOCK, and any other error, such as a reset, counts as touched.
        char next = 0;
        return ::recv(m_fd, &next, 1, MSG_PEEK | MSG_DONTWAIT) < 0 &&
               (errno == EAGAIN || errno == EWOULDBLOCK);
    }

private:
    int m_fd;
    bool m_connected = false;
};

class SimLineTest : public SimExchangeFixture {};

}  // namespace

TEST_F(SimLineTest, shouldRefuseABodyOverTheLimitWith413AndKeepNothingOfIt) {
    // One byte over kMaxBodyBytes, the smallest body the line must refuse.
    const std::string big(SimHttpLine::kMaxBodyBytes + 1, 'x');
    httplib::Client analytics(sim().analytics().baseUrl(0));
    auto refused = analytics.Post("/check_config_update", big, "application/x-www-form-urlencoded");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 413);
    // A count of zero shows that the refused body never reached the service's request record.
    EXPECT_EQ(sim().analytics().requestCount("/check_config_update"), 0u);

    // The same limit must hold on a trading line, whose handlers are not the analytics ones.
    httplib::Client trade(sim().trade().server(0).lineBase(0));
    auto tradeRefused =
        trade.Post("/trade?req=firm_info", big, "application/x-www-form-urlencoded");
    ASSERT_TRUE(tradeRefused);
    EXPECT_EQ(tradeRefused->status, 413);

    // A 1008-byte body ("content=" plus 1000) afterwards shows that the refusals left the line
    // serving and counting: the count goes from 0 to 1.
    auto accepted = analytics.Post("/check_config_update", "content=" + std::string(1000, 'x'),
                                   "application/x-www-form-urlencoded");
    ASSERT_TRUE(accepted);
    EXPECT_NE(accepted->status, 413);
    EXPECT_EQ(sim().analytics().requestCount("/check_config_update"), 1u);
}

TEST_F(SimLineTest, shouldHoldItsPortWhileRefusingSoThatItCanServeAgain) {
    SimHttpLine& line = sim().quoteServer(0).line(0);
    // While refused, a request gets no answer, yet the listening socket stays bound: a fresh bind
    // to the same loopback port must fail, so resume does not have to win the port back.
    line.refuse();
    EXPECT_FALSE(httplib::Client(line.baseUrl()).Post("/quote"));
    const int other = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(line.port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_NE(::bind(other, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(other);
    EXPECT_TRUE(line.resume());
}

// Another simulator starting beside the line keeps trying the line's very port; every time the
// line stops serving, the rival tries at least twice before the line serves again.
TEST_F(SimLineTest, shouldKeepItsPortThroughRefusingAndServingAgainWhileARivalTriesToTakeIt) {
    SimHttpLine& line = sim().quoteServer(0).line(0);
    const int port = line.port();
    std::atomic<bool> done{false};
    std::atomic<int> tries{0};
    std::atomic<int> taken{0};
    // The rival builds a bare line with no routes and tries to start it on the held port in a
    // tight loop; every success is counted in taken, which must stay zero.
    std::thread rival([&] {
        while (!done) {
            SimHttpLine other([](httplib::Server&) {});
            taken += other.start(port) ? 1 : 0;
            ++tries;
        }
    });
    constexpr int kRounds = 50;
    int served = 0;
    for (int round = 0; round < kRounds; ++round) {
        line.refuse();
        // Snapshot of the rival's count: once two more tries have finished, the second of them
        // began after refuse, while the line was not serving.
        const int seen = tries;
        while (tries < seen + 2) {
            std::this_thread::yield();
        }
        // A failed resume or an unanswered request ends the loop early, leaving served below
        // kRounds so that the failure shows how far it got.
        if (!line.resume() || !httplib::Client(line.baseUrl()).Get("/")) {
            break;
        }
        ++served;
    }
    // done stops the rival after its current try, and join makes sure no try is still running when
    // taken is read.
    done = true;
    rival.join();
    EXPECT_EQ(taken, 0);
    EXPECT_EQ(served, kRounds);
    EXPECT_EQ(line.port(), port);
}

// Judged by what the line did to the silent connections, not by how soon the answer came: a line
// starved by them answers only once it has given up on some of them at its idle time-out.
TEST_F(SimLineTest, shouldAnswerOthersWhileManyConnectionsSendNothing) {
    std::vector<std::unique_ptr<SilentConnection>> silent;
    const int port = std::stoi(sim().analytics().baseUrl(0).substr(17));
    // Each connection is asserted before the next one opens, so a failed connect stops the case
    // instead of leaving fewer silent peers than intended.
    for (int i = 0; i < 200; ++i) {
        silent.push_back(std::make_unique<SilentConnection>(port));
        ASSERT_TRUE(silent.back()->connected());
    }
    // Until the line has accepted the last of them, and so every one before it (the listen queue
    // is first in, first out): the request below then meets a line that has taken them all.
    const SilentConnection& last = *silent.back();
    // Stops waiting once the line holds an accepted socket for the last connection's local port,
    // or once that connection has been answered or closed, which the count after the request then
    // reports.
    while (SimHttpLine::connectionSocket(port, last.localPort()) < 0 && last.untouched()) {
        std::this_thread::yield();
    }
    httplib::Client client(sim().analytics().baseUrl(0));
    // A guard against a hang only.
    client.set_read_timeout(30, 0);
    // This small request must be answered 200 while all 200 silent connections are still open.
    auto answer = client.Post("/check_config_update", "content=", "text/plain");
    ASSERT_TRUE(answer) << httplib::to_string(answer.error());
    EXPECT_EQ(answer->status, 200);
    // Counts the silent connections that now have data or an end; the line must have answered
    // without giving up on any of them.
    const auto givenUp = std::count_if(silent.begin(), silent.end(), [](const auto& connection) {
        return !connection->untouched();
    });
    EXPECT_EQ(givenUp, 0) << "silent connections the line answered or closed before it answered";
}

TEST_F(SimLineTest, shouldKeepOnlyRecentAnalyticsRequestsButCountThemAll) {
    // Every body is the same 64 KiB, so kept.size() * body.size() is exactly the kept bytes that
    // are checked against kKeptBodyBytes; the count must still include all kKeptRequests + 44.
    const std::string body(64 * 1024, 'x');
    httplib::Client client(sim().analytics().baseUrl(0));
    // Guards against a hang only: a loaded machine takes seconds over megabytes.
    client.set_read_timeout(60);
    client.set_write_timeout(60);
    const size_t sent = SimAnalyticsService::kKeptRequests + 44;
    for (size_t i = 0; i < sent; ++i) {
        ASSERT_TRUE(client.Post("/check_config_update", body, "text/plain"));
    }
    EXPECT_EQ(sim().analytics().requestCount("/check_config_update"), sent);
    const auto kept = sim().analytics().requests();
    EXPECT_LE(kept.size() * body.size(), SimAnalyticsService::kKeptBodyBytes);
    // Being non-empty shows that the caps drop old requests rather than all of them.
    EXPECT_GT(kept.size(), 0u);

    // Eight bodies of the largest size the line accepts must still leave the summed kept bytes
    // within the cap.
    const std::string large(SimHttpLine::kMaxBodyBytes, 'y');
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(client.Post("/check_config_update", large, "text/plain"));
    }
    size_t bytes = 0;
    for (const auto& request : sim().analytics().requests()) {
        bytes += request.body.size();
    }
    EXPECT_LE(bytes, SimAnalyticsService::kKeptBodyBytes);
    // Clearing also resets the per-path count, not just the kept list.
    sim().analytics().clearRequests();
    EXPECT_EQ(sim().analytics().requestCount("/check_config_update"), 0u);
}

TEST_F(SimLineTest, shouldAnswerAHeldUploadAsItsHostWasSetWhenItCame) {
    SimAnalyticsService& analytics = sim().analytics();
    // The answer is 500 when the upload arrives and is switched to Accept before the held upload
    // is released, so a 500 shows that the answer was fixed on arrival.
    analytics.setLogAnswer(0, SimLogAnswer::Status500);
    analytics.holdUploads();
    int status = 0;
    std::thread upload([&] {
        httplib::Client client(analytics.baseUrl(0));
        client.set_read_timeout(60);
        const auto answer = client.Post("/app_logs", "held", "application/x-thrift");
        // -1 marks no answer; status is read only after join, which orders this write before the
        // check.
        status = answer ? answer->status : -1;
    });
    // Waits until the upload is really held, so the setting change below comes after its arrival.
    while (analytics.heldUploads() == 0) {
        std::this_thread::yield();
    }
    analytics.setLogAnswer(0, SimLogAnswer::Accept);
    analytics.release();
    upload.join();
    EXPECT_EQ(status, 500);
}

TEST(SimCommandLineTest, shouldReadEveryPortOptionAndKeepTheClientsDefaults) {
    const char* plain[] = {"vkjy-sim"};
    // With only the program name, every option keeps its default; a control port of 0 and no quote
    // ports are the defaults pinned here.
    auto defaults = SimCommandLine::parse(1, plain);
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->directoryPort1, 18801);
    EXPECT_EQ(defaults->analyticsPrimaryPort, 18811);
    EXPECT_EQ(defaults->analyticsFallbackPort, 18812);
    EXPECT_EQ(defaults->controlPort, 0);
    EXPECT_TRUE(defaults->quotePorts.empty());

    // Analytics and directory options take two values each (primary then fallback, or first then
    // second); quote and trade take lists, here of two; zeros are accepted.
    const char* all[] = {"vkjy-sim",
                         "--analytics-ports",
                         "0",
                         "0",
                         "--directory-ports",
                         "0",
                         "0",
                         "--quote-ports",
                         "20001",
                         "20002",
                         "--trade-ports",
                         "0",
                         "20010",
                         "--control-port",
                         "20020",
                         "--seed",
                         "7",
                         "--manual"};
    // 18 is the element count of all: the program name plus 17 arguments.
    auto parsed = SimCommandLine::parse(18, all);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->analyticsPrimaryPort, 0);
    EXPECT_EQ(parsed->directoryPort2, 0);
    EXPECT_EQ(parsed->quotePorts, (std::vector<int>{20001, 20002}));
    EXPECT_EQ(parsed->tradePorts, (std::vector<int>{0, 20010}));
    EXPECT_EQ(parsed->controlPort, 20020);
    EXPECT_EQ(parsed->seed, 7u);
    EXPECT_TRUE(parsed->manualClock);
}

TEST(SimCommandLineTest, shouldRefuseAMissingOrBadPort) {
    // Each case breaks one rule: a two-value option given one value, a port above 65535, a list
    // option with no value, a negative port, and an unknown option; args[1] names the case when it
    // fails.
    const std::vector<std::vector<const char*>> bad = {
        {"vkjy-sim", "--analytics-ports", "1"},
        {"vkjy-sim", "--control-port", "70000"},
        {"vkjy-sim", "--quote-ports"},
        {"vkjy-sim", "--trade-ports", "-1"},
        {"vkjy-sim", "--sideways"},
    };
    for (const auto& args : bad) {
        EXPECT_FALSE(SimCommandLine::parse(static_cast<int>(args.size()), args.data())) << args[1];
    }
}

TEST(SimExchangePortsTest, shouldRunTwoExchangesSideBySideOnFreePortsOrOnTheGivenOnes) {
    // Two exchanges built from test options in one process must both start, on distinct ports.
    SimExchange first(SimExchange::testOptions());
    SimExchange second(SimExchange::testOptions());
    ASSERT_TRUE(first.start());
    ASSERT_TRUE(second.start());
    EXPECT_NE(first.analytics().baseUrl(0), second.analytics().baseUrl(0));
    EXPECT_NE(first.trade().server(0).lineBase(1), second.trade().server(0).lineBase(1));

    // Below the ports of outgoing connections, so that none of the clients' holds one when the
    // exchange starts again on the same ports.
    std::ifstream range("/proc/sys/net/ipv4/ip_local_port_range");
    int outgoing = 0;
    // Reads only the first number of the range, its lower bound.
    ASSERT_TRUE(range >> outgoing);
    EXPECT_LT(first.quoteServer(0).line(0).port(), outgoing);
    EXPECT_LT(second.trade().server(1).line(1).port(), outgoing);

    SimOptions fixed = SimExchange::testOptions();
    // A control port that the first exchange's quote line already holds must make start fail
    // rather than move to another port.
    fixed.controlPort = first.quoteServer(0).line(0).port();
    SimExchange taken(fixed);
    EXPECT_FALSE(taken.start());
    fixed.controlPort = 0;
    fixed.tradePorts = {0, 0, 0, first.trade().server(1).line(1).port()};
    SimExchange tradeTaken(fixed);
    EXPECT_FALSE(tradeTaken.start());
}
