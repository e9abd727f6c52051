/*
 * Checks how the simulated exchange pages and filters an account's deals, reports and
 * announcements, and what its heartbeat reports about new deals. The fixture logs kBob in and
 * books 25 one-lot AG buys, so every count below derives from those 25 deals plus the deposit the
 * account already holds. Trade queries go over the /trade link, and report and notice queries go
 * over /notice. A reply's TTLREC totals every page, while records() holds only the page asked for.
 */
#include "sim/TradeSimFixture.h"

namespace {
constexpr int kDeals = 25;

// Builds a report page request: ST and ET bound the days, STARTNUM is the 1-based first row, and
// RECCNT asks for 20 rows. So STARTNUM 21 opens the second page. The sort fields are sent empty.
Fields reportPage(const std::string& start, const std::string& from = "",
                  const std::string& to = "") {
    return {{"ST", from},     {"ET", to},      {"STARTNUM", start},
            {"RECCNT", "20"}, {"SORTFLD", ""}, {"ISDESC", ""}};
}

// The row count over every page, read from the reply's REP rather than counted from records().
std::string ttl(const Reply& reply) {
    return reply.rep()["TTLREC"];
}
}  // namespace

class TradeQueryTest : public TradeSimTest {
protected:
    // Each case starts from 25 separate one-lot market buys of AG. A refused order fails the
    // set-up, because every count the cases check rests on these 25 deals.
    void SetUp() override {
        TradeSimTest::SetUp();
        m_bob = std::make_unique<TradeClient>(loggedIn(kBob));
        for (int i = 0; i < kDeals; ++i) {
            Fields order = {
                {"BUY_SELL", "1"}, {"COMMODITY_ID", "AG"}, {"QTY", "1"}, {"SETTLE_BASIS", "1"}};
            ASSERT_EQ(m_bob->session("/trade", "order_s", order).retcode(), 0);
        }
    }
    std::unique_ptr<TradeClient> m_bob;
};

TEST_F(TradeQueryTest, shouldPageDealsInTheServersPageSize) {
    // An empty RECCNT leaves the page size to the server, which is 10. So 25 deals split 10, 10
    // and 5 for STARTNUM 1, 11 and 21.
    Reply first = m_bob->session("/trade", "tradequery", {{"STARTNUM", "1"}, {"RECCNT", ""}});
    EXPECT_EQ(ttl(first), "25");
    ASSERT_EQ(first.records().size(), 10u);
    Reply third = m_bob->session("/trade", "tradequery", {{"STARTNUM", "21"}, {"RECCNT", ""}});
    ASSERT_EQ(third.records().size(), 5u);
    // The pages are asked for out of order, which shows that STARTNUM alone picks the rows.
    Reply second = m_bob->session("/trade", "tradequery", {{"STARTNUM", "11"}, {"RECCNT", ""}});
    ASSERT_EQ(second.records().size(), 10u);
    // The last row of page one has a larger TR_N than the first row of page two, so deals come
    // newest first.
    EXPECT_GT(std::stoll(first.records()[9]["TR_N"].get<std::string>()),
              std::stoll(second.records()[0]["TR_N"].get<std::string>()));
    // STARTNUM 26 is one past the 25th deal, and it gives an empty page rather than an error.
    Reply past = m_bob->session("/trade", "tradequery", {{"STARTNUM", "26"}});
    EXPECT_TRUE(past.records().empty());
    // A number too long for any record is past them all, never taken as none.
    const std::string huge = "99999999999999999999";
    EXPECT_TRUE(m_bob->session("/trade", "tradequery", {{"STARTNUM", huge}}).records().empty());
    // A LAST_TRADE_ID beyond any deal number counts no later deals.
    EXPECT_EQ(ttl(m_bob->session("/trade", "tradequery", {{"LAST_TRADE_ID", huge}})), "0");
    // With deals newest first, the third row of page one has exactly two newer deals above it.
    // Asking for the deals after its TR_N therefore totals 2.
    const std::string last = first.records()[2]["TR_N"];
    Reply after = m_bob->session("/trade", "tradequery", {{"LAST_TRADE_ID", last}});
    EXPECT_EQ(ttl(after), "2");
    // Every booked deal is a buy (BUY_SELL 1), so a filter for sells totals 0.
    Reply sells = m_bob->session("/trade", "tradequery", {{"STARTNUM", "1"}, {"BUY_SELL", "2"}});
    EXPECT_EQ(ttl(sells), "0");
}

