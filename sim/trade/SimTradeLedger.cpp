/*
 * Keeps one trading environment's books (accounts, commodities, notices, captchas and sessions)
 * over a shared market, answers the client's named requests, and offers the control hooks that
 * change or read those books directly. A request passes through handle: sweepReached first judges
 * queued market moves and day ends, then the name picks a route (its link, handler and reach), the
 * session is checked, and serve runs the handler either under the exclusive lock or under the
 * shared lock plus the account's own lock. Market moves arrive on the observer thread and wait in
 * m_moves, under m_movesLock, until judgeBook swaps them out and sweeps them. Sessions live in
 * m_sessions and m_liveSessions under m_sessionLock, which is taken after m_lock whenever both are
 * held. Most control hooks take the exclusive lock and judge the book before they read or change
 * it.
 */
#include "sim/trade/SimTradeLedger.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "platform/pace/PacedTime.h"
#include "sim/core/SimClock.h"
#include "sim/core/SimHttpLine.h"
#include "sim/trade/SimCaptchaImage.h"
#include "sim/trade/SimTradeOrders.h"
#include "sim/trade/SimTradeQueries.h"

namespace {
// Milliseconds in an hour, used to space the seeded notices and to date the expired ones.
constexpr int64_t kHourMs = 3600000;
constexpr int kSeededNotices = 25;
// The seeded notices numbered 1 to this count are already past their expiry when the books open.
constexpr int kExpiredNotices = 3;
// The only report names handle accepts: any other name starting "report_customer" is refused as
// unknown instead of being looked up in the route table.
const std::set<std::string> kReports = {"report_customercloseposition_query",
                                        "report_customerorders_query", "report_customerhold_query",
                                        "report_customerfundsflow_query",
                                        "report_customerfundsstat_query"};

// Draws one random value per character and keeps its low four bits as an uppercase hex digit;
// sessions use 23 digits after "S", captcha uuids and SRV_KEY use 32.
std::string hexOf(SimRandom& random, size_t digits) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    while (out.size() < digits) {
        out += kHex[random.next() % 16];
    }
    return out;
}

// Writes the low `width` bytes of value, least significant first: value 4 with width 2 gives the
// bytes 04 00.
void putLittle(SimBytes& out, uint64_t value, int width) {
    for (int i = 0; i < width; ++i) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

// A two-byte little-endian length followed by the raw bytes, so "1.0" becomes 03 00 '1' '.' '0'.
void putText(SimBytes& out, const std::string& text) {
    putLittle(out, text.size(), 2);
    out.insert(out.end(), text.begin(), text.end());
}

// Reply layout: a two-byte 4, the text "1.0", an eight-byte code and the message text; only when
// the code is 0 do a four-byte image size, the image and the uuid follow, so an error frame
// carries no image.
SimBytes captchaFrame(int64_t code, const std::string& message, const SimBytes& image,
                      const std::string& uuid) {
    SimBytes out;
    putLittle(out, 4, 2);
    putText(out, "1.0");
    putLittle(out, static_cast<uint64_t>(code), 8);
    putText(out, message);
    if (code == 0) {
        putLittle(out, image.size(), 4);
        out.insert(out.end(), image.begin(), image.end());
        putText(out, uuid);
    }
    return out;
}

// A transfer amount: positive whole cents.
std::optional<SimCents> transferAmount(const std::string& text) {
    // Zero and negative amounts are refused as well as unparsable text: "0" gives nullopt just as
    // "abc" does.
    auto cents = simCents(text);
    if (!cents || *cents <= 0) {
        return std::nullopt;
    }
    return cents;
}
}  // namespace

SimTradeLedger::SimTradeLedger(const SimTradeEnvironment& env, SimMarket& market, uint64_t seed)
    : m_env(env), m_random(seed * 7919 + std::hash<std::string>{}(env.jysCode + env.envCode)) {
    m_state.env = &m_env;
    m_state.market = &market;
    seedState(seed);
    // Maps each quote id to its trade code, so noteMove can name a move's commodity without
    // searching the list.
    for (const auto& item : m_state.commodities) {
        m_codes[item.def->id] = item.code();
    }
    // Registered only after the books are seeded, since a move judged against a half-built state
    // would find no commodities; the lambda holds this, which is why the destructor stops the
    // observer.
    m_observer = market.observeMoves([this](const SimMove& move) { noteMove(move); });
}

SimTradeLedger::~SimTradeLedger() {
    m_state.market->stopObserving(m_observer);
}

// Commodities come from the environment's quote panel in its order; accounts, notices and the two
// listing times follow, and the seed argument is not used here.
void SimTradeLedger::seedState(uint64_t) {
    const SimCatalogue& catalogue = m_state.market->catalogue();
    const SimDisk* panel =
        catalogue.disk(m_env.quoteServer, m_env.quoteMarket(), m_env.quotePanel());
    // A panel the catalogue lacks leaves the environment with no commodities at all, so every
    // later lookup by code fails.
    for (int16_t id : panel ? panel->commodityIds : std::vector<int16_t>{}) {
        const SimCommodity& def = *catalogue.commodity(m_env.quoteServer, id);
        SimTradeCommodity item;
        item.def = &def;
        // Commodities quoted without decimals get a unit of 10, all others a unit of 1.
        item.unit = def.decimals == 0 ? 10 : 1;
        m_state.commodities.push_back(item);
    }
    for (const auto& account : m_env.accounts) {
        seedAccount(account);
    }
    seedNotices();
    m_state.bookDay = m_state.today();
    // The books were last changed when they opened: a client reads a time of 0 as none seen yet,
    // and would miss the first listing of a side.
    m_state.buyListingTime = m_state.now();
    m_state.sellListingTime = m_state.now();
}

// operator[] creates the account or returns an existing one; for an existing id the seed, both
// passwords and every bank balance are overwritten while its holdings, orders and deals stay.
void SimTradeLedger::addAccount(const SimTradeAccountSeed& seed) {
    SimTradeAccount& account = m_state.accounts[seed.id];
    account.seed = seed;
    account.password = seed.password;
    account.fundPassword = seed.fundPassword;
    account.phonePassword = kPhonePassword;
    // Every bank in the catalogue starts signed for the account with the seed's bank funds, so
    // transfers may name any of them.
    for (const auto& bank : SimTradeCatalogue::banks()) {
        account.bankFunds[bank.id] = seed.bankFundsCents;
    }
}

