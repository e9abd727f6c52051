/*
 * Every POST on every line goes to reply(). reply() logs the request and sends XML account and SMS
 * services and the captcha to their handlers. Named JSON requests pass through session judging,
 * holds, drops, the heartbeat swap and armed faults before the ledger answers them. Holds are name
 * sets guarded by m_mutex: a request waits on m_released until its name leaves the set, and the
 * release methods and stop() call SimHold::release so waiters recheck. start() also runs a watch
 * thread that has the ledger judge the market every kWatchMs until stop().
 */
#include "sim/trade/SimTradeServer.h"

#include <httplib.h>

#include <algorithm>

#include "sim/core/SimHold.h"
#include "sim/core/SimXml.h"
#include "sim/trade/SimAccountServices.h"

namespace {
// Indexed by business number minus one: "1" is "/trade", "2" is "/notice" and "3" is "/funds".
// Both businessUrl() and answer() rely on this order.
const char* const kPaths[] = {"/trade", "/notice", "/funds"};

// The reply counterpart of the {"VUZI":{"REQ":...}} frame that jsonReply() requires of requests,
// dumped with a two-space indent.
std::string envelope(const SimJson& rep) {
    SimJson body = {{"VUZI", {{"REP", rep}}}};
    return body.dump(2);
}
}  // namespace

SimTradeServer::SimTradeServer(const SimTradeEnvironment& env, SimMarket& market, uint64_t seed,
                               SimAccountServices& accounts)
    : m_ledger(env, market, seed), m_accounts(accounts) {
    for (int i = 0; i < kLineCount; ++i) {
        m_lines.push_back(std::make_unique<SimHttpLine>([this](httplib::Server& server) {
            // One catch-all route per line; the path and the "req" query parameter alone decide
            // the handling in reply().
            server.Post(
                R"(/.*)", [this](const httplib::Request& request, httplib::Response& response) {
                    const std::string name =
                        request.has_param("req") ? request.get_param_value("req") : "";
                    const std::string body = reply(request.path, name, request.body);
                    // Only a captcha reply (a nameless /trade request) whose first byte is '\x04'
                    // is sent as binary. XML replies on /trade start with '<' and stay text.
                    const bool binary = request.path == "/trade" && name.empty() && !body.empty() &&
                                        body[0] == '\x04';
                    response.set_content(body, binary ? "binary" : "text/plain; charset=utf-8");
                });
        }));
    }
}

SimTradeServer::~SimTradeServer() {
    stop();
}

bool SimTradeServer::start(const std::vector<int>& ports) {
    for (size_t i = 0; i < m_lines.size(); ++i) {
        // A failure on any line stops the whole server, including the lines already started, and
        // returns false.
        if (!m_lines[i]->start(i < ports.size() ? ports[i] : 0)) {
            stop();
            return false;
        }
    }
    std::lock_guard lock(m_watchMutex);
    // The watch thread starts only once, even if start() is called again.
    if (!m_watching) {
        m_watching = true;
        m_watch = std::thread([this] { watchMarket(); });
    }
    return true;
}

void SimTradeServer::watchMarket() {
    std::unique_lock lock(m_watchMutex);
    while (m_watching) {
        // The lock is dropped during judgeNow so stop() can clear m_watching without waiting.
        // wait_for returns as soon as stop() notifies, so shutdown waits for at most one judgement
        // rather than a full kWatchMs.
        lock.unlock();
        m_ledger.judgeNow();
        lock.lock();
        m_watchWake.wait_for(lock, std::chrono::milliseconds(kWatchMs),
                             [this] { return !m_watching; });
    }
}

