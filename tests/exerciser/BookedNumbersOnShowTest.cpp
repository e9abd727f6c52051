#include <gtest/gtest.h>

#include "BookedNumbersOnShow.h"

namespace {
using Shown = BookedNumbersOnShow::Shown;

// An account's books as the control service gives them: a deposit, a deal and its fee flow.
const nlohmann::json kBooks = {
    {"deals", {{{"no", 1012}, {"orderNo", 1011}, {"holding", 1013}}}},
    {"orders", nlohmann::json::array()},
    {"holdings", {{{"id", 1013}}}},
    {"flows", {{{"no", 1003}, {"voucher", 1002}}, {{"no", 1014}, {"voucher", 1012}}}},
    {"transfers", {{{"no", 1002}}}}};
}  // namespace

TEST(BookedNumbersOnShowTest, shouldPassRowsThatNameTheAccountsRecordsOfTheirKind) {
    EXPECT_TRUE(BookedNumbersOnShow::faults(
                    {{"流水号:", "1014"}, {"类型:", "手续费"}, {"关联单号:", "1012"}}, kBooks)
                    .empty());
    EXPECT_TRUE(BookedNumbersOnShow::faults(
                    {{"流水号:", "1003"}, {"类型:", "入金"}, {"关联单号:", "1002"}}, kBooks)
                    .empty());
    EXPECT_TRUE(BookedNumbersOnShow::faults(
                    {{"单        号:", "1012"}, {"订单号:", "1011"}, {"持牌单号:", "1013"}}, kBooks)
                    .empty());
}

// The flow row the exchange once sent: its kind under 流水号, a fresh number as 关联单号.
TEST(BookedNumbersOnShowTest, shouldFindANumberNotBookedAndAVoucherOfAnotherKind) {
    EXPECT_EQ(BookedNumbersOnShow::faults(
                  {{"流水号:", "手续费"}, {"类型:", "FEE"}, {"关联单号:", "1099"}}, kBooks)
                  .size(),
              2u);
    EXPECT_EQ(BookedNumbersOnShow::faults(
                  {{"流水号:", "1014"}, {"类型:", "手续费"}, {"关联单号:", "1002"}}, kBooks)
                  .size(),
              1u);
    EXPECT_EQ(BookedNumbersOnShow::faults({{"单号:", "2001"}}, kBooks).size(), 1u);
}
