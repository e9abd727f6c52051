/*
 * Turns trading-server replies into results for a delegate: most are JSON envelopes whose REP
 * member carries a return code and records, others are XML documents or length-prefixed binary
 * frames. Each analysis method clears m_result (all but analyseOperation and
 * analysisResetPasswordJY), checks the reply, fills m_result and ends with exactly one call to
 * finish() or fail(), both of which reach the delegate if one is set. JSON replies pass through
 * parseReply, openEnvelope and records; XML replies pass through xmlReply and readXmlRep. Any
 * shape check that fails reports the shared unreadable message together with the source line that
 * caught it.
 */
#include "trade/core/PXTradeDataAnalysis.h"

#include <cstring>

#include "base/NSStringUtil.h"
#include "base/TMBSUtil.h"
#include "base/XMLTreeDocument.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Text.h"
#include "trade/core/PXTradeCommodityReader.h"
#include "trade/core/PXTradeModule.h"
#include "trade/core/PXTradeRecords.h"
#include "trade/core/PXTradeReplyTables.h"
#include "trade/core/PXTradeTimerManger.h"
#include "trade/core/TradeText.h"

namespace {

// Message that every PX_FAIL_UNREADABLE failure passes to fail().
const char* const kUnreadable = "服务器返回数据失败！";

// Reads little-endian fields from a reply body; every read past the end fails.
class FrameReader {
public:
    // The reader starts at position 0 and only moves forward; m_position never passes
    // m_bytes.size(), so the subtractions below cannot wrap.
    explicit FrameReader(const std::string& bytes) : m_bytes(bytes) {}

    // Little-endian unsigned read of width bytes. For example, the bytes 0x34 0x12 with width 2
    // give 0x1234. On failure neither the position nor *value changes.
    bool readUnsigned(size_t width, uint64_t* value) {
        if (m_bytes.size() - m_position < width) {
            return false;
        }
        uint64_t result = 0;
        for (size_t i = 0; i < width; ++i) {
            result |= uint64_t(static_cast<uint8_t>(m_bytes[m_position + i])) << (8 * i);
        }
        m_position += width;
        *value = result;
        return true;
    }
    // A signed length field; negative lengths are malformed.
    bool readLength(size_t width, size_t* length) {
        uint64_t raw = 0;
        if (!readUnsigned(width, &raw)) {
            return false;
        }
        // Sign-extends from 16 or 32 bits, so 0xFFFF read with width 2 becomes -1 and is refused.
        const int64_t value = width == 2 ? int64_t(int16_t(raw)) : int64_t(int32_t(raw));
        if (value < 0) {
            return false;
        }
        *length = size_t(value);
        return true;
    }
    // Copies length bytes; a length longer than what remains fails and leaves the position where
    // it was.
    bool readBytes(size_t length, std::string* out) {
        if (m_bytes.size() - m_position < length) {
            return false;
        }
        *out = m_bytes.substr(m_position, length);
        m_position += length;
        return true;
    }

private:
    // Holds only a reference, so the string must outlive the reader; analysisCPYLoginJY keeps its
    // decoded bytes in a local for this reason.
    const std::string& m_bytes;
    size_t m_position = 0;
};

// Builds a fresh object and fills it from element by the given rules.
JYDict fromRules(const PXTradeReplyRules& rules, const JYDict& element) {
    JYDict row = JYDict::object();
    applyReplyRules(rules, element, row);
    return row;
}

// No real reply nests deeper; a deeper one is refused before it is parsed, so no walk over a
// reply can exhaust the stack.
constexpr int kMaxReplyDepth = 32;

// Replies that nest too deeply and replies that fail to parse both come back as a discarded value,
// since parse is called without exceptions, so callers need only test is_discarded().
JYDict parseReply(const std::string& body) {
    if (!Json::nestingWithin(body, kMaxReplyDepth)) {
        return JYDict(JYDict::value_t::discarded);
    }
    return JYDict::parse(body, nullptr, false);
}

// Mutable lookup. A value that is not an object gives nullptr just like a missing key, so chained
// lookups need no type checks first.
JYDict* memberOf(JYDict& dict, const char* key) {
    if (!dict.is_object()) {
        return nullptr;
    }
    const auto it = dict.find(key);
    return it == dict.end() ? nullptr : &*it;
}

const JYDict* member(const JYDict& dict, const char* key) {
    if (!dict.is_object()) {
        return nullptr;
    }
    const auto it = dict.find(key);
    return it == dict.end() ? nullptr : &*it;
}

// A missing child and an empty child both give an empty string.
std::string childText(const XMLTreeElement& element, const char* name) {
    const auto child = element.elementForName(name);
    return child ? child->stringValue() : std::string();
}

// The reply's top element of that name: the root itself or one of its children.
std::optional<XMLTreeElement> topElement(const XMLTreeDocument& document, const char* name) {
    // A document with no root gives nothing, and so does a root that neither has the name nor
    // holds a child with it.
    const auto root = document.rootElement();
    if (!root) {
        return std::nullopt;
    }
    if (root->name() == name) {
        return root;
    }
    return root->elementForName(name);
}

}  // namespace

