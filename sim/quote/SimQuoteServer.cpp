/*
 * Simulates a quote server over HTTP from the shared SimMarket. Each of its lines answers POST
 * /quote with framed binary requests and GET /history/<name> with sealed history files. A request
 * passes waitWhileHeld and failsInTransport on the line's thread. Then handle parses the 10-byte
 * head, records the request, and checks the session and one-shot faults under m_mutex. Next,
 * dispatch builds the body from market data, and spoil may damage the framed reply. Test hooks arm
 * faults in state guarded by m_mutex, and armedFaults lists those still armed; market calls are
 * made outside that lock.
 */
#include "sim/quote/SimQuoteServer.h"

#include <httplib.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "sim/core/SimClock.h"
#include "sim/core/SimHold.h"
#include "sim/quote/SimWire.h"

namespace {
// Requests and replies both start with 10 bytes: a u16 protocol, then two 32-bit fields. In a
// request these are the session and the body length; in a reply they are the code and the body
// length.
constexpr size_t kHeadSize = 10;
constexpr int32_t kOk = 0;
constexpr int32_t kMalformedRequest = 1;
constexpr int32_t kUnknownProtocol = 2;
constexpr int32_t kUnknownItem = 3;
constexpr int32_t kLoginRefused = 4;
constexpr int32_t kSessionExpired = 2003;
// 49 is the byte count writeQuoteEntry writes after this field. It is u8 decimals, i32 base, seven
// i32 prices, two i32 counts and an i64 time: 1+4+28+8+8.
constexpr int16_t kPriceBlockLength = 49;
constexpr size_t kTradesPerReply = 10;
constexpr int kLatestMinutes = 30;
// How many bars before its block a K-line history file repeats; see historyFile.
constexpr std::ptrdiff_t kOverlapBars = 30;
// How many leading bytes of a sealed file a damaged-file flag inverts.
constexpr size_t kCipherBlock = 16;
const char* const kQuotePath = "/quote";
const char* const kHistoryPrefix = "/history/";

enum Protocol : uint16_t {
    kServerProtocol = 1,
    kLogin = 2,
    kMarketList = 10,
    kCommodityList = 11,
    kTradingTime = 12,
    kKLine = 30,
    kPeriods = 31,
    kFenShi = 32,
    kManyDayKLine = 33,
    kManyDayFenShi = 34,
    kServerTime = 35,
    kKeyList = 36,
    kAllQuotes = 37,
    kOneQuote = 38,
};

// Names for kMinute1..kYear in order. periods() indexes this by period - kMinute1, so it needs one
// entry per SimPeriod value.
const char* const kPeriodNames[] = {"1分", "5分", "15分", "30分", "60分", "日", "周", "月", "年"};

// Consumes one armed entry for the protocol. Because the set is a multiset, arming a protocol
// twice makes two requests lose their session.
bool takeOne(std::multiset<int>& refusals, int protocol) {
    const auto found = refusals.find(protocol);
    if (found == refusals.end()) {
        return false;
    }
    refusals.erase(found);
    return true;
}

// The market and disk a commodity-list request asks for; none for other requests.
std::pair<int16_t, int16_t> panelOf(uint16_t protocol, const std::vector<uint8_t>& request) {
    // Requests too short to hold a market and a disk also give {-1,-1}. Such a request matches a
    // refused panel only if -1/-1 was refused.
    if (protocol != kCommodityList || request.size() < kHeadSize + 4) {
        return {-1, -1};
    }
    SimWireReader body(request.data() + kHeadSize, 4);
    const int16_t market = body.i16();
    return {market, body.i16()};
}

// The protocol a raw request names in its first two bytes; 0 when it is too short.
int protocolOf(const std::string& request) {
    if (request.size() < 2) {
        return 0;
    }
    // The first byte is the high one: bytes 0x00 0x1E give 30.
    return static_cast<uint8_t>(request[0]) * 256 + static_cast<uint8_t>(request[1]);
}

int32_t offsetFrom(int64_t base, int64_t price) {
    // The difference is narrowed to 32 bits. Every price on the wire is sent as such an offset
    // from a base that the reply also carries.
    return static_cast<int32_t>(price - base);
}

// Bars chosen by a request's direction, count and time, oldest first.
std::vector<SimBar> select(const std::vector<SimBar>& bars, int32_t count, int64_t time,
                           uint8_t direction) {
    std::vector<SimBar> out;
    // A count of zero or less asks for nothing.
    if (count <= 0) {
        return out;
    }
    // Direction 1 takes the first `count` bars dated at or after `time`. Direction 0 takes the
    // last `count` bars dated at or before it, and time -1 means no limit. With bars dated 1..10,
    // count 3 and time 7, direction 1 gives 7,8,9 and direction 0 gives 5,6,7.
    if (direction == 1) {
        for (const auto& bar : bars) {
            if (bar.date >= time && out.size() < static_cast<size_t>(count)) {
                out.push_back(bar);
            }
        }
        return out;
    }
    for (const auto& bar : bars) {
        if (time == -1 || bar.date <= time) {
            out.push_back(bar);
        }
    }
    if (out.size() > static_cast<size_t>(count)) {
        out.erase(out.begin(), out.end() - count);
    }
    return out;
}
}  // namespace