// Each seeded account opens with a deposit of its seed balance from the first catalogue bank,
// dated three days back; the transfer and the fund flow share one number as their voucher.
void SimTradeLedger::seedAccount(const SimTradeAccountSeed& seed) {
    addAccount(seed);
    const int64_t opened = m_state.now() - 3 * SimClock::kDayMs;
    const int64_t deposit = m_state.number();
    m_state.addTransfer(
        {deposit, seed.id, SimTradeCatalogue::banks().front().id, true, seed.balanceCents, opened});
    m_state.addFlow(seed.id, "入金", seed.balanceCents, "IO", deposit, opened);
    // Only the environment's first account gets a starting holding: side 1, quantity 2, of the
    // first commodity without an order book; if every commodity has a book it gets none.
    if (seed.id == m_env.accounts.front().id) {
        SimTradeOrders orders(m_state);
        for (const auto& item : m_state.commodities) {
            if (!item.orderBook()) {
                orders.seedHolding(seed.id, item.code(), 1, 2);
                break;
            }
        }
    }
}

// Notice i is sent (25 - i + 1) * 6 hours before now, so notice 1 is 150 hours old and notice 25
// six hours old; odd ids get type "1", even ids type "2".
void SimTradeLedger::seedNotices() {
    for (int i = 1; i <= kSeededNotices; ++i) {
        SimTradeNotice notice;
        notice.id = i;
        notice.type = i % 2 == 0 ? "2" : "1";
        notice.sendTime = m_state.now() - (kSeededNotices - i + 1) * 6 * kHourMs;
        const bool expired = i <= kExpiredNotices;
        // The first three expire one hour before now whatever their send time; the rest expire 30
        // days after sending.
        notice.expiryTime =
            expired ? m_state.now() - kHourMs : notice.sendTime + 30 * SimClock::kDayMs;
        notice.title = "交易所公告第" + std::to_string(i) + "号";
        notice.content = "<html><body><h3>" + notice.title + "</h3><p>各位会员：第" +
                         std::to_string(i) + "号通知内容。</p></body></html>";
        m_state.notices.push_back(notice);
    }
}

// Built once on first use and shared by every ledger; each entry names the link the request must
// arrive on, the handler and, where given, its reach.
const std::map<std::string, SimTradeLedger::Route>& SimTradeLedger::routes() {
    using L = SimTradeLink;
    using A = const std::string&;
    using R = const SimJson&;
    using Q = SimTradeQueries;
    using O = SimTradeOrders;
    using S = SimTradeLedger;
    // Routes marked with this reach run under the exclusive lock; serve runs every other reach
    // under the shared lock plus the account's own lock.
    constexpr Reach kBook = Reach::Exchange;
    static const std::map<std::string, Route> table = {
        {"commodity_query", {L::Trade, [](S& s, A, R r) { return Q(s.m_state).commodities(r); }}},
        {"other_firm_query", {L::Trade, [](S& s, A a, R) { return Q(s.m_state).otherFirm(a); }}},
        {"firm_info", {L::Trade, [](S& s, A a, R) { return Q(s.m_state).firmInfo(a); }}},
        {"logoff", {L::Trade, [](S& s, A a, R) { return s.logoff(a); }}},
        {"holding_query", {L::Trade, [](S& s, A a, R r) { return Q(s.m_state).holdings(a, r); }}},
        {"holding_detail_query",
         {L::Trade, [](S& s, A a, R r) { return Q(s.m_state).holdingDetails(a, r); }}},
        {"order_s", {L::Trade, [](S& s, A a, R r) { return O(s.m_state).marketOrder(a, r); }}},
        {"order_x", {L::Trade, [](S& s, A a, R r) { return O(s.m_state).conditionalOrder(a, r); }}},
        {"set_loss_profit",
         {L::Trade, [](S& s, A a, R r) { return O(s.m_state).setLossProfit(a, r); }}},
        {"withdraw_loss_profit",
         {L::Trade, [](S& s, A a, R r) { return O(s.m_state).withdrawLossProfit(a, r); }}},
        {"my_order_query", {L::Trade, [](S& s, A a, R r) { return Q(s.m_state).orders(a, r); }}},
        {"tradequery", {L::Trade, [](S& s, A a, R r) { return Q(s.m_state).deals(a, r); }}},
        {"order_wd", {L::Trade, [](S& s, A a, R r) { return O(s.m_state).cancel(a, r, false); }}},
        {"order_list_wd",
         {L::Trade, [](S& s, A a, R r) { return O(s.m_state).cancel(a, r, true); }, kBook}},
        {"faes_sellingbuying_query",
         {L::Trade, [](S& s, A, R r) { return Q(s.m_state).listings(r); }, kBook}},
        {"order_mp", {L::Trade, [](S& s, A a, R r) { return O(s.m_state).delist(a, r); }, kBook}},
        {"order_list", {L::Trade, [](S& s, A a, R r) { return O(s.m_state).list(a, r); }, kBook}},
        {"change_password", {L::Trade, [](S& s, A a, R r) { return s.changePassword(a, r); }}},
        {"notice_list_query", {L::Notice, [](S& s, A, R r) { return Q(s.m_state).notices(r); }}},
        {"notice_content_query",
         {L::Notice, [](S& s, A, R r) { return Q(s.m_state).noticeContent(r); }}},
        {"money_marketfundsinfo_query",
         {L::Funds, [](S& s, A a, R) { return Q(s.m_state).marketFunds(a); }}},
        {"money_userinfo_query", {L::Funds, [](S& s, A a, R) { return Q(s.m_state).banks(a); }}},
        {"money_transfer", {L::Funds, [](S& s, A a, R r) { return s.transfer(a, r); }}},
        {"money_iom_query",
         {L::Funds, [](S& s, A a, R r) { return Q(s.m_state).transfers(a, r); }}},
        {"money_bankfunds", {L::Funds, [](S& s, A a, R r) { return s.bankBalance(a, r); }}},
        {"money_modpwd", {L::Funds, [](S& s, A a, R r) { return s.fundPassword(a, r); }}},
    };
    return table;
}

