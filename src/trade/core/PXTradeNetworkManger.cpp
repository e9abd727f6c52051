/*
 * Sends this client's trade, report, funds, account and template requests to the exchange and
 * turns each reply into either a delegate callback or the next step of a login. Each request
 * method sets the reply tag in m_typeNW. It builds a REQ from a field table (sendFields, then
 * sendReq) and hands it to post, which checks the session and the order's commodity before a
 * PXTradeNetwork carries it. The network reports back through requestFinished or requestFailed;
 * dispatch picks the parser by tag, and the parser calls dataAnalysisFinished or
 * dataAnalysisFailed. A logon chains logon, commodity query, other-firm query, heartbeat, holding
 * summary, holding detail and account information before the module counts as logged in. Each
 * request remembers the session epoch it went out under, so a late reply of an ended session is
 * dropped, and a failed login chain puts back the login it replaced.
 */
#include "trade/core/PXTradeNetworkManger.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "base/TMBSUtil.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/HttpMessages.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/Text.h"
#include "trade/core/PXTradeData.h"
#include "trade/core/PXTradeHost.h"
#include "trade/core/PXTradeModule.h"
#include "trade/core/PXTradePeiZhi.h"
#include "trade/core/PXTradeTimerManger.h"
#include "trade/core/TradeText.h"

// One REQ key and where its value comes from.
struct TradeRequestField {
    // Where sendFields takes each key's value: Caller reads the caller's dictionary at the key
    // named in value, Constant sends value itself, User sends userId() and Session sends
    // sessionId().
    enum Source { Caller, Constant, User, Session };
    const char* key;
    Source source;
    // A Constant field with no value given sends this default as it is; a Caller field uses value
    // as the key to read.
    const char* value = "";
};

namespace {

using Field = TradeRequestField;
using Fields = std::vector<TradeRequestField>;

// Passed as the urlType of PXTradePeiZhi::getURLString: trade requests use kTradeLink, reports and
// announcements kNoticeLink, and money requests kFundsLink.
const char* const kTradeLink = "1";
const char* const kNoticeLink = "2";
const char* const kFundsLink = "3";
// The logoff's and logon's tags; mayLeave, endsSessionInForce, post and dispatch compare m_typeNW
// against them to give these two requests their own rules.
const char* const kLogoffTag = "PXcancellation";
const char* const kLogonTag = "PXTradeLogin";
// Alert tags: showAlert with kSessionLostTag offers a re-login, and with kConfirmTag asks before
// an order is sent; the button handlers branch on them.
const int kSessionLostTag = 5554;
const int kConfirmTag = 5556;
// Reply codes that both mean the session is gone; kSessionLostCode is also the code of a local
// refusal for an ended session.
const int kSessionLostCode = 1004;
const int kIdleSessionCode = 10001;
const char* const kSessionLostMessage = "您的当前登录状态已失效,请重新登录!";
// The code of the local refusal of an order that names no commodity.
const int kNoCommodityCode = -1;
const char* const kNoCommodityMessage = "请选择商品";
// Every order the facade sends, by its type tag: each must name the commodity it trades.
const char* const kOrderTags[] = {"PXShiJiaJianCang", "PXZhiJiaJianCang", "PXShiJiaPingCang",
                                  "PXZhiJiaPingCang", "PXZhaiPai",        "PXGuaPaiJC"};

// A report's request name and the tag its reply is parsed under.
struct ReportKind {
    const char* name;
    const char* tag;
};

// Indexed by baoBiaoChaXun's type: type 2, for example, sends report_customerhold_query and parses
// the reply under PXbaoBiaoChaXunCC. Tags match kParsers exactly, case included.
const ReportKind kReports[] = {
    {"report_customercloseposition_query", "PXBaoBiaoChaXunPC"},
    {"report_customerorders_query", "PXbaoBiaoChaXunCJ"},
    {"report_customerhold_query", "PXbaoBiaoChaXunCC"},
    {"report_customerfundsflow_query", "PXbaoBiaoChaXunLS"},
    {"report_customerfundsstat_query", "PXbaoBiaoChaXunZK"},
};

using Parse = void (PXTradeDataAnalysis::*)(const std::string&);

// A reply tag and the parser member called for it.
struct ParserEntry {
    const char* tag;
    Parse parse;
};

using A = PXTradeDataAnalysis;
// dispatch scans this table in order and calls the first entry whose tag equals m_typeNW; the
// logon and the logoff are handled before the scan and need no entry.
const ParserEntry kParsers[] = {
    {"PXgetJYCode", &A::analysisJYCode},
    {"PXHuiYuanQuanXian", &A::analysisHuiYuanQuanXian},
    {"PXgetOtherID", &A::analysisCPYFirmID},
    {"PXcommodityInfoType", &A::analysisCommodityInfoJY},
    {"PXChengJiaoHuiBao", &A::analysisChengJiaoHuiBaoPXJY},
    {"PXchiCangHuiZong", &A::analysisChiCangHuiZongJY},
    {"PXchiCangMingXi", &A::analysisChiCangMingXiJY},
    {"PXShiJiaJianCang", &A::analysisShiJiaJianCangJY},
    {"PXZhiJiaJianCang", &A::analysisZhiJiaJianCangJY},
    {"PXShiJiaPingCang", &A::analysisShiJiaPingCangJY},
    {"PXZhiJiaPingCang", &A::analysisZhiJiaPingCangJY},
    {"PXweiTuoChaXun", &A::analysisWeiTuoDanChaXunJY},
    {"PXChengJiaoChaXun", &A::analysisChengJiaoChaXunJY},
    {"PXCheXiaoZhiSunZhiYing", &A::analysisCheXiaoZhiSunZhiYingJY},
    {"PXCancelWeiTuoDan", &A::analysisCancelWeiTuoDanJY},
    {"PXBaoBiaoChaXunPC", &A::analysisBaoBiaoChaXunPCJY},
    {"PXbaoBiaoChaXunCJ", &A::analysisBaoBiaoChaXunCJJY},
    {"PXbaoBiaoChaXunCC", &A::analysisBaoBiaoChaXunCCJY},
    {"PXbaoBiaoChaXunLS", &A::analysisBaoBiaoChaXunLSJY},
    {"PXbaoBiaoChaXunZK", &A::analysisBaoBiaoChaXunZKJY},
    {"PXAccountInformation", &A::analysisAccountInformationJY},
    {"PXMarketfundsinfo", &A::analysisMarketfundsinfoJY},
    {"PXBankInfo", &A::analysisBankInfoJY},
    {"PXGoldOperating", &A::analysisGoldOperatingJY},
    {"PXCheckGoldRecode", &A::analysisCheckGoldRecodeJY},
    {"PXCheckAccountBalance", &A::analysisCheckAccountBalanceJY},
    {"PXmodifyBankingPasswords", &A::analysisModifyBankingPasswordJY},
    {"PXAnnouncementList", &A::analysisAnnouncementListJY},
    {"PXAnnouncementDetail", &A::analysisAnnouncementDetailJY},
    {"PXChangeTradePassWord", &A::analysisChangeTradePassWordJY},
    {"PXOpenAccount", &A::analysisOpenAccountJY},
    {"PXSendCaptcha", &A::analysisPhoneCaptchaJY},
    {"PXShouJiYanZheng", &A::analysisShouJiYanZhengJY},
    {"PXcreateAccount", &A::analysisCreateAccountJY},
    // The retrieval answers in the opening reply's shape.
    {"PXretrieveAccount", &A::analysisCreateAccountJY},
    {"PXPhoneNumberVerification", &A::analysisPhoneNumberVerificationJY},
    {"PXresetPasswordLoginView", &A::analysisResetPasswordJY},
    {"PXGuaPaiList", &A::analysisGuaPaiListJY},
    {"PXZhaiPai", &A::analysisZhaiPaiJY},
    {"PXGuaPaiJC", &A::analysisGuaPaiJianCang},
};

// The keys of "order_s"; closing adds A_N and P_P.
const Fields kMarketOrderFields = {{"USER_ID", Field::Caller, "userid"},
                                   {"BUY_SELL", Field::Caller, "sign"},
                                   {"COMMODITY_ID", Field::Caller, "commodityid"},
                                   {"PRICE", Field::Caller, "price"},
                                   {"QTY", Field::Caller, "number"},
                                   {"SETTLE_BASIS", Field::Caller, "tradeType"},
                                   {"DOT_DIFF", Field::Caller, "diff"},
                                   {"CLOSEMODE", Field::Caller, "closeMode"},
                                   {"HOLDING_ID", Field::Caller, "holdId"},
                                   {"OTHER_ID", Field::Caller, "firmid"},
                                   {"SESSION_ID", Field::Caller, "session_id"}};

// Shared by order_wd and order_list_wd, which both reply under PXCancelWeiTuoDan.
const Fields kCancelFields = {{"USER_ID", Field::Caller, "userid"},
                              {"ORDER_NO", Field::Caller, "holdId"},
                              {"SESSION_ID", Field::Caller, "session_id"},
                              {"A_N", Field::Constant},
                              {"P_P", Field::Constant}};

// The keys of the two holding queries, which differ only in RECCNT.
Fields holdingFields(const char* recordCount) {
    // Unlike the order tables, user and session come from this manager, not the caller; only
    // COMMODITY_ID is read from the caller, under "id".
    return {{"USER_ID", Field::User},
            {"COMMODITY_ID", Field::Caller, "id"},
            {"MARKET_ID", Field::Constant, "1"},
            {"SESSION_ID", Field::Session},
            {"STARTNUM", Field::Constant},
            {"RECCNT", Field::Constant, recordCount},
            {"SORTFLD", Field::Constant},
            {"ISDESC", Field::Constant},
            {"A_N", Field::Constant},
            {"P_P", Field::Constant}};
}

// Takes the table by value, so the shared kMarketOrderFields stays as it is and only this copy
// gains the two keys.
Fields withExtraKeys(Fields fields) {
    fields.push_back({"A_N", Field::Constant});
    fields.push_back({"P_P", Field::Constant});
    return fields;
}

// Tags whose accepted reply goes to the delegate as the parser's result (the others as nil).
const char* const kTagsWithData[] = {
    "PXgetJYCode",        "PXHuiYuanQuanXian",         "PXchiCangMingXi",   "PXShouJiYanZheng",
    "PXBankInfo",         "PXChengJiaoHuiBao",         "PXweiTuoChaXun",    "PXChengJiaoChaXun",
    "PXBaoBiaoChaXunPC",  "PXbaoBiaoChaXunCJ",         "PXbaoBiaoChaXunCC", "PXbaoBiaoChaXunLS",
    "PXbaoBiaoChaXunZK",  "PXMarketfundsinfo",         "PXCheckGoldRecode", "PXCheckAccountBalance",
    "PXAnnouncementList", "PXAnnouncementDetail",      "PXOpenAccount",     "PXSendCaptcha",
    "PXcreateAccount",    "PXPhoneNumberVerification", "PXGuaPaiList",      "PXretrieveAccount",
};

// Linear, exact comparison against kTagsWithData.
bool hasDataForDelegate(const std::string& tag) {
    for (const char* known : kTagsWithData) {
        if (tag == known) {
            return true;
        }
    }
    return false;
}

// Null when there is no result, when index is past its end, or when that element holds another
// type: a one-element result asked for index 1 gives null.
template <typename T>
const T* elementAs(const std::optional<PXTradeResult>& result, size_t index) {
    if (!result || result->size() <= index) {
        return nullptr;
    }
    return std::get_if<T>(&(*result)[index]);
}

// The session a request names: the SESSION_ID of its REQ, or the heartbeat's "sessionid".
std::string carriedSession(const JYDict& body) {
    // A REQ envelope wins; the heartbeat's flat body has no VUZI and falls through to its
    // "sessionid".
    const auto envelope = body.find("VUZI");
    if (envelope != body.end() && envelope->is_object() && envelope->contains("REQ")) {
        return TradeText::textAt((*envelope)["REQ"], "SESSION_ID");
    }
    return TradeText::textAt(body, "sessionid");
}

bool isOrderWithoutCommodity(const std::string& tag, const JYDict& body) {
    // Tags outside kOrderTags never count, whatever their body holds.
    const bool order =
        std::find(std::begin(kOrderTags), std::end(kOrderTags), tag) != std::end(kOrderTags);
    const auto envelope = body.find("VUZI");
    // Named only by a non-empty COMMODITY_ID inside VUZI.REQ; an order body without that envelope
    // counts as unnamed.
    const bool named = envelope != body.end() && envelope->is_object() &&
                       envelope->contains("REQ") &&
                       !TradeText::textAt((*envelope)["REQ"], "COMMODITY_ID").empty();
    return order && !named;
}

// The request never reached the exchange: no connection was made.
bool neverLeft(int errorCode) {
    // Any other error code counts as a request that may have reached the server.
    return errorCode == UrlError::UnsupportedUrl || errorCode == UrlError::CannotFindHost ||
           errorCode == UrlError::CannotConnectToHost;
}

// The refused logoff's retcode and server message, passed on to the delegate.
struct LogoffRefusal {
    int code;
    std::string message;
};

// A logoff the server refused, with its word for why. A reply that logged off, one that finds the
// session already ended, and one that cannot be read refuse nothing.
std::optional<LogoffRefusal> logoffRefusal(const std::string& body) {
    // Any body that does not parse into an object holding VUZI.REP leaves the function with no
    // refusal.
    const JYDict parsed = JYDict::parse(body, nullptr, false);
    if (!parsed.is_object() || !parsed.contains("VUZI") || !parsed["VUZI"].is_object()) {
        return std::nullopt;
    }
    const JYDict& vuzi = parsed["VUZI"];
    if (!vuzi.contains("REP") || !vuzi["REP"].is_object()) {
        return std::nullopt;
    }
    const JYDict& rep = vuzi["REP"];
    // retcode "0" is an accepted logoff, "1004" and "10001" a session already gone; "7", for
    // example, yields a refusal of code 7 with the REP message.
    const int code = Text::intValue(TradeText::textAt(rep, "retcode"));
    if (code == 0 || code == kSessionLostCode || code == kIdleSessionCode) {
        return std::nullopt;
    }
    return LogoffRefusal{code, TradeText::textAt(rep, "message")};
}

}  // namespace

