/*
 * Checks every titled field of the query and report replies against the exchange's own books for
 * the account. The fixture builds days of activity for kBob. The test then walks titled::table():
 * for each reply it calls the server, maps each row to the book record it names with recordOf, and
 * asks each field's Holds what that record says the field should show. Text is compared as text
 * and numbers as cents. A Holds result of null is skipped, and every reply must judge at least one
 * row.
 */
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "sim/TradeSimFixture.h"
#include "sim/trade/SimTradeCatalogue.h"

// Every field a query or report screen titles, against the exchange's own books: the same table
// as docs/trading-protocol.md's "What each titled field holds". Named, for the unity build.
namespace titled {
// Day length and an eight-hour zone offset, both in ms, used to find a day's midnight.
constexpr int64_t kDayMs = 86400000;
constexpr int64_t kZoneMs = 8 * 3600000;
// The flow kinds that statements sum and signedAmount signs; any other kind fails signedAmount.
const std::set<std::string> kFlowWords = {"入金", "出金", "手续费", "平仓盈亏"};

// Gives a JSON value as text: a string as it stands, anything else dumped, so 5 becomes "5".
std::string n(const Json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

// Returns the midnight, in ms, of the day holding ms, in a zone eight hours ahead of UTC. For 0:
// (0+28800000)/86400000 = 0, so the day starts at -28800000.
std::string dayOf(const Json& ms) {
    return std::to_string((ms.get<int64_t>() + kZoneMs) / kDayMs * kDayMs - kZoneMs);
}

// A zero stop shows as "0" even when stored as 0.0, which n would print as "0.0". Any other stop
// shows as its text.
std::string stop(const Json& units) {
    return units.get<int64_t>() == 0 ? "0" : n(units);
}

// Returns the first item of list whose field reads as value, or null when none does; callers test
// is_null.
Json find(const Json& list, const char* field, const std::string& value) {
    for (const auto& item : list) {
        if (n(item[field]) == value) {
            return item;
        }
    }
    return nullptr;
}

// One row of a reply and what the books hold for it: `rec` is the record the row names (a deal,
// order, holding, flow or transfer; the flows of a statement's day), `open` the deal that opened
// a holding's lots.
struct Ctx {
    const Json& row;
    Json rec;
    Json open;
    const Json& books;
    const Json& commodity;  // the commodity query's record of the row's commodity
    int64_t close = 0;      // the live price a bought lot closes at
    int64_t now = 0;        // the exchange's clock (ms)
};

// A text is compared as it stands, a number as an amount in cents; null is not judged (a past
// day's figures at its close, which the books do not keep).
using Holds = std::function<Json(const Ctx&)>;

// One reply field: its key in the row, its title for failure messages, and the function that tells
// what the books say it holds.
struct Titled {
    const char* key;
    const char* title;
    Holds holds;
};

// Computes margin in cents. One lot's value is price times CT_S, scaled to cents; MA_V is applied
// and the result rounded per lot before multiplying by the lot count. Price 5000, CT_S 10, MA_V
// 0.1 and 2 lots give 5000*10*100 = 5000000, then 500000 per lot, then 1000000.
int64_t marginOf(const Ctx& c, const Json& price, const Json& lots) {
    const double lot = price.get<double>() * std::stod(n(c.commodity["CT_S"])) * 100;
    return std::llround(lot * std::stod(n(c.commodity["MA_V"]))) * lots.get<int64_t>();
}

// Computes floating profit in cents for lots bought at price and valued at c.close. With close
// 5010, price 5000, 2 lots and CT_S 10, it is 10*2*10*100 = 20000.
int64_t floatingOf(const Ctx& c, const Json& price, const Json& lots) {
    return (c.close - price.get<int64_t>()) * lots.get<int64_t>() *
           std::stoll(n(c.commodity["CT_S"])) * 100;
}

// Sums the amounts of the flows whose kind is in kinds, keeping their stored signs.
int64_t sumOf(const Json& flows, const std::set<std::string>& kinds) {
    int64_t sum = 0;
    for (const auto& flow : flows) {
        sum += kinds.contains(flow["kind"]) ? flow["amount"].get<int64_t>() : 0;
    }
    return sum;
}

// Tests whether ms falls on the same exchange day as the clock, by comparing dayOf results.
bool isToday(const Ctx& c, const Json& ms) {
    return dayOf(ms) == dayOf(Json(c.now));
}

// A sum over today's deals of `key` (fee or profit).
int64_t dealsToday(const Ctx& c, const char* key) {
    int64_t sum = 0;
    for (const auto& deal : c.books["deals"]) {
        sum += isToday(c, deal["time"]) ? deal[key].get<int64_t>() : 0;
    }
    return sum;
}

// What the open orders hold frozen (`frozenMargin` or `frozenFee`).
int64_t frozen(const Ctx& c, const char* key) {
    int64_t sum = 0;
    // Every order the books list is summed, with no filter on status.
    for (const auto& order : c.books["orders"]) {
        sum += order[key].get<int64_t>();
    }
    return sum;
}

// The lots held now valued at the live close, from the prices of the deals that opened them.
int64_t floatingNow(const Ctx& c) {
    int64_t sum = 0;
    for (const auto& held : c.books["holdings"]) {
        for (const auto& deal : c.books["deals"]) {
            // A holding's lots come from deals that name it with settle 1. Each such deal is
            // valued at its own price and the holding's current quantity.
            const bool opened = deal["holding"] == held["id"] && deal["settle"] == 1;
            sum += opened ? floatingOf(c, deal["price"], held["qty"]) : 0;
        }
    }
    return sum;
}

// The account's seed in the exchange's register.
SimTradeAccountSeed registered() {
    for (const auto& env : SimTradeCatalogue::standard()) {
        for (const auto& seed : env.accounts) {
            if (seed.id == kBob) {
                return seed;
            }
        }
    }
    // Returns an empty seed when kBob is not registered, so fields built from it cannot match.
    return {};
}
Json registeredName() {
    return registered().name;
}
// Every deal of a quote-mode account is made with its member firm, a stop's close too.
Json registeredFirm() {
    return registered().firmId;
}

// Looks up a bank's name by id. An unknown id yields a text no reply shows, so the field fails
// rather than passes.
Json bankName(const std::string& id) {
    for (const auto& bank : SimTradeCatalogue::banks()) {
        if (bank.id == id) {
            return bank.name;
        }
    }
    return "no bank " + id;
}

// A statement row's figure at the day's end: judged on today's row, where it is the lots now.
Holds todays(std::function<Json(const Ctx&)> now) {
    // rec is the day's flows, so the first flow's time dates the row. Other days give null and are
    // skipped.
    return [now](const Ctx& c) { return isToday(c, c.rec[0]["time"]) ? now(c) : Json(); };
}

// Gives the risk rate as text with four decimals. Equity is the day's last balance plus floating
// profit, over margin, rounded to ten-thousandths. Equity 150000 and margin 100000 give 15000,
// printed "1.5000". With no margin the rate is empty.
Json riskRate(const Ctx& c) {
    const int64_t margin = cents(c.books["margin"]);
    if (margin == 0) {
        return "";
    }
    const int64_t equity = c.rec.back()["balance"].get<int64_t>() + floatingNow(c);
    const int64_t rate = std::llround(static_cast<double>(equity) * 10000 / margin);
    char text[32];
    std::snprintf(text, sizeof(text), "%lld.%04lld", static_cast<long long>(rate / 10000),
                  static_cast<long long>(rate % 10000));
    return text;
}

// The flow's 关联单号 names a record of the kind its 类型 says, with the flow's own amount.
Json voucherOf(const Ctx& c) {
    const Json& f = c.rec;
    const std::string kind = f["kind"];
    const std::string voucher = n(f["voucher"]);
    const int64_t amount = f["amount"];
    // Deposits and withdrawals name a transfer. The transfer's direction must fit the kind, and
    // its amount must equal the flow's unsigned amount.
    if (kind == "入金" || kind == "出金") {
        const Json t = find(c.books["transfers"], "no", voucher);
        const bool fits = !t.is_null() && t["deposit"] == (kind == "入金") &&
                          t["amount"].get<int64_t>() == std::llabs(amount);
        return fits ? voucher : "no transfer of " + kind;
    }
    // Other kinds name a deal. A fee flow must equal the negative of the deal's fee; any other
    // kind must equal the deal's profit as it stands.
    const Json d = find(c.books["deals"], "no", voucher);
    const bool fits = !d.is_null() && (kind == "手续费" ? d["fee"].get<int64_t>() == -amount
                                                        : d["profit"].get<int64_t>() == amount);
    return fits ? voucher : "no deal of " + kind;
}

// An amount's sign follows its kind: money in, out, a fee, a profit or loss.
Json signedAmount(const Ctx& c) {
    const std::string kind = c.rec["kind"];
    const int64_t amount = std::llabs(c.rec["amount"].get<int64_t>());
    if (!kFlowWords.contains(kind)) {
        return "a kind not in words: " + kind;
    }
    // Money in is positive, close profit or loss keeps its stored sign, and withdrawals and fees
    // are negative whatever sign the books store.
    return kind == "入金" ? amount : kind == "平仓盈亏" ? c.rec["amount"].get<int64_t>() : -amount;
}

// The record's own field as text, or as money in cents; the opening deal's field as text.
Holds own(const char* key) {
    return [key](const Ctx& c) { return Json(n(c.rec[key])); };
}
Holds money(const char* key) {
    return [key](const Ctx& c) { return c.rec[key]; };
}
Holds opened(const char* key) {
    return [key](const Ctx& c) { return Json(n(c.open[key])); };
}
// The midnight of the record's time, as text, for CLEAR_DATE fields.
Holds dayOfOwn() {
    return [](const Ctx& c) { return Json(dayOf(c.rec["time"])); };
}
// The same value for every row.
Holds fixed(Json value) {
    return [value](const Ctx&) { return value; };
}
const Holds kName = [](const Ctx& c) { return c.commodity["CO_N"]; };
const Holds kMarginRate = [](const Ctx& c) { return c.commodity["MA_V"]; };
// Margin and floating profit price the held quantity at the opening deal's price.
const Holds kMargin = [](const Ctx& c) { return marginOf(c, c.open["price"], c.rec["qty"]); };
const Holds kFloating = [](const Ctx& c) { return floatingOf(c, c.open["price"], c.rec["qty"]); };
const Holds kStopLoss = [](const Ctx& c) { return stop(c.rec["stopLoss"]); };
const Holds kStopProfit = [](const Ctx& c) { return stop(c.rec["stopProfit"]); };

struct Asked {
    const char* name;
    std::vector<Titled> fields;
};

// Built once on first use. Each entry names a reply and its fields, checked in this order.
const std::vector<Asked>& table() {
    static const std::vector<Asked> replies = {
        {"tradequery",
         {{"TR_N", "单号", own("no")},
          {"CO_I", "商品", own("commodity")},
          {"QTY", "手数/数量", own("qty")},
          {"SE_F", "成交类型/建牌/转让", own("settle")},
          {"TY", "方式", own("side")},
          {"PR", "成交价", own("price")},
          {"LIQPL", "盈亏", money("profit")},
          {"COMM", "手续费", money("fee")},
          {"OR_N", "订单号", own("orderNo")},
          {"HL_N", "持牌单号", own("holding")},
          {"FI_I", "交易对象", [](const Ctx&) { return registeredFirm(); }},
          {"TI", "成交时间", own("time")}}},
        {"my_order_query",
         {{"OR_N", "单号", own("no")},
          {"CO_I", "商品", own("commodity")},
          {"TYPE", "方式", own("side")},
          {"QTY", "数量", own("qty")},
          {"PRI", "订单价", own("price")},
          {"STOP_LOSS", "止损价", kStopLoss},
          {"STOP_PROFIT", "止盈价", kStopProfit},
          {"F_MAR", "已交订金", money("frozenMargin")},
          {"F_FEE", "冻结手续费", money("frozenFee")},
          {"O_T", "订单类型", own("kind")},
          {"STA", "订单状态", own("status")},
          {"CO_ID", "电话交易员", fixed("")}}},
        {"holding_detail_query",
         {{"H_ID", "单号", own("id")},
          {"CO_I", "商品", own("commodity")},
          {"TY", "方式", own("side")},
          {"O_QTY", "摘牌量", opened("qty")},
          {"C_QTY", "持牌量", own("qty")},
          {"PR", "摘牌价", opened("price")},
          {"H_P", "持牌价", opened("price")},
          {"STOP_LOSS", "止损价", kStopLoss},
          {"STOP_PROFIT", "止盈价", kStopProfit},
          {"FL_P", "实时盈亏", kFloating},
          {"MAR_RATE", "持牌订金比例", kMarginRate},
          {"MAR", "已交订金", kMargin},
          {"OR_T", "摘牌时间", opened("time")},
          {"CO_ID", "电话交易员", fixed("")}}},
        {"holding_query",
         {{"CO_I", "商品", own("commodity")},
          {"TY", "方式", own("side")},
          {"QTY", "持牌量", own("qty")},
          {"O_A", "摘牌均价", opened("price")},
          {"A_H", "持牌均价", opened("price")},
          {"FL_P", "实时盈亏", kFloating},
          {"MAR", "已交订金", kMargin}}},
        {"report_customercloseposition_query",
         {{"TRADE_NO", "单号", own("no")},
          {"COMMODITY_NAME", "商品", kName},
          {"BS_FLAG", "方式", own("side")},
          {"QUANTITY", "数量/持牌量", own("qty")},
          {"OPEN_PRICE", "摘牌价格", opened("price")},
          {"HOLD_PRICE", "持牌价格", opened("price")},
          {"PRICE", "转让价格", own("price")},
          {"CLOSE_PL", "转让盈亏", money("profit")},
          {"TRADE_FEE", "转让手续费", money("fee")},
          {"TRADE_TYPE", "转让类型", [](const Ctx& c) { return c.rec["kind"] == 6 ? "4" : "1"; }},
          {"OPERATE_TYPE", "操作类型", [](const Ctx& c) { return c.rec["kind"] == 1 ? "1" : "3"; }},
          {"HOLD_TIME", "摘牌时间", opened("time")},
          {"CLOSE_TIME", "转让时间", own("time")},
          {"CLEAR_DATE", "结算日期", dayOfOwn()}}},
        {"report_customerorders_query",
         {{"TRADE_NO", "单号", own("no")},
          {"COMMODITY_NAME", "商品", kName},
          {"BS_FLAG", "方式", own("side")},
          {"QUANTITY", "数量", own("qty")},
          {"PRICE", "成交价格", own("price")},
          {"TRADE_FUNDS", "成交金额",
           [](const Ctx& c) {
               // Deal value in cents: price times quantity times CT_S, scaled by 100.
               return c.rec["price"].get<int64_t>() * c.rec["qty"].get<int64_t>() *
                      std::stoll(n(c.commodity["CT_S"])) * 100;
           }},
          {"TRADE_FEE", "手续费", money("fee")},
          {"HOLD_TIME", "成交时间", own("time")},
          {"CLEAR_DATE", "结算日期", dayOfOwn()}}},
        {"report_customerhold_query",
         {{"HOLD_NO", "单号", own("id")},
          {"COMMODITY_NAME", "商品", kName},
          {"BS_FLAG", "方式", own("side")},
          {"HOLD_QTY", "持牌量", own("qty")},
          {"OPEN_PRICE", "持牌价", opened("price")},
          {"HOLD_PRICE", "当前持有价", opened("price")},
          {"CLEAR_PRICE", "结算价", [](const Ctx& c) { return Json(std::to_string(c.close)); }},
          {"DELAY_FEE", "交收滞纳金", fixed(0)},
          {"HOLD_PL", "持牌盈亏", kFloating},
          {"HOLD_MARGIN_RATE", "持牌订金比例", kMarginRate},
          {"HOLD_MARGIN", "冻结订金", kMargin},
          {"HOLD_TIME", "摘牌时间", opened("time")}}},
        {"report_customerfundsflow_query",
         {{"FUND_FLOW", "流水号", own("no")},
          {"OPR_CODE", "类型", own("kind")},
          {"AMOUNT", "变动金额", signedAmount},
          {"BALANCE", "变动后金额", money("balance")},
          {"VOUCHER_NO", "关联单号", voucherOf},
          {"CLEAR_DATE", "结算日期", dayOfOwn()},
          {"CREATE_TIME", "时间", own("time")}}},
        {"report_customerfundsstat_query",
         {{"LAST_CAPITAL", "期初权益",
           [](const Ctx& c) {
               // The balance before the day's first flow, which is that flow's balance less its
               // amount.
               return c.rec[0]["balance"].get<int64_t>() - c.rec[0]["amount"].get<int64_t>();
           }},
          {"CAPITAL", "期末权益", [](const Ctx& c) { return c.rec.back()["balance"]; }},
          {"CLOSE_PL", "转让盈亏", [](const Ctx& c) { return sumOf(c.rec, {"平仓盈亏"}); }},
          {"TRADE_FEE", "手续费", [](const Ctx& c) { return -sumOf(c.rec, {"手续费"}); }},
          {"FUNDIO", "出入金",
           [](const Ctx& c) {
               // The day's net transfers: deposits and withdrawals summed with their stored signs.
               return sumOf(c.rec, {"入金", "出金"});
           }},
          {"DELAY_FEE", "交收滞纳金", fixed(0)},
          {"CLEAR_DATE", "结算日期", [](const Ctx& c) { return Json(dayOf(c.rec[0]["time"])); }},
          {"HOLD_PL", "持牌盈亏", todays([](const Ctx& c) { return floatingNow(c); })},
          {"MARGIN", "冻结订金", todays([](const Ctx& c) { return cents(c.books["margin"]); })},
          {"RISK_RATE", "风险率", todays(riskRate)}}},
        {"money_iom_query",
         {{"MID", "流水号", own("no")},
          {"AM", "金额", money("amount")},
          {"TT", "方向", [](const Ctx& c) { return c.rec["deposit"] ? "I" : "O"; }},
          {"BANK_NAME", "银行", [](const Ctx& c) { return bankName(c.rec["bank"]); }},
          {"TS", "状态", fixed("成功")},
          {"TD", "操作时间", own("time")},
          {"REM", "备注",
           [](const Ctx& c) { return c.rec["deposit"] ? "银行转入" : "转出到银行"; }}}},
        {"firm_info",
         {{"FI", "登录账户", fixed(kBob)},
          {"FN", "账号名称", [](const Ctx&) { return registeredName(); }},
          {"C_STA", "账号状态", fixed("N")},
          {"IB", "期初权益", money("opening")},
          {"EQT", "当前权益, less floating",
           [](const Ctx& c) { return cents(c.books["balance"]); }},
          {"PL", "当日盈亏合计", [](const Ctx& c) { return dealsToday(c, "profit"); }},
          {"FEE", "当日手续费合计", [](const Ctx& c) { return dealsToday(c, "fee"); }},
          {"RM", "已交订金", [](const Ctx& c) { return cents(c.books["margin"]); }},
          {"CD", "上日交收滞纳金", fixed(0)},
          {"OR_F_M", "冻结订金", [](const Ctx& c) { return frozen(c, "frozenMargin"); }},
          {"OR_F_F", "冻结手续费", [](const Ctx& c) { return frozen(c, "frozenFee"); }},
          {"OT_F", "可用资金, as equity less it",
           [](const Ctx& c) {
               // Held margin plus what open orders freeze as margin and fee.
               return cents(c.books["margin"]) + frozen(c, "frozenMargin") + frozen(c, "frozenFee");
           }},
          {"IOF", "当日出入金",
           [](const Ctx& c) {
               // Today's deposits and withdrawals, taken from the flows recordOf gathers for
               // today.
               return sumOf(c.rec["today"], {"入金", "出金"});
           }}}},
        {"money_marketfundsinfo_query",
         {{"FIRMID", "交易账号", fixed(kBob)},
          {"EQ", "期初权益", money("opening")},
          {"IOF", "当日出入金",
           [](const Ctx& c) {
               return sumOf(c.rec["today"], {"入金", "出金"});
           }},
          {"COM", "当前可用金额", [](const Ctx& c) { return cents(c.books["available"]); }},
          {"UF", "可用资金", [](const Ctx& c) { return cents(c.books["available"]); }}}},
        {"notice_list_query",
         {{"TITLE", "公告主题", own("title")},
          {"TYPE", "公告类型", fixed("1")},
          {"PUBLISH", "发布机构", fixed("交易所")},
          {"SEND_TIME", "发布时间", own("time")},
          // A valid announcement expires after now.
          {"EXPIRY_TIME", "失效时间",
           [](const Ctx& c) {
               // The row's own expiry is expected when it lies after the clock. Otherwise
               // "expired" is expected, which no row shows, so a listed valid notice that has
               // already expired fails.
               const Json& expiry = c.row["EXPIRY_TIME"];
               return std::stoll(n(expiry)) > c.now ? expiry : Json("expired");
           }}}},
        {"notice_content_query", {{"CONTENT", "公告内容", own("content")}}},
    };
    return replies;
}
}  // namespace titled

// An account over three days: the opening deposit, money in and out, market deals opening and
// closing lots (some on another device); overnight the market falls through a conditional order and
// a stop-loss, so that lots are opened by the one and closed by the other (a deal the system
// makes); then a conditional order dealt with its stop, one waiting.
class TradeTitledFieldsTest : public TradeSimTest {
protected:
    // On day one: a 1000.50 deposit, a 2-lot market buy, a stop-loss on that holding, a
    // conditional buy and a one-lot market sale. On day two: a 200 withdrawal, a lot held and
    // closed elsewhere, another sale, a conditional buy with a stop, a price fall, a waiting
    // conditional order and a published notice.
    void SetUp() override {
        TradeSimTest::SetUp();
        m_bob = std::make_unique<TradeClient>(loggedIn(kBob));
        transfer("I", "1000.50");
        order("order_s", market("1", "1", "2"));
        // The first holding detail row is the lot just bought. Its stop-loss is set 200 below AG's
        // live sell price, and its take-profit is 0.
        const Json held = call("holding_detail_query", {})[0];
        ASSERT_EQ(m_bob
                      ->session("/trade", "set_loss_profit",
                                {{"H_ID", titled::n(held["H_ID"])},
                                 {"COMMODITY_ID", "AG"},
                                 {"STOP_LOSS", std::to_string(liveQuote("AG").sellPrice - 200)},
                                 {"STOP_PROFIT", "0"}})
                      .retcode(),
                  0);
        order("order_x", conditional(liveQuote("AG").buyPrice - 50, "0"));
        order("order_s", market("2", "2", "1"));
        // Moves to 60000 ms past the exchange's midnight, so everything after this falls on the
        // next day.
        toTheExchangeMidnight(60000);
        transfer("O", "200");
        // Lots bought and sold on another of the customer's devices.
        ASSERT_TRUE(server().ledger().holdElsewhere(kBob, "AG", 1, 1));
        // The lot held elsewhere is the last holding in the books, and its id is what
        // closeElsewhere closes.
        const Json bought = server().ledger().books(kBob)["holdings"].back()["id"];
        ASSERT_TRUE(server().ledger().closeElsewhere(kBob, bought.get<int64_t>()));
        order("order_s", market("2", "2", "1"));
        const int64_t buy = liveQuote("AG").buyPrice;
        order("order_x", conditional(buy - 30, std::to_string(buy - 300)));
        // A fall of 40 passes the price of the conditional buy placed 30 below the buy price.
        movePrice("AG", -40);
        order("order_x", conditional(liveQuote("AG").buyPrice - 60, "0"));
        // The notice's id and publishing time are kept, and recordOf rebuilds the notice's record
        // from them.
        m_notice = server().ledger().publishNotice("交割通知", "<p>交割</p>");
        m_noticeTime = m_exchange->market().nowMs();
    }