// logon is handled before the table because it has no session yet; it needs the Trade link and the
// exclusive lock, since it touches captchas, the random source and the account's logon times.
SimJson SimTradeLedger::handle(SimTradeLink link, const std::string& name, const SimJson& request) {
    sweepReached();
    if (name == "logon") {
        if (link != SimTradeLink::Trade) {
            return simReply(kSimUnknownRequest, "请求线路错误");
        }
        std::unique_lock lock(m_lock);
        return logon(request);
    }
    // Report requests keep this Notice link, so they are served only when they arrive on the
    // Notice line.
    Route route = {SimTradeLink::Notice, {}};
    // rfind from position 0 is a prefix test: it matches only names that begin with
    // "report_customer".
    if (name.rfind("report_customer", 0) == 0) {
        if (!kReports.count(name)) {
            return simReply(kSimUnknownRequest, "未知请求");
        }
        route.handler = [name](SimTradeLedger& s, const std::string& a, const SimJson& r) {
            return SimTradeQueries(s.m_state).report(name, a, r);
        };
    } else if (auto found = routes().find(name); found != routes().end()) {
        route = found->second;
    } else {
        return simReply(kSimUnknownRequest, "未知请求");
    }
    // A known name sent on the wrong line is refused with the same code as an unknown one.
    if (route.link != link) {
        return simReply(kSimUnknownRequest, "请求线路错误");
    }
    // The session is checked before any handler runs: an ended, idle, foreign or unknown session
    // gets its end code and changes nothing.
    auto account = sessionAccount(simText(request, "USER_ID"), simText(request, "SESSION_ID"));
    if (auto* code = std::get_if<int>(&account)) {
        return sessionEnded(*code);
    }
    const std::string& user = std::get<std::string>(account);
    // Sweeping again after the handler judges whatever it left waiting against the moves that came
    // meanwhile, instead of leaving that to the next request.
    SimJson reply = serve(user, route.reach, [&] { return route.handler(*this, user, request); });
    sweepReached();
    return reply;
}

// At throws for an account the ledger does not hold; through handle the account always comes from
// a session, which only logon and logonElsewhere create for known accounts.
SimJson SimTradeLedger::serve(const std::string& account, Reach reach,
                              const std::function<SimJson()>& work) {
    if (reach == Reach::Exchange) {
        std::unique_lock lock(m_lock);
        return work();
    }
    std::shared_lock shared(m_lock);
    std::lock_guard own(m_state.accounts.at(account).lock);
    return work();
}

// Checks cheaply under the shared lock and takes the exclusive lock only when a day has ended,
// moves are queued or reached() is non-empty; another thread may judge in between, and judgeBook
// then finds less to do.
void SimTradeLedger::sweepReached() {
    m_state.market->moveOn();
    {
        std::shared_lock shared(m_lock);
        if (!m_state.dayEnded() && !movesWaiting() && m_state.reached().empty()) {
            return;
        }
    }
    std::unique_lock lock(m_lock);
    judgeBook();
}

void SimTradeLedger::judgeBook() {
    // Read before the market catches up, so that every move up to it is among those taken: a
    // clock that runs on meanwhile must not end a day before its last moves are judged.
    const int64_t until = m_state.market->nowMs();
    // The caller must already hold m_lock exclusively.
    m_state.market->moveOn();
    std::vector<SimTradeMove> moves;
    {
        std::lock_guard lock(m_movesLock);
        // Swapping under m_movesLock keeps the observer free to queue new moves while the sweep
        // runs; those wait for the next judgement.
        moves.swap(m_moves);
    }
    SimTradeOrders(m_state).sweep(moves, until);
}

void SimTradeLedger::noteMove(const SimMove& move) {
    // The market moves every second of a day the clock runs over; with nothing waiting, a move
    // costs no lookup.
    if (move.server != m_env.quoteServer || m_state.watch.empty()) {
        return;
    }
    auto code = m_codes.find(move.commodity);
    if (code == m_codes.end() || !m_state.watch.watches(code->second)) {
        return;
    }
    std::lock_guard lock(m_movesLock);
    // The fourth price field is always 0 for a move taken from the market.
    m_moves.push_back({code->second, move.time, {move.price, move.buyPrice, move.sellPrice, 0}});
}

bool SimTradeLedger::movesWaiting() {
    std::lock_guard lock(m_movesLock);
    return !m_moves.empty();
}

SimJson SimTradeLedger::sessionEnded(int code) {
    // Only the idle code gets the message about long inactivity; every other end code reads as a
    // plain invalid session.
    return simReply(code, code == kSimSessionIdle ? "长时间未操作,会话已失效" : "会话已失效");
}

std::variant<std::string, int> SimTradeLedger::sessionAccount(const std::string& user,
                                                              const std::string& session) {
    // Returns the session's account, or the end code to answer with; a live session has its
    // last-seen time refreshed.
    std::lock_guard lock(m_sessionLock);
    auto found = m_sessions.find(session);
    // An empty session id is not recorded and simply fails below.
    if (found == m_sessions.end() && !session.empty()) {
        // A session it never gave (or forgot in a restart) has ended for the client from now on.
        found = m_sessions.emplace(session, Session{user, 0, kSimSessionInvalid, {}}).first;
    }
    // A session presented with another user id is refused without being ended, so its own account
    // may go on using it.
    if (found == m_sessions.end() || found->second.account != user) {
        return static_cast<int>(kSimSessionInvalid);
    }
    Session& current = found->second;
    // The clock's own time: a request of another account may be judging a past move meanwhile.
    const int64_t now = m_state.market->nowMs();
    // Idleness is decided only here and is permanent: with a limit of 60000 ms, last seen at 1000
    // and now 62000, the gap 61000 exceeds the limit and the session ends with the idle code.
    if (current.endCode == 0 && now - current.lastSeen > m_idleLimitMs) {
        current.endCode = kSimSessionIdle;
    }
    // A refusal tells only a client still waiting for it: one that gave up never reads it.
    if (current.endCode != 0 && !current.told && SimHttpLine::clientStillWaiting()) {
        current.told = PacedTime::runningSeconds();
    }
    if (current.endCode != 0) {
        return current.endCode;
    }
    current.lastSeen = now;
    return current.account;
}