// Instances are made only through create: the methods call shared_from_this, which needs a
// shared_ptr owner.
PXTradeNetworkManger::PXTradeNetworkManger(PXTradeModule& module) : m_module(module) {}

// Binds to the module's shared instance.
std::shared_ptr<PXTradeNetworkManger> PXTradeNetworkManger::create() {
    return create(PXTradeModule::shared());
}

std::shared_ptr<PXTradeNetworkManger> PXTradeNetworkManger::create(PXTradeModule& module) {
    return std::shared_ptr<PXTradeNetworkManger>(new PXTradeNetworkManger(module));
}

// The session's userID when a session with one exists, otherwise the stored "JYUserName" default.
std::string PXTradeNetworkManger::userId() const {
    const auto& session = m_module.PXJYData().tradeSession();
    if (session && !session->userID.empty()) {
        return session->userID;
    }
    return m_module.defaultString("JYUserName");
}

std::string PXTradeNetworkManger::sessionId() const {
    return m_module.PXJYData().tradeSessionID();
}

// A target chosen for this manager picks that target's address; without one the configuration's
// current target answers.
std::string PXTradeNetworkManger::urlString(const char* urlType) const {
    const PXTradePeiZhi& peiZhi = m_module.PXJYPeiZhi();
    return m_target ? peiZhi.getURLString(urlType, *m_target) : peiZhi.getURLString(urlType);
}

// For example, urlString(kTradeLink) followed by "?req=logon" for the logon.
std::string PXTradeNetworkManger::address(const char* urlType, const std::string& name) const {
    return urlString(urlType) + "?req=" + name;
}

// A request without an epoch (the logon, the captcha, the template requests) never counts as of an
// ended session.
bool PXTradeNetworkManger::ofEndedSession() const {
    return m_sessionEpoch && m_module.PXJYData().sessions().isOver(*m_sessionEpoch);
}

// Decides whether a request carrying this session id may be sent.
bool PXTradeNetworkManger::mayLeave(const std::string& session) const {
    const PXTradeData& store = m_module.PXJYData();
    // The logon carries no session and always goes.
    if (m_typeNW == kLogonTag) {
        return true;
    }
    // The logoff is how a session is left: it goes while another request ending it travels.
    if (m_typeNW == kLogoffTag) {
        // An empty session id stops the logoff, as does one the ledger already records as ended
        // against the session in force.
        return !session.empty() &&
               !store.sessions().hasEnded(session, store.tradeSession()->JYsessionID);
    }
    // Every other request is up to the store's check of its session.
    return store.mayGoOut(session);
}

