/*
 * Runs the simulated exchange's NI listing book through the trade endpoints: one firm lists with
 * order_list, another takes listings with order_mp, and the book, holdings and order statuses are
 * then read back through queries. The three helpers build request fields in a fixed order, and
 * tests that switch the commodity overwrite entry 1 by index, so that order must stay. The
 * fixture's ledger seeds listings and holdings for other firms directly, and its clock is moved
 * across the exchange's midnight to test the day's end. Prices come from yesterday's close of the
 * live quote rather than from fixed numbers.
 */
#include "sim/TradeSimFixture.h"

namespace {
// Fields for order_list on NI. Setting settle to "2" makes a transfer listing that freezes lots of
// an existing holding, as the transfer case shows. autoDelist is sent as P_F, and "1" matches the
// opposite side of the book at once. COMMODITY_ID must stay the second entry, because zinc() and
// the AG case replace fields[1].
Fields listing(const std::string& side, const std::string& price, const std::string& qty,
               const std::string& settle = "1", const std::string& autoDelist = "2") {
    return {{"BUY_SELL", side}, {"COMMODITY_ID", "NI"},   {"PRICE", price},
            {"QTY", qty},       {"SETTLE_BASIS", settle}, {"LIST_ID", ""},
            {"CLOSEMODE", "1"}, {"HOLDING_ID", ""},       {"A_N", ""},
            {"P_P", ""},        {"LIST_PICK", "1"},       {"P_F", autoDelist}};
}

// Fields for order_mp. listRest is sent as ISLIST: with "1", any quantity left untaken goes on the
// book as the taker's own listing, as the cheapest-first case shows when 1 of 2 lots is left.
Fields delisting(const std::string& side, const std::string& price, const std::string& qty,
                 const std::string& listRest = "0") {
    return {{"BUY_SELL", side},    {"COMMODITY_ID", "NI"}, {"PRICE", price},   {"QTY", qty},
            {"SETTLE_BASIS", "1"}, {"ISLIST", listRest},   {"CLOSEMODE", "1"}, {"HOLDING_ID", ""}};
}

// Query fields for one side of the NI book, sorted by price. Buys (side "1") come in descending
// order and sells in ascending order, so records()[0] is the best price on either side, for
// example the cheapest sell.
Fields book(const std::string& side) {
    return {{"COMMODITY_ID", "NI"}, {"STARTNUM", "1"},  {"RECCNT", ""},
            {"TY", side},           {"SORTFLD", "PRI"}, {"ISDESC", side == "1" ? "1" : "0"}};
}
}  // namespace

class TradeOrderBookTest : public TradeSimTest {
protected:
    // Yesterday's close is an integer, and std::to_string of it is accepted as a price on NI's
    // grid in every case below.
    int64_t close() { return liveQuote("NI").yesterdayClose; }
    // One record per NI holding, with the counterpart firm in OTHER_ID and the frozen lots in
    // F_QTY.
    Json held(const TradeClient& trade) {
        return trade.session("/trade", "holding_detail_query", {{"COMMODITY_ID", "NI"}}).records();
    }
};