// Callers must hold m_sessionLock. The account loses its live entry either way, but the answer is
// true only when the session was still running; an already idle session returns false and keeps
// its idle code.
bool SimTradeLedger::endSession(const std::string& account) {
    auto live = m_liveSessions.find(account);
    if (live == m_liveSessions.end()) {
        return false;
    }
    Session& session = m_sessions.at(live->second);
    m_liveSessions.erase(live);
    if (session.endCode != 0) {
        return false;
    }
    session.endCode = kSimSessionInvalid;
    return true;
}

// Returns an empty string when the logon is acceptable, otherwise the message to refuse it with.
std::string SimTradeLedger::checkLogon(const SimTradeAccount& account, const SimJson& request) {
    const std::string user = simText(request, "USER_ID");
    const std::string time = simText(request, "LOGONTIME");
    // The logon time must be a non-empty run of decimal digits; it is compared as text, so leading
    // zeros make a different time.
    if (time.empty() || time.find_first_not_of("0123456789") != std::string::npos) {
        return "登录时间无效";
    }
    auto token = SimTradeCrypto::unbase64(simText(request, "CLT_TOKEN"));
    // The token must decode to whole 16-byte blocks before decryption is tried.
    if (!token || token->empty() || token->size() % 16 != 0) {
        return "账号或密码错误";
    }
    // The key is the MD5 of the user id joined to the logon password, so the token proves the
    // password without sending it; the plaintext must be exactly "user|time".
    auto plain = SimTradeCrypto::aesDecrypt(SimTradeCrypto::md5(user + account.password), *token);
    if (!plain || std::string(plain->begin(), plain->end()) != user + "|" + time) {
        return "账号或密码错误";
    }
    // Each account accepts a given logon time only once, so a captured token cannot be replayed.
    if (account.logonTimes.count(time)) {
        return "登录请求已失效,请重新登录";
    }
    return {};
}

SimJson SimTradeLedger::logon(const SimJson& request) {
    if (m_env.captcha) {
        // The captcha is erased whether or not the code matched, so every captcha allows a single
        // attempt.
        auto captcha = m_captchas.find(simText(request, "VALID_UUID"));
        const bool matches =
            captcha != m_captchas.end() && captcha->second == simText(request, "VALID_CODE");
        if (captcha != m_captchas.end()) {
            m_captchas.erase(captcha);
        }
        if (!matches) {
            return simReply(kSimRefused, "验证码错误");
        }
    }
    const std::string user = simText(request, "USER_ID");
    auto found = m_state.accounts.find(user);
    // An unknown account gets the same code and message as a wrong password.
    if (found == m_state.accounts.end()) {
        return simReply(kSimBadPassword, "账号或密码错误");
    }
    SimTradeAccount& account = found->second;
    if (auto error = checkLogon(account, request); !error.empty()) {
        return simReply(kSimBadPassword, error);
    }
    // Recorded only after every check passed, so a failed attempt does not use up its logon time.
    account.logonTimes.insert(simText(request, "LOGONTIME"));
    SimBytes key;
    // Creating the session also ends the account's previous live session.
    const std::string session = newSession(user, key);
    SimBytes plain;
    // Sized up front: growing inserts make GCC 12 warn of an out-of-bounds copy in Release.
    plain.reserve(2 + key.size() + 2 + session.size());
    // CLT_KEY's plaintext is the 16-byte key and the 24-character session id, each behind a
    // two-byte length, 44 bytes in all, encrypted with the same password-derived key as the token.
    putLittle(plain, key.size(), 2);
    plain.insert(plain.end(), key.begin(), key.end());
    putText(plain, session);
    SimJson rep = simReply(0, "登录成功");
    // LAST_TIME reports the previous logon (0 for the first) and is moved to now only after the
    // reply is built.
    rep["LAST_TIME"] = std::to_string(account.lastLogon);
    rep["LAST_IP"] = "127.0.0.1";
    rep["LAST_MODULE"] = "M";
    rep["SRV_KEY"] = hexOf(m_random, 32);
    rep["IS_ENCRYPT"] = "0";
    rep["CLT_KEY"] = SimTradeCrypto::base64(
        SimTradeCrypto::aesEncrypt(SimTradeCrypto::md5(user + account.password), plain));
    account.lastLogon = m_state.now();
    return rep;
}

// Sixteen random bytes form the session key and the id is "S" plus 23 hex digits; the random
// source is drawn outside m_sessionLock, so callers hold m_lock exclusively.
std::string SimTradeLedger::newSession(const std::string& account, SimBytes& key) {
    for (int i = 0; i < 16; ++i) {
        key.push_back(static_cast<uint8_t>(m_random.next()));
    }
    const std::string id = "S" + hexOf(m_random, 23);
    std::lock_guard lock(m_sessionLock);
    endSession(account);
    // A new session counts as just seen, so its idle limit runs from its creation.
    m_sessions[id] = {account, m_state.now(), 0, {}};
    m_liveSessions[account] = id;
    return id;
}

// Reads the id fields "uid" and "sessionid" rather than the request fields handle uses, and
// answers any ended session with the same message, idle or not.
SimJson SimTradeLedger::heartbeat(const SimJson& request) {
    sweepReached();
    auto account = sessionAccount(simText(request, "uid"), simText(request, "sessionid"));
    if (auto* code = std::get_if<int>(&account)) {
        return {{"ret", *code}, {"msg", "会话已失效"}};
    }
    const std::string& user = std::get<std::string>(account);
    return serve(user, Reach::Account, [&] { return beat(user, request); });
}