// The exchange ends an account's session when it takes a logon of the same account on the same
// server, and the client cannot know it has until the answer comes.
bool PXTradeNetworkManger::endsSessionInForce() const {
    // The logoff always ends the session it names.
    if (m_typeNW == kLogoffTag) {
        return true;
    }
    // A logon ends the session in force only when it logs in the account that session belongs to.
    if (m_typeNW != kLogonTag || m_logonAccount != userId()) {
        return false;
    }
    const PXTradeData& store = m_module.PXJYData();
    const PXTradeTarget& now = m_module.PXJYPeiZhi().target();
    // Same server means the same platform and environment codes; a logon with no target chosen
    // goes to the current one.
    return !store.tradeSession()->JYsessionID.empty() &&
           (!m_target || (m_target->platformCODE == now.platformCODE &&
                          m_target->environmentCODE == now.environmentCODE));
}

// Order matters: the epoch is taken first, so a local refusal and a later reply are judged against
// the session the request left under, and the ending is recorded only after the send.
void PXTradeNetworkManger::post(const JYDict& body, const std::string& url) {
    PXTradeData& store = m_module.PXJYData();
    // The logon is what makes a session; it belongs to none.
    const bool needsSession = m_typeNW != kLogonTag;
    // The session count at send time; ofEndedSession later compares it with the ledger.
    m_sessionEpoch = needsSession ? std::optional(store.sessions().epoch()) : std::nullopt;
    // Refused requests never build a network object, so the asker hears only through
    // refuseLocally.
    if (!mayLeave(carriedSession(body))) {
        refuseLocally(kSessionLostCode, kSessionLostMessage);
        return;
    }
    if (isOrderWithoutCommodity(m_typeNW, body)) {
        refuseLocally(kNoCommodityCode, kNoCommodityMessage);
        return;
    }
    auto network = PXTradeNetwork::create(m_module);
    // The network calls back into this manager through requestFinished and requestFailed.
    network->setDelegate(shared_from_this());
    // Kept weakly, so sessionEnded can still reach the request while it is in flight without
    // owning it.
    m_network = network;
    network->PXPostDict(body, url, m_typeNW);
    // Only session-bound requests are registered with the module; the logon is not.
    if (needsSession) {
        m_module.sessionRequestOut(shared_from_this());
    }
    // m_endingEpoch marks which session this request is ending, for settleEnding once its fate is
    // known.
    if (endsSessionInForce()) {
        m_endingEpoch = store.sessions().epoch();
        store.endingSent();
    }
}

// Answered, or left and unanswered (it may have acted), the request ended the session it was to
// end, and the user is logged out where that session is still in force; refused outright or never
// sent, it ended nothing, and the session goes on unless the exchange has said it is lost.
void PXTradeNetworkManger::settleEnding(bool acted) {
    // std::exchange clears the mark, so each ending is settled at most once, by whichever reply or
    // failure comes first.
    const auto epoch = std::exchange(m_endingEpoch, std::nullopt);
    if (!epoch) {
        return;
    }
    PXTradeData& store = m_module.PXJYData();
    store.sessions().endingSettled(*epoch);
    // Data is cleared only if no newer session has begun since: after a newer logon the epoch
    // differs and the new login is left whole.
    if (store.sessions().epoch() == *epoch && (acted || store.sessions().lostAtExchange(*epoch))) {
        store.clearAllTradeData();
    }
}

void PXTradeNetworkManger::sessionEnded() {
    // The network may already be gone; the weak pointer then locks to null and nothing is done.
    const auto network = m_network.lock();
    // A stalled line keeps requests queued on the device long after the end; the logoff is how
    // the session is left and goes whatever.
    if (!network || m_typeNW == kLogoffTag || !ofEndedSession() || !network->withdrawIfWaiting()) {
        // Only a request still waiting on the device is withdrawn and refused; one already sent
        // runs on to its reply.
        return;
    }
    refuseLocally(kSessionLostCode, kSessionLostMessage);
}

// Nothing goes out under a session that has ended or without one, and no order without its
// commodity; the asker hears why on a later turn as from the server, so that its gate and busy
// overlay go.
void PXTradeNetworkManger::refuseLocally(int code, const char* message) {
    // The copy keeps the manager alive until the posted block runs, even if the caller drops it.
    auto self = shared_from_this();
    // Posting makes the failure arrive after the send call has returned, as a server answer would;
    // message points at a constant, so it outlives the block.
    MainQueue::post([self, code, message] {
        self->m_errorMessage = message;
        // True only for a lost-session refusal whose session's loss the dialog has already told.
        self->m_reLoginShown = code == kSessionLostCode && self->lossToldOfItsSession();
        if (self->m_delegate) {
            self->m_delegate->dataAnalysisFailed(self.get(), code);
        }
    });
}

void PXTradeNetworkManger::sendReq(const char* name, const char* tag, const char* urlType,
                                   JYDict req) {
    // Set before post, which reads the tag for its checks and for the reply's parser.
    m_typeNW = tag;
    // The body sent is {"VUZI": {"version": "1.0", "REQ": req}}, the shape carriedSession and
    // isOrderWithoutCommodity read back.
    JYDict envelope = JYDict::object();
    envelope["version"] = "1.0";
    envelope["REQ"] = std::move(req);
    JYDict top = JYDict::object();
    top["VUZI"] = std::move(envelope);
    post(top, address(urlType, name));
}

void PXTradeNetworkManger::sendFields(const char* name, const char* tag, const char* urlType,
                                      const Fields& fields, const JYDict& caller) {
    JYDict req = JYDict::object();
    // Every table-built REQ opens with the configuration's date id and the request name, ahead of
    // the table's keys.
    req["id"] = m_module.PXJYPeiZhi().getCurrentDateWith();
    req["name"] = name;
    // Keys are written in table order; a key listed twice keeps its last value.
    for (const Field& field : fields) {
        switch (field.source) {
            case Field::Caller:
                // Reads the caller's dictionary at the field's value, for example "commodityid"
                // for COMMODITY_ID.
                req[field.key] = TradeText::textAt(caller, field.value);
                break;
            case Field::Constant:
                req[field.key] = field.value;
                break;
            case Field::User:
                req[field.key] = userId();
                break;
            case Field::Session:
                req[field.key] = sessionId();
                break;
        }
    }
    sendReq(name, tag, urlType, std::move(req));
}

void PXTradeNetworkManger::getCommodityInfo(const std::string& commodityId) {
    // The login chain passes an empty id here.
    const JYDict caller = {{"id", commodityId}};
    sendFields("commodity_query", "PXcommodityInfoType", kTradeLink,
               {{"USER_ID", Field::User},
                {"COMMODITY_ID", Field::Caller, "id"},
                {"SESSION_ID", Field::Session},
                {"A_N", Field::Constant},
                {"P_P", Field::Constant}},
               caller);
}

void PXTradeNetworkManger::getOtherFirmQueryInfo() {
    // Takes no caller values, so an empty dictionary stands in.
    sendFields(
        "other_firm_query", "PXgetOtherID", kTradeLink,
        {{"USER_ID", Field::User}, {"IS_D", Field::Constant, "1"}, {"SESSION_ID", Field::Session}},
        JYDict::object());
}

void PXTradeNetworkManger::numberQuery(const std::string& kind) {
    // Remembered with the number the store hands out, so the reply is stored only if
    // store.takesAnswer still accepts this kind and number.
    m_queryKind = kind;
    m_queryNumber = m_module.PXJYData().numberQuery(kind);
}

void PXTradeNetworkManger::getAccountInformation() {
    // Numbered before the send, so the reply's check in accept sees this query's number.
    numberQuery("PXAccountInformation");
    sendFields("firm_info", "PXAccountInformation", kTradeLink,
               {{"USER_ID", Field::User},
                {"SESSION_ID", Field::Session},
                {"A_N", Field::Constant},
                {"P_P", Field::Constant}},
               JYDict::object());
}

void PXTradeNetworkManger::getCancellation() {
    // Sends only user and session, both taken from this manager.
    sendFields("logoff", kLogoffTag, kTradeLink,
               {{"USER_ID", Field::User}, {"SESSION_ID", Field::Session}}, JYDict::object());
}

void PXTradeNetworkManger::getJYChiCangMingXi(const std::string& commodityId) {
    // accept stores the reply's tickets under this commodity.
    m_ticketCommodity = commodityId;
    numberQuery("PXchiCangMingXi");
    // RECCNT "0" for the detail query; the summary sends an empty count.
    sendFields("holding_detail_query", "PXchiCangMingXi", kTradeLink, holdingFields("0"),
               {{"id", commodityId}});
}