// Each line registers its handlers when it sets up its server, and the handlers capture this; the
// destructor therefore stops the lines first. The session generator's seed is mixed with the
// server's index, so servers built from one seed start from different states.
SimQuoteServer::SimQuoteServer(const SimQuoteServerDef& def, SimMarket& market,
                               const SimHistoryFiles& files, uint64_t seed)
    : m_def(def),
      m_market(market),
      m_files(files),
      m_sessionRandom(seed ^ (0xA11CEull + def.index)) {
    for (int i = 0; i < m_def.lineCount; ++i) {
        m_lines.push_back(std::make_unique<SimHttpLine>([this, i](httplib::Server& server) {
            server.Post(kQuotePath,
                        [this, i](const httplib::Request& request, httplib::Response& response) {
                            // Holding and transport failure come before any parsing. They act on
                            // any request whose first two bytes name the protocol. A request
                            // failed here leaves no trace in the request log or counts.
                            waitWhileHeld(request.body);
                            if (failsInTransport(request.body)) {
                                response.status = 503;
                                return;
                            }
                            std::vector<uint8_t> body(request.body.begin(), request.body.end());
                            // Each line passes its own base URL, so history file links in replies
                            // point back to the line that was asked.
                            auto reply = handle(body, m_lines[static_cast<size_t>(i)]->baseUrl());
                            response.set_content(std::string(reply.begin(), reply.end()),
                                                 "application/oct-stream");
                        });
            server.Get(R"(/history/([^/]+))",
                       [this](const httplib::Request& request, httplib::Response& response) {
                           // History downloads bypass handle, so no session, count, hold or
                           // malform applies to them. Any lookup failure becomes a 404.
                           auto file = historyFile(request.matches[1]);
                           if (!file) {
                               response.status = 404;
                               return;
                           }
                           response.set_content(std::string(file->begin(), file->end()),
                                                "application/octet-stream");
                       });
        }));
    }
}

SimQuoteServer::~SimQuoteServer() {
    stop();
}

// m_stopping is cleared first so holdRequests can arm holds again after a restart. Lines start in
// order, each on ports[i], or on 0 when fewer ports are given. The first line that cannot start
// ends the call with false, and later lines are not tried.
bool SimQuoteServer::start(const std::vector<int>& ports) {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = false;
    }
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (!m_lines[i]->start(i < ports.size() ? ports[i] : 0)) {
            return false;
        }
    }
    return true;
}

// Clearing the holds and releasing the waiters before the lines stop lets every request blocked in
// waitWhileHeld return. Meanwhile m_stopping keeps holdRequests from arming new holds.
void SimQuoteServer::stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_held.clear();
        SimHold::release(m_released);
    }
    for (auto& line : m_lines) {
        line->stop();
    }
}

std::vector<std::string> SimQuoteServer::lineUrls() const {
    std::vector<std::string> urls;
    for (const auto& line : m_lines) {
        urls.push_back(line->baseUrl() + kQuotePath);
    }
    return urls;
}

// Forgets every session number. Each later session-carrying request is then answered
// kSessionExpired until the client logs in again.
void SimQuoteServer::expireSessions() {
    std::lock_guard lock(m_mutex);
    m_sessions.clear();
}

// Protocol 0 arms the next session-carrying request of any protocol. It is consulted only after
// the protocol's own entry.
void SimQuoteServer::answerSessionLostOnce(int protocol) {
    std::lock_guard lock(m_mutex);
    m_sessionLostOnce.insert(protocol);
}

void SimQuoteServer::refusePanelList(int16_t market, int16_t disk, bool refused) {
    std::lock_guard lock(m_mutex);
    if (refused) {
        m_refusedPanels.insert({market, disk});
    } else {
        m_refusedPanels.erase({market, disk});
    }
}

// Consumed only by the next accepted kKLine request, not kManyDayKLine. That reply then carries no
// series.
void SimQuoteServer::emptyNextKLine() {
    std::lock_guard lock(m_mutex);
    m_emptyNextKLine = true;
}

void SimQuoteServer::setBarless(int period, bool barless) {
    std::lock_guard lock(m_mutex);
    if (barless) {
        m_barlessPeriods.insert(period);
    } else {
        m_barlessPeriods.erase(period);
    }
}

// Minutes after the local day start that tradingTime reports for this panel. A panel left unset
// reports the day start itself.
void SimQuoteServer::setTradingStartMinutes(int16_t market, int16_t disk, int minutes) {
    std::lock_guard lock(m_mutex);
    m_tradingStartMinutes[{market, disk}] = minutes;
}

void SimQuoteServer::failInTransport(int protocol, bool failing) {
    std::lock_guard lock(m_mutex);
    if (failing) {
        m_failingInTransport.insert(protocol);
    } else {
        m_failingInTransport.erase(protocol);
    }
}