void SimTradeServer::stop() {
    {
        std::lock_guard lock(m_watchMutex);
        m_watching = false;
    }
    m_watchWake.notify_all();
    // The watch thread is joined first. Then the holds are cleared and released so requests
    // blocked in waitWhileHeld can return before their lines stop. Request counts and received
    // requests survive stop().
    if (m_watch.joinable()) {
        m_watch.join();
    }
    {
        std::lock_guard lock(m_mutex);
        m_held.clear();
        m_heldAnswers.clear();
        m_holdNextAnswer.clear();
        m_heldNextAnswers.clear();
        m_dropped.clear();
        SimHold::release(m_released);
    }
    m_beatSwap.release();
    for (auto& line : m_lines) {
        line->stop();
    }
}

std::string SimTradeServer::lineBase(size_t i) const {
    return m_lines.at(i)->baseUrl();
}

std::string SimTradeServer::businessUrl(const std::string& ywType, size_t line) const {
    if (ywType != "1" && ywType != "2" && ywType != "3") {
        return {};
    }
    return lineBase(line) + kPaths[ywType[0] - '1'];
}

void SimTradeServer::answerCodeNext(int code, const std::string& name, int nth) {
    std::lock_guard lock(m_mutex);
    m_codeNext = code;
    m_codeNextName = name;
    // With nth 3 the skip is 2: two matching requests pass and the third gets the code. An nth
    // below 1 counts as 1, and an empty name ignores nth. A new call replaces any armed code.
    m_codeNextSkip = name.empty() ? 0 : std::max(nth, 1) - 1;
}

void SimTradeServer::malformNext(const std::string& name) {
    std::lock_guard lock(m_mutex);
    m_malformNext = name;
}

int SimTradeServer::requestCount(const std::string& name) const {
    std::lock_guard lock(m_mutex);
    auto found = m_requestCounts.find(name);
    return found == m_requestCounts.end() ? 0 : found->second;
}

std::map<std::string, int> SimTradeServer::requestCounts() const {
    std::lock_guard lock(m_mutex);
    return m_requestCounts;
}

std::vector<SimTradeReceived> SimTradeServer::received() const {
    std::lock_guard lock(m_mutex);
    return {m_received.begin(), m_received.end()};
}

std::vector<SimTradeReceived> SimTradeServer::receivedFrom(size_t from, size_t& total) const {
    std::lock_guard lock(m_mutex);
    total = m_receivedTotal;
    // Only the last kKeptRequests of m_receivedTotal are kept, so first is the index of the oldest
    // kept one. With a total of 5000, first is 904: from 1000 skips 96, from 500 skips nothing
    // (the older ones are gone), and a from beyond the total returns nothing.
    const size_t first = m_receivedTotal - m_received.size();
    const size_t skip = from > first ? std::min(from - first, m_received.size()) : 0;
    return {m_received.begin() + static_cast<std::ptrdiff_t>(skip), m_received.end()};
}

void SimTradeServer::clearReceived() {
    std::lock_guard lock(m_mutex);
    m_received.clear();
}

void SimTradeServer::holdReplies(const std::string& name) {
    std::lock_guard lock(m_mutex);
    m_held.insert(name);
}

void SimTradeServer::holdAnswers(const std::string& name) {
    std::lock_guard lock(m_mutex);
    m_heldAnswers.insert(name);
}

void SimTradeServer::holdNextAnswer(const std::string& name) {
    std::lock_guard lock(m_mutex);
    m_holdNextAnswer.insert(name);
}

std::vector<std::string> SimTradeServer::armedFaults() const {
    std::vector<std::string> armed = SimHttpLine::faults(m_lines);
    if (m_beatSwap.busy()) {
        armed.push_back("two heartbeats swapped");
    }
    std::lock_guard lock(m_mutex);
    if (m_codeNext) {
        armed.push_back("the next " + (m_codeNextName.empty() ? "request" : m_codeNextName) +
                        " answered " + std::to_string(*m_codeNext));
    }
    if (m_malformNext) {
        armed.push_back("the next " + (m_malformNext->empty() ? "request" : *m_malformNext) +
                        " spoiled");
    }
    for (const auto* holds :
         {&m_held, &m_heldAnswers, &m_holdNextAnswer, &m_heldNextAnswers, &m_dropped}) {
        for (const auto& name : *holds) {
            armed.push_back(name + " held");
        }
    }
    return armed;
}

