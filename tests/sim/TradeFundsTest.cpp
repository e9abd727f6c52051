/*
 * Tests the funds link of the trading simulator through a logged-in TradeClient: bank transfers
 * under the fund password, refusal of bad amounts, types and banks, the transfer history, fund and
 * trading password changes, and the per-bank funds report. Each case logs in kBob through the
 * TradeSimTest fixture. Balances are read back through two helpers: equity, from firm_info's EQT,
 * and bank, from money_bankfunds.
 */
#include "sim/TradeSimFixture.h"

namespace {
// Builds a money_transfer field list with the bank defaulting to "900"; as the balances below
// show, TYPE "I" moves money from the bank into the account and "O" moves it out.
Fields transfer(const std::string& type, const std::string& amount, const std::string& pwd,
                const std::string& bank = "900") {
    return {{"BANK_ID", bank}, {"TYPE", type}, {"AMOUNT", amount}, {"PWD", pwd}};
}
}  // namespace

class TradeFundsTest : public TradeSimTest {
protected:
    double equity(const TradeClient& trade) {
        return money(trade.session("/trade", "firm_info", {}).records()[0]["EQT"]);
    }
    double bank(const TradeClient& trade, const std::string& pwd = kFundPassword) {
        Reply reply =
            trade.session("/funds", "money_bankfunds", {{"BANK_ID", "900"}, {"PWD", pwd}});
        // -1 stands for any refused query, such as one with a wrong fund password, so a refusal
        // can't pass for a zero balance.
        return reply.retcode() == 0 ? money(reply.rep()["BANK_FUNDS"]) : -1;
    }
};

TEST_F(TradeFundsTest, shouldMoveMoneyBetweenBankAndAccountWithTheFundPassword) {
    TradeClient bob = loggedIn(kBob);
    EXPECT_DOUBLE_EQ(bank(bob), 500000.00);
    EXPECT_EQ(bank(bob, "000000"), -1);

    // A wrong fund password must be refused with the expected message and leave equity at its
    // starting 1000000.00.
    Reply wrong = bob.session("/funds", "money_transfer", transfer("I", "1000.50", "000000"));
    EXPECT_EQ(wrong.rep()["message"], "资金密码错误");
    EXPECT_DOUBLE_EQ(equity(bob), 1000000.00);

    ASSERT_EQ(
        bob.session("/funds", "money_transfer", transfer("I", "1000.50", kFundPassword)).retcode(),
        0);
    // 1000000.00 + 1000.50 = 1001000.50 in the account and 500000.00 − 1000.50 = 498999.50 at the
    // bank.
    EXPECT_DOUBLE_EQ(equity(bob), 1001000.50);
    EXPECT_DOUBLE_EQ(bank(bob), 498999.50);

    ASSERT_EQ(
        bob.session("/funds", "money_transfer", transfer("O", "2000", kFundPassword)).retcode(), 0);
    // Then 1001000.50 − 2000 = 999000.50 in the account and 498999.50 + 2000 = 500999.50 at the
    // bank.
    EXPECT_DOUBLE_EQ(equity(bob), 999000.50);
    EXPECT_DOUBLE_EQ(bank(bob), 500999.50);

    // Refused: 2000000 out is more than the account's 999000.50, 600000 in is more than the bank's
    // 500999.50, and a negative amount.
    EXPECT_NE(
        bob.session("/funds", "money_transfer", transfer("O", "2000000", kFundPassword)).retcode(),
        0);
    EXPECT_NE(
        bob.session("/funds", "money_transfer", transfer("I", "600000", kFundPassword)).retcode(),
        0);
    EXPECT_NE(bob.session("/funds", "money_transfer", transfer("I", "-5", kFundPassword)).retcode(),
              0);
    // Amounts past the allowed range, including one that overflows a double ("1e400") and one
    // beyond 64-bit integers, must all get the range message rather than some other error.
    for (const char* huge : {"10000000000.01", "1e400", "99999999999999999999"}) {
        EXPECT_EQ(bob.session("/funds", "money_transfer", transfer("O", huge, kFundPassword))
                      .rep()["message"],
                  "转账金额超出范围")
            << huge;
    }
    // Three decimals, an unknown type and an unknown bank are each refused.
    EXPECT_NE(
        bob.session("/funds", "money_transfer", transfer("I", "1.234", kFundPassword)).retcode(),
        0);
    EXPECT_NE(bob.session("/funds", "money_transfer", transfer("X", "5", kFundPassword)).retcode(),
              0);
    EXPECT_NE(
        bob.session("/funds", "money_transfer", transfer("I", "5", kFundPassword, "777")).retcode(),
        0);

    // Empty ST and ET ask for the whole history. IMS 1001000.50 is 1000000.00 + 1000.50, so the
    // starting million is itself an incoming record, making three records with the two transfers.
    // rows[0] holding the 2000 out shows the list is newest first.
    Reply history =
        bob.session("/funds", "money_iom_query", {{"ST", ""}, {"ET", ""}, {"STARTNUM", "0"}});
    EXPECT_EQ(history.rep()["TTLREC"], "3");
    EXPECT_EQ(history.rep()["IMS"], "1001000.50");
    EXPECT_EQ(history.rep()["OMS"], "2000.00");
    Json rows = history.records();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]["TT"], "O");
    EXPECT_EQ(rows[0]["AM"], "2000.00");
    EXPECT_EQ(rows[1]["TT"], "I");
}