void PXTradeNetworkManger::getJYChiCangHuiZong(const std::string& commodityId) {
    numberQuery("PXchiCangHuiZong");
    sendFields("holding_query", "PXchiCangHuiZong", kTradeLink, holdingFields(""),
               {{"id", commodityId}});
}

void PXTradeNetworkManger::CPYloginJiaoYiActionType(const std::string& account,
                                                    const std::string& captcha,
                                                    const std::string& validString,
                                                    const std::string& password) {
    // Marks the login chain: accept and the failure paths read it until the account information
    // arrives.
    m_dengLuCaoZuo = true;
    // The session object must exist here; the logon resets its encryption flag before any reply
    // sets it.
    m_module.PXJYData().tradeSession()->encryptSign = "0";
    // Handed to the parser in dispatch, which reads the logon reply with it.
    m_md5KeyForLogin = account + password;
    // Kept for endsSessionInForce and for the new session's userID in fenPeiDengLuShuJu.
    m_logonAccount = account;
    // One timestamp feeds both LOGONTIME and the client token, so they agree.
    const std::string logonTime = std::to_string(DateFormat::nowMilliseconds());
    JYDict req = JYDict::object();
    req["id"] = m_module.PXJYPeiZhi().getCurrentDateWith();
    req["name"] = "logon";
    req["USER_ID"] = account;
    // The password goes out only through CLT_TOKEN; when TMBSUtil gives no token, an empty one is
    // sent.
    req["PASSWORD"] = "";
    req["VALID_CODE"] = captcha;
    req["VALID_UUID"] = validString;
    req["LOGONTIME"] = logonTime;
    req["REGISTER_WORD"] = "";
    req["VERSIONINFO"] = "1.1";
    req["CLT_TOKEN"] =
        TMBSUtil::getClientTokenWithUserId(account, password, logonTime).value_or(std::string());
    sendReq("logon", kLogonTag, kTradeLink, std::move(req));
}

void PXTradeNetworkManger::getChengJiaoHuiBaoXinXiQH() {
    // The configuration says whether this is the first beat after a login, which resets the
    // counters sent.
    sendHeartbeat(m_module.PXJYPeiZhi().shiFoGangDengLu());
}

void PXTradeNetworkManger::sendHeartbeat(bool justLoggedIn) {
    // Heartbeat replies parse under PXChengJiaoHuiBao, and accept uses the tag to continue a login
    // chain.
    m_typeNW = "PXChengJiaoHuiBao";
    // The timers' last report supplies the counters the server answers from.
    const JYDict& last = m_module.PXJYTimerManger().transactionReporting();
    JYDict body = JYDict::object();
    body["uid"] = userId();
    body["ver"] = "1.0";
    body["sessionid"] = sessionId();
    // A first beat sends "0" for broadcast, trade count and last id and "1" for curlogon; a later
    // beat sends GB_ID, Num_Trade and END_GBID of the last report.
    body["broadcast"] = justLoggedIn ? std::string("0") : TradeText::textAt(last, "GB_ID");
    body["tradecnt"] = justLoggedIn ? std::string("0") : TradeText::textAt(last, "Num_Trade");
    body["curlogon"] = justLoggedIn ? "1" : "0";
    body["agencyno"] = "";
    body["phonepwd"] = "";
    body["lastid"] = justLoggedIn ? std::string("0") : TradeText::textAt(last, "END_GBID");
    body["CO_I"] = m_module.PXJYData().currentCommodityCode();
    // A flat body, not a VUZI envelope: carriedSession reads its "sessionid" for the session
    // check.
    post(body, address(kTradeLink, "SYS_TIME_QUERY"));
}

void PXTradeNetworkManger::CPYgetJiaoYiCodeType() {
    m_typeNW = "PXgetJYCode";
    // The captcha belongs to no session: the epoch is cleared and post's checks are skipped, so
    // its reply is never dropped as late.
    m_sessionEpoch.reset();
    auto network = PXTradeNetwork::create(m_module);
    network->setDelegate(shared_from_this());
    network->getJiaoYiCode(TradeText::escapedUrl(urlString(kTradeLink)), m_typeNW,
                           PXTradeNetwork::captchaFrame());
}

void PXTradeNetworkManger::SJJianCangNetwork(const JYDict& order) {
    // Builds from kMarketOrderFields as they stand; closing adds two keys through withExtraKeys.
    sendFields("order_s", "PXShiJiaJianCang", kTradeLink, kMarketOrderFields, order);
}

void PXTradeNetworkManger::SJPingCangNetwork(const JYDict& order) {
    sendFields("order_s", "PXShiJiaPingCang", kTradeLink, withExtraKeys(kMarketOrderFields), order);
}

void PXTradeNetworkManger::ZJJianCangNetwork(const JYDict& order) {
    // Limit orders fix VALIDITY_TYPE at "0" and carry stop-loss and stop-profit prices from the
    // caller.
    sendFields("order_x", "PXZhiJiaJianCang", kTradeLink,
               {{"USER_ID", Field::Caller, "userid"},
                {"BUY_SELL", Field::Caller, "sign"},
                {"COMMODITY_ID", Field::Caller, "commodityid"},
                {"PRICE", Field::Caller, "price"},
                {"QTY", Field::Caller, "number"},
                {"STOP_LOSS", Field::Caller, "stoploss"},
                {"STOP_PROFIT", Field::Caller, "stopprofit"},
                {"VALIDITY_TYPE", Field::Constant, "0"},
                {"OTHER_ID", Field::Caller, "firmid"},
                {"SESSION_ID", Field::Caller, "session_id"},
                {"A_N", Field::Constant},
                {"P_P", Field::Constant}},
               order);
}

void PXTradeNetworkManger::ZJPingCangNetwork(const JYDict& order) {
    // The holding is named by H_ID and the side by TY, both from the caller.
    sendFields("set_loss_profit", "PXZhiJiaPingCang", kTradeLink,
               {{"USER_ID", Field::Caller, "userid"},
                {"H_ID", Field::Caller, "holdId"},
                {"COMMODITY_ID", Field::Caller, "commodityid"},
                {"TY", Field::Caller, "sign"},
                {"STOP_LOSS", Field::Caller, "stoploss"},
                {"STOP_PROFIT", Field::Caller, "stopprofit"},
                {"SESSION_ID", Field::Caller, "session_id"},
                {"A_N", Field::Constant},
                {"P_P", Field::Constant}},
               order);
}

void PXTradeNetworkManger::weiTuoDanChaXun(const JYDict& query) {
    // ISDESC is fixed at "0"; the other constants send the default.
    sendFields("my_order_query", "PXweiTuoChaXun", kTradeLink,
               {{"USER_ID", Field::Caller, "userid"},
                {"BUY_SELL", Field::Caller, "sign"},
                {"ORDER_NO", Field::Constant},
                {"MARKET_ID", Field::Constant},
                {"COMMODITY_ID", Field::Caller, "commodityid"},
                {"SESSION_ID", Field::Caller, "session_id"},
                {"STARTNUM", Field::Caller, "start_num"},
                {"RECCNT", Field::Constant},
                {"SORTFLD", Field::Constant},
                {"ISDESC", Field::Constant, "0"},
                {"UT", Field::Caller, "time"},
                {"A_N", Field::Constant},
                {"P_P", Field::Constant},
                {"OR_TP", Field::Caller, "ortp"},
                {"OR_ST", Field::Caller, "orst"},
                {"OR_OC", Field::Caller, "oroc"}},
               query);
}

void PXTradeNetworkManger::chengJiaoChaXun(const JYDict& query) {
    // Asks the trade link from the caller's LAST_TRADE_ID, with MARKET_ID fixed at "1".
    sendFields("tradequery", "PXChengJiaoChaXun", kTradeLink,
               {{"USER_ID", Field::Caller, "userid"},
                {"MARKET_ID", Field::Constant, "1"},
                {"LAST_TRADE_ID", Field::Caller, "lastDeal_id"},
                {"SESSION_ID", Field::Caller, "session_id"},
                {"A_N", Field::Constant},
                {"P_P", Field::Constant},
                {"BUY_SELL", Field::Caller, "sign"},
                {"COMMODITY_ID", Field::Caller, "commodityid"},
                {"STARTNUM", Field::Caller, "start_num"},
                {"RECCNT", Field::Constant},
                {"SORTFLD", Field::Constant},
                {"ISDESC", Field::Constant},
                {"OR_OC", Field::Caller, "oroc"}},
               query);
}