bool SimTradeServer::nextAnswerHeld(const std::string& name) const {
    std::lock_guard lock(m_mutex);
    return m_heldNextAnswers.count(name) > 0;
}

void SimTradeServer::dropReplies(const std::string& name) {
    {
        std::lock_guard lock(m_mutex);
        m_dropped.insert(name);
        m_held.erase(name);
        SimHold::release(m_released);
    }
}

bool SimTradeServer::dropping(const std::string& name) const {
    std::lock_guard lock(m_mutex);
    return m_dropped.count(name) > 0;
}

void SimTradeServer::releaseReplies(const std::string& name) {
    {
        std::lock_guard lock(m_mutex);
        m_dropped.erase(name);
        m_held.erase(name);
        m_heldAnswers.erase(name);
        m_holdNextAnswer.erase(name);
        m_heldNextAnswers.erase(name);
        SimHold::release(m_released);
    }
}

const std::set<std::string>& SimTradeServer::answerHolds(const std::string& name) {
    std::lock_guard lock(m_mutex);
    // Only one request can take a next-answer hold, because it is erased here. That request is
    // moved to m_heldNextAnswers, which nextAnswerHeld() reports, and waits on that set; any other
    // request waits on m_heldAnswers.
    if (m_holdNextAnswer.erase(name) == 0) {
        return m_heldAnswers;
    }
    m_heldNextAnswers.insert(name);
    return m_heldNextAnswers;
}

void SimTradeServer::waitWhileHeld(const std::set<std::string>& held, const std::string& name) {
    std::unique_lock lock(m_mutex);
    // The predicate reads the member set under m_mutex, so the set is always checked while the
    // lock is held.
    SimHold::wait(m_released, lock, [&] { return held.count(name) == 0; });
}

// A request is judged by when it reached its line, before the line's delay or a hold.
void SimTradeServer::judgeSession(const std::string& name, const std::string& body) {
    // Parsing does not throw; bad JSON yields a non-object and is ignored. The heartbeat carries
    // "sessionid" at top level, other requests carry "SESSION_ID" inside VUZI.REQ.
    const SimJson request = SimJson::parse(body, nullptr, false);
    const SimJson* fields = &request;
    if (name != "SYS_TIME_QUERY") {
        const bool framed = request.is_object() && request.contains("VUZI") &&
                            request["VUZI"].is_object() && request["VUZI"].contains("REQ");
        fields = framed ? &request["VUZI"]["REQ"] : nullptr;
    }
    if (!fields || !fields->is_object()) {
        return;
    }
    const char* key = name == "SYS_TIME_QUERY" ? "sessionid" : "SESSION_ID";
    m_ledger.judgeSession(name, simText(*fields, key), SimHttpLine::arrivalOfThisRequest(),
                          m_crossingMs);
}

std::optional<std::string> SimTradeServer::spoiled(const std::string& name) {
    std::lock_guard lock(m_mutex);
    // Only requests that reach answer() are counted: captcha, XML and dropped requests are not. A
    // malform takes precedence, so if a malform and a code are armed for the same name, the code
    // waits for a later request.
    ++m_requestCounts[name];
    if (m_malformNext && (m_malformNext->empty() || *m_malformNext == name)) {
        m_malformNext.reset();
        return std::string("<html><body>503 Service Unavailable</body></html>");
    }
    if (!m_codeNext || (!m_codeNextName.empty() && name != m_codeNextName)) {
        return std::nullopt;
    }
    // The skip is spent only by requests that match the armed name.
    if (m_codeNextSkip > 0) {
        --m_codeNextSkip;
        return std::nullopt;
    }
    const int code = *m_codeNext;
    m_codeNext.reset();
    // The heartbeat gets its own flat {"ret","msg"} shape; other requests get the envelope.
    if (name == "SYS_TIME_QUERY") {
        return SimJson({{"ret", code}, {"msg", "模拟错误"}}).dump(2);
    }
    return envelope(simReply(code, "模拟错误"));
}