TEST_F(TradeFundsTest, shouldRefuseAWithdrawalBeyondTheAvailableFunds) {
    TradeClient bob = loggedIn(kBob);
    Fields order = {{"BUY_SELL", "1"}, {"COMMODITY_ID", "SN"}, {"QTY", "5"}, {"SETTLE_BASIS", "1"}};
    // A five-lot SN order ties up funds, so UF drops below the million; asking for one more than
    // UF, printed with two decimals, must get the insufficient-funds message.
    ASSERT_EQ(bob.session("/trade", "order_s", order).retcode(), 0);
    const double available = money(bob.session("/trade", "firm_info", {}).records()[0]["UF"]);
    ASSERT_LT(available, 1000000.00);
    char text[32];
    std::snprintf(text, sizeof(text), "%.2f", available + 1);
    EXPECT_EQ(bob.session("/funds", "money_transfer", transfer("O", text, kFundPassword))
                  .rep()["message"],
              "可出金额不足");
}

TEST_F(TradeFundsTest, shouldChangeTheFundPasswordOnlyWithTheOldOne) {
    TradeClient bob = loggedIn(kBob);
    EXPECT_NE(
        bob.session("/funds", "money_modpwd", {{"OPWD", "000000"}, {"NPWD", "654321"}}).retcode(),
        0);
    ASSERT_EQ(bob.session("/funds", "money_modpwd", {{"OPWD", kFundPassword}, {"NPWD", "654321"}})
                  .retcode(),
              0);
    // The old password now fails the bank query, and the new one gets the unchanged 500000.00.
    EXPECT_EQ(bank(bob), -1);
    EXPECT_DOUBLE_EQ(bank(bob, "654321"), 500000.00);
}

TEST_F(TradeFundsTest, shouldListBanksAndMarketFunds) {
    TradeClient bob = loggedIn(kBob);
    Json banks = bob.session("/funds", "money_userinfo_query", {}).records();
    // Two banks are registered, the first being "900".
    ASSERT_EQ(banks.size(), 2u);
    EXPECT_EQ(banks[0]["BANK_ID"], "900");
    // The trading account, then one record per bank, each field as the funds screen shows it.
    Json funds = bob.session("/funds", "money_marketfundsinfo_query", {}).records();
    ASSERT_EQ(funds.size(), 3u);
    EXPECT_EQ(funds[0]["AP"], "M");
    EXPECT_EQ(funds[0]["EQ"], "1000000.00");
    EXPECT_EQ(funds[0]["COM"], "1000000.00");
    EXPECT_EQ(funds[1]["BANK_ID"], "900");
    EXPECT_EQ(funds[1]["COM"], "500000.00");
    // After 1000.50 goes out, EQ keeps the starting figure and IOF carries the movement: COM = EQ
    // + IOF gives 1000000.00 − 1000.50 = 998999.50 in the account and 500000.00 + 1000.50 =
    // 501000.50 at the bank.
    Fields out = {{"BANK_ID", "900"}, {"TYPE", "O"}, {"AMOUNT", "1000.50"}, {"PWD", kFundPassword}};
    ASSERT_EQ(bob.session("/funds", "money_transfer", out).retcode(), 0);
    funds = bob.session("/funds", "money_marketfundsinfo_query", {}).records();
    EXPECT_EQ(funds[0]["EQ"], "1000000.00");
    EXPECT_EQ(funds[0]["IOF"], "-1000.50");
    EXPECT_EQ(funds[0]["COM"], "998999.50");
    EXPECT_EQ(funds[0]["UF"], "998999.50");
    EXPECT_EQ(funds[1]["EQ"], "500000.00");
    EXPECT_EQ(funds[1]["IOF"], "1000.50");
    EXPECT_EQ(funds[1]["COM"], "501000.50");
}

TEST_F(TradeFundsTest, shouldChangeTheTradingPasswordForTheNextLogin) {
    TradeClient bob = loggedIn(kBob);
    Fields change = {{"PWD_TYPE", "0"}, {"OLD_PASSWORD", "000000"}, {"NEW_PASSWORD", "abcdef"}};
    EXPECT_NE(bob.session("/trade", "change_password", change).retcode(), 0);
    // Puts the right old password in place of the wrong one, keeping PWD_TYPE and NEW_PASSWORD.
    change[1] = {"OLD_PASSWORD", kPassword};
    ASSERT_EQ(bob.session("/trade", "change_password", change).retcode(), 0);
    // The change outlasts the session: a new logon must reject the old password and accept the new
    // one.
    EXPECT_NE(client().logon(kBob, kPassword, nextLogonTime()).retcode(), 0);
    EXPECT_EQ(client().logon(kBob, "abcdef", nextLogonTime()).retcode(), 0);
}