void PXTradeNetworkManger::cheXiaoZhiSunZhiYingJia(const JYDict& query) {
    // TYPE comes from the caller's "withdrawtype".
    sendFields("withdraw_loss_profit", "PXCheXiaoZhiSunZhiYing", kTradeLink,
               {{"USER_ID", Field::Caller, "userid"},
                {"H_ID", Field::Caller, "holdId"},
                {"COMMODITY_ID", Field::Caller, "commodityid"},
                {"TYPE", Field::Caller, "withdrawtype"},
                {"SESSION_ID", Field::Caller, "session_id"},
                {"A_N", Field::Constant},
                {"P_P", Field::Constant}},
               query);
}

void PXTradeNetworkManger::cancelWeiTuoDan(const JYDict& query) {
    // The same table and tag as cancelGuaPaiShangPinDingDan; only the request name differs.
    sendFields("order_wd", "PXCancelWeiTuoDan", kTradeLink, kCancelFields, query);
}

void PXTradeNetworkManger::cancelGuaPaiShangPinDingDan(const JYDict& query) {
    // Parsed under PXCancelWeiTuoDan, as a cancelled order is.
    sendFields("order_list_wd", "PXCancelWeiTuoDan", kTradeLink, kCancelFields, query);
}

void PXTradeNetworkManger::baoBiaoChaXun(const JYDict& query, int type) {
    // Valid types are 0 to 4; 5 or -1, for example, sends nothing.
    if (type < 0 || type >= int(std::size(kReports))) {
        // No such report: still answer, so the caller's busy overlay goes away.
        auto self = shared_from_this();
        // Answered on a later turn of the main queue, as a network failure with UnsupportedUrl
        // would be.
        MainQueue::post([self] {
            if (self->m_delegate) {
                self->m_delegate->requestFailed(self.get(), UrlError::UnsupportedUrl);
            }
        });
        return;
    }
    // Reports go over the notice link with RECCNT fixed at "20".
    sendFields(kReports[type].name, kReports[type].tag, kNoticeLink,
               {{"USER_ID", Field::Caller, "userid"},
                {"SESSION_ID", Field::Caller, "session_id"},
                {"ST", Field::Caller, "s_time"},
                {"ET", Field::Caller, "e_time"},
                {"STARTNUM", Field::Caller, "start_num"},
                {"RECCNT", Field::Constant, "20"},
                {"SORTFLD", Field::Constant},
                {"ISDESC", Field::Constant}},
               query);
}

void PXTradeNetworkManger::getMarketfundsinfo(const JYDict& query) {
    // Money requests use the funds link; user and session come from the caller.
    sendFields("money_marketfundsinfo_query", "PXMarketfundsinfo", kFundsLink,
               {{"USER_ID", Field::Caller, "userid"}, {"SESSION_ID", Field::Caller, "session_id"}},
               query);
}

void PXTradeNetworkManger::getbankInfo(const JYDict& query) {
    sendFields("money_userinfo_query", "PXBankInfo", kFundsLink,
               {{"USER_ID", Field::Caller, "userid"}, {"SESSION_ID", Field::Caller, "session_id"}},
               query);
}

void PXTradeNetworkManger::setMoneyTransfer(const JYDict& query) {
    // Direction comes from the caller's "in_out" and the password from "pswd".
    sendFields("money_transfer", "PXGoldOperating", kFundsLink,
               {{"USER_ID", Field::Caller, "userid"},
                {"SESSION_ID", Field::Caller, "session_id"},
                {"BANK_ID", Field::Caller, "bank_id"},
                {"TYPE", Field::Caller, "in_out"},
                {"AMOUNT", Field::Caller, "amount"},
                {"PWD", Field::Caller, "pswd"}},
               query);
}

void PXTradeNetworkManger::getCheckGoldRecode(const JYDict& query) {
    // Paged by the caller's start number; the count and sort keys send the default.
    sendFields("money_iom_query", "PXCheckGoldRecode", kFundsLink,
               {{"USER_ID", Field::Caller, "userid"},
                {"SESSION_ID", Field::Caller, "session_id"},
                {"ST", Field::Caller, "s_time"},
                {"ET", Field::Caller, "e_time"},
                {"STARTNUM", Field::Caller, "start_num"},
                {"RECCNT", Field::Constant},
                {"SORTFLD", Field::Constant},
                {"ISDESC", Field::Constant}},
               query);
}

void PXTradeNetworkManger::getcheckAccountBalance(const JYDict& query) {
    // Needs the bank id and password from the caller.
    sendFields("money_bankfunds", "PXCheckAccountBalance", kFundsLink,
               {{"USER_ID", Field::Caller, "userid"},
                {"SESSION_ID", Field::Caller, "session_id"},
                {"BANK_ID", Field::Caller, "bank_id"},
                {"PWD", Field::Caller, "pswd"}},
               query);
}

void PXTradeNetworkManger::modifyBankingPasswords(const JYDict& query) {
    // Old and new passwords come from the caller's "old_password" and "new_password".
    sendFields("money_modpwd", "PXmodifyBankingPasswords", kFundsLink,
               {{"USER_ID", Field::Caller, "userid"},
                {"SESSION_ID", Field::Caller, "session_id"},
                {"OPWD", Field::Caller, "old_password"},
                {"NPWD", Field::Caller, "new_password"}},
               query);
}

void PXTradeNetworkManger::getAnnouncementList(const JYDict& query) {
    // Every filter, from dates to title, is read from the caller.
    sendFields("notice_list_query", "PXAnnouncementList", kNoticeLink,
               {{"USER_ID", Field::Caller, "userid"},
                {"SESSION_ID", Field::Caller, "session_id"},
                {"EFFECTIVE", Field::Caller, "effective"},
                {"TYPE", Field::Caller, "type"},
                {"ST", Field::Caller, "s_time"},
                {"ET", Field::Caller, "e_time"},
                {"EXPIRE_ST", Field::Caller, "e_st"},
                {"EXPIRE_ET", Field::Caller, "e_et"},
                {"TITLE", Field::Caller, "title"},
                {"STARTNUM", Field::Caller, "start_num"},
                {"RECCNT", Field::Constant},
                {"SORTFLD", Field::Constant},
                {"ISDESC", Field::Constant}},
               query);
}

void PXTradeNetworkManger::getAnnouncementDetail(const JYDict& query) {
    // One notice, named by the caller's "notice_id".
    sendFields("notice_content_query", "PXAnnouncementDetail", kNoticeLink,
               {{"USER_ID", Field::Caller, "userid"},
                {"SESSION_ID", Field::Caller, "session_id"},
                {"NOTICE_ID", Field::Caller, "notice_id"},
                {"TYPE", Field::Caller, "type"},
                {"EFFECTIVE", Field::Caller, "effective"}},
               query);
}

void PXTradeNetworkManger::getGuaPaiList(const JYDict& req) {
    // The caller's dictionary is sent as the REQ itself: no id or name is added, unlike
    // sendFields.
    sendReq("faes_sellingbuying_query", "PXGuaPaiList", kTradeLink, req);
}

void PXTradeNetworkManger::sendZhaiPaiJianCangRequest(const JYDict& req) {
    // Its reply tag is in kOrderTags, so post refuses it locally when the REQ has no COMMODITY_ID.
    sendReq("order_mp", "PXZhaiPai", kTradeLink, req);
}

void PXTradeNetworkManger::sendGuaPaiJianCangRequest(const JYDict& req) {
    // Also an order tag, under the same commodity check.
    sendReq("order_list", "PXGuaPaiJC", kTradeLink, req);
}

void PXTradeNetworkManger::changeTradeAccountPassWord(const JYDict& body) {
    // The caller's body is posted as it is, with no envelope added; the session check reads
    // whatever VUZI.REQ it carries.
    m_typeNW = "PXChangeTradePassWord";
    post(body, address(kTradeLink, "change_password"));
}

void PXTradeNetworkManger::sendTemplate(const char* tag, const char* templateName,
                                        const std::string& url, const JYDict& values) {
    // These requests bypass post: no session or commodity check, no registration with the module,
    // and no epoch.
    m_typeNW = tag;
    m_sessionEpoch.reset();
    auto network = PXTradeNetwork::create(m_module);
    network->setDelegate(shared_from_this());
    // The body comes from the module's resource templateName + ".xml", filled by the network from
    // values.
    network->PostDict(values, url, m_module.resourceText(std::string(templateName) + ".xml"),
                      m_typeNW);
}

void PXTradeNetworkManger::sendPhoneNumberVerification(const JYDict& values) {
    // The address is read from the caller's "url".
    sendTemplate("PXPhoneNumberVerification", "KEWTPhoneNumberVerification",
                 TradeText::textAt(values, "url"), values);
}