// Alice, who shows as F001, lists 5 to sell, and Bob takes 3 and then 2. Each taking gives a
// mirrored pair of holdings: a buy for the taker and a sell for the lister, each naming the other
// firm. The order's status goes from "4" while only part is taken to "2" once all of it is.
TEST_F(TradeOrderBookTest, shouldLetAnotherFirmTakeAListingByDelisting) {
    TradeClient alice = loggedIn(kAlice);
    TradeClient bob = loggedIn(kBob);
    const std::string price = std::to_string(close());
    Reply beat = bob.heartbeat({{"curlogon", "1"}, {"lastid", "0"}, {"CO_I", "NI"}});
    // UPT is kept from before the listing, and after the listing and a 1000 ms clock step the
    // heartbeat must report a later time.
    const std::string sellTime = beat.json["UPT"];

    ASSERT_EQ(alice.session("/trade", "order_list", listing("2", price, "5")).retcode(), 0);
    Json sells = bob.session("/trade", "faes_sellingbuying_query", book("2")).records();
    ASSERT_EQ(sells.size(), 1u);
    EXPECT_EQ(sells[0]["PRI"], price);
    EXPECT_EQ(sells[0]["UT_QTY"], "5");
    EXPECT_EQ(sells[0]["TR_I"], "F001");
    m_exchange->clock().advance(1000);
    beat = bob.heartbeat({{"curlogon", "0"}, {"lastid", "0"}, {"CO_I", "NI"}});
    EXPECT_GT(std::stoll(beat.json["UPT"].get<std::string>()), std::stoll(sellTime));

    Reply taken = bob.session("/trade", "order_mp", delisting("1", price, "3"));
    ASSERT_EQ(taken.retcode(), 0) << taken.body;
    Json bobs = held(bob);
    ASSERT_EQ(bobs.size(), 1u);
    EXPECT_EQ(bobs[0]["TY"], "1");
    EXPECT_EQ(bobs[0]["C_QTY"], "3");
    EXPECT_EQ(bobs[0]["OTHER_ID"], "F001");
    Json alices = held(alice);
    ASSERT_EQ(alices.size(), 1u);
    EXPECT_EQ(alices[0]["TY"], "2");
    EXPECT_EQ(alices[0]["C_QTY"], "3");
    EXPECT_EQ(alices[0]["OTHER_ID"], "F002");
    sells = bob.session("/trade", "faes_sellingbuying_query", book("2")).records();
    ASSERT_EQ(sells.size(), 1u);
    EXPECT_EQ(sells[0]["UT_QTY"], "2");
    EXPECT_EQ(sells[0]["T_QTY"], "3");
    Json orders = alice.session("/trade", "my_order_query", {{"COMMODITY_ID", "NI"}}).records();
    EXPECT_EQ(orders[0]["STA"], "4");

    ASSERT_EQ(bob.session("/trade", "order_mp", delisting("1", price, "2")).retcode(), 0);
    Reply empty = bob.session("/trade", "faes_sellingbuying_query", book("2"));
    // An empty book answers RESULTLIST as an empty string, which is why the raw reply is read here
    // instead of records().
    EXPECT_EQ(empty.rep()["RESULTLIST"], "");
    EXPECT_EQ(alice.session("/trade", "my_order_query", {}).records()[0]["STA"], "2");
    EXPECT_EQ(bob.session("/trade", "order_mp", delisting("1", price, "1")).rep()["message"],
              "没有可摘的挂牌");
}

TEST_F(TradeOrderBookTest, shouldTakeTheCheapestSellListingsFirstAndListTheRest) {
    TradeClient bob = loggedIn(kBob);
    const int64_t base = close();
    // Two sells by another firm: 2 lots at close+5 and 1 lot at close. Bob's buy of 2 at close
    // takes only the lot at close, since the other is above his price. With ISLIST "1", his one
    // untaken lot becomes his own buy listing.
    ASSERT_TRUE(server().ledger().listForFirm("F009", "NI", 2, static_cast<double>(base + 5), 2));
    ASSERT_TRUE(server().ledger().listForFirm("F009", "NI", 2, static_cast<double>(base), 1));
    Json sells = bob.session("/trade", "faes_sellingbuying_query", book("2")).records();
    ASSERT_EQ(sells.size(), 2u);
    EXPECT_EQ(sells[0]["PRI"], std::to_string(base));

    ASSERT_EQ(
        bob.session("/trade", "order_mp", delisting("1", std::to_string(base), "2", "1")).retcode(),
        0);
    Json mine = held(bob);
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(mine[0]["C_QTY"], "1");
    Json buys = bob.session("/trade", "faes_sellingbuying_query", book("1")).records();
    ASSERT_EQ(buys.size(), 1u);
    EXPECT_EQ(buys[0]["UT_QTY"], "1");
    const std::string number = buys[0]["OR_N"];
    // order_wd refuses a listing. Only order_list_wd withdraws it, after which the buy side is
    // empty and the order shows status "5".
    EXPECT_NE(bob.session("/trade", "order_wd", {{"ORDER_NO", number}}).retcode(), 0);
    ASSERT_EQ(bob.session("/trade", "order_list_wd", {{"ORDER_NO", number}}).retcode(), 0);
    EXPECT_EQ(bob.session("/trade", "faes_sellingbuying_query", book("1")).rep()["RESULTLIST"], "");
    EXPECT_EQ(bob.session("/trade", "my_order_query", {}).records()[0]["STA"], "5");
}