SimJson SimTradeLedger::beat(const std::string& user, const SimJson& request) {
    const int64_t today = m_state.today();
    // On a first heartbeat after logon ("curlogon" = "1") the loop does not run and no deals are
    // sent.
    const bool first = simText(request, "curlogon") == "1";
    const int64_t lastSeen = simInteger(simText(request, "lastid")).value_or(0);
    const SimTradeDay booked = m_state.bookedToday(user);
    // Deal numbers grow in booking order: the unseen deals are the newest.
    std::vector<const SimTradeDeal*> unseen;
    const auto& deals = m_state.accounts.at(user).deals;
    // Walking from the newest deal until one already seen: with deals 5, 6 and 7 and lastid 5 the
    // walk takes 7 and 6 and stops at 5; deals from before today are skipped but do not stop the
    // walk.
    for (auto at = deals.rbegin(); !first && at != deals.rend(); ++at) {
        const SimTradeDeal& deal = *at;
        if (deal.no <= lastSeen) {
            break;
        }
        if (deal.time >= today) {
            unseen.push_back(&deal);
        }
    }
    SimJson fresh = SimJson::array();
    // Reversed so the client receives the unseen deals oldest first: 6, then 7.
    for (auto deal = unseen.rbegin(); deal != unseen.rend(); ++deal) {
        fresh.push_back({{"ONO", std::to_string((*deal)->orderNo)},
                         {"CMOID", (*deal)->commodity},
                         {"QT", std::to_string((*deal)->qty)},
                         {"TYP", std::to_string((*deal)->settle)},
                         {"BS", std::to_string((*deal)->side)},
                         {"TTYP", std::to_string((*deal)->kind)}});
    }
    // The highest id of every notice held, including one whose send time is still ahead.
    int64_t latestNotice = 0;
    for (const auto& notice : m_state.notices) {
        latestNotice = std::max(latestNotice, notice.id);
    }
    SimJson reply = {{"ret", 0},
                     {"msg", ""},
                     {"CTM", std::to_string(m_state.now())},
                     {"LID", std::to_string(latestNotice)},
                     {"NT", fresh.empty() ? "0" : "1"},
                     {"TTC", std::to_string(booked.deals)},
                     {"TD", std::to_string(booked.deals)}};
    if (!fresh.empty()) {
        reply["data"] = fresh;
    }
    reply["STA"] = "1";
    reply["TLID"] = std::to_string(booked.lastDeal);
    reply["BUPT"] = std::to_string(m_state.buyListingTime);
    reply["UPT"] = std::to_string(m_state.sellListingTime);
    reply["CMOUPT"] = std::to_string(m_state.commodityTime);
    return reply;
}

SimBytes SimTradeLedger::captcha(const SimBytes& request) {
    // The request must be exactly a two-byte 4 and the text "1.0", the same header captchaFrame
    // writes.
    const SimBytes expected = {4, 0, 3, 0, '1', '.', '0'};
    if (request != expected) {
        return captchaFrame(kSimBadRequest, "验证码请求格式错误", {}, {});
    }
    std::unique_lock lock(m_lock);
    std::string code;
    // Four decimal digits, kept under a 32-digit hex uuid until a logon attempt uses it or the
    // control route reads it.
    for (int i = 0; i < 4; ++i) {
        code += static_cast<char>('0' + m_random.next() % 10);
    }
    const std::string uuid = hexOf(m_random, 32);
    m_captchas[uuid] = code;
    return captchaFrame(0, "", SimCaptchaImage::png(code, m_random.next()), uuid);
}

// Called through handle while the account's own lock is held; it takes only m_sessionLock for the
// session maps.
SimJson SimTradeLedger::logoff(const std::string& account) {
    std::lock_guard lock(m_sessionLock);
    auto live = m_liveSessions.find(account);
    // A client that gave up waiting never reads that its session is over.
    if (live != m_liveSessions.end() && SimHttpLine::clientStillWaiting()) {
        m_sessions.at(live->second).told = PacedTime::runningSeconds();
    }
    endSession(account);
    return simReply(0, "已退出");
}

// Counts requests that reached a line after their session was over: logon is never counted and a
// request with an empty session always is.
void SimTradeLedger::judgeSession(const std::string& name, const std::string& session,
                                  double arrived, int64_t crossingMs) {
    if (name == "logon") {
        return;
    }
    std::lock_guard lock(m_sessionLock);
    if (!session.empty()) {
        auto found = m_sessions.find(session);
        // The crossing is the way's and the client's own latency.
        if (found == m_sessions.end() || !found->second.told ||
            arrived - std::max(*found->second.told, m_clientResumed) <=
                static_cast<double>(crossingMs) / 1000) {
            return;
        }
    }
    ++m_endedSessionRequests;
    m_latestEndedSessionRequests.push_back(name);
    // Keeps only the newest kLatestKept names, dropping the oldest first.
    if (m_latestEndedSessionRequests.size() > kLatestKept) {
        m_latestEndedSessionRequests.pop_front();
    }
}

void SimTradeLedger::clientResumed() {
    std::lock_guard lock(m_sessionLock);
    // A refusal told while the client's thread was held counts as told from this moment, through
    // the max in judgeSession.
    m_clientResumed = PacedTime::runningSeconds();
}

int SimTradeLedger::endedSessionRequests() {
    std::lock_guard lock(m_sessionLock);
    return m_endedSessionRequests;
}

std::vector<std::string> SimTradeLedger::latestEndedSessionRequests() {
    std::lock_guard lock(m_sessionLock);
    return {m_latestEndedSessionRequests.begin(), m_latestEndedSessionRequests.end()};
}

SimJson SimTradeLedger::changePassword(const std::string& account, const SimJson& request) {
    SimTradeAccount& owner = m_state.accounts.at(account);
    const std::string type = simText(request, "PWD_TYPE");
    // Type "0" changes the logon password and "1" the phone password; the reference lets both
    // share the checks below.
    if (type != "0" && type != "1") {
        return simReply(kSimBadRequest, "密码类型错误");
    }
    std::string& stored = type == "0" ? owner.password : owner.phonePassword;
    if (simText(request, "OLD_PASSWORD") != stored) {
        return simReply(kSimBadPassword, "原密码错误");
    }
    const std::string fresh = simText(request, "NEW_PASSWORD");
    if (fresh.size() < 6) {
        return simReply(kSimRefused, "新密码至少6位");
    }
    // Sessions already open stay live; a new logon's token must be made with the new password.
    stored = fresh;
    return simReply(0, "修改成功");
}