// Passes the caller's line so the error text shows where the reply was refused.
#define PX_FAIL_UNREADABLE() failUnreadable(__LINE__)

// Keeps a reference to the module, which must outlive this object; it is used for the announcement
// check.
PXTradeDataAnalysis::PXTradeDataAnalysis(PXTradeModule& module) : m_module(module) {}

void PXTradeDataAnalysis::finish() {
    if (m_delegate) {
        m_delegate->dataAnalysisFinished(this);
    }
}

// The message is stored before the delegate is told, so the delegate can read it inside the
// callback.
void PXTradeDataAnalysis::fail(const std::string& errorText, const std::string& message) {
    m_errorMessage = message;
    if (m_delegate) {
        m_delegate->dataAnalysisFailed(errorText, this);
    }
}

void PXTradeDataAnalysis::failUnreadable(int line) {
    char position[512];
    // Error text made of this file's path and the failing line; text longer than the buffer is cut
    // off by snprintf.
    std::snprintf(position, sizeof position, "类%s:%d行", __FILE__, line);
    fail(position, kUnreadable);
}

// Expects an object of the form {"VUZI":{"REP":{...}}} and returns REP, moved out of the parsed
// reply. requireEntries also refuses an empty top-level object. Every refusal is reported here, so
// callers only return when they get nothing back.
std::optional<JYDict> PXTradeDataAnalysis::openEnvelope(const std::string& body,
                                                        bool requireEntries, bool requireRetcode) {
    JYDict parsed = parseReply(body);
    if (parsed.is_discarded() || !parsed.is_object() || (requireEntries && parsed.empty())) {
        PX_FAIL_UNREADABLE();
        return std::nullopt;
    }
    JYDict* vuzi = memberOf(parsed, "VUZI");
    JYDict* rep = vuzi ? memberOf(*vuzi, "REP") : nullptr;
    if (!rep || !rep->is_object()) {
        PX_FAIL_UNREADABLE();
        return std::nullopt;
    }
    // An order or a transfer answered without a code was not confirmed: never report it done.
    if (requireRetcode && !TradeText::has(*rep, "retcode")) {
        PX_FAIL_UNREADABLE();
        return std::nullopt;
    }
    // The code text is read as an integer. Any non-zero value, say "-3", fails with "-3" as the
    // error text and REP's message.
    const std::string retcode = TradeText::textAt(*rep, "retcode");
    if (Text::intValue(retcode) != 0) {
        fail(retcode, TradeText::textAt(*rep, "message"));
        return std::nullopt;
    }
    return std::move(*rep);
}