// While stopping, this call can only lift a hold. The release wakes waiters either way, so they
// re-check whether their protocol is still held.
void SimQuoteServer::holdRequests(int protocol, bool held) {
    {
        std::lock_guard lock(m_mutex);
        if (held && !m_stopping) {
            m_held.insert(protocol);
        } else {
            m_held.erase(protocol);
        }
        SimHold::release(m_released);
    }
}

int SimQuoteServer::heldRequests(int protocol) const {
    std::lock_guard lock(m_mutex);
    const auto found = m_waiting.find(protocol);
    return found == m_waiting.end() ? 0 : found->second;
}

// Returns at once unless the protocol is held. Otherwise the request counts itself in m_waiting,
// which heldRequests reports, until the hold is lifted or the server stops.
void SimQuoteServer::waitWhileHeld(const std::string& request) {
    const int protocol = protocolOf(request);
    std::unique_lock lock(m_mutex);
    if (m_held.count(protocol) == 0) {
        return;
    }
    ++m_waiting[protocol];
    SimHold::wait(m_released, lock, [&] { return m_held.count(protocol) == 0; });
    --m_waiting[protocol];
}

bool SimQuoteServer::failsInTransport(const std::string& request) const {
    // A request too short to name a protocol never fails here, even when protocol 0 is set to
    // fail.
    if (request.size() < 2) {
        return false;
    }
    const int protocol = protocolOf(request);
    std::lock_guard lock(m_mutex);
    return m_failingInTransport.count(protocol) != 0;
}

std::vector<SimQuoteServer::RequestRecord> SimQuoteServer::requestLog() const {
    std::lock_guard lock(m_mutex);
    return m_requestLog;
}

void SimQuoteServer::clearRequestLog() {
    std::lock_guard lock(m_mutex);
    m_requestLog.clear();
}

// One-shot: spoil applies the kind to the next reply of the protocol, then erases it. Protocol 0
// spoils the next reply of any protocol that has no entry of its own. Arming again before use
// replaces the kind.
void SimQuoteServer::malformNext(int protocol, SimMalform kind) {
    std::lock_guard lock(m_mutex);
    m_malform[protocol] = kind;
}

int SimQuoteServer::requestCount(int protocol) const {
    std::lock_guard lock(m_mutex);
    auto found = m_requestCounts.find(protocol);
    return found == m_requestCounts.end() ? 0 : found->second;
}

std::vector<std::string> SimQuoteServer::armedFaults() const {
    // The lines' own faults are gathered before m_mutex is taken.
    std::vector<std::string> armed = SimHttpLine::faults(m_lines);
    std::lock_guard lock(m_mutex);
    for (const auto& [protocol, kind] : m_malform) {
        armed.push_back("the next reply of " + std::to_string(protocol) + " spoiled");
    }
    for (int protocol : m_sessionLostOnce) {
        armed.push_back("the next request of " + std::to_string(protocol) + " answered 2003");
    }
    for (const auto& [market, disk] : m_refusedPanels) {
        armed.push_back("panel " + std::to_string(market) + "/" + std::to_string(disk) +
                        " refused");
    }
    for (int protocol : m_failingInTransport) {
        armed.push_back(std::to_string(protocol) + " fails in transport");
    }
    for (int protocol : m_held) {
        armed.push_back(std::to_string(protocol) + " held");
    }
    if (m_emptyNextKLine) {
        armed.push_back("the next K-line empty");
    }
    for (int period : m_barlessPeriods) {
        armed.push_back("period " + std::to_string(period) + " barless");
    }
    for (const auto& name : m_damagedFiles) {
        armed.push_back(name + " damaged");
    }
    return armed;
}