// Checks run in a fixed order: signed bank, type and amount, upper limit, fund password, then
// available money; each failure has its own code.
SimJson SimTradeLedger::transfer(const std::string& account, const SimJson& request) {
    SimTradeAccount& owner = m_state.accounts.at(account);
    const std::string bankId = simText(request, "BANK_ID");
    auto bank = owner.bankFunds.find(bankId);
    if (bank == owner.bankFunds.end()) {
        return simReply(kSimNotFound, "银行未签约");
    }
    const std::string type = simText(request, "TYPE");
    const auto parsed = transferAmount(simText(request, "AMOUNT"));
    if ((type != "I" && type != "O") || !parsed) {
        return simReply(kSimBadRequest, "转账金额或类型错误");
    }
    if (*parsed > kSimLargestSum) {
        return simReply(kSimRefused, "转账金额超出范围");
    }
    const SimCents amount = *parsed;
    if (simText(request, "PWD") != owner.fundPassword) {
        return simReply(kSimBadPassword, "资金密码错误");
    }
    const bool deposit = type == "I";
    // A deposit needs the money in the bank, a withdrawal needs the account's available funds:
    // depositing 500 cents from a bank holding 300 is refused.
    if (deposit ? bank->second < amount : m_state.available(account) < amount) {
        return simReply(kSimNoFunds, deposit ? "银行余额不足" : "可出金额不足");
    }
    // A deposit lowers the bank's funds and a withdrawal raises them; the account side is recorded
    // through the fund flow, whose amount is negative for a withdrawal.
    bank->second += deposit ? -amount : amount;
    const int64_t transferNo = m_state.number();
    m_state.addTransfer({transferNo, account, bankId, deposit, amount, m_state.now()});
    m_state.addFlow(account, deposit ? "入金" : "出金", deposit ? amount : -amount, "IO",
                    transferNo);
    return simReply(0, deposit ? "入金成功" : "出金成功");
}

// Reading a bank's balance needs the fund password as well as a signed bank.
SimJson SimTradeLedger::bankBalance(const std::string& account, const SimJson& request) {
    SimTradeAccount& owner = m_state.accounts.at(account);
    auto bank = owner.bankFunds.find(simText(request, "BANK_ID"));
    if (bank == owner.bankFunds.end()) {
        return simReply(kSimNotFound, "银行未签约");
    }
    if (simText(request, "PWD") != owner.fundPassword) {
        return simReply(kSimBadPassword, "资金密码错误");
    }
    SimJson rep = simReply(0, "成功");
    rep["BANK_FUNDS"] = simMoney(bank->second);
    return rep;
}

// The new fund password must have at least six characters; the old one must match exactly.
SimJson SimTradeLedger::fundPassword(const std::string& account, const SimJson& request) {
    SimTradeAccount& owner = m_state.accounts.at(account);
    if (simText(request, "OPWD") != owner.fundPassword) {
        return simReply(kSimBadPassword, "原资金密码错误");
    }
    const std::string fresh = simText(request, "NPWD");
    if (fresh.size() < 6) {
        return simReply(kSimRefused, "新密码至少6位");
    }
    owner.fundPassword = fresh;
    return simReply(0, "修改成功");
}

// With an account only its live session ends; with none every live session ends.
bool SimTradeLedger::expireSessions(const std::string& account) {
    std::lock_guard lock(m_sessionLock);
    if (!account.empty()) {
        return endSession(account);
    }
    bool any = false;
    while (!m_liveSessions.empty()) {
        // endSession is called first so the short-circuit never skips it; each call erases one
        // live entry, so the loop ends, and the answer is true when at least one session was still
        // running.
        any = endSession(m_liveSessions.begin()->first) || any;
    }
    return any;
}

// Makes a new live session without any logon checks, ending the one the client holds; the
// exclusive lock covers newSession's random draws.
bool SimTradeLedger::logonElsewhere(const std::string& account) {
    std::unique_lock lock(m_lock);
    if (!m_state.accounts.count(account)) {
        return false;
    }
    SimBytes key;
    newSession(account, key);
    return true;
}

// Takes effect at the next session check: a live session already past the new limit ends with the
// idle code when it is next used.
void SimTradeLedger::setIdleLimitMs(int64_t ms) {
    m_idleLimitMs = ms;
}

int64_t SimTradeLedger::publishNotice(const std::string& title, const std::string& html) {
    // The clock's own time: the watch may be judging a past move meanwhile.
    return publishNotice(title, html, m_state.market->nowMs());
}

// The new id is one above the highest held, so the first notice published after the 25 seeded ones
// gets 26; it expires 30 days after its send time.
int64_t SimTradeLedger::publishNotice(const std::string& title, const std::string& html,
                                      int64_t sendTime) {
    std::unique_lock lock(m_lock);
    SimTradeNotice notice;
    for (const auto& item : m_state.notices) {
        notice.id = std::max(notice.id, item.id);
    }
    ++notice.id;
    notice.title = title;
    notice.content = html;
    notice.sendTime = sendTime;
    notice.expiryTime = sendTime + 30 * SimClock::kDayMs;
    m_state.notices.push_back(notice);
    return notice.id;
}

// Built like a client's market order with settle basis "1" and served with the account reach; the
// existence check runs under the shared lock first, since serve needs the account.
SimJson SimTradeLedger::orderElsewhere(const std::string& account, const std::string& commodity,
                                       int side, int qty) {
    // Yesterday's orders must not hold funds or count against the maximum holding.
    sweepReached();
    {
        std::shared_lock shared(m_lock);
        if (!m_state.accounts.count(account)) {
            return simReply(kSimBadRequest, "unknown account");
        }
    }
    const SimJson order = {{"COMMODITY_ID", commodity},
                           {"BUY_SELL", std::to_string(side)},
                           {"QTY", std::to_string(qty)},
                           {"SETTLE_BASIS", "1"}};
    return serve(account, Reach::Account,
                 [&] { return SimTradeOrders(m_state).marketOrder(account, order); });
}

