/*
 * Tests the listing screen, PXJYGuaPaiViewController, against the simulated trade server. Each
 * test opens the screen through the Listing fixture. It then drives the screen's PXJYGuaPaiView
 * with picks, taps and typed input, and checks the alerts, the labels and the requests the server
 * received. The commodity range in fanWei only fills in once the commodity's my_order_query is
 * answered, so most tests wait on that text before they type. The cases cover a listing that is
 * refused and then accepted, refusals made before sending, a late open-orders answer for an
 * earlier commodity, a lost session, a commodity that always delists, a query failing while a
 * listing is on its way, and a commodity the store drops.
 */
#include <gtest/gtest.h>

#include "OpenScreenTest.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "shell/VKJYCommonViewUtil.h"
#include "trade/common/PXTradeFormat.h"
#include "trade/common/PXTradeScreenFactory.h"
#include "trade/core/PXTradeData.h"
#include "trade/core/PXTradeModule.h"
#include "trade/core/TradeText.h"
#include "trade/open/PXJYGuaPaiViewController.h"
#include "trade/open/PXJYJianCangZYMSVC.h"
#include "trade/open/PXJianCangRules.h"

namespace {

// Fixture for the listing tests. It opens the screen and keeps a non-owning pointer to it;
// ListingOnBothScreens reuses it for the parameterised cases.
class Listing : public OpenScreenTest {
protected:
    // Without an argument the screen is 320 by 568, the taller of the two heights the
    // parameterised suites run at.
    explicit Listing(Size screenSize = {320, 568}) : OpenScreenTest(screenSize) {}

    // Returns null if the factory built something other than a PXJYGuaPaiViewController; `made`
    // then still owns that object and deletes it. An empty code opens the screen with no commodity
    // chosen, while a code such as "NI" fixes the commodity, as the delist test shows.
    PXJYGuaPaiViewController* openListing(const std::string& code = "") {
        PXTradeScreenArgs args;
        args.commodityCode = code;
        auto made = PXTradeScreenFactory::create("PXJYGuaPaiViewController", args);
        auto* typed = dynamic_cast<PXJYGuaPaiViewController*>(made.get());
        if (!typed) {
            return nullptr;
        }
        // Ownership leaves `made` only after the cast has succeeded, so the object passes into
        // exactly one unique_ptr; keeping both owners would delete it twice.
        made.release();
        listing = pushOnTradeTab(std::unique_ptr<PXJYGuaPaiViewController>(typed));
        // The screen's first requests must finish before a test acts, or picks and taps would race
        // the loading overlay.
        driver.runUntil([] { return VKJYCommonViewUtil::activityCount() == 0; });
        return listing;
    }

    // One lot of zn at 2160, once its range has come.
    void fillOneLotOfZinc(PXJYGuaPaiView& form) {
        // The ASSERT inside this void helper only ends the helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        pick(form, "zn");
        ASSERT_TRUE(driver.runUntil([&] {
            // The range text stays empty until the open-orders answer comes, so waiting on the
            // activity count alone is not enough.
            return VKJYCommonViewUtil::activityCount() == 0 && !form.fanWei()->text().empty();
        }));
        typeInto(form.zhiJiaL(), "2160");
        typeQuantity(form, "1");
    }