// Collects RESULTLIST.REC from REP, moving each element out of rep. A missing list or REC gives an
// empty vector, and so does a TTLREC below 1 when countedByTtlrec is set, even if records are
// present. A list that is not an object, a REC that is not an array or an element that is not an
// object is a failure.
std::optional<std::vector<JYDict>> PXTradeDataAnalysis::records(JYDict& rep, bool countedByTtlrec) {
    std::vector<JYDict> elements;
    if (countedByTtlrec && Text::intValue(TradeText::textAt(rep, "TTLREC")) < 1) {
        return elements;
    }
    JYDict* list = memberOf(rep, "RESULTLIST");
    if (!list) {
        return elements;
    }
    if (!list->is_object()) {
        PX_FAIL_UNREADABLE();
        return std::nullopt;
    }
    JYDict* rec = memberOf(*list, "REC");
    if (!rec) {
        return elements;
    }
    if (!rec->is_array()) {
        PX_FAIL_UNREADABLE();
        return std::nullopt;
    }
    for (JYDict& element : *rec) {
        if (!element.is_object()) {
            PX_FAIL_UNREADABLE();
            return std::nullopt;
        }
        elements.push_back(std::move(element));
    }
    return elements;
}

// Acknowledges an order or transfer: the reply must carry a zero retcode, and nothing is added to
// the result.
void PXTradeDataAnalysis::analyseOperation(const std::string& body) {
    if (openEnvelope(body, false, true)) {
        finish();
    }
}

void PXTradeDataAnalysis::analyseRows(const std::string& body, int kind) {
    m_result = PXTradeResult();
    // Only the bank query refuses an empty top-level reply.
    auto rep = openEnvelope(body, kind == kRowsBanks);
    if (!rep) {
        return;
    }
    const JYDict* list = member(*rep, "RESULTLIST");
    const bool noList = list && !list->is_object();
    // The bank query and the listing book accept a RESULTLIST that is no object as "none".
    if ((kind == kRowsBanks && noList) ||
        (kind == kRowsListings && list && list->is_string() && list->get<std::string>().empty())) {
        finish();
        return;
    }
    // The table for the kind gives both the per-record rules and the totals rules, plus whether
    // TTLREC decides if there are any records.
    const PXTradeRowsTable& table = tradeRowsTable(kind);
    const auto elements = records(*rep, table.countedByTtlrec);
    if (!elements) {
        return;
    }
    for (const JYDict& element : *elements) {
        JYDict row = fromRules(table.rows, element);
        // Totals come from REP and go into the first row only. With three records, row 0 holds the
        // record's fields and the totals while rows 1 and 2 hold only their record's fields; with
        // no records there are no totals.
        if (m_result->empty()) {
            applyReplyRules(table.totals, *rep, row);
        }
        m_result->push_back(std::move(row));
    }
    finish();
}

// Each of these entry points hands the body to analyseRows with its own table kind.
void PXTradeDataAnalysis::analysisWeiTuoDanChaXunJY(const std::string& body) {
    analyseRows(body, kRowsOrders);
}
void PXTradeDataAnalysis::analysisChengJiaoChaXunJY(const std::string& body) {
    analyseRows(body, kRowsDeals);
}
void PXTradeDataAnalysis::analysisBaoBiaoChaXunPCJY(const std::string& body) {
    analyseRows(body, kRowsReportClosed);
}
void PXTradeDataAnalysis::analysisBaoBiaoChaXunCJJY(const std::string& body) {
    analyseRows(body, kRowsReportDeals);
}
void PXTradeDataAnalysis::analysisBaoBiaoChaXunCCJY(const std::string& body) {
    analyseRows(body, kRowsReportHoldings);
}
void PXTradeDataAnalysis::analysisBaoBiaoChaXunLSJY(const std::string& body) {
    analyseRows(body, kRowsReportFundsFlow);
}
void PXTradeDataAnalysis::analysisBaoBiaoChaXunZKJY(const std::string& body) {
    analyseRows(body, kRowsReportFundsStat);
}
void PXTradeDataAnalysis::analysisMarketfundsinfoJY(const std::string& body) {
    analyseRows(body, kRowsMarketFunds);
}
void PXTradeDataAnalysis::analysisBankInfoJY(const std::string& body) {
    analyseRows(body, kRowsBanks);
}
void PXTradeDataAnalysis::analysisCheckGoldRecodeJY(const std::string& body) {
    analyseRows(body, kRowsTransfers);
}
void PXTradeDataAnalysis::analysisAnnouncementListJY(const std::string& body) {
    analyseRows(body, kRowsAnnouncements);
}
void PXTradeDataAnalysis::analysisGuaPaiListJY(const std::string& body) {
    analyseRows(body, kRowsListings);
}