std::vector<uint8_t> SimQuoteServer::handle(const std::vector<uint8_t>& request,
                                            const std::string& lineBase) {
    // A request shorter than the head makes the reader fail. The failure check below runs before
    // the subtraction, which would otherwise wrap around.
    SimWireReader head(request.data(), std::min(request.size(), kHeadSize));
    const uint16_t protocol = head.u16();
    const uint32_t session = head.u32();
    const uint32_t length = head.u32();
    Reply reply;
    // The declared length must match the body size exactly. Requests with a malformed head are
    // neither counted nor logged.
    if (head.failed() || request.size() - kHeadSize != length) {
        reply.code = kMalformedRequest;
    } else {
        bool known = true;
        bool emptyKLine = false;
        {
            std::lock_guard lock(m_mutex);
            ++m_requestCounts[protocol];
            m_requestLog.push_back(
                {protocol, std::vector<uint8_t>(request.begin() + kHeadSize, request.end())});
            // Server-protocol and login requests need no session. Every other protocol must name a
            // session issued by login and not since expired.
            const bool carriesSession = protocol != kServerProtocol && protocol != kLogin;
            known = !carriesSession || m_sessions.count(session) > 0;
            // One-shot entries are consumed by any session-carrying request, even one whose
            // session is already unknown. The protocol's own entry is taken before the wildcard 0,
            // and at most one entry per request.
            const bool lost =
                carriesSession && (takeOne(m_sessionLostOnce, static_cast<int>(protocol)) ||
                                   takeOne(m_sessionLostOnce, 0) ||
                                   m_refusedPanels.count(panelOf(protocol, request)) != 0);
            known = known && !lost;
            // The empty-K-line flag is consumed only when this is an accepted kKLine request;
            // std::exchange reads and clears it in one step.
            emptyKLine = known && protocol == kKLine && std::exchange(m_emptyNextKLine, false);
        }
        SimWireReader body(request.data() + kHeadSize, length);
        reply = known ? dispatch(protocol, body, lineBase) : Reply{kSessionExpired, {}};
        // The body becomes a series count of 0 only after a successful dispatch, so an unknown
        // commodity still gets its error.
        if (emptyKLine && reply.code == kOk) {
            SimWireWriter none;
            none.u16(0);
            reply.body = none.data();
        }
        // Bytes left in the body after the handler read its fields make the request malformed,
        // even though the handler succeeded.
        if (reply.code == kOk && !body.exhausted()) {
            reply = {kMalformedRequest, {}};
        }
    }
    // Error replies carry no body.
    if (reply.code != kOk) {
        reply.body.clear();
    }
    SimWireWriter out;
    out.u16(protocol);
    out.i32(reply.code);
    out.u32(static_cast<uint32_t>(reply.body.size()));
    out.bytes(reply.body);
    // The reply head mirrors the request head: protocol, then the code in place of the session,
    // then the body length.
    return spoil(out.data(), protocol);
}

std::vector<uint8_t> SimQuoteServer::spoil(std::vector<uint8_t> reply, uint16_t protocol) {
    std::lock_guard lock(m_mutex);
    auto found = m_malform.find(protocol);
    if (found == m_malform.end()) {
        found = m_malform.find(0);
    }
    if (found == m_malform.end()) {
        return reply;
    }
    const SimMalform kind = found->second;
    m_malform.erase(found);
    switch (kind) {
        case SimMalform::ShortHead:
            // Five bytes keep the protocol and cut the code field short.
            reply.resize(5);
            break;
        case SimMalform::CutBody:
            // Drops the last byte. When the body is empty, this cuts into the length field
            // instead.
            reply.pop_back();
            break;
        case SimMalform::ExtraByte:
            reply.push_back(0);
            break;
    }
    return reply;
}

SimQuoteServer::Reply SimQuoteServer::dispatch(uint16_t protocol, SimWireReader& body,
                                               const std::string& lineBase) {
    switch (protocol) {
        case kServerProtocol: {
            SimWireWriter out;
            out.i16(kRequestDataTime);
            return {kOk, out.data()};
        }
        case kLogin:
            return login(body);
        case kMarketList:
            return marketList();
        case kCommodityList:
            return commodityList(body);
        case kTradingTime:
            return tradingTime(body);
        case kKLine:
            return kLine(body, false, lineBase);
        case kPeriods:
            return periods();
        case kFenShi:
            return fenShi(body);
        case kManyDayKLine:
            return kLine(body, true, lineBase);
        case kManyDayFenShi:
            return manyDayFenShi(body, lineBase);
        case kServerTime:
            return serverTime();
        case kKeyList:
            return keyList();
        case kAllQuotes:
            return allQuotes(body);
        case kOneQuote:
            return oneQuote(body);
        default:
            return {kUnknownProtocol, {}};
    }
}

SimQuoteServer::Reply SimQuoteServer::login(SimWireReader& body) {
    // A hasPassword of 0 accepts any names, even empty ones. A value of 1 needs both strings
    // non-empty, and any other value is malformed.
    const uint8_t hasPassword = body.u8();
    const std::string userName = body.str();
    const std::string password = body.str();
    if (body.failed() || hasPassword > 1) {
        return {kMalformedRequest, {}};
    }
    if (hasPassword == 1 && (userName.empty() || password.empty())) {
        return {kLoginRefused, {}};
    }
    uint32_t session = 0;
    {
        std::lock_guard lock(m_mutex);
        // 0 is never issued, and a number already in use is drawn again, so live sessions are
        // distinct and nonzero.
        while (session == 0 || m_sessions.count(session)) {
            session = static_cast<uint32_t>(m_sessionRandom.next());
        }
        m_sessions.insert(session);
    }
    SimWireWriter out;
    out.u32(session);
    return {kOk, out.data()};
}

SimQuoteServer::Reply SimQuoteServer::marketList() const {
    SimWireWriter out;
    out.u16(static_cast<uint16_t>(m_def.markets.size()));
    for (const auto& market : m_def.markets) {
        out.i16(market.id);
        out.u16(static_cast<uint16_t>(market.disks.size()));
        for (const auto& disk : market.disks) {
            out.i16(disk.id);
            out.i16(disk.ownDiskID);
            out.u8(disk.diskType);
        }
    }
    return {kOk, out.data()};
}