    // A market order for AG with the given side, settle basis and quantity, and an empty price.
    // Settle 1 marks a deal that opens lots, as recordOf's openingDeal reads it.
    static Fields market(const std::string& side, const std::string& settle,
                         const std::string& qty) {
        return {{"BUY_SELL", side}, {"COMMODITY_ID", "AG"},   {"PRICE", ""},
                {"QTY", qty},       {"SETTLE_BASIS", settle}, {"DOT_DIFF", ""},
                {"CLOSEMODE", "1"}, {"HOLDING_ID", ""},       {"OTHER_ID", "F002"}};
    }
    // A one-lot conditional buy of AG at price, with loss as its stop-loss and a take-profit of 0.
    static Fields conditional(int64_t price, const std::string& loss) {
        return {{"BUY_SELL", "1"},      {"COMMODITY_ID", "AG"}, {"PRICE", std::to_string(price)},
                {"QTY", "1"},           {"STOP_LOSS", loss},    {"STOP_PROFIT", "0"},
                {"VALIDITY_TYPE", "0"}, {"OTHER_ID", "F002"}};
    }
    // Fails the current step, with the request name and reply body, when the server refuses the
    // order.
    void order(const std::string& name, const Fields& fields) {
        Reply reply = m_bob->session("/trade", name, fields);
        ASSERT_EQ(reply.retcode(), 0) << name << " " << reply.body;
    }
    void transfer(const std::string& type, const std::string& amount) {
        Reply reply = m_bob->session(
            "/funds", "money_transfer",
            {{"BANK_ID", "900"}, {"TYPE", type}, {"AMOUNT", amount}, {"PWD", kFundPassword}});
        ASSERT_EQ(reply.retcode(), 0) << reply.body;
    }
    // Routes by name: report_ and notice_ go to /notice, money_ to /funds, and the rest to /trade.
    // Empty paging fields are appended so the server's default page applies. fields is taken by
    // value, so the caller's list is untouched.
    Json call(const std::string& name, Fields fields) const {
        const bool report = name.starts_with("report_") || name.starts_with("notice_");
        const std::string link = report                       ? "/notice"
                                 : name.starts_with("money_") ? "/funds"
                                                              : "/trade";
        fields.insert(fields.end(), {{"STARTNUM", ""}, {"RECCNT", ""}});
        const Reply reply = m_bob->session(link, name, fields);
        // A reply of one record carries its fields in REP itself.
        return reply.rep().contains("RESULTLIST") ? reply.records() : Json::array({reply.rep()});
    }