void PXTradeDataAnalysis::analysisCheckAccountBalanceJY(const std::string& body) {
    m_result = PXTradeResult();
    const auto rep = openEnvelope(body, false);
    if (!rep) {
        return;
    }
    // The single result is the BANK_FUNDS text, taken straight from REP.
    m_result->push_back(TradeText::textAt(*rep, "BANK_FUNDS"));
    finish();
}

void PXTradeDataAnalysis::analysisAnnouncementDetailJY(const std::string& body) {
    m_result = PXTradeResult();
    const auto rep = openEnvelope(body, false);
    if (!rep) {
        return;
    }
    // The detail rules read REP itself rather than a record list.
    m_result->push_back(fromRules(tradeAnnouncementDetailRules(), *rep));
    finish();
}

// m_result is cleared before the envelope is checked, so callers that get nothing back are left
// with an empty result.
std::optional<std::vector<JYDict>> PXTradeDataAnalysis::replyRecords(const std::string& body,
                                                                     bool requireEntries,
                                                                     bool countedByTtlrec) {
    m_result = PXTradeResult();
    auto rep = openEnvelope(body, requireEntries);
    return rep ? records(*rep, countedByTtlrec) : std::nullopt;
}

// A reply without records is a failure here. Only the first record is used and any further ones
// are ignored.
std::optional<JYDict> PXTradeDataAnalysis::firstRecord(const std::string& body) {
    const auto elements = replyRecords(body, false, false);
    if (!elements) {
        return std::nullopt;
    }
    if (elements->empty()) {
        PX_FAIL_UNREADABLE();
        return std::nullopt;
    }
    return elements->front();
}

void PXTradeDataAnalysis::analysisAccountInformationJY(const std::string& body) {
    if (const auto record = firstRecord(body)) {
        m_result->push_back(fromRules(tradeAccountRules(), *record));
        finish();
    }
}

void PXTradeDataAnalysis::analysisCPYFirmID(const std::string& body) {
    if (const auto record = firstRecord(body)) {
        // Pushes two texts in this order: the E_M_ID value, then the E_M_N value.
        m_result->push_back(TradeText::textAt(*record, "E_M_ID"));
        m_result->push_back(TradeText::textAt(*record, "E_M_N"));
        finish();
    }
}

void PXTradeDataAnalysis::analysisCommodityInfoJY(const std::string& body) {
    // An empty top-level reply is refused. Records are not gated by TTLREC.
    const auto elements = replyRecords(body, true, false);
    if (!elements) {
        return;
    }
    PXTradeCommodityMap commodities;
    for (const JYDict& element : *elements) {
        auto record = readTradeCommodity(element);
        // Records are keyed by commodity code, so a later record with the same code replaces an
        // earlier one.
        commodities[record->commodityCode] = record;
    }
    m_result->push_back(std::move(commodities));
    finish();
}