TEST_F(TradeQueryTest, shouldPageReportsAndCarryTotalsOverEveryRow) {
    // Report pages hold the 20 rows reportPage asks for, so the 25 order rows split 20 and 5.
    Reply first = m_bob->session("/notice", "report_customerorders_query", reportPage("1"));
    ASSERT_EQ(first.retcode(), 0) << first.body;
    EXPECT_EQ(ttl(first), "25");
    EXPECT_EQ(first.records().size(), 20u);
    // QUANTITY_SUM is 25 on both pages, because it sums every row and not just the rows on the
    // page.
    EXPECT_EQ(first.rep()["QUANTITY_SUM"], "25");
    Reply second = m_bob->session("/notice", "report_customerorders_query", reportPage("21"));
    EXPECT_EQ(second.records().size(), 5u);
    EXPECT_EQ(second.rep()["QUANTITY_SUM"], "25");

    Reply flows = m_bob->session("/notice", "report_customerfundsflow_query", reportPage("1"));
    EXPECT_EQ(ttl(flows), "26");  // the opening deposit and one fee a deal
    Reply holds = m_bob->session("/notice", "report_customerhold_query", reportPage("1"));
    // The held quantity sums to all 25 bought lots, and with nothing sold the close-position
    // report is empty.
    EXPECT_EQ(holds.rep()["HOLDQTY_SUM"], "25");
    Reply closed = m_bob->session("/notice", "report_customercloseposition_query", reportPage("1"));
    EXPECT_EQ(ttl(closed), "0");
    // The statement has one row per day that has flows, earlier day first. Row 0 is the deposit's
    // day and row 1 is today.
    Reply statement = m_bob->session("/notice", "report_customerfundsstat_query", reportPage("1"));
    EXPECT_EQ(ttl(statement), "2");  // the deposit's day and today
    // Past days keep no margin, so only today has a risk rate: equity over margin.
    EXPECT_EQ(statement.records()[0]["STATUS"], "F");
    EXPECT_EQ(statement.records()[0]["RISK_RATE"], "");
    EXPECT_EQ(statement.records()[1]["STATUS"], "N");
    // Equity is the day-end CAPITAL plus the floating HOLD_PL. The reported risk rate must equal
    // equity over MARGIN to within 0.0001.
    const double equity = std::stod(statement.records()[1]["CAPITAL"].get<std::string>()) +
                          std::stod(statement.records()[1]["HOLD_PL"].get<std::string>());
    const double margin = std::stod(statement.records()[1]["MARGIN"].get<std::string>());
    EXPECT_NEAR(std::stod(statement.records()[1]["RISK_RATE"].get<std::string>()), equity / margin,
                0.0001);
}

TEST_F(TradeQueryTest, shouldSelectReportRowsByWholeDays) {
    // ST and ET are the exchange clock's milliseconds, and any instant selects its whole day. The
    // 25 fee flows fall today, while the opening deposit falls on an earlier day.
    const int64_t now = m_exchange->market().nowMs();
    const std::string today = std::to_string(now);
    const std::string yesterday = std::to_string(now - 86400000);
    Reply todays =
        m_bob->session("/notice", "report_customerfundsflow_query", reportPage("1", today, today));
    EXPECT_EQ(ttl(todays), "25");
    // The range from 0 up to this time yesterday reaches only the deposit.
    Reply before = m_bob->session("/notice", "report_customerfundsflow_query",
                                  reportPage("1", "0", yesterday));
    EXPECT_EQ(ttl(before), "1");
    // An overlong number used as both bounds selects no day. Used as the end alone, it leaves
    // today inside the range, so it is read as a very late time.
    const std::string huge = "99999999999999999999";
    EXPECT_EQ(ttl(m_bob->session("/notice", "report_customerfundsflow_query",
                                 reportPage("1", huge, huge))),
              "0");
    EXPECT_EQ(ttl(m_bob->session("/notice", "report_customerfundsflow_query",
                                 reportPage("1", today, huge))),
              "25");
}