// Only table routes are reachable: report names are refused, the link is not checked and no
// session is needed.
SimJson SimTradeLedger::requestElsewhere(const std::string& account, const std::string& name,
                                         const SimJson& request) {
    sweepReached();
    auto found = routes().find(name);
    {
        std::shared_lock shared(m_lock);
        if (!m_state.accounts.count(account) || found == routes().end()) {
            return simReply(kSimBadRequest, "unknown account or request");
        }
    }
    // Swept before and after, as handle does, so the request sees every move so far and its
    // effects are judged at once.
    SimJson reply = serve(account, found->second.reach,
                          [&] { return found->second.handler(*this, account, request); });
    sweepReached();
    return reply;
}

// The price is printed with six decimals and parsed into the commodity's units as a client's text
// would be; an unknown commodity or unparsable price gives false.
bool SimTradeLedger::listForFirm(const std::string& firm, const std::string& commodity, int side,
                                 double price, int qty) {
    std::unique_lock lock(m_lock);
    judgeBook();
    const SimTradeCommodity* item = m_state.commodity(commodity);
    char text[64];
    std::snprintf(text, sizeof(text), "%.6f", price);
    auto units = item ? simUnits(text, *item) : std::nullopt;
    return units && SimTradeOrders(m_state).listForFirm(firm, commodity, side, *units, qty);
}

// Like every request, these first judge the book up to now: the moves since, and the end of what
// earlier exchange days left waiting: no listing of theirs is taken now, and none still freezes
// lots.
bool SimTradeLedger::closeElsewhere(const std::string& account, int64_t holdingId) {
    // The book is judged under the same exclusive lock as the change, so no request slips between
    // them.
    std::unique_lock lock(m_lock);
    judgeBook();
    return SimTradeOrders(m_state).closeElsewhere(account, holdingId);
}

bool SimTradeLedger::holdElsewhere(const std::string& account, const std::string& commodity,
                                   int side, int qty) {
    std::unique_lock lock(m_lock);
    judgeBook();
    const SimTradeCommodity* item = m_state.commodity(commodity);
    // Refused when the account or commodity is unknown, the commodity has no live price, the
    // quantity is not positive or the side is neither 1 nor 2.
    if (!m_state.accounts.count(account) || !item || !m_state.prices(*item) || qty <= 0 ||
        (side != 1 && side != 2)) {
        return false;
    }
    SimTradeOrders(m_state).seedHolding(account, commodity, side, qty);
    return true;
}

// The listing is looked up by number; the firm is passed on unchanged to the orders code.
bool SimTradeLedger::takeListing(int64_t no, const std::string& firm) {
    std::unique_lock lock(m_lock);
    judgeBook();
    return SimTradeOrders(m_state).takeListing(no, firm);
}

// Unknown codes give false; live removes the code from withoutPrice and not-live adds it, both
// idempotent.
bool SimTradeLedger::setLivePrice(const std::string& code, bool live) {
    std::unique_lock lock(m_lock);
    judgeBook();
    if (!m_state.commodity(code)) {
        return false;
    }
    if (live) {
        m_state.withoutPrice.erase(code);
    } else {
        m_state.withoutPrice.insert(code);
    }
    return true;
}

std::optional<int16_t> SimTradeLedger::quoteId(const std::string& code) {
    std::unique_lock lock(m_lock);
    const SimTradeCommodity* item = m_state.commodity(code);
    return item ? std::optional(item->def->id) : std::nullopt;
}

// Reads the market's quotes directly without judging the book; commodities the market has no quote
// for are left out.
SimJson SimTradeLedger::livePrices() {
    std::unique_lock lock(m_lock);
    SimJson prices = SimJson::object();
    for (const auto& item : m_state.commodities) {
        if (const auto quote = m_state.market->quote(m_state.env->quoteServer, item.def->id)) {
            prices[item.code()] = simPrice(quote->newPrice, item);
        }
    }
    return prices;
}

// Reading a captcha's code does not use it up: the logon still may.
std::optional<std::string> SimTradeLedger::captchaCode(const std::string& uuid) {
    std::unique_lock lock(m_lock);
    auto found = m_captchas.find(uuid);
    return found == m_captchas.end() ? std::nullopt : std::optional(found->second);
}

// Whole cents turned into currency units: a balance of 12345 cents answers 123.45.
std::optional<double> SimTradeLedger::balance(const std::string& account) {
    std::unique_lock lock(m_lock);
    judgeBook();
    auto found = m_state.accounts.find(account);
    if (found == m_state.accounts.end()) {
        return std::nullopt;
    }
    return static_cast<double>(found->second.balance) / 100.0;
}

// Asks the same query as the client's listing request; side 1 is asked in descending order, any
// other side ascending, and a reply without an object RESULTLIST gives an empty array.
SimJson SimTradeLedger::listingBook(const std::string& commodity, int side) {
    std::unique_lock lock(m_lock);
    judgeBook();
    const SimJson request = {{"COMMODITY_ID", commodity},
                             {"TY", std::to_string(side)},
                             {"ISDESC", side == 1 ? "1" : "0"}};
    const SimJson reply = SimTradeQueries(m_state).listings(request);
    const SimJson& list = reply["RESULTLIST"];
    return list.is_object() ? list.value("REC", SimJson::array()) : SimJson::array();
}