void PXTradeDataAnalysis::analysisChiCangHuiZongJY(const std::string& body) {
    // A body that is no envelope fails like everywhere else: taking it as "no holdings" would
    // silently empty the store.
    const auto elements = replyRecords(body, false, true);
    if (!elements) {
        return;
    }
    // Builds one summary per record, in reply order, from fields copied as text.
    for (const JYDict& element : *elements) {
        auto summary = std::make_shared<PXJYChiCangHuiZong>();
        summary->commodityCode = TradeText::textAt(element, "CO_I");
        summary->fuDongYingKui = TradeText::textAt(element, "FL_P");
        summary->chiCangBaoZhengJin = TradeText::textAt(element, "MAR");
        summary->buySellSign = TradeText::textAt(element, "TY");
        summary->shuLiang = TradeText::textAt(element, "QTY");
        summary->jianCangJunJia = TradeText::textAt(element, "O_A");
        summary->pingJunChiCangJia = TradeText::textAt(element, "A_H");
        summary->dongJieShuLiang = TradeText::textAt(element, "F_QTY");
        summary->jiaoYiShouXuFei = TradeText::textAt(element, "COMM");
        m_result->push_back(summary);
    }
    finish();
}

void PXTradeDataAnalysis::analysisChiCangMingXiJY(const std::string& body) {
    const auto elements = replyRecords(body, false, true);
    if (!elements) {
        return;
    }
    PXTradeTicketMap tickets;
    // Tickets are keyed by their H_ID text; a repeated id keeps the last record.
    for (const JYDict& element : *elements) {
        auto ticket = std::make_shared<PXJYChiCangMingXi>();
        ticket->chiCangDanHao = TradeText::textAt(element, "H_ID");
        ticket->chengJiaoDanHao = TradeText::textAt(element, "T_N");
        ticket->commodityCode = TradeText::textAt(element, "CO_I");
        ticket->buySellSign = TradeText::textAt(element, "TY");
        ticket->kaiCangShuLiang = TradeText::textAt(element, "O_QTY");
        ticket->dangQianChiCangLiang = TradeText::textAt(element, "C_QTY");
        ticket->jianCangJia = TradeText::textAt(element, "PR");
        ticket->chiCangJia = TradeText::textAt(element, "H_P");
        ticket->jianCangShiJian = TradeText::textAt(element, "OR_T");
        ticket->fuDongYingKui = TradeText::textAt(element, "FL_P");
        ticket->baoZhengJin = TradeText::textAt(element, "MAR");
        ticket->jiaoYiShouXuFei = TradeText::textAt(element, "COMM");
        ticket->zhiSun = TradeText::textAt(element, "STOP_LOSS");
        ticket->zhiYing = TradeText::textAt(element, "STOP_PROFIT");
        ticket->chengJiaoDuiFang = TradeText::textAt(element, "OTHER_ID");
        ticket->weiTuoYuanDaiMa = TradeText::textAt(element, "CO_ID");
        ticket->chiCangBaoZhengJinBiLi = TradeText::textAt(element, "MAR_RATE");
        ticket->dongJieShuLiang = TradeText::textAt(element, "F_QTY");
        tickets[ticket->chiCangDanHao] = ticket;
    }
    m_result->push_back(std::move(tickets));
    finish();
}