SimQuoteServer::Reply SimQuoteServer::commodityList(SimWireReader& body) {
    const int16_t market = body.i16();
    const int16_t diskId = body.i16();
    const SimDisk* disk = m_market.catalogue().disk(m_def.index, market, diskId);
    if (!disk) {
        return {kUnknownItem, {}};
    }
    SimWireWriter out;
    out.i16(market);
    out.i16(diskId);
    out.u16(static_cast<uint16_t>(disk->commodityIds.size()));
    for (int16_t id : disk->commodityIds) {
        const SimCommodity* c = m_market.catalogue().commodity(m_def.index, id);
        out.i16(c->id);
        out.str(c->code);
        out.str(c->name);
        out.u8(c->decimals);
        out.u8(c->productJYtype);
        out.u8(c->codeLetterCase);
    }
    return {kOk, out.data()};
}

SimQuoteServer::Reply SimQuoteServer::tradingTime(SimWireReader& body) {
    const int16_t market = body.i16();
    const int16_t disk = body.i16();
    if (!m_market.catalogue().disk(m_def.index, market, disk)) {
        return {kUnknownItem, {}};
    }
    int minutes = 0;
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_tradingStartMinutes.find({market, disk});
        minutes = found == m_tradingStartMinutes.end() ? 0 : found->second;
    }
    SimWireWriter out;
    out.i16(market);
    out.i16(disk);
    // With 540 minutes set, the reply is the local day start plus 32,400,000 ms.
    out.i64(SimClock::dayStart(m_market.nowMs(), m_market.utcOffsetMinutes()) +
            int64_t{minutes} * 60 * 1000);
    return {kOk, out.data()};
}

const SimCommodity* SimQuoteServer::listedCommodity(int16_t market, int16_t disk,
                                                    int16_t commodity) const {
    const SimDisk* found = m_market.catalogue().disk(m_def.index, market, disk);
    // A commodity counts only when it is on the named disk's list. One listed on another disk of
    // the server gives null.
    if (!found || std::find(found->commodityIds.begin(), found->commodityIds.end(), commodity) ==
                      found->commodityIds.end()) {
        return nullptr;
    }
    return m_market.catalogue().commodity(m_def.index, commodity);
}

std::string SimQuoteServer::localDay(int64_t ms) const {
    int year, month, day;
    const int64_t offset = static_cast<int64_t>(m_market.utcOffsetMinutes()) * 60000;
    // Shifting by the zone before floorDiv puts times just before local midnight, and times before
    // the epoch, on the right local day.
    const int64_t local = ms + offset;
    SimClock::daysToCivil(SimClock::floorDiv(local, SimClock::kDayMs), year, month, day);
    char text[16];
    std::snprintf(text, sizeof(text), "%04d%02d%02d", year, month, day);
    return text;
}

std::string SimQuoteServer::blockOf(int period, int64_t date) const {
    // Minute periods are filed per local day (YYYYMMDD), day and week periods per year (YYYY), and
    // month and year periods in one block named "all".
    if (period <= kMinute60) {
        return localDay(date);
    }
    if (period == kDay || period == kWeek) {
        return localDay(date).substr(0, 4);
    }
    return "all";
}

void SimQuoteServer::writeSeries(SimWireWriter& out, const SimCommodity& commodity, int period,
                                 const std::vector<SimBar>& bars) const {
    // Bars are sent relative to the first bar's open. An empty series falls back to the
    // commodity's base price, so the base field is still meaningful.
    const int64_t base = bars.empty() ? commodity.basePrice : bars.front().open;
    out.i16(commodity.id);
    out.i16(static_cast<int16_t>(period));
    out.u8(commodity.decimals);
    out.i32(static_cast<int32_t>(base));
    out.i32(static_cast<int32_t>(bars.size()));
    for (const auto& bar : bars) {
        out.i64(bar.date);
        out.i32(offsetFrom(base, bar.open));
        out.i32(offsetFrom(base, bar.close));
        out.i32(offsetFrom(base, bar.high));
        out.i32(offsetFrom(base, bar.low));
    }
}