// Answers null for an unknown account; holdings with quantity 0 are left out, while every order,
// deal, flow and transfer is listed.
SimJson SimTradeLedger::books(const std::string& account) {
    std::unique_lock lock(m_lock);
    judgeBook();
    auto found = m_state.accounts.find(account);
    if (found == m_state.accounts.end()) {
        return nullptr;
    }
    SimJson books = {{"balance", simMoney(found->second.balance)},
                     {"available", simMoney(m_state.available(account))},
                     {"margin", simMoney(m_state.margin(account))},
                     {"holdings", SimJson::array()},
                     {"orders", SimJson::array()},
                     {"deals", SimJson::array()},
                     {"flows", SimJson::array()},
                     {"transfers", SimJson::array()},
                     {"banks", SimJson::object()}};
    for (const auto& [bank, cents] : found->second.bankFunds) {
        books["banks"][bank] = simMoney(cents);
    }
    for (const auto& holding : found->second.holdings) {
        if (holding.qty > 0) {
            books["holdings"].push_back({{"id", holding.id},
                                         {"commodity", holding.commodity},
                                         {"side", holding.side},
                                         {"qty", holding.qty},
                                         {"frozen", holding.frozen},
                                         {"stopLoss", holding.stopLoss},
                                         {"stopProfit", holding.stopProfit}});
        }
    }
    for (const auto& order : found->second.orders) {
        books["orders"].push_back({{"no", order.no},
                                   {"commodity", order.commodity},
                                   {"side", order.side},
                                   {"settle", order.settle},
                                   {"kind", order.kind},
                                   {"qty", order.qty},
                                   {"traded", order.traded},
                                   {"status", order.status},
                                   {"price", order.price},
                                   {"stopLoss", order.stopLoss},
                                   {"stopProfit", order.stopProfit},
                                   {"frozenMargin", order.frozenMargin},
                                   {"frozenFee", order.frozenFee},
                                   {"time", order.time}});
    }
    for (const auto& deal : found->second.deals) {
        books["deals"].push_back({{"no", deal.no},
                                  {"orderNo", deal.orderNo},
                                  {"commodity", deal.commodity},
                                  {"side", deal.side},
                                  {"settle", deal.settle},
                                  {"qty", deal.qty},
                                  {"price", deal.price},
                                  {"kind", deal.kind},
                                  {"time", deal.time},
                                  {"fee", deal.fee},
                                  {"profit", deal.profit},
                                  {"holding", deal.holdingNo},
                                  {"openDeal", deal.openDealNo},
                                  {"otherFirm", deal.otherFirm},
                                  {"market", deal.market},
                                  {"placed", deal.placed},
                                  {"level", deal.level},
                                  {"fell", deal.fell}});
    }
    for (const auto& flow : found->second.flows) {
        books["flows"].push_back({{"no", flow.no},
                                  {"voucher", flow.voucher},
                                  {"kind", flow.kind},
                                  {"amount", flow.amount},
                                  {"balance", flow.balance},
                                  {"time", flow.time}});
    }
    for (const auto& transfer : found->second.transfers) {
        books["transfers"].push_back({{"no", transfer.id},
                                      {"bank", transfer.bankId},
                                      {"deposit", transfer.deposit},
                                      {"amount", transfer.amount},
                                      {"time", transfer.time}});
    }
    // Takes m_sessionLock while m_lock is held, the same order newSession is used in.
    books["session"] = liveSession(account);
    books["live"] = !books["session"].get<std::string>().empty();
    return books;
}

// Empty when the account has no live session, when it has ended, or when it has been unused longer
// than the idle limit but sessionAccount has not yet marked it idle.
std::string SimTradeLedger::liveSession(const std::string& account) {
    std::lock_guard lock(m_sessionLock);
    auto live = m_liveSessions.find(account);
    if (live == m_liveSessions.end()) {
        return {};
    }
    const Session& session = m_sessions.at(live->second);
    const bool serves = session.endCode == 0 && m_state.now() - session.lastSeen <= m_idleLimitMs;
    return serves ? live->second : std::string();
}

// Answers nullopt for an unknown account or a bank not signed for it; otherwise the funds in
// currency units.
std::optional<double> SimTradeLedger::bankFunds(const std::string& account,
                                                const std::string& bankId) {
    std::unique_lock lock(m_lock);
    judgeBook();
    auto found = m_state.accounts.find(account);
    if (found == m_state.accounts.end() || !found->second.bankFunds.count(bankId)) {
        return std::nullopt;
    }
    return static_cast<double>(found->second.bankFunds.at(bankId)) / 100.0;
}

std::optional<std::string> SimTradeLedger::phoneOf(const std::string& account) {
    std::unique_lock lock(m_lock);
    auto found = m_state.accounts.find(account);
    return found == m_state.accounts.end() ? std::nullopt : std::optional(found->second.seed.phone);
}

// Every account whose seed phone matches exactly, in the map's id order.
std::vector<std::string> SimTradeLedger::accountsWithPhone(const std::string& phone) {
    std::unique_lock lock(m_lock);
    std::vector<std::string> accounts;
    for (const auto& [id, account] : m_state.accounts) {
        if (account.seed.phone == phone) {
            accounts.push_back(id);
        }
    }
    return accounts;
}

// Sets the logon password without checking the old one; unknown accounts and passwords shorter
// than six characters give false.
bool SimTradeLedger::setPassword(const std::string& account, const std::string& password) {
    std::unique_lock lock(m_lock);
    auto found = m_state.accounts.find(account);
    if (found == m_state.accounts.end() || password.size() < 6) {
        return false;
    }
    found->second.password = password;
    return true;
}

std::string SimTradeLedger::createAccount(const std::string& phone, const std::string& firmId) {
    std::unique_lock lock(m_lock);
    // The member code of the environment's first account, so that the new account may log in.
    const std::string prefix =
        m_env.accounts.front().id.substr(0, SimTradeCatalogue::kMemberCodeLength);
    // Example: with the ledger's next number 42 the id is the member prefix followed by
    // "800000000042".
    const std::string id = prefix + std::to_string(800000000000LL + m_state.number());
    SimTradeAccountSeed seed = {
        id, "新用户", SimTradeCatalogue::kPassword, SimTradeCatalogue::kFundPassword, phone, firmId,
        0,  10000000};
    // Added without a deposit transfer or flow, unlike the seeded accounts.
    addAccount(seed);
    return id;
}

// Counts the deals held across all accounts.
size_t SimTradeLedger::dealsHeld() {
    std::unique_lock lock(m_lock);
    size_t count = 0;
    for (const auto& [id, account] : m_state.accounts) {
        count += account.deals.size();
    }
    return count;
}