// Bob buys 4 from Alice and lists them back as a transfer. A listing of 5 is refused as more than
// he holds, while 3 is accepted and freezes 3 lots. Once Alice takes those 3, Bob has 1 lot with
// none frozen. Alice ends with 4 sold and 3 bought, summed by TY across her records.
TEST_F(TradeOrderBookTest, shouldTransferAHoldingThroughAListing) {
    TradeClient alice = loggedIn(kAlice);
    TradeClient bob = loggedIn(kBob);
    const std::string price = std::to_string(close());
    ASSERT_EQ(alice.session("/trade", "order_list", listing("2", price, "4")).retcode(), 0);
    ASSERT_EQ(bob.session("/trade", "order_mp", delisting("1", price, "4")).retcode(), 0);

    EXPECT_NE(bob.session("/trade", "order_list", listing("2", price, "5", "2")).retcode(), 0);
    ASSERT_EQ(bob.session("/trade", "order_list", listing("2", price, "3", "2")).retcode(), 0);
    EXPECT_EQ(held(bob)[0]["F_QTY"], "3");
    ASSERT_EQ(alice.session("/trade", "order_mp", delisting("1", price, "3")).retcode(), 0);
    Json mine = held(bob);
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(mine[0]["C_QTY"], "1");
    EXPECT_EQ(mine[0]["F_QTY"], "0");
    Json alices = held(alice);
    int sold = 0, bought = 0;
    for (const auto& rec : alices) {
        (rec["TY"] == "2" ? sold : bought) += std::stoi(rec["C_QTY"].get<std::string>());
    }
    EXPECT_EQ(sold, 4);
    EXPECT_EQ(bought, 3);
}

TEST_F(TradeOrderBookTest, shouldRefuseListingsOffTheTickOrBeyondTheLimits) {
    TradeClient alice = loggedIn(kAlice);
    const int64_t base = close();
    // A half tick is off the grid. 120% of the close, for example 12000 against a close of 10000,
    // lies past the limit band.
    EXPECT_EQ(alice.session("/trade", "order_list", listing("2", std::to_string(base) + ".5", "1"))
                  .rep()["message"],
              "价格不是最小报价单位的整数倍");
    EXPECT_EQ(
        alice.session("/trade", "order_list", listing("2", std::to_string(base * 12 / 10), "1"))
            .rep()["message"],
        "价格超出涨跌停板");
    // A price no account could hold is beyond the band, not off the grid nor taken as none.
    for (const char* huge : {"1234567890123", "99999999999999999999", "1234567890123.5"}) {
        EXPECT_EQ(alice.session("/trade", "order_list", listing("2", huge, "1")).rep()["message"],
                  "价格超出涨跌停板")
            << huge;
        // The taking path checks the same band and refuses each huge price with the same text.
        EXPECT_EQ(alice.session("/trade", "order_mp", delisting("1", huge, "1")).rep()["message"],
                  "价格超出涨跌停板")
            << huge;
    }
    // AG, which the quote-order tests trade with order_s, is refused by order_list even at a price
    // that is valid for NI.
    Fields quoteMode = listing("2", std::to_string(base), "1");
    quoteMode[1] = {"COMMODITY_ID", "AG"};
    EXPECT_NE(alice.session("/trade", "order_list", quoteMode).retcode(), 0);
}