void PXTradeDataAnalysis::analysisCPYLoginJY(const std::string& body,
                                             const std::string& md5KeyString) {
    m_result = PXTradeResult();
    // The login reply is accepted when retcode is zero and is not required to contain a code.
    const auto rep = openEnvelope(body, false);
    if (!rep) {
        return;
    }
    JYDict login = fromRules({{PXTradeReplyRule::Copy, "LAST_TIME", ""},
                              {PXTradeReplyRule::Copy, "LAST_IP", ""},
                              {PXTradeReplyRule::Copy, "LAST_MODULE", ""},
                              {PXTradeReplyRule::Copy, "SRV_KEY", ""}},
                             *rep);
    // CLT_KEY is decoded with the caller's key string; a failed decode is treated as unreadable.
    const auto plain = NSStringUtil::md5Decoded(md5KeyString, TradeText::textAt(*rep, "CLT_KEY"));
    if (!plain) {
        PX_FAIL_UNREADABLE();
        return;
    }
    const std::string bytes(plain->begin(), plain->end());
    FrameReader reader(bytes);
    size_t keyLength = 0;
    size_t sessionLength = 0;
    std::string key;
    std::string session;
    // The decoded bytes hold two frames, each a 2-byte length followed by its bytes. For example,
    // 03 00 'a' 'b' 'c' 02 00 'x' 'y' gives the key "abc" and the session "xy"; bytes after the
    // second frame are ignored.
    if (!reader.readLength(2, &keyLength) || !reader.readBytes(keyLength, &key) ||
        !reader.readLength(2, &sessionLength) || !reader.readBytes(sessionLength, &session)) {
        PX_FAIL_UNREADABLE();
        return;
    }
    // The key is stored as binary, since it may hold bytes that are not text.
    login["key_data"] = JYDict::binary(std::vector<uint8_t>(key.begin(), key.end()));
    login["session"] = session;
    login["IS_ENCRYPT"] = TradeText::textAt(*rep, "IS_ENCRYPT");
    m_result->push_back(std::move(login));
    finish();
}

// The deal report has no VUZI/REP envelope: its code is a top-level "ret" and its message is
// "msg".
void PXTradeDataAnalysis::analysisChengJiaoHuiBaoPXJY(const std::string& body) {
    m_result = PXTradeResult();
    const JYDict reply = parseReply(body);
    // A report without "ret" is refused here, before the code text is read.
    if (reply.is_discarded() || !reply.is_object() || !reply.contains("ret")) {
        PX_FAIL_UNREADABLE();
        return;
    }
    const std::string ret = TradeText::textAt(reply, "ret");
    if (Text::intValue(ret) != 0) {
        fail(ret, TradeText::textAt(reply, "msg"));
        return;
    }
    using R = PXTradeReplyRule;
    JYDict report = fromRules({{R::Copy, "Time", "CTM"}, {R::Copy, "GB_ID", "LID"}}, reply);

    // xinGongGao is added only when the report carries LID and the timer manager finds that id
    // new.
    if (TradeText::has(reply, "LID") &&
        m_module.PXJYTimerManger().isNewAnnouncement(TradeText::textAt(reply, "LID"))) {
        report["xinGongGao"] = TradeText::textAt(reply, "LID");
    }
    applyReplyRules(
        {{R::Copy, "New_Trade", "NT"}, {R::Copy, "Num_Trade", "TTC"}, {R::Copy, "Day_Trade", "TD"}},
        reply, report);
    // The deal list is read only when NT is "1". A missing data member gives an empty list, while
    // a data member that is not an array is a failure.
    if (TradeText::textAt(reply, "NT") == "1") {
        const JYDict* deals = member(reply, "data");
        if (deals && !deals->is_array()) {
            PX_FAIL_UNREADABLE();
            return;
        }
        JYDict list = JYDict::array();
        for (const JYDict& deal : deals ? *deals : JYDict::array()) {
            JYDict item = fromRules({{R::Copy, "commodityID", "ONO"},
                                     {R::Copy, "commodityCode", "CMOID"},
                                     {R::Copy, "tradeNum", "QT"},
                                     {R::Copy, "openlenType", "TYP"}},
                                    deal);
            // A BS of "1" selects the first text; any other value, or none, selects the second.
            item["directionType"] = TradeText::textAt(deal, "BS") == "1" ? "购入" : "售出";
            applyReplyRules({{R::Copy, "TradeType", "TTYP"}}, deal, item);
            list.push_back(std::move(item));
        }
        report["tradeCommodity"] = std::move(list);
    }
    applyReplyRules({{R::Copy, "S_Type", "STA"},
                     {R::Copy, "END_GBID", "TLID"},
                     {R::Copy, "BUPT", ""},
                     {R::Copy, "UPT", ""},
                     {R::Copy, "CMOUPT", ""}},
                    reply, report);
    // The result is one report object holding every field copied by the steps above.
    m_result->push_back(std::move(report));
    finish();
}