SimQuoteServer::Reply SimQuoteServer::kLine(SimWireReader& body, bool withFiles,
                                            const std::string& lineBase) {
    const int16_t market = body.i16();
    const int16_t disk = body.i16();
    const int16_t id = body.i16();
    const uint8_t period = body.u8();
    const int32_t count = body.i32();
    const int64_t time = body.i64();
    const uint8_t direction = body.u8();
    // Only the many-day variant reads a file limit. The same two extra bytes in a kKLine request
    // are left unread and make handle reject it as malformed.
    const uint16_t fileLimit = withFiles ? body.u16() : 0;
    if (body.failed() || direction > 1) {
        return {kMalformedRequest, {}};
    }
    const SimCommodity* commodity = listedCommodity(market, disk, id);
    if (!commodity || !SimMarket::isPeriod(period)) {
        return {kUnknownItem, {}};
    }
    const auto all = m_market.bars(m_def.index, id, period);
    auto bars = select(all, count, time, direction);
    {
        std::lock_guard lock(m_mutex);
        // A barless period keeps the series header but sends no bars, and therefore no file links.
        if (m_barlessPeriods.count(period) != 0) {
            bars.clear();
        }
    }
    std::vector<std::string> blocks;
    // Walks the bars older than the first selected one, naming each new block once. Because bars
    // are in time order, equal blocks are adjacent. Only the newest fileLimit blocks are kept, and
    // none when the limit is 0.
    if (withFiles && !bars.empty()) {
        for (const auto& bar : all) {
            if (bar.date >= bars.front().date) {
                break;
            }
            std::string block = blockOf(period, bar.date);
            if (blocks.empty() || blocks.back() != block) {
                blocks.push_back(block);
            }
        }
        if (blocks.size() > fileLimit) {
            blocks.erase(blocks.begin(), blocks.end() - fileLimit);
        }
    }
    SimWireWriter out;
    out.u16(1);
    writeSeries(out, *commodity, period, bars);
    out.u16(static_cast<uint16_t>(blocks.size()));
    for (const auto& block : blocks) {
        // A block's number serves as the file's ordinal, and "all" gets 0.
        const int ordinal = block == "all" ? 0 : std::stoi(block);
        out.str(lineBase + kHistoryPrefix + m_files.kLineName(id, period, block, ordinal));
    }
    return {kOk, out.data()};
}

SimQuoteServer::Reply SimQuoteServer::periods() const {
    SimWireWriter out;
    // The count of 9 names matches the loop over kMinute1..kYear.
    out.u8(static_cast<uint8_t>(std::size(kPeriodNames)));
    for (int period = kMinute1; period <= kYear; ++period) {
        out.u8(static_cast<uint8_t>(period));
        out.str(kPeriodNames[period - kMinute1]);
    }
    return {kOk, out.data()};
}

void SimQuoteServer::writeFenShiItem(SimWireWriter& out, const SimCommodity& commodity,
                                     const std::vector<SimBar>& records,
                                     const std::vector<std::string>& urls) {
    const int offset = m_market.utcOffsetMinutes();
    // The reference day is the local day of the last record, or today when there are no records.
    const int64_t lastDay = records.empty() ? SimClock::dayStart(m_market.nowMs(), offset)
                                            : SimClock::dayStart(records.back().date, offset);
    const auto earlier =
        m_market.minutes(m_def.index, commodity.id, lastDay - 10 * SimClock::kDayMs, lastDay);
    const auto day =
        m_market.minutes(m_def.index, commodity.id, lastDay, lastDay + SimClock::kDayMs);
    // Yesterday's close is the last close in the ten days before the reference day. Without one,
    // it falls back to that day's first open, and then to the commodity's base price.
    const int64_t yesterdayClose = earlier.empty()
                                       ? (day.empty() ? commodity.basePrice : day.front().open)
                                       : earlier.back().close;
    // High and low are the first bars of the day to reach each extreme, since ties do not replace
    // them. With no minutes that day, both are a flat bar at yesterday's close.
    SimBar high =
        day.empty()
            ? SimBar{lastDay, yesterdayClose, yesterdayClose, yesterdayClose, yesterdayClose, 0, 0}
            : day.front();
    SimBar low = high;
    for (const auto& bar : day) {
        if (bar.high > high.high) {
            high = bar;
        }
        if (bar.low < low.low) {
            low = bar;
        }
    }
    // Every price is relative to yesterday's close, so the first offset written below is always 0.
    const int64_t base = yesterdayClose;
    out.i16(commodity.id);
    out.i16(static_cast<int16_t>(offset));
    out.u8(commodity.decimals);
    out.i32(static_cast<int32_t>(base));
    out.i32(offsetFrom(base, yesterdayClose));
    out.i32(offsetFrom(base, day.empty() ? yesterdayClose : day.front().open));
    out.i32(offsetFrom(base, high.high));
    out.i64(high.date);
    out.i32(offsetFrom(base, low.low));
    out.i64(low.date);

    std::vector<std::vector<SimBar>> days;
    // Records are split into runs of one local day each. Records of the same day that are not
    // adjacent would form separate runs.
    for (const auto& record : records) {
        if (days.empty() || SimClock::dayStart(days.back().back().date, offset) !=
                                SimClock::dayStart(record.date, offset)) {
            days.emplace_back();
        }
        days.back().push_back(record);
    }
    out.u8(static_cast<uint8_t>(days.size()));
    for (const auto& dayRecords : days) {
        const int64_t start = SimClock::dayStart(dayRecords.front().date, offset);
        // The average runs from the day's first minute, also when the reply starts later.
        int64_t amount = 0;
        int64_t volume = 0;
        for (const auto& bar :
             m_market.minutes(m_def.index, commodity.id, start, dayRecords.front().date)) {
            amount += bar.amount;
            volume += bar.volume;
        }
        out.i64(start);
        out.u16(static_cast<uint16_t>(dayRecords.size()));
        for (const auto& bar : dayRecords) {
            amount += bar.amount;
            volume += bar.volume;
            // The average is cumulative amount over cumulative volume, rounded down. For example,
            // minutes with amount 1000 and volume 10, then 2100 and 20, give averages 100 and then
            // 3100/30 = 103. Before any volume, the average is the bar's close.
            const int64_t average = volume > 0 ? amount / volume : bar.close;
            out.i64(bar.date);
            out.i32(offsetFrom(base, bar.close));
            out.i32(offsetFrom(base, average));
            out.i32(static_cast<int32_t>(bar.volume));
        }
    }
    out.u16(static_cast<uint16_t>(urls.size()));
    for (const auto& url : urls) {
        out.str(url);
    }
}