    // The record of the books a row names, and the deal that opened its lots.
    std::pair<Json, Json> recordOf(const std::string& reply, const Json& row,
                                   const Json& books) const;

    std::unique_ptr<TradeClient> m_bob;
    int64_t m_notice = 0;
    int64_t m_noticeTime = 0;
};

std::pair<Json, Json> TradeTitledFieldsTest::recordOf(const std::string& reply, const Json& row,
                                                      const Json& books) const {
    using namespace titled;
    const Json& deals = books["deals"];
    // Finds the deal with settle 1 naming the holding, which is the one that opened its lots, or
    // null.
    auto openingDeal = [&](const Json& holding) {
        for (const auto& deal : deals) {
            if (deal["holding"] == holding && deal["settle"] == 1) {
                return deal;
            }
        }
        return Json();
    };
    if (reply == "tradequery") {
        return {find(deals, "no", n(row["TR_N"])), nullptr};
    }
    // Close and order report rows name a deal, and that deal's openDeal names the deal that opened
    // its lots.
    if (reply == "report_customercloseposition_query" || reply == "report_customerorders_query") {
        const Json deal = find(deals, "no", n(row["TRADE_NO"]));
        return {deal, deal.is_null() ? Json() : find(deals, "no", n(deal["openDeal"]))};
    }
    if (reply == "my_order_query") {
        return {find(books["orders"], "no", n(row["OR_N"])), nullptr};
    }
    // Holding detail and hold report rows name a holding, by H_ID or by HOLD_NO.
    if (reply == "holding_detail_query" || reply == "report_customerhold_query") {
        const Json held =
            find(books["holdings"], "id", n(row[row.contains("H_ID") ? "H_ID" : "HOLD_NO"]));
        return {held, held.is_null() ? Json() : openingDeal(held["id"])};
    }
    if (reply == "holding_query") {
        // The scenario holds one bought holding: the summary is its.
        const Json held = find(books["holdings"], "commodity", n(row["CO_I"]));
        return {held, held.is_null() ? Json() : openingDeal(held["id"])};
    }
    if (reply == "report_customerfundsflow_query") {
        return {find(books["flows"], "no", n(row["FUND_FLOW"])), nullptr};
    }
    if (reply == "money_iom_query") {
        return {find(books["transfers"], "no", n(row["MID"])), nullptr};
    }
    // A statement row's day, or today for the funds screen, and the balance it opened with.
    const bool statement = reply == "report_customerfundsstat_query";
    // The day's flows form the record. The balance of the last earlier flow, in book order, is the
    // day's opening balance.
    const std::string day = statement ? n(row["CLEAR_DATE"]) : dayOf(m_exchange->market().nowMs());
    Json flows = Json::array();
    int64_t opening = 0;
    for (const auto& flow : books["flows"]) {
        if (dayOf(flow["time"]) == day) {
            flows.push_back(flow);
        } else if (dayOf(flow["time"]) < day) {
            opening = flow["balance"];
        }
    }
    // A statement day with no flows has no record, which the test then reports as a failure.
    if (statement) {
        return {flows.empty() ? Json() : flows, nullptr};
    }
    // The funds screens get today's flows together with the opening balance.
    if (reply == "money_marketfundsinfo_query" || reply == "firm_info") {
        return {{{"opening", opening}, {"today", flows}}, nullptr};
    }
    // Only notice replies reach here. The notice this fixture published is rebuilt from its kept
    // title, time and content; any other notice gets null and is skipped.
    const bool ours = n(row["ID"]) == std::to_string(m_notice);
    return {ours ? Json{{"title", "交割通知"}, {"time", m_noticeTime}, {"content", "<p>交割</p>"}}
                 : Json(),
            nullptr};
}

TEST_F(TradeTitledFieldsTest, shouldHoldInEveryTitledFieldWhatItsTitleSays) {
    using namespace titled;
    // One snapshot of the books serves every reply. The AG commodity record supplies CT_S, MA_V
    // and the commodity name.
    const Json books = server().ledger().books(kBob);
    const Json commodity = call("commodity_query", {{"COMMODITY_ID", "AG"}})[0];
    const std::string today = std::to_string(m_exchange->market().nowMs());
    // Most replies are asked with no fields. These four need a day range, the valid-notice filter
    // or the notice id.
    const std::map<std::string, Fields> requests = {
        {"report_customerhold_query", {{"ST", today}, {"ET", today}}},
        {"money_marketfundsinfo_query", {}},
        {"notice_list_query", {{"EFFECTIVE", "1"}}},
        {"notice_content_query",
         {{"NOTICE_ID", std::to_string(m_notice)}, {"TYPE", "1"}, {"EFFECTIVE", "1"}}},
    };
    for (const Asked& reply : table()) {
        const std::string name = reply.name;
        auto asked = requests.find(name);
        size_t judged = 0;
        // Each row of the reply is matched to its record, including the single row of a one-record
        // reply.
        for (const auto& row : call(name, asked == requests.end() ? Fields{} : asked->second)) {
            auto [rec, open] = recordOf(name, row, books);
            // The trading account's row (the banks' rows hold the banks' money); our notice.
            if (row.contains("BANK_ID") || (name.starts_with("notice_") && rec.is_null())) {
                continue;
            }
            ASSERT_FALSE(rec.is_null()) << name << " row names no record: " << row.dump();
            // Bought lots are valued at AG's live sell price, read once per row.
            const Ctx c{row,
                        rec,
                        open,
                        books,
                        commodity,
                        liveQuote("AG").sellPrice,
                        m_exchange->market().nowMs()};
            for (const Titled& field : reply.fields) {
                const Json holds = field.holds(c);
                if (holds.is_null()) {
                    continue;
                }
                const Json shown = row.value(field.key, Json());
                // Every judged field must be present as a string. A number is read back as cents
                // before it is compared.
                ASSERT_TRUE(shown.is_string()) << name << " has no " << field.key;
                const std::string what = name + " " + field.key + " " + field.title;
                if (holds.is_number()) {
                    EXPECT_EQ(cents(shown), holds.get<int64_t>()) << what;
                } else {
                    EXPECT_EQ(n(shown), n(holds)) << what;
                }
            }
            // Counting judged rows stops a reply that returns nothing from passing.
            ++judged;
        }
        // The scenario reaches every table.
        EXPECT_GT(judged, 0u) << name;
    }
}