void PXTradeNetworkManger::sendResetPassword(const JYDict& values) {
    sendTemplate("PXresetPasswordLoginView", "KEWTResetPassword", TradeText::textAt(values, "url"),
                 values);
}

void PXTradeNetworkManger::openAccount(const JYDict& values) {
    sendTemplate("PXcreateAccount", "KEWTCreateUser", TradeText::textAt(values, "url"), values);
}

void PXTradeNetworkManger::retrieveAccount(const JYDict& values) {
    sendTemplate("PXretrieveAccount", "KEWTRetrieveAccount", TradeText::textAt(values, "url"),
                 values);
}

void PXTradeNetworkManger::getOpenAccountService(const JYDict& values) {
    // Sent to the host's directory address, not a trade link.
    sendTemplate("PXOpenAccount", "KEWTGetOpenAccount", m_module.host().directoryAvailableUrl(),
                 values);
}

void PXTradeNetworkManger::getHuiYuanQuanXian(const JYDict& values) {
    sendTemplate("PXHuiYuanQuanXian", "KEWTGetAllTradeauthorities",
                 m_module.host().directoryAvailableUrl(), values);
}

void PXTradeNetworkManger::sendCaptchaToPhone(const JYDict& values) {
    // The host's service address for "2", with "/reqcode" appended.
    sendTemplate("PXSendCaptcha", "KEWTPhoneCaptcha",
                 m_module.host().serviceFirstZuLLUrl("2") + "/reqcode", values);
}

void PXTradeNetworkManger::shouJiYanZheng(const JYDict& values) {
    // The same service as the captcha send, at "/verifycode".
    sendTemplate("PXShouJiYanZheng", "KEWTCaptchaYanZheng",
                 m_module.host().serviceFirstZuLLUrl("2") + "/verifycode", values);
}

void PXTradeNetworkManger::SJJianCang(const JYDict& order, bool fastTrade) {
    // First number 1 for market, 2 for limit; second 1 for opening, 2 for closing. Only market
    // orders honour fastTrade.
    xiaDanQianPanDuan(order, 1, 1, "PXShiJiaJianCang", fastTrade);
}

void PXTradeNetworkManger::ZJJianCang(const JYDict& order) {
    // Limit opening, never fast.
    xiaDanQianPanDuan(order, 2, 1, "PXZhiJiaJianCang", false);
}

void PXTradeNetworkManger::ZJPingCang(const JYDict& order) {
    // Limit closing, never fast.
    xiaDanQianPanDuan(order, 2, 2, "PXZhiJiaPingCang", false);
}

void PXTradeNetworkManger::SJPingCang(const JYDict& order, bool fastTrade) {
    // Market closing, which may take the fast prompt setting.
    xiaDanQianPanDuan(order, 1, 2, "PXShiJiaPingCang", fastTrade);
}

void PXTradeNetworkManger::xiaDanQianPanDuan(const JYDict& order, int shiJiaZhiJia,
                                             int JianCangPingCang, const std::string& requestType,
                                             bool fastTrade) {
    // The order and its type wait here for XiaDan, directly or after the confirmation dialog.
    m_postDic = order;
    m_requestType = requestType;
    // Taken now, so an order confirmed after the session has ended is dropped in XiaDan.
    m_sessionEpoch = m_module.PXJYData().sessions().epoch();
    // Any nonzero code blocks the order; the configuration turns it into the alert text.
    const int code = m_module.PXJYPeiZhi().PXXiaDanQuanXian(order, shiJiaZhiJia, JianCangPingCang);
    if (code != 0) {
        // Tag 0 with no buttons: a single OK and no callback.
        showAlert(PXTradePeiZhi::PXCuoWuXinXi(code).value_or(std::string()), 0, false);
        return;
    }
    // The fast setting is read for fast orders, the normal one otherwise; only "1" asks for
    // confirmation.
    if (m_module.defaultString(fastTrade ? "fastPrompt" : "prompt") == "1") {
        xiaDanQueRen(order, shiJiaZhiJia, JianCangPingCang);
        return;
    }
    XiaDan();
}

std::string PXTradeNetworkManger::confirmationText(const JYDict& order, int shiJiaZhiJia,
                                                   int JianCangPingCang) {
    // Buy when "sign" reads as 1; any other value is a sale.
    const bool buy = Text::intValue(TradeText::textAt(order, "sign")) == 1;
    const std::string name = TradeText::textAt(order, "commodityName");
    const std::string price = TradeText::textAt(order, "price");
    const std::string number = TradeText::textAt(order, "number");
    // Opening orders, market or limit, show name, price, number and side.
    if (JianCangPingCang == 1) {
        return "   商品:" + name + "\n   商品价格:" + price + "\n   商品数量:" + number +
               "\n   方式:" + (buy ? "摘牌购入" : "摘牌售出");
    }
    const std::string way = buy ? "转让购入" : "转让售出";
    // Limit closing shows the stop prices in place of the price.
    if (shiJiaZhiJia == 2) {
        return "   商品:" + name + "\n   商品数量:" + number +
               "\n   止损价:" + TradeText::textAt(order, "stoploss") +
               "\n   止盈价:" + TradeText::textAt(order, "stopprofit") + "\n   方式:" + way;
    }
    std::string text = "   商品:" + name + "\n   商品价格:" + price + "\n   商品数量:" + number +
                       "\n   方式:" + way;
    // A market closing with fanShouJianCangNum adds a line giving that number.
    if (TradeText::has(order, "fanShouJianCangNum")) {
        text += "\n    反向摘牌:" + TradeText::textAt(order, "fanShouJianCangNum") + "手";
    }
    return text;
}

void PXTradeNetworkManger::xiaDanQueRen(const JYDict& order, int shiJiaZhiJia,
                                        int JianCangPingCang) {
    // Its buttons call back into doneButtonClick, which sends the order.
    showAlert(confirmationText(order, shiJiaZhiJia, JianCangPingCang), kConfirmTag, true);
}

void PXTradeNetworkManger::XiaDan() {
    // The order is taken and m_postDic emptied before any check.
    const JYDict order = m_postDic;
    m_postDic = JYDict::object();
    // An order asked for under a session that has ended since goes nowhere.
    if (ofEndedSession()) {
        return;
    }
    // Chosen from the type saved in xiaDanQianPanDuan; an unknown type sends nothing and tells no
    // one.
    void (PXTradeNetworkManger::*send)(const JYDict&) = nullptr;
    if (m_requestType == "PXShiJiaJianCang") {
        send = &PXTradeNetworkManger::SJJianCangNetwork;
    } else if (m_requestType == "PXZhiJiaJianCang") {
        send = &PXTradeNetworkManger::ZJJianCangNetwork;
    } else if (m_requestType == "PXZhiJiaPingCang") {
        send = &PXTradeNetworkManger::ZJPingCangNetwork;
    } else if (m_requestType == "PXShiJiaPingCang") {
        send = &PXTradeNetworkManger::SJPingCangNetwork;
    }
    if (!send) {
        return;
    }
    // Told first, so a reply can never reach the screen before it knows the order is out.
    if (m_delegate) {
        // Called synchronously before the send, so the screen knows the order is out before any
        // reply can come.
        m_delegate->orderSent(this);
    }
    (this->*send)(order);
}

// Shows the host's alert; only alerts with buttons carry a callback and set m_alertTag.
void PXTradeNetworkManger::showAlert(const std::string& message, int tag, bool withButtons) {
    PXTradeAlert alert;
    alert.title = "提示";
    alert.message = message;
    alert.tag = tag;
    if (!withButtons) {
        // An information alert leaves m_alertTag as it was.
        alert.buttons = {"确定"};
        m_module.host().showAlert(alert, nullptr);
        return;
    }
    // The button handlers branch on this tag.
    m_alertTag = tag;
    // The re-login dialog comes after the lost session's end: a newer logon takes it away,
    // unless it tells a refused request's failure.
    alert.endsWithSession = tag == kConfirmTag || tag == kSessionLostTag;
    // The lost-session dialog offers re-login first; index 0 is that button or OK.
    alert.buttons = tag == kSessionLostTag ? std::vector<std::string>{"重新登录", "取消"}
                                           : std::vector<std::string>{"确定", "取消"};
    // The dialog holds this manager until it is answered.
    auto self = shared_from_this();
    // The callback sets m_alertTag again, since a later alert from this manager may have replaced
    // it.
    m_module.host().showAlert(alert, [self, tag](int index) {
        self->m_alertTag = tag;
        if (tag == kSessionLostTag) {
            // Answering the lost-session dialog clears the ledger's note that the loss was told.
            self->m_module.PXJYData().sessions().clearLossTold();
        }
        if (index == 0) {
            self->doneButtonClick();
        } else {
            self->cancelButtonClick();
        }
    });
}

