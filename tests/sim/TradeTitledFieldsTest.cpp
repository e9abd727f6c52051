#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "sim/TradeSimFixture.h"

// Every field a query or report screen titles, against the exchange's own books: the same table
// as docs/trading-protocol.md's "What each titled field holds". Named, for the unity build.
namespace titled {
constexpr int64_t kDayMs = 86400000;
constexpr int64_t kZoneMs = 8 * 3600000;
const std::set<std::string> kFlowWords = {"入金", "出金", "手续费", "平仓盈亏"};

std::string n(const Json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

std::string dayOf(const Json& ms) {
    return std::to_string((ms.get<int64_t>() + kZoneMs) / kDayMs * kDayMs - kZoneMs);
}

std::string stop(const Json& units) {
    return units.get<int64_t>() == 0 ? "0" : n(units);
}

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
};

// A text is compared as it stands, a number as an amount in cents; null is not judged.
using Holds = std::function<Json(const Ctx&)>;

struct Titled {
    const char* reply;
    const char* key;
    const char* title;
    Holds holds;
};

int64_t marginOf(const Ctx& c, const Json& price, const Json& lots) {
    const double lot = price.get<double>() * std::stod(n(c.commodity["CT_S"])) * 100;
    return std::llround(lot * std::stod(n(c.commodity["MA_V"]))) * lots.get<int64_t>();
}

int64_t floatingOf(const Ctx& c, const Json& price, const Json& lots) {
    return (c.close - price.get<int64_t>()) * lots.get<int64_t>() *
           std::stoll(n(c.commodity["CT_S"])) * 100;
}

int64_t sumOf(const Json& flows, const std::set<std::string>& kinds) {
    int64_t sum = 0;
    for (const auto& flow : flows) {
        sum += kinds.contains(flow["kind"]) ? flow["amount"].get<int64_t>() : 0;
    }
    return sum;
}

// The flow's 关联单号 names a record of the kind its 类型 says, with the flow's own amount.
Json voucherOf(const Ctx& c) {
    const Json& f = c.rec;
    const std::string kind = f["kind"];
    const std::string voucher = n(f["voucher"]);
    const int64_t amount = f["amount"];
    if (kind == "入金" || kind == "出金") {
        const Json t = find(c.books["transfers"], "no", voucher);
        const bool fits = !t.is_null() && t["deposit"] == (kind == "入金") &&
                          t["amount"].get<int64_t>() == std::llabs(amount);
        return fits ? voucher : "no transfer of " + kind;
    }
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
    return kind == "入金" ? amount : kind == "平仓盈亏" ? c.rec["amount"].get<int64_t>() : -amount;
}

const std::vector<Titled>& table() {
    static const std::vector<Titled> rows = {
        {"tradequery", "TR_N", "单号", [](auto& c) { return n(c.rec["no"]); }},
        {"tradequery", "CO_I", "商品", [](auto& c) { return c.rec["commodity"]; }},
        {"tradequery", "QTY", "手数/数量", [](auto& c) { return n(c.rec["qty"]); }},
        {"tradequery", "SE_F", "成交类型/建牌/转让", [](auto& c) { return n(c.rec["settle"]); }},
        {"tradequery", "TY", "方式", [](auto& c) { return n(c.rec["side"]); }},
        {"tradequery", "PR", "成交价", [](auto& c) { return n(c.rec["price"]); }},
        {"tradequery", "LIQPL", "盈亏", [](auto& c) { return c.rec["profit"]; }},
        {"tradequery", "COMM", "手续费", [](auto& c) { return c.rec["fee"]; }},
        {"tradequery", "OR_N", "订单号", [](auto& c) { return n(c.rec["orderNo"]); }},
        {"tradequery", "HL_N", "持牌单号", [](auto& c) { return n(c.rec["holding"]); }},
        {"tradequery", "FI_I", "交易对象", [](auto& c) { return c.rec["otherFirm"]; }},
        {"tradequery", "TI", "成交时间", [](auto& c) { return n(c.rec["time"]); }},

        {"my_order_query", "OR_N", "单号", [](auto& c) { return n(c.rec["no"]); }},
        {"my_order_query", "CO_I", "商品", [](auto& c) { return c.rec["commodity"]; }},
        {"my_order_query", "TYPE", "方式", [](auto& c) { return n(c.rec["side"]); }},
        {"my_order_query", "QTY", "数量", [](auto& c) { return n(c.rec["qty"]); }},
        {"my_order_query", "PRI", "订单价", [](auto& c) { return n(c.rec["price"]); }},
        {"my_order_query", "STOP_LOSS", "止损价", [](auto& c) { return stop(c.rec["stopLoss"]); }},
        {"my_order_query", "STOP_PROFIT", "止盈价",
         [](auto& c) { return stop(c.rec["stopProfit"]); }},
        {"my_order_query", "F_MAR", "已交订金", [](auto& c) { return c.rec["frozenMargin"]; }},
        {"my_order_query", "F_FEE", "冻结手续费", [](auto& c) { return c.rec["frozenFee"]; }},
        {"my_order_query", "O_T", "订单类型", [](auto& c) { return n(c.rec["kind"]); }},
        {"my_order_query", "STA", "订单状态", [](auto& c) { return n(c.rec["status"]); }},

        {"holding_detail_query", "H_ID", "单号", [](auto& c) { return n(c.rec["id"]); }},
        {"holding_detail_query", "CO_I", "商品", [](auto& c) { return c.rec["commodity"]; }},
        {"holding_detail_query", "TY", "方式", [](auto& c) { return n(c.rec["side"]); }},
        {"holding_detail_query", "O_QTY", "摘牌量", [](auto& c) { return n(c.open["qty"]); }},
        {"holding_detail_query", "C_QTY", "持牌量", [](auto& c) { return n(c.rec["qty"]); }},
        {"holding_detail_query", "PR", "摘牌价", [](auto& c) { return n(c.open["price"]); }},
        {"holding_detail_query", "H_P", "持牌价", [](auto& c) { return n(c.open["price"]); }},
        {"holding_detail_query", "STOP_LOSS", "止损价",
         [](auto& c) { return stop(c.rec["stopLoss"]); }},
        {"holding_detail_query", "STOP_PROFIT", "止盈价",
         [](auto& c) { return stop(c.rec["stopProfit"]); }},
        {"holding_detail_query", "FL_P", "实时盈亏",
         [](auto& c) { return floatingOf(c, c.open["price"], c.rec["qty"]); }},
        {"holding_detail_query", "MAR_RATE", "持牌订金比例",
         [](auto& c) { return n(c.commodity["MA_V"]); }},
        {"holding_detail_query", "MAR", "已交订金",
         [](auto& c) { return marginOf(c, c.open["price"], c.rec["qty"]); }},
        {"holding_detail_query", "OR_T", "摘牌时间", [](auto& c) { return n(c.open["time"]); }},

        {"holding_query", "QTY", "持牌量", [](auto& c) { return n(c.rec["qty"]); }},
        {"holding_query", "FL_P", "实时盈亏",
         [](auto& c) { return floatingOf(c, c.open["price"], c.rec["qty"]); }},
        {"holding_query", "MAR", "已交订金",
         [](auto& c) { return marginOf(c, c.open["price"], c.rec["qty"]); }},
        {"holding_query", "O_A", "摘牌均价", [](auto& c) { return n(c.open["price"]); }},

        {"report_customercloseposition_query", "TRADE_NO", "单号",
         [](auto& c) { return n(c.rec["no"]); }},
        {"report_customercloseposition_query", "COMMODITY_NAME", "商品",
         [](auto& c) { return c.commodity["CO_N"]; }},
        {"report_customercloseposition_query", "BS_FLAG", "方式",
         [](auto& c) { return n(c.rec["side"]); }},
        {"report_customercloseposition_query", "QUANTITY", "数量/持牌量",
         [](auto& c) { return n(c.rec["qty"]); }},
        {"report_customercloseposition_query", "OPEN_PRICE", "摘牌价格",
         [](auto& c) { return n(c.open["price"]); }},
        {"report_customercloseposition_query", "HOLD_PRICE", "持牌价格",
         [](auto& c) { return n(c.open["price"]); }},
        {"report_customercloseposition_query", "PRICE", "转让价格",
         [](auto& c) { return n(c.rec["price"]); }},
        {"report_customercloseposition_query", "CLOSE_PL", "转让盈亏",
         [](auto& c) { return c.rec["profit"]; }},
        {"report_customercloseposition_query", "TRADE_FEE", "转让手续费",
         [](auto& c) { return c.rec["fee"]; }},
        {"report_customercloseposition_query", "TRADE_TYPE", "转让类型",
         [](auto& c) { return c.rec["kind"] == 6 ? "4" : "1"; }},
        {"report_customercloseposition_query", "OPERATE_TYPE", "操作类型",
         [](auto& c) { return c.rec["kind"] == 1 ? "1" : "3"; }},
        {"report_customercloseposition_query", "HOLD_TIME", "摘牌时间",
         [](auto& c) { return n(c.open["time"]); }},
        {"report_customercloseposition_query", "CLOSE_TIME", "转让时间",
         [](auto& c) { return n(c.rec["time"]); }},
        {"report_customercloseposition_query", "CLEAR_DATE", "结算日期",
         [](auto& c) { return dayOf(c.rec["time"]); }},

        {"report_customerorders_query", "TRADE_NO", "单号", [](auto& c) { return n(c.rec["no"]); }},
        {"report_customerorders_query", "COMMODITY_NAME", "商品",
         [](auto& c) { return c.commodity["CO_N"]; }},
        {"report_customerorders_query", "BS_FLAG", "方式",
         [](auto& c) { return n(c.rec["side"]); }},
        {"report_customerorders_query", "QUANTITY", "数量",
         [](auto& c) { return n(c.rec["qty"]); }},
        {"report_customerorders_query", "PRICE", "成交价格",
         [](auto& c) { return n(c.rec["price"]); }},
        {"report_customerorders_query", "TRADE_FUNDS", "成交金额",
         [](auto& c) {
             return c.rec["price"].template get<int64_t>() * c.rec["qty"].template get<int64_t>() *
                    std::stoll(n(c.commodity["CT_S"])) * 100;
         }},
        {"report_customerorders_query", "TRADE_FEE", "手续费",
         [](auto& c) { return c.rec["fee"]; }},
        {"report_customerorders_query", "HOLD_TIME", "成交时间",
         [](auto& c) { return n(c.rec["time"]); }},
        {"report_customerorders_query", "CLEAR_DATE", "结算日期",
         [](auto& c) { return dayOf(c.rec["time"]); }},

        {"report_customerhold_query", "HOLD_NO", "单号", [](auto& c) { return n(c.rec["id"]); }},
        {"report_customerhold_query", "COMMODITY_NAME", "商品",
         [](auto& c) { return c.commodity["CO_N"]; }},
        {"report_customerhold_query", "BS_FLAG", "方式", [](auto& c) { return n(c.rec["side"]); }},
        {"report_customerhold_query", "HOLD_QTY", "持牌量",
         [](auto& c) { return n(c.rec["qty"]); }},
        {"report_customerhold_query", "OPEN_PRICE", "持牌价",
         [](auto& c) { return n(c.open["price"]); }},
        {"report_customerhold_query", "HOLD_PRICE", "当前持有价",
         [](auto& c) { return n(c.open["price"]); }},
        {"report_customerhold_query", "CLEAR_PRICE", "结算价",
         [](auto& c) { return std::to_string(c.close); }},
        {"report_customerhold_query", "DELAY_FEE", "交收滞纳金", [](auto&) { return 0; }},
        {"report_customerhold_query", "HOLD_PL", "持牌盈亏",
         [](auto& c) { return floatingOf(c, c.open["price"], c.rec["qty"]); }},
        {"report_customerhold_query", "HOLD_MARGIN_RATE", "持牌订金比例",
         [](auto& c) { return n(c.commodity["MA_V"]); }},
        {"report_customerhold_query", "HOLD_MARGIN", "冻结订金",
         [](auto& c) { return marginOf(c, c.open["price"], c.rec["qty"]); }},
        {"report_customerhold_query", "HOLD_TIME", "摘牌时间",
         [](auto& c) { return n(c.open["time"]); }},

        {"report_customerfundsflow_query", "FUND_FLOW", "流水号",
         [](auto& c) { return n(c.rec["no"]); }},
        {"report_customerfundsflow_query", "OPR_CODE", "类型",
         [](auto& c) { return c.rec["kind"]; }},
        {"report_customerfundsflow_query", "AMOUNT", "变动金额", signedAmount},
        {"report_customerfundsflow_query", "BALANCE", "变动后金额",
         [](auto& c) { return c.rec["balance"]; }},
        {"report_customerfundsflow_query", "VOUCHER_NO", "关联单号", voucherOf},
        {"report_customerfundsflow_query", "CLEAR_DATE", "结算日期",
         [](auto& c) { return dayOf(c.rec["time"]); }},
        {"report_customerfundsflow_query", "CREATE_TIME", "时间",
         [](auto& c) { return n(c.rec["time"]); }},

        {"report_customerfundsstat_query", "LAST_CAPITAL", "期初权益",
         [](auto& c) {
             return c.rec[0]["balance"].template get<int64_t>() -
                    c.rec[0]["amount"].template get<int64_t>();
         }},
        {"report_customerfundsstat_query", "CAPITAL", "期末权益",
         [](auto& c) { return c.rec.back()["balance"]; }},
        {"report_customerfundsstat_query", "CLOSE_PL", "转让盈亏",
         [](auto& c) { return sumOf(c.rec, {"平仓盈亏"}); }},
        {"report_customerfundsstat_query", "TRADE_FEE", "手续费",
         [](auto& c) { return -sumOf(c.rec, {"手续费"}); }},
        {"report_customerfundsstat_query", "FUNDIO", "出入金",
         [](auto& c) {
             return sumOf(c.rec, {"入金", "出金"});
         }},
        {"report_customerfundsstat_query", "DELAY_FEE", "交收滞纳金", [](auto&) { return 0; }},

        {"money_iom_query", "MID", "流水号", [](auto& c) { return n(c.rec["no"]); }},
        {"money_iom_query", "AM", "金额", [](auto& c) { return c.rec["amount"]; }},
        {"money_iom_query", "TT", "方向", [](auto& c) { return c.rec["deposit"] ? "I" : "O"; }},
        {"money_iom_query", "TS", "状态", [](auto&) { return "成功"; }},
        {"money_iom_query", "TD", "操作时间", [](auto& c) { return n(c.rec["time"]); }},

        {"money_marketfundsinfo_query", "FIRMID", "交易账号", [](auto&) { return kBob; }},
        {"money_marketfundsinfo_query", "EQ", "期初权益", [](auto& c) { return c.rec["opening"]; }},
        {"money_marketfundsinfo_query", "IOF", "当日出入金",
         [](auto& c) { return sumOf(c.rec["today"], {"入金", "出金"}); }},
        {"money_marketfundsinfo_query", "COM", "当前可用金额",
         [](auto& c) { return cents(c.books["available"]); }},
        {"money_marketfundsinfo_query", "UF", "可用资金",
         [](auto& c) { return cents(c.books["available"]); }},

        {"notice_list_query", "TITLE", "公告主题", [](auto& c) { return c.rec["title"]; }},
        {"notice_list_query", "TYPE", "公告类型", [](auto&) { return "1"; }},
        {"notice_list_query", "SEND_TIME", "发布时间", [](auto& c) { return n(c.rec["time"]); }},
    };
    return rows;
}
}  // namespace titled