std::string SimTradeServer::reply(const std::string& path, const std::string& name,
                                  const std::string& body) {
    {
        std::lock_guard lock(m_mutex);
        m_received.push_back({path, name, body});
        ++m_receivedTotal;
        if (m_received.size() > kKeptRequests) {
            m_received.pop_front();
        }
    }
    // XML account and SMS services are held by their CMD field. They skip session judging, drops
    // and faults.
    if (path == "/account" || path.rfind("/account/", 0) == 0 || path.rfind("/sms/", 0) == 0) {
        waitWhileHeld(m_held, SimXml::field(body, "CMD"));
        return m_accounts.reply(path, body);
    }
    if (path == "/trade" && name.empty()) {
        // A nameless /trade request whose body starts with '<' is XML for the accounts; any other
        // body is raw captcha bytes for the ledger.
        if (body.rfind("<", 0) == 0) {
            waitWhileHeld(m_held, SimXml::field(body, "CMD"));
            return m_accounts.reply(path, body);
        }
        const SimBytes frame = m_ledger.captcha(SimBytes(body.begin(), body.end()));
        return std::string(frame.begin(), frame.end());
    }
    // Judging comes before any hold, and the drop check comes after the reply hold. That way
    // dropReplies, which removes the name from m_held and releases it, also closes requests that
    // were already waiting.
    judgeSession(name, body);
    waitWhileHeld(m_held, name);
    if (dropping(name)) {
        SimHttpLine::dropThisConnection();
        return {};
    }
    // Only heartbeats enter the swap. answer() runs between enter and leave so SimBeatSwap can
    // order two heartbeats' replies.
    const auto swap = name == "SYS_TIME_QUERY" ? m_beatSwap.enter() : SimBeatSwap::Role::None;
    const std::string answered = answer(path, name, body);
    m_beatSwap.leave(swap);
    // By this point the ledger has already acted; only the reply waits on the answer holds.
    waitWhileHeld(answerHolds(name), name);
    return answered;
}

std::string SimTradeServer::answer(const std::string& path, const std::string& name,
                                   const std::string& body) {
    if (auto spoilt = spoiled(name)) {
        return *spoilt;
    }
    // The heartbeat is a bare JSON object, not a VUZI frame, and its answer is not wrapped.
    if (path == "/trade" && name == "SYS_TIME_QUERY") {
        SimJson request = SimJson::parse(body, nullptr, false);
        if (!request.is_object()) {
            return SimJson({{"ret", kSimBadRequest}, {"msg", "请求格式错误"}}).dump(2);
        }
        return m_ledger.heartbeat(request).dump(2);
    }
    // The link number is the kPaths index plus one, cast to SimTradeLink.
    for (int link = 1; link <= 3; ++link) {
        if (path == kPaths[link - 1]) {
            return jsonReply(static_cast<SimTradeLink>(link), name, body);
        }
    }
    return envelope(simReply(kSimUnknownRequest, "未知请求"));
}

std::string SimTradeServer::jsonReply(SimTradeLink link, const std::string& name,
                                      const std::string& body) {
    SimJson top = SimJson::parse(body, nullptr, false);
    const bool framed = top.is_object() && top.contains("VUZI") && top["VUZI"].is_object() &&
                        top["VUZI"].contains("REQ") && top["VUZI"]["REQ"].is_object();
    if (!framed) {
        return envelope(simReply(kSimBadRequest, "请求格式错误"));
    }
    const SimJson& request = top["VUZI"]["REQ"];
    // The body's own "name" field must equal the "req" query name.
    if (simText(request, "name") != name) {
        return envelope(simReply(kSimBadRequest, "请求名称不符"));
    }
    return envelope(m_ledger.handle(link, name, request));
}