// Reads a binary captcha frame: a 2-byte tag that must be 4, a length-prefixed version, an 8-byte
// code and a length-prefixed message, then on success a 4-byte-length image and a 2-byte-length
// identifier.
void PXTradeDataAnalysis::analysisJYCode(const std::string& body) {
    m_result = PXTradeResult();
    FrameReader reader(body);
    uint64_t tag = 0;
    // A body shorter than three bytes is refused before anything is read.
    if (body.size() < 3 || !reader.readUnsigned(2, &tag) || tag != 4) {
        PX_FAIL_UNREADABLE();
        return;
    }
    size_t versionLength = 0;
    std::string version;
    uint64_t code = 0;
    size_t messageLength = 0;
    std::string message;
    if (!reader.readLength(2, &versionLength) || !reader.readBytes(versionLength, &version) ||
        !reader.readUnsigned(8, &code) || !reader.readLength(2, &messageLength) ||
        !reader.readBytes(messageLength, &message)) {
        PX_FAIL_UNREADABLE();
        return;
    }
    if (code != 0) {
        // A non-zero code fails with its decimal text, so a code of 7 gives the error "7" with the
        // frame's message.
        fail(Text::format("%lld", static_cast<long long>(code)), message);
        return;
    }
    size_t imageLength = 0;
    std::string image;
    size_t idLength = 0;
    std::string identifier;
    if (!reader.readLength(4, &imageLength) || !reader.readBytes(imageLength, &image) ||
        !reader.readLength(2, &idLength) || !reader.readBytes(idLength, &identifier)) {
        PX_FAIL_UNREADABLE();
        return;
    }
    JYDict captcha = JYDict::object();
    // The result holds two entries in order: an object with the image bytes, then the identifier
    // text.
    captcha["image"] = JYDict::binary(std::vector<uint8_t>(image.begin(), image.end()));
    m_result->push_back(std::move(captcha));
    m_result->push_back(identifier);
    finish();
}

std::optional<XMLTreeElement> PXTradeDataAnalysis::xmlReply(const std::string& body,
                                                            const char* name) {
    // An empty body is not parsed at all and ends in the same failure as an unparsable one.
    const auto document = NSStringUtil::isEmptyString(body)
                              ? std::nullopt
                              : XMLTreeDocument::createWithXMLString(body);
    auto top = document ? topElement(*document, name) : std::nullopt;
    // The failure is reported here; callers only return when they get nothing.
    if (!top) {
        PX_FAIL_UNREADABLE();
    }
    return top;
}

void PXTradeDataAnalysis::analysisOpenAccountJY(const std::string& body) {
    m_result = PXTradeResult();
    const auto resp = xmlReply(body, "RESP");
    if (!resp) {
        return;
    }
    const std::string code = childText(*resp, "CODE");
    // Compared with "0" exactly, with no trimming, unlike readXmlRep; on failure the message comes
    // from the MSG attribute.
    if (code != "0") {
        const auto msg = resp->attributeForName("MSG");
        fail(code, msg ? msg->stringValue() : std::string());
        return;
    }
    // Without SERVICES the loop has nothing to visit and the result stays empty. Each SERVICE
    // becomes an object of five child texts, with missing children left empty.
    const auto services = resp->elementForName("SERVICES");
    for (const XMLTreeElement& service :
         services ? services->elementsForName("SERVICE") : std::vector<XMLTreeElement>()) {
        JYDict entry = JYDict::object();
        for (const char* key : {"YWSYSCODE", "JYSCODE", "ENVCODE", "URL", "ENVCAT"}) {
            entry[key] = childText(service, key);
        }
        m_result->push_back(std::move(entry));
    }
    finish();
}