TEST_F(TradeQueryTest, shouldAnswerReportsOnlyOnTheNoticeLink) {
    // Each link serves only its own requests, so a report over /trade and a trade query over
    // /notice are both refused with a nonzero code.
    EXPECT_NE(m_bob->session("/trade", "report_customerorders_query", reportPage("1")).retcode(),
              0);
    EXPECT_NE(m_bob->session("/notice", "tradequery", {}).retcode(), 0);
}

TEST_F(TradeQueryTest, shouldFilterAndPageAnnouncementsAndServeTheirContent) {
    // The edits below rewrite entries by position: 0 is EFFECTIVE, 6 is TITLE and 7 is STARTNUM.
    Fields valid = {{"EFFECTIVE", "1"}, {"TYPE", ""},       {"ST", "0"},   {"ET", ""},
                    {"EXPIRE_ST", "0"}, {"EXPIRE_ET", "0"}, {"TITLE", ""}, {"STARTNUM", "1"}};
    Reply first = m_bob->session("/notice", "notice_list_query", valid);
    // EFFECTIVE 1 lists 22 announcements at 20 to a page, so a second page from STARTNUM 21 holds
    // 2.
    EXPECT_EQ(ttl(first), "22");
    ASSERT_EQ(first.records().size(), 20u);
    valid[7] = {"STARTNUM", "21"};
    EXPECT_EQ(m_bob->session("/notice", "notice_list_query", valid).records().size(), 2u);
    // EFFECTIVE 2 selects a different set, which totals 3.
    valid[0] = {"EFFECTIVE", "2"};
    valid[7] = {"STARTNUM", "1"};
    EXPECT_EQ(ttl(m_bob->session("/notice", "notice_list_query", valid)), "3");
    valid[0] = {"EFFECTIVE", "1"};
    // A title filter that matches one announcement's title returns that one row only.
    valid[6] = {"TITLE", "第25号"};
    Reply titled = m_bob->session("/notice", "notice_list_query", valid);
    ASSERT_EQ(titled.records().size(), 1u);

    // A freshly published notice shows up as LID in the next heartbeat. Its id then fetches its
    // title and HTML content unchanged, and an unknown id is refused.
    const int64_t id = server().ledger().publishNotice("新公告", "<p>新内容</p>");
    Reply beat = m_bob->heartbeat({{"curlogon", "0"}, {"broadcast", "25"}});
    EXPECT_EQ(beat.json["LID"], std::to_string(id));
    Reply content =
        m_bob->session("/notice", "notice_content_query",
                       {{"NOTICE_ID", std::to_string(id)}, {"TYPE", "1"}, {"EFFECTIVE", "1"}});
    EXPECT_EQ(content.rep()["TITLE"], "新公告");
    EXPECT_EQ(content.rep()["CONTENT"], "<p>新内容</p>");
    EXPECT_NE(m_bob->session("/notice", "notice_content_query", {{"NOTICE_ID", "999"}}).retcode(),
              0);
}

TEST_F(TradeQueryTest, shouldReportNewDealsInTheHeartbeatAfterTheLastSeen) {
    // With curlogon 1, tradecnt 0 and lastid 0, the reply has NT 0 while TTC counts all 25 deals.
    // TLID, the latest deal id, is kept and passed back as lastid.
    Reply first = m_bob->heartbeat({{"curlogon", "1"}, {"tradecnt", "0"}, {"lastid", "0"}});
    EXPECT_EQ(first.json["ret"], 0);
    EXPECT_EQ(first.json["NT"], "0");
    EXPECT_EQ(first.json["TTC"], "25");
    const std::string last = first.json["TLID"];
    Fields order = {{"BUY_SELL", "2"}, {"COMMODITY_ID", "AU"}, {"QTY", "2"}, {"SETTLE_BASIS", "1"}};
    ASSERT_EQ(m_bob->session("/trade", "order_s", order).retcode(), 0);
    // Given the last seen id and count, the heartbeat reports exactly the one deal booked since
    // then, with its commodity, quantity, side and type, and stamps CTM with the exchange clock's
    // time.
    Reply next = m_bob->heartbeat({{"curlogon", "0"}, {"tradecnt", "25"}, {"lastid", last}});
    EXPECT_EQ(next.json["NT"], "1");
    ASSERT_EQ(next.json["data"].size(), 1u);
    EXPECT_EQ(next.json["data"][0]["CMOID"], "AU");
    EXPECT_EQ(next.json["data"][0]["QT"], "2");
    EXPECT_EQ(next.json["data"][0]["BS"], "2");
    EXPECT_EQ(next.json["data"][0]["TYP"], "1");
    EXPECT_EQ(std::stoll(next.json["CTM"].get<std::string>()), m_exchange->market().nowMs());
}