void PXTradeNetworkManger::doneButtonClick() {
    // Confirming sends the saved order.
    if (m_alertTag == kConfirmTag) {
        XiaDan();
        return;
    }
    if (m_alertTag != kSessionLostTag) {
        return;
    }
    PXTradeHost& host = m_module.host();
    // From another tab too: a screen left waiting on the trade tab was the lost session's, and
    // the login comes up at the tab's root.
    if (!host.hasSelectedTradeTab()) {
        // Switch to the trade tab first when another tab is showing.
        host.selectTradeTab();
    }
    // Unwinds the trade tab to its root, where the login is.
    host.popSelectedTabToRoot(true);
}

void PXTradeNetworkManger::cancelButtonClick() {
    // Cancelling a confirmation needs nothing further.
    if (m_alertTag != kSessionLostTag) {
        return;
    }
    PXTradeHost& host = m_module.host();
    // Only when the trade tab is showing does cancelling unwind it and move to the HangQing tab.
    if (host.hasSelectedTradeTab()) {
        host.popSelectedTabToRoot(false);
        host.selectHangQingTab();
    }
}

void PXTradeNetworkManger::fenPeiDengLuShuJu(const JYDict& login) {
    // A new epoch first: every request of the previous session now reads as of an ended session.
    m_module.PXJYData().nextSessionEpoch();
    // Fills the session object the store already holds, in place.
    PXTradeSession& session = *m_module.PXJYData().tradeSession();
    session.JYsessionID = TradeText::textAt(login, "session");
    const auto key = login.find("key_data");
    // key_data is kept only when it arrives as binary; any other form leaves an empty key.
    session.encryptKey_data = key != login.end() && key->is_binary()
                                  ? std::vector<uint8_t>(key->get_binary())
                                  : std::vector<uint8_t>();
    // Normalised through intValue: "01", for example, is stored as "1".
    session.encryptSign = std::to_string(Text::intValue(TradeText::textAt(login, "IS_ENCRYPT")));
    session.srvToken = TradeText::textAt(login, "SRV_KEY");
    // The account named at logon, not one from the reply.
    session.userID = m_logonAccount;

    // LAST_MODULE "M" picks the first source text, anything else the second.
    const std::string source = TradeText::textAt(login, "LAST_MODULE") == "M" ? "手机端" : "PC端";
    // LAST_TIME is in milliseconds: 1700000000123 becomes 1700000000 seconds.
    const int64_t lastSeconds = Text::longLongValue(TradeText::textAt(login, "LAST_TIME")) / 1000;
    m_module.PXJYPeiZhi().setLoginInfo("最后一次登录来源:" + source +
                                       "  上次登录IP:" + TradeText::textAt(login, "LAST_IP") +
                                       "  上次登录时间:" + TradeText::localTimeText(lastSeconds));
}

void PXTradeNetworkManger::shenFenShiXiao(const std::string& message) {
    // Nothing to clear or tell when not logged in.
    if (!m_module.tradeLogin()) {
        return;
    }
    PXTradeData& store = m_module.PXJYData();
    // Read before the data is cleared, so the loss is recorded for the session that was in force.
    const uint64_t lost = store.sessions().epoch();
    store.clearAllTradeData();
    showAlert(message, kSessionLostTag, true);
    store.sessions().setLossTold(lost);
    // The asker's failure then says the dialog has told the loss.
    m_reLoginShown = true;
}

void PXTradeNetworkManger::leaveTellingToReLogin() {
    // Asks the host to keep the lost-session dialog on screen beyond its session.
    m_module.host().keepPastSession(kSessionLostTag);
}

bool PXTradeNetworkManger::lossToldOfItsSession() const {
    // False for a request without an epoch.
    return m_sessionEpoch && m_module.PXJYData().sessions().lossToldOf(*m_sessionEpoch);
}

void PXTradeNetworkManger::takeOverSession() {
    PXTradePeiZhi& peiZhi = m_module.PXJYPeiZhi();
    // The timers' beats wait while the chain runs (the session ledger says so): they would ask
    // under the new session from the old account's report; the chain's own beat starts the new
    // session's.
    m_replaced = ReplacedLogin{peiZhi.target(), std::nullopt};
    // A session this logon ended (one of its own account) is not there to go back to.
    if (m_module.tradeLogin()) {
        m_replaced->account = m_module.PXJYData().snapshot();
    }
    // The logon's chosen target becomes current only once the logon is answered.
    if (m_target) {
        peiZhi.setTarget(*m_target);
    }
}

// Half a login is no login: the account logged in before stays in force, whole, where the
// exchange still holds its session (the exchange's word, heard during the login, that it was lost
// leaves nothing to go back to); otherwise the user is logged out.
void PXTradeNetworkManger::putBackReplacedLogin() {
    // Acts only within a login chain, with a replaced login saved, and for a session still
    // current.
    if (!m_dengLuCaoZuo || !m_replaced || ofEndedSession()) {
        return;
    }
    PXTradeData& store = m_module.PXJYData();
    const auto& kept = m_replaced->account;
    // A saved account whose session the exchange has said is lost cannot come back.
    const bool lost = kept && store.sessions().lostAtExchange(kept->sessionEpoch);
    // Back on the replaced session's server before anything is asked under it again.
    m_module.PXJYPeiZhi().setTarget(m_replaced->target);
    // Restored only when a login is in force and its session not lost; otherwise all trade data is
    // cleared.
    if (kept && m_module.tradeLogin() && !lost) {
        store.restore(*kept);
        // Its answers on their way when the logon replaced it are dropped (of an ended session,
        // or numbered below the failed login's queries): what they would have told is asked again.
        m_module.PXJYTimerManger().requeryHoldings();
    } else {
        store.clearAllTradeData();
    }
    // Done once: a later failure of the same chain finds nothing to put back.
    m_replaced.reset();
}

void PXTradeNetworkManger::requestFailed(PXTradeNetwork* network) {
    // A failed transport has told no loss of its own.
    m_reLoginShown = false;
    // A login heartbeat that fails lets the chain go on rather than fail it.
    if (goOnPastLoginBeat()) {
        return;
    }
    putBackReplacedLogin();
    // A request that never connected ended nothing; any other failure may have reached the server.
    settleEnding(!neverLeft(network->errorCode()));
    if (m_delegate) {
        m_delegate->requestFailed(this, network->errorCode());
    }
}

void PXTradeNetworkManger::requestFinished(PXTradeNetwork* network) {
    // Cleared here; a failed parse may set it again.
    m_reLoginShown = false;
    dispatch(network->data());
}

void PXTradeNetworkManger::dispatch(const std::string& body) {
    // The logoff needs no parser: its answer is judged by logoffRefusal alone.
    if (m_typeNW == kLogoffTag) {
        // The user asked to leave: any answer logs out here, a refusal included. A logoff
        // answered after a newer logon (account switch, login after an idle logout) ended only
        // the old session: the new login keeps its data and session.
        settleEnding(true);
        // Data is already settled; a refusal still goes to the delegate with its code and message.
        if (auto refusal = logoffRefusal(body)) {
            m_errorMessage = refusal->message;
            if (m_delegate) {
                m_delegate->dataAnalysisFailed(this, refusal->code);
            }
            return;
        }
        // An accepted logoff carries nothing for the delegate.
        tellFinished(nullptr);
        return;
    }
    // The parser lives only for this call and reports back through dataAnalysisFinished or
    // dataAnalysisFailed.
    PXTradeDataAnalysis parser(m_module);
    parser.setDelegate(this);
    if (m_typeNW == kLogonTag) {
        // Only the logon's parser takes the key built from account and password.
        parser.analysisCPYLoginJY(body, m_md5KeyForLogin);
        return;
    }
    // Tags with no entry are parsed by nothing and reach no one.
    for (const ParserEntry& entry : kParsers) {
        if (m_typeNW == entry.tag) {
            (parser.*entry.parse)(body);
            return;
        }
    }
}

void PXTradeNetworkManger::tellFinished(const PXTradeResult* data) {
    // data may be null: the delegate then hears only that the request is done.
    if (m_delegate) {
        m_delegate->dataAnalysisFinished(this, data);
    }
}

void PXTradeNetworkManger::dataAnalysisFinished(PXTradeDataAnalysis* parser) {
    // Passes the parser's result, possibly empty, to accept.
    accept(parser->JY_analysisedData());
}