SimQuoteServer::Reply SimQuoteServer::fenShi(SimWireReader& body) {
    const int16_t market = body.i16();
    const int16_t disk = body.i16();
    const int16_t id = body.i16();
    const int32_t count = body.i32();
    const int64_t time = body.i64();
    const uint8_t direction = body.u8();
    if (body.failed() || direction > 1) {
        return {kMalformedRequest, {}};
    }
    const SimCommodity* commodity = listedCommodity(market, disk, id);
    if (!commodity) {
        return {kUnknownItem, {}};
    }
    // Takes every minute the market holds for the commodity and narrows them with select. The item
    // carries no file links.
    const auto all = m_market.minutes(m_def.index, id, INT64_MIN, INT64_MAX);
    SimWireWriter out;
    out.u16(1);
    writeFenShiItem(out, *commodity, select(all, count, time, direction), {});
    return {kOk, out.data()};
}

SimQuoteServer::Reply SimQuoteServer::manyDayFenShi(SimWireReader& body,
                                                    const std::string& lineBase) {
    const int16_t market = body.i16();
    const int16_t disk = body.i16();
    const int16_t id = body.i16();
    if (body.failed()) {
        return {kMalformedRequest, {}};
    }
    const SimCommodity* commodity = listedCommodity(market, disk, id);
    if (!commodity) {
        return {kUnknownItem, {}};
    }
    const int64_t today = SimClock::dayStart(m_market.nowMs(), m_market.utcOffsetMinutes());
    const auto all = m_market.minutes(m_def.index, id, today, today + SimClock::kDayMs);
    // Only the newest kLatestMinutes of today's minutes go inline. The link names today's fen-shi
    // file for the rest of the day.
    const auto latest = select(all, kLatestMinutes, -1, 0);
    SimWireWriter out;
    out.u16(1);
    writeFenShiItem(out, *commodity, latest,
                    {lineBase + kHistoryPrefix + m_files.fenShiName(id, localDay(today))});
    return {kOk, out.data()};
}

SimQuoteServer::Reply SimQuoteServer::serverTime() const {
    SimWireWriter out;
    out.i64(m_market.nowMs());
    out.i16(static_cast<int16_t>(m_market.utcOffsetMinutes()));
    return {kOk, out.data()};
}

SimQuoteServer::Reply SimQuoteServer::keyList() const {
    SimWireWriter out;
    out.u16(static_cast<uint16_t>(m_files.keys().size()));
    for (const auto& key : m_files.keys()) {
        out.str(key.sign);
        out.str(key.base64);
    }
    return {kOk, out.data()};
}

void SimQuoteServer::writeQuoteEntry(SimWireWriter& out, const SimCommodity& commodity,
                                     const SimQuote& quote) const {
    const int64_t base = quote.yesterdayClose;
    out.i16(commodity.id);
    // productJYtype 4 is sent as type 4 and any other type as 2.
    out.u8(commodity.productJYtype == 4 ? 4 : 2);
    out.i16(kPriceBlockLength);
    out.u8(commodity.decimals);
    out.i32(static_cast<int32_t>(base));
    for (int64_t price : {quote.newPrice, quote.buyPrice, quote.sellPrice, quote.highest,
                          quote.lowest, quote.todayOpen, quote.yesterdayClose}) {
        out.i32(offsetFrom(base, price));
    }
    out.i32(quote.gpNum);
    out.i32(quote.gpNumSell);
    out.i64(quote.time);
}

SimQuoteServer::Reply SimQuoteServer::allQuotes(SimWireReader& body) {
    const int16_t market = body.i16();
    const int16_t diskId = body.i16();
    const SimDisk* disk = m_market.catalogue().disk(m_def.index, market, diskId);
    if (body.failed() || !disk) {
        // If the body is cut short but the disk read from the partial fields exists, the request
        // is malformed; otherwise the answer is unknown item.
        return {disk ? kMalformedRequest : kUnknownItem, {}};
    }
    SimWireWriter out;
    out.i16(market);
    out.i16(diskId);
    out.u16(static_cast<uint16_t>(disk->commodityIds.size()));
    for (int16_t id : disk->commodityIds) {
        writeQuoteEntry(out, *m_market.catalogue().commodity(m_def.index, id),
                        *m_market.quote(m_def.index, id));
    }
    return {kOk, out.data()};
}