    // Set by openListing to what pushOnTradeTab returns; it stays null if the screen could not be
    // built.
    PXJYGuaPaiViewController* listing = nullptr;
};

TEST_F(Listing, aListingFromTheOpenChoiceGoesOutAndShowsInTheBook) {
    // With prompt set to "1", each tap on the listing button first shows a confirmation that must
    // be answered 确定.
    setDefault("prompt", "1");
    ASSERT_NE(openListing(), nullptr);
    PXJYGuaPaiView& form = *listing->guaPaiView();
    // NI comes before zn in the choice; the test that opens the screen with "NI" relies on NI
    // being one of these.
    EXPECT_EQ(form.commodityCodeArray(), (std::vector<std::string>{"NI", "zn"}));
    pick(form, "zn");
    ASSERT_TRUE(driver.runUntil([&] { return !form.fanWei()->text().empty(); }));
    // Picking a commodity sends exactly one open-orders query.
    EXPECT_EQ(received("my_order_query").size(), 1u);
    EXPECT_EQ(form.zuiXiaoDanWei()->text(), "当前最小报价单位是0.1元，请输入整数倍价格");
    // The sell side gives BUY_SELL 2 and the 挂牌售出 wording in the confirmation.
    ASSERT_TRUE(driver.tap(form.sellButton()));
    // Off the 0.1 grid: the exchange judges it and the screen shows its answer.
    typeInto(form.zhiJiaL(), "2160.05");
    typeQuantity(form, "2");
    ASSERT_TRUE(driver.tap(form.jianCangButton()));
    ASSERT_TRUE(driver.tapAlertButton("确定"));
    // The screen sends the off-grid price unchanged, as PRICE "2160.05" shows, and only shows the
    // exchange's refusal.
    ASSERT_TRUE(driver.runUntil([&] { return !alertMessage().empty(); }, 10));
    EXPECT_EQ(alertMessage(), "价格不是最小报价单位的整数倍");
    // The refused listing is the only order_list request so far, so the accepted one below is at
    // index 1.
    ASSERT_EQ(received("order_list").size(), 1u);
    EXPECT_EQ(reqValue(received("order_list").at(0), "PRICE"), "2160.05");
    snapshot("listing-off-grid-refused");
    ASSERT_TRUE(driver.tapAlertButton("确定"));
    // After the refusal the screen stays on top and the typed quantity is kept.
    EXPECT_EQ(tradeNavigation()->topViewController(), listing);
    EXPECT_EQ(form.shuLiang()->text(), "2");
    form.zhiJiaL()->setText("");
    typeInto(form.zhiJiaL(), "2160.5");
    // The deposit follows the typed price too.
    const double unit =
        Text::doubleValue(tradeModule().PXJYData().shangPinXinXi().at("zn")->tradeUnit);
    const double rate =
        Text::doubleValue(tradeModule().PXJYData().shangPinXinXi().at("zn")->baoZhengJinXIShu);
    EXPECT_EQ(form.dingJin()->text(),
              Text::format("当前挂牌所需订金为%.2f元", 2 * 2160.5 * unit * rate));
    // Light, as the quantity, on the dark field image.
    EXPECT_EQ(form.zhiJiaL()->textColor(), form.shuLiang()->textColor());
    snapshot("listing");
    ASSERT_TRUE(driver.tap(form.jianCangButton()));
    EXPECT_EQ(alertMessage(), "   商品:锌\n   商品价格:2160.5\n   商品数量:2\n   方式:挂牌售出");
    ASSERT_TRUE(driver.tapAlertButton("确定"));
    ASSERT_TRUE(driver.runUntil([&] { return alertMessage() == "下单成功"; }, 10))
        << alertMessage();
    ASSERT_TRUE(driver.tapAlertButton("确定"));
    const auto sent = received("order_list").at(1);
    EXPECT_EQ(reqValue(sent, "BUY_SELL"), "2");
    EXPECT_EQ(reqValue(sent, "COMMODITY_ID"), "zn");
    EXPECT_EQ(reqValue(sent, "PRICE"), "2160.5");
    EXPECT_EQ(reqValue(sent, "QTY"), "2");
    // LIST_PICK is 1 for a listing. P_F is 2 because zn's auto-delist box is unticked; the NI test
    // sees 1.
    EXPECT_EQ(reqValue(sent, "LIST_PICK"), "1");
    EXPECT_EQ(reqValue(sent, "P_F"), "2");
    EXPECT_EQ(reqValue(sent, "SETTLE_BASIS"), "1");

    // The sell book of the order-book screen now holds it.
    ASSERT_NE(openScreen(), nullptr);
    pick(*screen->shiJianView(), "zn");
    auto* book = dynamic_cast<PXJYJianCangZYMSVC*>(tradeNavigation()->topViewController());
    ASSERT_NE(book, nullptr);
    EXPECT_TRUE(driver.runUntil([&] {
        for (const auto& row : book->guaPaiInfoArray()) {
            if (Text::doubleValue(TradeText::textAt(row, "PRI")) == 2160.5) {
                return true;
            }
        }
        return false;
    }));
}

TEST_F(Listing, aListingNeedsACommodityAndALotCountWithinTheRange) {
    ASSERT_NE(openListing(), nullptr);
    PXJYGuaPaiView& form = *listing->guaPaiView();
    // With no commodity chosen, the tap is refused before anything else is checked.
    ASSERT_TRUE(driver.tap(form.jianCangButton()));
    EXPECT_EQ(alertMessage(), "请选择商品");
    ASSERT_TRUE(driver.tapAlertButton("确定"));
    pick(form, "zn");
    ASSERT_TRUE(driver.runUntil([&] { return !form.fanWei()->text().empty(); }));
    // The maximum comes from the shown range text itself, so one lot more than the screen allows
    // is always just outside it.
    const auto range = PXTradeFormat::parseQuantityRange(form.fanWei()->text());
    typeQuantity(form, std::to_string(range.maximum + 1));
    // A valid price is typed too, so the refusal below can only come from the quantity.
    typeInto(form.zhiJiaL(), "2160");
    ASSERT_TRUE(driver.tap(form.jianCangButton()));
    EXPECT_EQ(alertMessage(), "请输入正确的交易数量");
    ASSERT_TRUE(driver.tapAlertButton("确定"));
    // None of the refusals in this test reaches the server.
    EXPECT_TRUE(received("order_list").empty());
}

TEST_F(Listing, anEarlierCommoditysOpenOrdersDoNotBoundTheNext) {
    // Three lots of zinc wait in a listing of the account.
    const SimJson listed = tradeServer().ledger().handle(
        SimTradeLink::Trade, "order_list",
        {{"USER_ID", loggedIn.account},
         {"BUY_SELL", "2"},
         {"COMMODITY_ID", "zn"},
         {"PRICE", "2160"},
         {"QTY", "3"},
         {"SETTLE_BASIS", "1"},
         {"LIST_ID", ""},
         {"CLOSEMODE", "1"},
         {"HOLDING_ID", ""},
         {"SESSION_ID", tradeModule().PXJYData().tradeSession()->JYsessionID},
         {"A_N", ""},
         {"P_P", ""},
         {"LIST_PICK", "1"},
         {"P_F", "2"}});
    ASSERT_EQ(listed.value("retcode", -1), 0) << listed.dump();
    ASSERT_NE(openListing(), nullptr);
    PXJYGuaPaiView& form = *listing->guaPaiView();
    // Both queries are held, so the reply for zn can only come in after the screen has already
    // moved on to NI.
    tradeServer().holdReplies("my_order_query");
    listing->PXChangeCommodity("zn");
    listing->PXChangeCommodity("NI");
    ASSERT_TRUE(driver.runUntil([&] { return received("my_order_query").size() == 2; }));
    // While the answers are held, no range is shown.
    EXPECT_EQ(form.fanWei()->text(), "");
    tradeServer().releaseReplies("my_order_query");
    ASSERT_TRUE(driver.runUntil([&] {
        return VKJYCommonViewUtil::activityCount() == 0 && !form.fanWei()->text().empty();
    }));
    const PXTradeData& store = tradeModule().PXJYData();
    // The zn answer, with its three open lots, must not be counted for NI. Both the open-order
    // count and the range must be those of NI with no open orders.
    EXPECT_EQ(listing->weiTuoDan(), 0);
    EXPECT_EQ(form.fanWei()->text(),
              PXJianCangRules::orderBookRangeText(
                  *store.shangPinXinXi().at("NI"),
                  PXJianCangRules::heldLots(store.chiCangHuiZongXinXi(), "NI"), 0));
}

TEST_F(Listing, aListingAnsweredThatItsSessionIsLostEndsInTheReLoginDialogAlone) {
    // With prompt set to "2", a tap sends the listing with no confirmation.
    setDefault("prompt", "2");
    ASSERT_NE(openListing(), nullptr);
    PXJYGuaPaiView& form = *listing->guaPaiView();
    ASSERT_NO_FATAL_FAILURE(fillOneLotOfZinc(form));
    // Only the next order_list answer carries 1004.
    tradeServer().answerCodeNext(1004, "order_list");
    ASSERT_TRUE(driver.tap(form.jianCangButton()));
    ASSERT_TRUE(driver.runUntil(
        [&] { return VKJYCommonViewUtil::activityCount() == 0 && driver.visibleAlert(); }, 10));
    // Settling first lets any second alert come up before the count, so a duplicate dialog would
    // be caught.
    driver.settle();
    EXPECT_EQ(alertsOnShow(), 1) << alertMessage();
    EXPECT_EQ(driver.visibleAlert()->buttonTitleAtIndex(0), "重新登录");
}

TEST_F(Listing, aCommodityThatAlwaysDelistsHidesTheChoiceAndSendsIt) {
    setDefault("prompt", "2");
    // Opened for NI, a commodity that always delists: the commodity cannot be changed, and the
    // delist choice is hidden but set.
    ASSERT_NE(openListing("NI"), nullptr);
    PXJYGuaPaiView& form = *listing->guaPaiView();
    EXPECT_FALSE(form.commodityNameButton()->isEnabled());
    EXPECT_EQ(form.commodityNameButton()->currentTitle(), "镍");
    EXPECT_FALSE(driver.isVisible(form.ziDongZhaiPaiB()));
    EXPECT_TRUE(form.ziDongZhaiPai());
    ASSERT_TRUE(driver.runUntil([&] { return !form.fanWei()->text().empty(); }));
    typeInto(form.zhiJiaL(), "99000");
    typeQuantity(form, "1");
    // The keypad gone, the commodity is still the one this screen was opened for.
    EXPECT_FALSE(form.commodityNameButton()->isEnabled());
    // The second tap is left unasserted; only one order_list may go out, as checked below.
    ASSERT_TRUE(driver.tap(form.jianCangButton()));
    driver.tap(form.jianCangButton());
    ASSERT_TRUE(driver.runUntil([&] { return !received("order_list").empty(); }, 10));
    ASSERT_TRUE(driver.runUntil([&] { return !alertMessage().empty(); }, 10));
    EXPECT_EQ(received("order_list").size(), 1u);
    // A forced delist sends P_F 1.
    EXPECT_EQ(reqValue(received("order_list").at(0), "P_F"), "1");
}

using ListingOnBothScreens = OnBothScreens<Listing>;

// Runs at both screen heights, the height going into the snapshot name.
TEST_P(ListingOnBothScreens, theForcedDelistChoiceOfOneCommodityIsNotCarriedToTheNext) {
    setDefault("prompt", "2");
    ASSERT_NE(openListing(), nullptr);
    PXJYGuaPaiView& form = *listing->guaPaiView();
    pick(form, "NI");
    ASSERT_TRUE(driver.runUntil([] { return VKJYCommonViewUtil::activityCount() == 0; }));
    // The row is revealed before each visibility check, so that at either height the check judges
    // the choice and not where the row sits.
    reveal(form.lagelSY());
    EXPECT_FALSE(driver.isVisible(form.ziDongZhaiPaiB()));
    pick(form, "zn");
    ASSERT_TRUE(driver.runUntil([&] {
        return VKJYCommonViewUtil::activityCount() == 0 && !form.fanWei()->text().empty();
    }));
    reveal(form.lagelSY());
    EXPECT_TRUE(driver.isVisible(form.ziDongZhaiPaiB()));
    EXPECT_TRUE(driver.isVisible(form.lagelSY()));
    // The zn choice is visible again and unticked, and it sends P_F 2 below, so nothing of NI's
    // forced choice remains.
    EXPECT_FALSE(form.ziDongZhaiPai());
    snapshot("listing-after-forced-commodity-" + std::to_string(GetParam()));
    typeInto(form.zhiJiaL(), "2160");
    typeQuantity(form, "1");
    ASSERT_TRUE(driver.tap(form.jianCangButton()));
    ASSERT_TRUE(driver.runUntil([&] { return !received("order_list").empty(); }, 10));
    EXPECT_EQ(reqValue(received("order_list").at(0), "COMMODITY_ID"), "zn");
    EXPECT_EQ(reqValue(received("order_list").at(0), "P_F"), "2");
}

TEST_P(ListingOnBothScreens,
       anOpenOrdersQueryFailingWhileTheListingTravelsLeavesTheSecondTapUnsent) {
    setDefault("prompt", "2");
    ASSERT_NE(openListing(), nullptr);
    PXJYGuaPaiView& form = *listing->guaPaiView();
    ASSERT_NO_FATAL_FAILURE(fillOneLotOfZinc(form));
    // The listing's answer is held, so the open-orders failure arrives while the listing is still
    // on its way.
    tradeServer().holdReplies("order_list");
    ASSERT_TRUE(driver.tap(form.jianCangButton()));
    ASSERT_TRUE(driver.runUntil([&] { return received("order_list").size() == 1; }, 5));

    // The form asks for the commodity's open orders again while the listing travels.
    tradeServer().answerCodeNext(-1, "my_order_query");
    listing->PXChangeCommodity("zn");
    ASSERT_TRUE(driver.runUntil([&] { return driver.visibleAlert() != nullptr; }, 10));
    EXPECT_EQ(alertMessage(), "模拟错误");
    ASSERT_TRUE(driver.tapAlertButton("确定"));
    // Dismissing the query's error leaves the listing's own activity running.
    EXPECT_EQ(VKJYCommonViewUtil::activityCount(), 1) << "the listing is still on its way";
    snapshot("listing-travelling-" + std::to_string(GetParam()));
    // A second tap must send nothing until the held listing is answered with 下单成功.
    EXPECT_TRUE(secondTapUnsentUntilAnswered(form.jianCangButton(), "order_list", "下单成功"));
}

// Every ListingOnBothScreens case runs at heights 568 and 480.
INSTANTIATE_TEST_SUITE_P(Heights, ListingOnBothScreens, ::testing::Values(568, 480));

TEST_F(Listing, aCommodityTheStoreNoLongerKnowsIsForgotten) {
    ASSERT_NE(openListing(), nullptr);
    PXJYGuaPaiView& form = *listing->guaPaiView();
    pick(form, "zn");
    ASSERT_TRUE(driver.runUntil([&] { return !form.fanWei()->text().empty(); }));
    typeQuantity(form, "1");
    typeInto(form.zhiJiaL(), "2160");
    // The commodities asked again (a new trading day, another environment) lack it.
    PXTradeData& store = tradeModule().PXJYData();
    // The store's commodity map is copied, zn is erased and the map is set back, and the refresh
    // notification makes the screen read it again.
    auto commodities = store.shangPinXinXi();
    commodities.erase("zn");
    store.setShangPinXinXi(std::move(commodities));
    NotificationCenter::defaultCenter().post("JYRefreshTimer");
    driver.settle();
    EXPECT_EQ(form.commodityNameButton()->currentTitle(), "--");
    // The forgotten commodity leaves placeholders: name "--", range 0-0 and "--" as the price
    // unit.
    EXPECT_EQ(form.fanWei()->text(), "(摘牌范围:0-0)");
    EXPECT_EQ(form.zuiXiaoDanWei()->text(), "当前最小报价单位是--元，请输入整数倍价格");
    ASSERT_TRUE(driver.tap(form.jianCangButton()));
    // The form no longer counts zn as chosen, so the tap is refused as if nothing had been picked.
    EXPECT_EQ(alertMessage(), "请选择商品");
    ASSERT_TRUE(driver.tapAlertButton("确定"));
    EXPECT_TRUE(received("order_list").empty());
}

}  // namespace