// An account over three days: the opening deposit, money in and out, market deals opening and
// closing lots, stops set, a conditional order withdrawn at a day end and one dealt, one waiting.
class TradeTitledFieldsTest : public TradeSimTest {
protected:
    void SetUp() override {
        TradeSimTest::SetUp();
        m_bob = std::make_unique<TradeClient>(loggedIn(kBob));
        transfer("I", "1000.50");
        order("order_s", market("1", "1", "2"));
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
        toTheExchangeMidnight(60000);
        transfer("O", "200");
        order("order_s", market("2", "2", "1"));
        const int64_t buy = liveQuote("AG").buyPrice;
        order("order_x", conditional(buy - 30, std::to_string(buy - 300)));
        movePrice("AG", -40);
        order("order_x", conditional(liveQuote("AG").buyPrice - 60, "0"));
        m_notice = server().ledger().publishNotice("交割通知", "<p>交割</p>");
        m_noticeTime = m_exchange->market().nowMs();
    }

    static Fields market(const std::string& side, const std::string& settle,
                         const std::string& qty) {
        return {{"BUY_SELL", side}, {"COMMODITY_ID", "AG"},   {"PRICE", ""},
                {"QTY", qty},       {"SETTLE_BASIS", settle}, {"DOT_DIFF", ""},
                {"CLOSEMODE", "1"}, {"HOLDING_ID", ""},       {"OTHER_ID", "F002"}};
    }
    static Fields conditional(int64_t price, const std::string& loss) {
        return {{"BUY_SELL", "1"},      {"COMMODITY_ID", "AG"}, {"PRICE", std::to_string(price)},
                {"QTY", "1"},           {"STOP_LOSS", loss},    {"STOP_PROFIT", "0"},
                {"VALIDITY_TYPE", "0"}, {"OTHER_ID", "F002"}};
    }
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
    Json call(const std::string& name, Fields fields) const {
        const bool report = name.starts_with("report_") || name.starts_with("notice_");
        const std::string link = report                       ? "/notice"
                                 : name.starts_with("money_") ? "/funds"
                                                              : "/trade";
        fields.insert(fields.end(), {{"STARTNUM", ""}, {"RECCNT", ""}});
        return m_bob->session(link, name, fields).records();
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
    if (reply == "report_customercloseposition_query" || reply == "report_customerorders_query") {
        const Json deal = find(deals, "no", n(row["TRADE_NO"]));
        return {deal, deal.is_null() ? Json() : find(deals, "no", n(deal["openDeal"]))};
    }
    if (reply == "my_order_query") {
        return {find(books["orders"], "no", n(row["OR_N"])), nullptr};
    }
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
    if (statement) {
        return {flows.empty() ? Json() : flows, nullptr};
    }
    if (reply == "money_marketfundsinfo_query") {
        return {{{"opening", opening}, {"today", flows}}, nullptr};
    }
    const bool ours = n(row["ID"]) == std::to_string(m_notice);
    return {ours ? Json{{"title", "交割通知"}, {"time", m_noticeTime}} : Json(), nullptr};
}

TEST_F(TradeTitledFieldsTest, shouldHoldInEveryTitledFieldWhatItsTitleSays) {
    using namespace titled;
    const Json books = server().ledger().books(kBob);
    const Json commodity = call("commodity_query", {{"COMMODITY_ID", "AG"}})[0];
    const std::string today = std::to_string(m_exchange->market().nowMs());
    const std::map<std::string, Fields> requests = {
        {"report_customerhold_query", {{"ST", today}, {"ET", today}}},
        {"money_marketfundsinfo_query", {}},
        {"notice_list_query", {{"EFFECTIVE", "1"}}},
    };
    std::map<std::string, size_t> judged;
    for (const Titled& field : table()) {
        auto asked = requests.find(field.reply);
        Json rows = call(field.reply, asked == requests.end() ? Fields{} : asked->second);
        for (const auto& row : rows) {
            // The trading account's row: the banks' rows hold the banks' money.
            if (field.reply == std::string("money_marketfundsinfo_query") &&
                row.contains("BANK_ID")) {
                continue;
            }
            auto [rec, open] = recordOf(field.reply, row, books);
            if (field.reply == std::string("notice_list_query") && rec.is_null()) {
                continue;
            }
            ASSERT_FALSE(rec.is_null()) << field.reply << " row names no record: " << row.dump();
            const Ctx c{row, rec, open, books, commodity, liveQuote("AG").sellPrice};
            const Json holds = field.holds(c);
            const Json shown = row.value(field.key, Json());
            ASSERT_TRUE(shown.is_string()) << field.reply << " has no " << field.key;
            if (holds.is_number()) {
                EXPECT_EQ(cents(shown), holds.get<int64_t>())
                    << field.reply << " " << field.key << " " << field.title;
            } else {
                EXPECT_EQ(n(shown), n(holds))
                    << field.reply << " " << field.key << " " << field.title;
            }
            ++judged[field.reply];
        }
    }
    // Every reply had rows to judge: the scenario reaches every table.
    for (const Titled& field : table()) {
        EXPECT_GT(judged[field.reply], 0u) << field.reply;
    }
}