SimQuoteServer::Reply SimQuoteServer::oneQuote(SimWireReader& body) {
    const int16_t market = body.i16();
    const int16_t disk = body.i16();
    const int16_t id = body.i16();
    const int32_t wuDangID = body.i32();
    const int32_t fenBiID = body.i32();
    body.i32();  // the client's last book sequence: every reply carries the current one
    if (body.failed()) {
        return {kMalformedRequest, {}};
    }
    const SimCommodity* commodity = listedCommodity(market, disk, id);
    if (!commodity) {
        return {kUnknownItem, {}};
    }
    const SimQuote quote = *m_market.quote(m_def.index, id);
    const SimBook book = *m_market.book(m_def.index, id);
    // Trades with an index above the client's fenBiID, at most the 10 newest, so a client far
    // behind skips the older ones.
    const auto trades = m_market.ticksAfter(m_def.index, id, fenBiID, kTradesPerReply);
    const int64_t base = quote.yesterdayClose;
    SimWireWriter out;
    out.i16(market);
    out.i16(disk);
    writeQuoteEntry(out, *commodity, quote);
    out.i32(quote.bookSequence);
    // The book is sent only when its number differs from the client's wuDangID. The book sequence
    // above is sent regardless.
    const bool sendBook = book.number != wuDangID;
    out.u8(sendBook ? 1 : 0);
    if (sendBook) {
        out.i32(book.number);
        for (const auto* side : {&book.sell, &book.buy}) {
            out.u8(static_cast<uint8_t>(side->size()));
            for (const auto& level : *side) {
                out.i32(offsetFrom(base, level.price));
                out.i32(level.gpCount);
                out.i32(level.zpCount);
            }
        }
    }
    out.u16(static_cast<uint16_t>(trades.size()));
    for (const auto& trade : trades) {
        out.i32(trade.index);
        out.i64(trade.time);
        out.i32(offsetFrom(base, trade.price));
        out.i32(trade.volume);
    }
    return {kOk, out.data()};
}

std::optional<std::vector<uint8_t>> SimQuoteServer::historyFile(const std::string& name) {
    // Names that do not parse, unknown commodities, invalid periods and blocks without data all
    // give none.
    auto parsed = m_files.parse(name);
    if (!parsed) {
        return std::nullopt;
    }
    const SimCommodity* commodity = m_market.catalogue().commodity(m_def.index, parsed->commodity);
    if (!commodity) {
        return std::nullopt;
    }
    SimWireWriter out;
    if (parsed->kLine) {
        if (!SimMarket::isPeriod(parsed->period)) {
            return std::nullopt;
        }
        const auto all = m_market.bars(m_def.index, parsed->commodity, parsed->period);
        // Finds the block's first bar; a block with no bars gives no file.
        const auto first = std::find_if(all.begin(), all.end(), [&](const SimBar& bar) {
            return blockOf(parsed->period, bar.date) == parsed->block;
        });
        if (first == all.end()) {
            return std::nullopt;
        }
        // Neighbouring files overlap: each starts with the bars before its block.
        auto bar = first - std::min<std::ptrdiff_t>(kOverlapBars, first - all.begin());
        std::vector<SimBar> bars;
        // Takes bars from up to kOverlapBars before the block through the block's last bar. A
        // block starting at index 40 gives bars from index 10; one starting at index 12 gives bars
        // from index 0.
        for (; bar != all.end() &&
               (bar < first || blockOf(parsed->period, bar->date) == parsed->block);
             ++bar) {
            bars.push_back(*bar);
        }
        writeSeries(out, *commodity, parsed->period, bars);
    } else {
        std::vector<SimBar> records;
        for (const auto& bar :
             m_market.minutes(m_def.index, parsed->commodity, INT64_MIN, INT64_MAX)) {
            // A fen-shi file holds the minutes of one local day, named by its YYYYMMDD block.
            if (localDay(bar.date) == parsed->block) {
                records.push_back(bar);
            }
        }
        if (records.empty()) {
            return std::nullopt;
        }
        out.u16(1);
        writeFenShiItem(out, *commodity, records, {});
    }
    // A numeric block that is odd, meaning a year or day ending in an odd digit, is gzipped. "all"
    // never is.
    const bool gzip = parsed->block != "all" && std::stoi(parsed->block) % 2 == 1;
    auto sealed = m_files.seal(out.data(), parsed->sign, gzip);
    std::lock_guard lock(m_mutex);
    // Sealing may give no file. For a damaged name, the first cipher block (or the whole file if
    // it is shorter) is inverted after sealing, so the size stays the same but the leading bytes
    // are spoiled.
    if (sealed && m_damagedFiles.count(name) > 0) {
        const size_t block = std::min<size_t>(kCipherBlock, sealed->size());
        for (size_t i = 0; i < block; ++i) {
            (*sealed)[i] = static_cast<uint8_t>(~(*sealed)[i]);
        }
    }
    return sealed;
}

void SimQuoteServer::damageHistoryFile(const std::string& name, bool damaged) {
    // Names are matched exactly as they appear in /history/ requests.
    std::lock_guard lock(m_mutex);
    if (damaged) {
        m_damagedFiles.insert(name);
    } else {
        m_damagedFiles.erase(name);
    }
}