TEST_F(TradeOrderBookTest, shouldRefuseOrdersWithoutALivePriceAsHavingNoQuote) {
    TradeClient alice = loggedIn(kAlice);
    const std::string base = std::to_string(close());
    // With no live price for either commodity, every order kind answers "暂无行情". The off-grid case
    // still gets the grid text, so the grid is judged before the missing quote.
    ASSERT_TRUE(server().ledger().setLivePrice("NI", false));
    ASSERT_TRUE(server().ledger().setLivePrice("AG", false));
    const Fields market = {{"BUY_SELL", "1"},  {"COMMODITY_ID", "AG"}, {"PRICE", ""},
                           {"QTY", "1"},       {"SETTLE_BASIS", "1"},  {"DOT_DIFF", ""},
                           {"CLOSEMODE", "1"}, {"HOLDING_ID", ""},     {"OTHER_ID", ""}};
    const struct {
        const char* name;
        Fields fields;
        const char* message;
    } cases[] = {
        {"order_list", listing("2", base, "1"), "暂无行情"},
        {"order_mp", delisting("1", base, "1", "1"), "暂无行情"},
        {"order_s", market, "暂无行情"},
        // A price off the grid is a fault of the request, whatever the market does.
        {"order_list", listing("2", base + ".5", "1"), "价格不是最小报价单位的整数倍"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.message);
        Reply refused = alice.session("/trade", c.name, c.fields);
        EXPECT_NE(refused.retcode(), 0);
        EXPECT_EQ(refused.rep()["message"], std::string(c.message));
    }
    // None of the refused requests leaves an order behind.
    EXPECT_TRUE(alice.session("/trade", "my_order_query", {}).records().empty());

    ASSERT_TRUE(server().ledger().setLivePrice("NI", true));
    EXPECT_EQ(alice.session("/trade", "order_list", listing("2", base, "1")).retcode(), 0);
    // Restoring NI lets the same listing through, and setLivePrice answers false for a commodity
    // it does not know.
    EXPECT_FALSE(server().ledger().setLivePrice("XX", false));
}

TEST_F(TradeOrderBookTest, shouldMatchAnAutoDelistingListingAtOnce) {
    TradeClient bob = loggedIn(kBob);
    const int64_t base = close();
    // F001 lists a buy of 2 at close. Bob's sell of 3 with P_F "1" takes both lots at once, giving
    // him a sell holding of 2, and his remaining lot stays on the sell book marked F_TYPE "1".
    ASSERT_TRUE(server().ledger().listForFirm("F001", "NI", 1, static_cast<double>(base), 2));
    ASSERT_EQ(bob.session("/trade", "order_list", listing("2", std::to_string(base), "3", "1", "1"))
                  .retcode(),
              0);
    Json mine = held(bob);
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(mine[0]["TY"], "2");
    EXPECT_EQ(mine[0]["C_QTY"], "2");
    Json sells = bob.session("/trade", "faes_sellingbuying_query", book("2")).records();
    ASSERT_EQ(sells.size(), 1u);
    EXPECT_EQ(sells[0]["UT_QTY"], "1");
    EXPECT_EQ(sells[0]["F_TYPE"], "1");
}