void PXTradeDataAnalysis::analysisHuiYuanQuanXian(const std::string& body) {
    m_result = PXTradeResult();
    const auto resp = xmlReply(body, "RESP");
    if (!resp) {
        return;
    }
    // This reply has no code check; each MEMBER whose T_A is "1" contributes its M_C text.
    const auto members = resp->elementForName("MEMBERS");
    for (const XMLTreeElement& entry :
         members ? members->elementsForName("MEMBER") : std::vector<XMLTreeElement>()) {
        if (childText(entry, "T_A") == "1") {
            m_result->push_back(childText(entry, "M_C"));
        }
    }
    finish();
}

// Looks up the REP element and requires the named code child to read "0" once trimmed; otherwise
// it fails with that code and the DESC text. *rep is assigned before the check, including when the
// code is refused.
bool PXTradeDataAnalysis::readXmlRep(const std::string& body, const char* codeElement,
                                     std::optional<XMLTreeElement>* rep) {
    *rep = xmlReply(body, "REP");
    if (!*rep) {
        return false;
    }
    const std::string code = childText(**rep, codeElement);
    if (TMBSUtil::trimWithString(code) != "0") {
        fail(code, childText(**rep, "DESC"));
        return false;
    }
    return true;
}

void PXTradeDataAnalysis::analysisPhoneCaptchaJY(const std::string& body) {
    m_result = PXTradeResult();
    std::optional<XMLTreeElement> rep;
    if (!readXmlRep(body, "RCOD", &rep)) {
        return;
    }
    m_result->push_back(childText(*rep, "SSID"));
    finish();
}

void PXTradeDataAnalysis::analysisShouJiYanZhengJY(const std::string& body) {
    m_result = PXTradeResult();
    std::optional<XMLTreeElement> rep;
    if (!readXmlRep(body, "RCOD", &rep)) {
        return;
    }
    // The token is cut from the raw text, not from the parsed tree. Searching starts at the last
    // "<TKNB>" and stops at the first "</TKNB>" after it, so "...<TKNB>ab12</TKNB></REP>" gives
    // "ab12". Without an opening tag the search runs over the whole body.
    const std::string open = "<TKNB>";
    const size_t start = body.rfind(open);
    std::string token = start == std::string::npos ? body : body.substr(start + open.size());
    const size_t end = token.find("</TKNB>");
    if (end != std::string::npos) {
        token.resize(end);
    }
    m_result->push_back(token);
    finish();
}

void PXTradeDataAnalysis::analysisPhoneNumberVerificationJY(const std::string& body) {
    m_result = PXTradeResult();
    std::optional<XMLTreeElement> rep;
    if (!readXmlRep(body, "RCD", &rep)) {
        return;
    }
    JYDict entry = JYDict::object();
    entry["SSID"] = childText(*rep, "SSID");
    entry["PN"] = childText(*rep, "PN");
    m_result->push_back(std::move(entry));
    finish();
}

void PXTradeDataAnalysis::analysisCreateAccountJY(const std::string& body) {
    m_result = PXTradeResult();
    std::optional<XMLTreeElement> rep;
    if (!readXmlRep(body, "RCD", &rep)) {
        return;
    }
    // Without INFO the three fields are all empty strings.
    const auto info = rep->elementForName("INFO");
    JYDict entry = JYDict::object();
    for (const char* key : {"ACCN", "TPWD", "PPWD"}) {
        entry[key] = info ? childText(*info, key) : std::string();
    }
    m_result->push_back(std::move(entry));
    finish();
}

// m_result is not cleared here; success is reported through finish() alone.
void PXTradeDataAnalysis::analysisResetPasswordJY(const std::string& body) {
    std::optional<XMLTreeElement> rep;
    if (readXmlRep(body, "RCD", &rep)) {
        finish();
    }
}