// A past day's reports show that day: the lots held at its end, valued at its closing market, and
// its funds with them; a sale's deal time is when it was sold, not when its lot was bought.
TEST_F(TradeQueryTest, shouldReportAPastDayAsItStoodAtItsEnd) {
    // The 25 buys stand on dayOne. The clock moves to 1000 ms before the exchange's midnight to
    // read AG's closing sell price, then to 60000 ms past it, where one lot is sold with
    // SETTLE_BASIS 2.
    const std::string dayOne = std::to_string(m_exchange->market().nowMs());
    toTheExchangeMidnight(-1000);
    const int64_t closing = liveQuote("AG").sellPrice;
    toTheExchangeMidnight(60000);
    const std::string dayTwo = std::to_string(m_exchange->market().nowMs());
    Fields sale = {{"BUY_SELL", "2"}, {"COMMODITY_ID", "AG"}, {"QTY", "1"}, {"SETTLE_BASIS", "2"}};
    ASSERT_EQ(m_bob->session("/trade", "order_s", sale).retcode(), 0);

    Reply holds =
        m_bob->session("/notice", "report_customerhold_query", reportPage("1", dayOne, dayOne));
    ASSERT_EQ(ttl(holds), "25");
    EXPECT_EQ(holds.rep()["HOLDQTY_SUM"], "25");
    const Json row = holds.records()[0];
    EXPECT_EQ(row["CLEAR_PRICE"], std::to_string(closing));
    // Floating profit is the closing price less the lot's holding price, times 10. cents() counts
    // cents, so that figure is scaled by 100 before comparing.
    const int64_t floating = (closing - std::stoll(row["HOLD_PRICE"].get<std::string>())) * 10;
    EXPECT_EQ(cents(row["HOLD_PL"]), floating * 100);
    // On dayTwo one of the 25 lots is gone, because it was sold that day.
    EXPECT_EQ(ttl(m_bob->session("/notice", "report_customerhold_query",
                                 reportPage("1", dayTwo, dayTwo))),
              "24");

    // The dayOne statement row must match the dayOne hold report's sums of floating profit and
    // margin.
    Reply statement = m_bob->session("/notice", "report_customerfundsstat_query",
                                     reportPage("1", dayOne, dayOne));
    ASSERT_EQ(ttl(statement), "1");
    const Json day = statement.records()[0];
    EXPECT_EQ(cents(day["HOLD_PL"]), cents(holds.rep()["HOLDE_PL_SUM"]));
    EXPECT_EQ(cents(day["MARGIN"]), cents(holds.rep()["HOLD_MARGIN_SUM"]));
    EXPECT_EQ(day["STATUS"], "N");
    EXPECT_NEAR(std::stod(day["RISK_RATE"].get<std::string>()),
                (money(day["CAPITAL"]) + money(day["HOLD_PL"])) / money(day["MARGIN"]), 0.0001);

    // The sale is dayTwo's only deal. Its HOLD_TIME is dayTwo, the time of the sale, even though
    // the lot was bought on dayOne.
    Reply deals =
        m_bob->session("/notice", "report_customerorders_query", reportPage("1", dayTwo, dayTwo));
    ASSERT_EQ(ttl(deals), "1");
    EXPECT_EQ(deals.records()[0]["HOLD_TIME"], dayTwo);
}