// The maximum holding counts every open order, a transfer listing too, as the client's ranges
// do; the next exchange day counts none of the day's listings, all withdrawn at its midnight.
TEST_F(TradeOrderBookTest, shouldCountEveryOpenListingAgainstTheMaximumHoldingUntilTheDayEnds) {
    // Zinc, cheap enough to hold 490 lots, trades in the real environment.
    const char* const account = "100000000000002";
    TradeClient trader = loggedIn(account, kEast);
    // Seeds a buy holding of 490 zinc lots for the account, as if dealt elsewhere, so that the
    // holding cap is close.
    ASSERT_TRUE(server(kEast).ledger().holdElsewhere(account, "zn", 1, 490));
    // Takes the fields by value and switches entry 1, the commodity, to zinc.
    auto zinc = [](Fields fields) {
        fields[1] = {"COMMODITY_ID", "zn"};
        return fields;
    };
    // One decimal: the close in tenths.
    const int64_t close = liveQuote("zn", kEast).yesterdayClose;
    // For example, a close of 23455 tenths is written as "2345.5".
    const std::string price = std::to_string(close / 10) + "." + std::to_string(close % 10);
    ASSERT_EQ(trader.session("/trade", "order_list", zinc(listing("2", price, "5", "2"))).retcode(),
              0);
    // The transfer listing of 5 already counts against the cap, so a buy listing of 6 is refused
    // where one of 5 is accepted. With both listings open, even a 1-lot delisting is refused.
    EXPECT_EQ(
        trader.session("/trade", "order_list", zinc(listing("1", price, "6"))).rep()["message"],
        "超出最大持仓量");
    ASSERT_EQ(trader.session("/trade", "order_list", zinc(listing("1", price, "5"))).retcode(), 0);
    EXPECT_EQ(trader.session("/trade", "order_mp", zinc(delisting("1", price, "1", "1")))
                  .rep()["message"],
              "超出最大持仓量");

    // A minute past midnight both listings show as withdrawn (status "3") and the 5 frozen lots
    // are free again, so a 10-lot buy listing now fits.
    toTheExchangeMidnight(60000);
    const Json orders = trader.session("/trade", "my_order_query", {}).records();
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_EQ(orders[0]["STA"], "3");
    EXPECT_EQ(orders[1]["STA"], "3");
    const Json held =
        trader.session("/trade", "holding_detail_query", {{"COMMODITY_ID", "zn"}}).records();
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0]["F_QTY"], "0");
    EXPECT_EQ(trader.session("/trade", "order_list", zinc(listing("1", price, "10"))).retcode(), 0);
}

// After the exchange's midnight, with no request of the account since, another firm finds its
// listings withdrawn and its transfer listing's lots free again: none is dealt on a later day.
TEST_F(TradeOrderBookTest, shouldLeaveNoListingOfAnEarlierExchangeDayToAnotherFirm) {
    TradeClient alice = loggedIn(kAlice);
    // Gives Alice 2 NI lots to back her transfer listing of 2, placed beside a plain listing of 5.
    ASSERT_TRUE(server().ledger().holdElsewhere(kAlice, "NI", 1, 2));
    const std::string price = std::to_string(close());
    ASSERT_EQ(alice.session("/trade", "order_list", listing("2", price, "5")).retcode(), 0);
    ASSERT_EQ(alice.session("/trade", "order_list", listing("2", price, "2", "2")).retcode(), 0);
    const Json listed = alice.session("/trade", "my_order_query", {}).records();
    ASSERT_EQ(listed.size(), 2u);
    const Json holding = held(alice);
    ASSERT_EQ(holding.size(), 1u);

    // No request of Alice's arrives after midnight, so the ledger's own calls must already see the
    // day's end. The sell book is empty, the holding can be closed because its lots are no longer
    // frozen, and neither listing can be taken by F009.
    toTheExchangeMidnight(60000);
    EXPECT_TRUE(server().ledger().listingBook("NI", 2).empty());
    EXPECT_TRUE(server().ledger().closeElsewhere(
        kAlice, std::stoll(holding[0]["H_ID"].get<std::string>())));
    for (const Json& order : listed) {
        EXPECT_FALSE(
            server().ledger().takeListing(std::stoll(order["OR_N"].get<std::string>()), "F009"));
    }
    EXPECT_TRUE(held(alice).empty());
    for (const Json& order : alice.session("/trade", "my_order_query", {}).records()) {
        EXPECT_EQ(order["STA"], "3");
    }
}