void PXTradeNetworkManger::accept(const std::optional<PXTradeResult>& result) {
    PXTradeData& store = m_module.PXJYData();
    // Copied, since chained requests below overwrite m_typeNW.
    const std::string tag = m_typeNW;
    // Replies to a session that has ended since are told or failed but never stored or chained.
    if (ofEndedSession()) {
        endedSessionReply(result);
        return;
    }
    // The login chain: logon, commodity query, other-firm query, heartbeat, holding summary,
    // holding detail, account information; each step sends the next while m_dengLuCaoZuo is set.
    if (tag == kLogonTag) {
        // The replaced login is saved before the new session overwrites it.
        takeOverSession();
        if (const JYDict* login = elementAs<JYDict>(result, 0)) {
            fenPeiDengLuShuJu(*login);
        }
        // A logon answered and accepted acted, but passes false: its new session has just begun,
        // so the old epoch no longer matches and nothing is cleared.
        settleEnding(false);
        // The chain goes on; m_dengLuCaoZuo stays set until the account information is in.
        getCommodityInfo("");
        return;
    }
    if (tag == "PXcommodityInfoType") {
        if (const auto* commodities = elementAs<PXTradeCommodityMap>(result, 0)) {
            store.setShangPinXinXi(*commodities);
        }
        // Outside a login the commodity reply ends here with nothing for the delegate.
        if (m_dengLuCaoZuo) {
            getOtherFirmQueryInfo();
            return;
        }
        tellFinished(nullptr);
        return;
    }
    if (tag == "PXgetOtherID") {
        if (const auto* firm = elementAs<std::string>(result, 0)) {
            store.setFirmID(*firm);
        }
        if (m_dengLuCaoZuo) {
            // The session's first heartbeat goes before the holdings are read: a deal booked
            // elsewhere after that read is then beyond the day's count it answers.
            sendHeartbeat(true);
            return;
        }
        tellFinished(nullptr);
        return;
    }
    if (tag == "PXChengJiaoHuiBao" && m_dengLuCaoZuo) {
        // Kept until the login is whole: a login that fails later leaves the heartbeat of the
        // account in force untouched.
        const JYDict* report = elementAs<JYDict>(result, 0);
        // A reply without a readable report is kept as an empty dictionary, still counting as
        // answered.
        m_loginBeat = report ? *report : JYDict();
        // Holdings are read after the heartbeat, as the comment above explains.
        getJYChiCangHuiZong("");
        return;
    }
    if (tag == "PXchiCangHuiZong") {
        PXTradeSummaryList summaries;
        // Elements of other types are skipped rather than failing the reply.
        for (size_t i = 0; result && i < result->size(); ++i) {
            if (const auto* summary = elementAs<std::shared_ptr<PXJYChiCangHuiZong>>(result, i)) {
                summaries.push_back(*summary);
            }
        }
        // Stored only when no newer summary query has taken the answer.
        if (store.takesAnswer(m_queryKind, m_queryNumber)) {
            store.setChiCangHuiZongXinXi(std::move(summaries));
        }
        if (m_dengLuCaoZuo) {
            getJYChiCangMingXi("");
            return;
        }
        tellFinished(nullptr);
        return;
    }
    if (tag == "PXchiCangMingXi") {
        const auto* tickets = elementAs<PXTradeTicketMap>(result, 0);
        std::optional<PXTradeResult> stored;
        // The store refuses these tickets when a later answer is held; its current tickets are
        // told instead.
        if (tickets && !store.takeTickets(m_ticketCommodity, m_queryNumber, *tickets)) {
            // A later answer is stored: whoever asked is told the tickets held now, not these.
            stored = PXTradeResult{PXTradeElement{store.ticketsOf(m_ticketCommodity)}};
        }
        if (m_dengLuCaoZuo) {
            getAccountInformation();
            return;
        }
        // The stored tickets when they replaced the reply, the reply otherwise.
        const std::optional<PXTradeResult>& told = stored ? stored : result;
        tellFinished(told ? &*told : nullptr);
        return;
    }
    if (tag == "PXAccountInformation") {
        const JYDict* account = elementAs<JYDict>(result, 0);
        if (account && store.takesAnswer(m_queryKind, m_queryNumber)) {
            store.setZhangHuXinXi(*account);
        }
        if (m_dengLuCaoZuo) {
            // The chain is whole: the flag is cleared and the replaced login dropped, so no later
            // failure restores it.
            m_dengLuCaoZuo = false;
            m_replaced.reset();
            m_module.setTradeLogin(true);
            PXTradeTimerManger& timers = m_module.PXJYTimerManger();
            // The timers learn the chain's heartbeat, or that it went unanswered, so their first
            // beat fixes the count.
            if (auto beat = std::exchange(m_loginBeat, std::nullopt)) {
                timers.loginBeatAnswered(std::move(*beat));
            } else {
                timers.loginBeatUnanswered();
            }
        }
        tellFinished(nullptr);
        return;
    }
    if (tag == "PXShouJiYanZheng") {
        // The token is saved, and the reply still goes to the delegate, as PXShouJiYanZheng is in
        // kTagsWithData.
        if (const auto* token = elementAs<std::string>(result, 0)) {
            m_module.host().saveTokenB(*token);
        }
    }
    // PXBankInfo, for example, passes its result on; PXGoldOperating passes null.
    tellFinished(hasDataForDelegate(tag) && result ? &*result : nullptr);
}

// The chain's heartbeat only fixes the day's deal count the timers' beats ask from: refused,
// spoiled or never answered, the login goes on, and the timers' first beat fixes it instead.
bool PXTradeNetworkManger::goOnPastLoginBeat() {
    // Applies only to the heartbeat of a live login chain.
    if (!m_dengLuCaoZuo || m_typeNW != "PXChengJiaoHuiBao" || ofEndedSession()) {
        return false;
    }
    // No beat to hand the timers: they are later told it went unanswered.
    m_loginBeat.reset();
    getJYChiCangHuiZong("");
    return true;
}

// Nothing of the reply is kept or chained; the screen that asked still hears it, so that its
// gate and busy overlay go. A login chain cut short so fails, as the session it was making is gone.
void PXTradeNetworkManger::endedSessionReply(const std::optional<PXTradeResult>& result) {
    // Outside a login the screen is told as usual, with the data only for tags in kTagsWithData.
    if (!m_dengLuCaoZuo) {
        tellFinished(hasDataForDelegate(m_typeNW) && result ? &*result : nullptr);
        return;
    }
    // Within a login chain the cut-short login fails as a lost session.
    m_errorMessage = kSessionLostMessage;
    if (m_delegate) {
        m_delegate->dataAnalysisFailed(this, kSessionLostCode);
    }
}

void PXTradeNetworkManger::dataAnalysisFailed(const std::string& errorText,
                                              PXTradeDataAnalysis* parser) {
    // Unreadable text reads as 0.
    const int code = Text::intValue(errorText);
    // Refused with a code, the logon was not taken; an answer that cannot be read may have been.
    if (m_typeNW == kLogonTag) {
        // A code of 0, unreadable or absent, counts as a logon the server may have taken.
        settleEnding(code == 0);
    }
    // A lost session is no bookkeeping matter: the chain stops on it as on any other step.
    if (code != kSessionLostCode && code != kIdleSessionCode && goOnPastLoginBeat()) {
        // Any failure other than a lost session lets a login heartbeat go on.
        return;
    }
    // A failed login step puts the replaced login back before the error is told.
    putBackReplacedLogin();
    // The parser's message, replaced below for the two lost-session codes.
    m_errorMessage = parser->JY_ErrorMessage();
    if (code == kSessionLostCode || code == kIdleSessionCode) {
        m_errorMessage = code == kSessionLostCode ? kSessionLostMessage
                                                  : "长时间未操作登录状态已失效,请重新登录!";
        // A late answer for a session that has ended ends nothing of a newer one; the dialog
        // may already tell its session's loss. A request outside any session (the logon) says
        // nothing of the one in force.
        if (m_sessionEpoch && !ofEndedSession()) {
            // A request of the session still in force clears the data and shows the re-login
            // dialog.
            shenFenShiXiao(m_errorMessage);
        } else if (m_sessionEpoch) {
            // A late reply of an ended session only marks that session lost at the exchange.
            m_module.PXJYData().sessions().setLostAtExchange(*m_sessionEpoch);
            m_reLoginShown = lossToldOfItsSession();
        }
    }
    if (m_delegate) {
        // The delegate hears the numeric code; m_errorMessage holds the text.
        m_delegate->dataAnalysisFailed(this, code);
    }
}
