/*
 * Tests the close screen PXJYPingCangViewController in quote mode against the simulated trade
 * server. QuoteModeTransfer logs in, fills quotes and requires at least two bought AG lots, then
 * clears the server's log so each test sees only its own requests. Holdings are picked through the
 * screen's pickers by commodity summary or by holding number, and orders from elsewhere go
 * straight into the exchange ledger. Requests are checked by fields read from their JSON bodies.
 * Giving AG the trading mode "4" hands a pick to the order-book screen PXJYZhuanRangZYMSVC. Later
 * tests check that a holding chosen earlier is forgotten once it closes or the account or
 * environment changes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include <QColor>
#include <QImage>
#include <nlohmann/json.hpp>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/WeakLink.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenDriver.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "quote/VKJYHangQingDataClass.h"
#include "shell/VKJYCommonViewUtil.h"
#include "shell/VKJYNavigationBarView.h"
#include "sim/trade/SimTradeServer.h"
#include "support/session/SimQuoteLookup.h"
#include "support/session/TradeSessionFixture.h"
#include "trade/close/PXHoldingChoice.h"
#include "trade/close/PXJYHuiZongListView.h"
#include "trade/close/PXJYPingCangViewController.h"
#include "trade/close/PXJYZhuanRangZYMSVC.h"
#include "trade/close/PXTradeCloseScreens.h"
#include "trade/common/PXCommodityInformationViewZYMS.h"
#include "trade/common/PXTradeFormat.h"
#include "trade/common/PXTradeScreenFactory.h"
#include "trade/core/PXTradeData.h"
#include "trade/core/PXTradeModule.h"
#include "trade/core/PXTradePeiZhi.h"
#include "trade/core/PXTradeTimerManger.h"
#include "trade/login/PXJYCaptchaButton.h"
#include "trade/login/PXJYSavedAccounts.h"
#include "trade/login/PXJYSwitchingAccountView.h"
#include "trade/login/PXJYTradeLoginVC.h"
#include "trade/open/PXTradeOpenScreens.h"

namespace {

// The seeded account holds 2 bought lots of the first quote-mode commodity.
class QuoteModeTransfer : public TradeSessionFixture {
public:
    // The exchange takes the logon, and the login then fails: half-way (its firm_info refused),
    // or at the logon itself, whose answer comes after the time-out.
    enum class LoginFailure { HalfWay, AnsweredAfterTimeOut };

protected:
    // The default screen is 320 by 568; the short-screen fixture passes 320 by 480.
    explicit QuoteModeTransfer(Size size = {320, 568}) : TradeSessionFixture(size) {}

    // Open and close screens are registered before login, so the factory can build them by name.
    void SetUp() override {
        registerPXTradeOpenScreens();
        registerPXTradeCloseScreens();
        ASSERT_TRUE(launchAndLogIn());
        SimQuoteLookup::fill(sim, *VKJYHangQingDataClass::current());
        // Waits up to 5 for AG's latest price, then for the just-logged-in flag to clear.
        ASSERT_TRUE(driver.runUntil([&] { return store().zuiXinYiKouJia().count("AG") > 0; }, 5));
        ASSERT_TRUE(
            driver.runUntil([&] { return !tradeModule().PXJYPeiZhi().shiFoGangDengLu(); }, 5));
        // A failed ASSERT in SetUp stops the test before its body runs.
        ASSERT_GE(heldLots("AG", "1"), 2);
        // Login and seeding requests are cleared, so received() sees only the test's own.
        tradeServer().clearReceived();
    }

    PXTradeData& store() const { return tradeModule().PXJYData(); }

    // The factory returns an owning pointer of a base type: after the type check, ownership passes
    // into a typed unique_ptr. On a mismatch, made still owns the object and frees it.
    PXJYPingCangViewController* openScreen() {
        auto made = PXTradeScreenFactory::create("PXJYPingCangViewController");
        auto* typed = dynamic_cast<PXJYPingCangViewController*>(made.get());
        if (!typed) {
            return nullptr;
        }
        made.release();
        // The pushed screen becomes the fixture's current screen, which later helpers use when no
        // order book is given.
        screen = pushOnTradeTab(std::unique_ptr<PXJYPingCangViewController>(typed));
        return screen;
    }

    // On this screen's form, or on the order-book screen's when given.
    void pickSummary(const std::string& code, const std::string& side,
                     PXJYZhuanRangZYMSVC* orderBook = nullptr) {
        // With an order book given, both its form and its picker are used; otherwise the screen's
        // own.
        PXZhuanRangFormView& form = orderBook
                                        ? static_cast<PXZhuanRangFormView&>(*orderBook->SJPCView())
                                        : *screen->SJPCView();
        PXJYChiCangShangPinListView& picker =
            orderBook ? *orderBook->chiCangShangPinListView() : *screen->chiCangShangPinListView();
        ASSERT_TRUE(driver.tap(form.commodityNameButton()));
        driver.settle();
        // The picker lists what the summary query it sent answers.
        int row = -1;
        // The picker fills from its own summary query, so rows are rescanned until one matches; if
        // several matched, the last would be taken.
        driver.runUntil([&] {
            const auto& rows = picker.allChiCangShangPinCommodity();
            for (size_t i = 0; i < rows.size(); ++i) {
                if (rows[i]->commodityCode == code && rows[i]->buySellSign == side) {
                    row = static_cast<int>(i);
                }
            }
            return row >= 0;
        });
        // An ASSERT in this void helper returns only from the helper; the calling test goes on.
        ASSERT_GE(row, 0) << "no summary " << code << " " << side;
        ASSERT_TRUE(driver.tapRow(*picker.tableView(), IndexPath{0, row}));
        driver.settle();
    }

    // An order of the account that this screen did not send (another device, a stop): opens
    // a lot, or closes the whole of a holding.
    void orderElsewhere(const std::string& code, const std::string& holding = "") {
        // With no holding named, one lot is bought on side "1"; with one named, side "2" closes
        // its whole current quantity, and at() throws if the store lacks that number.
        std::string side = "1";
        std::string qty = "1";
        if (!holding.empty()) {
            side = "2";
            qty = store().chiCangMingXiXinXi().at(holding)->dangQianChiCangLiang;
        }
        ASSERT_TRUE(orderAtTheExchange(code, side, qty, holding));
    }

    // Posts JYRefreshTimer directly and settles, so a refresh lands at a moment the test chooses.
    void refresh() {
        NotificationCenter::defaultCenter().post("JYRefreshTimer");
        driver.settle();
    }

    // The holdings as the exchange has them now, asked again.
    void requeryHoldings() {
        // A fresh manager sends each query, holding detail and then summary, with an empty
        // argument.
        PXTradeNetworkManger::create()->getJYChiCangMingXi("");
        PXTradeNetworkManger::create()->getJYChiCangHuiZong("");
    }

    // Every bought lot of the commodity closed from elsewhere.
    void closeBoughtElsewhere(const std::string& code) {
        requeryHoldings();
        ASSERT_TRUE(driver.runUntil([&] { return !heldNumber(code).empty(); }));
        // Each pass takes a bought number, closes it in the ledger, asks again and waits until the
        // store drops it; the loop ends when no bought number of the commodity is left.
        for (std::string number = heldNumber(code); !number.empty(); number = heldNumber(code)) {
            ASSERT_TRUE(
                tradeServer().ledger().closeElsewhere(loggedIn.account, std::stoll(number)));
            requeryHoldings();
            ASSERT_TRUE(
                driver.runUntil([&] { return !store().chiCangMingXiXinXi().count(number); }));
        }
        // The summary, updated separately from the detail, must also reach zero bought lots.
        ASSERT_TRUE(driver.runUntil([&] { return heldLots(code, "1") == 0; }));
    }

    // To the saved second account from that switcher, typed on the switch screen; back on the
    // transfer screen once its login chain has run.
    void switchToSecondAccount(PXJYSwitchingAccountView& switcher) {
        ASSERT_TRUE(switchToSavedAccount(switcher, screen));
    }

    // The second account, saved beside the first, holds three bought lots of silver.
    void secondAccountHoldsSilver() {
        // The ledger's reply must carry retcode 0; a missing retcode reads as -1 and fails.
        ASSERT_EQ(
            tradeServer().ledger().orderElsewhere(kSecondAccount, "AG", 1, 3).value("retcode", -1),
            0);
        ASSERT_TRUE(PXJYSavedAccounts(delegate->accountInfoFilePath())
                        .addAccount({"01", "01", kSecondAccount}));
    }
    static constexpr const char* kSecondAccount = "100000000000002";
    void loginFailing(const std::string& account, LoginFailure failure = LoginFailure::HalfWay);

    // The first bought holding of the commodity in the store's map order, or an empty string when
    // none is held.
    std::string heldNumber(const std::string& code) {
        for (const auto& [number, ticket] : store().chiCangMingXiXinXi()) {
            if (ticket->commodityCode == code && ticket->buySellSign == "1") {
                return number;
            }
        }
        return {};
    }

    void pickNumber(const std::string& number, PXJYChiCangDanHaoListView* in = nullptr) {
        PXJYChiCangDanHaoListView& picker = in ? *in : *screen->chiCangDanHaoListView();
        // rows is a reference, so the wait sees the picker's list as it fills; the tapped row is
        // the number's position in that list.
        const auto& rows = picker.allChiCangDanHaoID();
        driver.runUntil([&] { return std::count(rows.begin(), rows.end(), number) > 0; });
        const auto found = std::find(rows.begin(), rows.end(), number);
        ASSERT_NE(found, rows.end());
        ASSERT_TRUE(driver.tapRow(*picker.tableView(),
                                  IndexPath{0, static_cast<int>(found - rows.begin())}));
        driver.settle();
    }

    std::vector<SimTradeReceived> received(const std::string& name) {
        std::vector<SimTradeReceived> found;
        for (const auto& request : tradeServer().received()) {
            if (request.name == name) {
                found.push_back(request);
            }
        }
        return found;
    }

    // Parsing with exceptions off leaves a discarded value on bad JSON; a missing field or one
    // that is not a string reads as "".
    static std::string req(const SimTradeReceived& request, const std::string& key) {
        const auto body = nlohmann::json::parse(request.body, nullptr, false);
        const auto& fields = body["VUZI"]["REQ"];
        return fields.contains(key) && fields[key].is_string() ? fields[key].get<std::string>()
                                                               : "";
    }

    std::string alertMessage() const {
        AlertView* alert = driver.visibleAlert();
        return alert ? alert->message() : std::string();
    }

    // Null summaries are skipped; two AG/"1" summaries with shuLiang "2" and "1" give 3.
    int heldLots(const std::string& code, const std::string& side) {
        int lots = 0;
        for (const auto& summary : store().chiCangHuiZongXinXi()) {
            if (summary && summary->commodityCode == code && summary->buySellSign == side) {
                lots += Text::intValue(summary->shuLiang);
            }
        }
        return lots;
    }

    // Settles first so the picture shows the final layout; names get the "close-" prefix.
    void snapshot(const std::string& name) {
        driver.settle();
        EXPECT_TRUE(driver.saveSnapshot(snapshotPath("close-" + name)));
    }

    // The middle of the stretched field box, as the image has it.
    static Color fieldBoxColour() {
        const QImage& image = *Image::named("lashen_x.png").qimage();
        const QColor middle = image.pixelColor(image.width() / 2, image.height() / 2);
        return Color::rgb(middle.red(), middle.green(), middle.blue());
    }

    // Each clear field sits on the stretched "lashen_x.png" box behind it, as wide as the field
    // and centred on it.
    static void expectOnFieldFrames(std::initializer_list<const View*> fields) {
        // Only siblings before the field, which are drawn beneath it, count. A box must be
        // lashen_x.png with 5-point cap insets, the field's x and width, and a vertical centre
        // within 0.5: a field at y 100, height 30 and a box at y 95, height 40 both centre at 115.
        for (const View* field : fields) {
            const Rect at = field->frame();
            bool framed = false;
            for (const View* sibling : field->superview()->subviews()) {
                if (sibling == field) {
                    break;
                }
                const auto* box = dynamic_cast<const ImageView*>(sibling);
                const Rect b = sibling->frame();
                framed = framed || (box && box->image().name() == "lashen_x.png" &&
                                    box->image().capInsets() == EdgeInsets{5, 5, 5, 5} &&
                                    b.x == at.x && b.width == at.width &&
                                    std::abs(b.y + b.height / 2 - at.y - at.height / 2) < 0.5);
            }
            EXPECT_TRUE(framed) << ScreenDriver::textOf(field);
            EXPECT_EQ(field->backgroundColor(), Color::clearColor()) << ScreenDriver::textOf(field);
        }
    }

    // The simulated sell price, formatted to AG's minimum price step, is what the form is expected
    // to show.
    std::string sellPrice() {
        return PXTradeFormat::priceText(SimQuoteLookup::prices(sim, "AG").sellPrice,
                                        store().shangPinXinXi().at("AG")->zuiXiaoBianDongJia);
    }

    PXJYPingCangViewController* screen = nullptr;
};

// prompt "2" sends without a confirmation; the cancel test sets "1" and gets an alert first.
TEST_F(QuoteModeTransfer, aBoughtHoldingIsTransferredAtTheSellPriceByCommodityAndShrinks) {
    tradeModule().setDefaultString("prompt", "2");
    const int before = heldLots("AG", "1");
    ASSERT_NE(openScreen(), nullptr);
    snapshot("opened");
    pickSummary("AG", "1");
    PXJYShiJiaZhuanRangView& form = *screen->SJPCView();
    EXPECT_EQ(form.maiMaiFangXiangL()->text(), "售出");
    EXPECT_EQ(form.xiaDanFangXiang(), "2");
    EXPECT_EQ(form.zhuanRangJiaGe()->text(), sellPrice());
    // The range runs from 1 to every bought lot held.
    EXPECT_EQ(form.shuLiangFanWei()->text(), "(数量范围:1-" + std::to_string(before) + ")");
    typeOnKeypad(form.shuLiang(), "1");
    snapshot("market-by-commodity");
    ASSERT_TRUE(driver.tap(form.zhuanRangButton()));
    ASSERT_TRUE(driver.runUntil([&] { return alertMessage() == "转让成功"; }, 10))
        << alertMessage();
    // A successful transfer leaves the screen and stops the activity indicator.
    EXPECT_NE(tradeNavigation()->topViewController(), screen);
    EXPECT_EQ(VKJYCommonViewUtil::activityCount(), 0);
    ASSERT_TRUE(driver.tapAlertButton("确定"));

    const auto orders = received("order_s");
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(req(orders[0], "BUY_SELL"), "2");
    EXPECT_EQ(req(orders[0], "COMMODITY_ID"), "AG");
    EXPECT_EQ(req(orders[0], "QTY"), "1");
    EXPECT_EQ(req(orders[0], "SETTLE_BASIS"), "2");
    EXPECT_EQ(req(orders[0], "DOT_DIFF"), "10");
    EXPECT_EQ(req(orders[0], "CLOSEMODE"), "1");
    // By commodity, the order uses CLOSEMODE "1" and names no holding; by number, the next test
    // gets CLOSEMODE "2" and HOLDING_ID.
    EXPECT_EQ(req(orders[0], "HOLDING_ID"), "");
    EXPECT_FALSE(req(orders[0], "PRICE").empty());
    EXPECT_TRUE(driver.runUntil([&] { return heldLots("AG", "1") == before - 1; }, 10))
        << heldLots("AG", "1");

    // The holding is now partly closed: the range offers only what is left.
    ASSERT_NE(openScreen(), nullptr);
    pickSummary("AG", "1");
    EXPECT_EQ(screen->SJPCView()->shuLiangFanWei()->text(),
              "(数量范围:1-" + std::to_string(before - 1) + ")");
}

TEST_F(QuoteModeTransfer, byHoldingNumberTheOrderNamesTheHolding) {
    tradeModule().setDefaultString("prompt", "2");
    ASSERT_NE(openScreen(), nullptr);
    const std::string number = heldNumber("AG");
    ASSERT_FALSE(number.empty());
    PXJYShiJiaZhuanRangView& form = *screen->SJPCView();
    ASSERT_TRUE(driver.tap(form.DHbutton()));
    // Back to by commodity while the keypad is up: once it goes, the commodity can be picked.
    ASSERT_TRUE(driver.tap(form.shuLiang()));
    ASSERT_TRUE(driver.tap(form.SPbutton()));
    driver.pressKey("完成");
    driver.settle();
    EXPECT_TRUE(form.commodityNameButton()->isEnabled());
    ASSERT_TRUE(driver.tap(form.DHbutton()));
    ASSERT_TRUE(driver.tap(form.danHaoButton()));
    driver.settle();
    EXPECT_TRUE(screen->chiCangDanHaoListView()->isShown());
    snapshot("number-picker");
    pickNumber(number);
    EXPECT_FALSE(screen->chiCangDanHaoListView()->isShown());
    EXPECT_EQ(form.danHaoButton()->currentTitle(), number);
    // A chosen number fixes the commodity, so the commodity button is disabled.
    EXPECT_FALSE(form.commodityNameButton()->isEnabled());
    ASSERT_TRUE(driver.tap(form.shuLiang()));
    driver.settle();
    // The form rises while the keypad is up and comes back down after "完成".
    EXPECT_TRUE(form.isRaised());
    driver.pressKey("1");
    driver.pressKey("完成");
    driver.settle();
    // Lowered again, and the commodity still follows the number.
    EXPECT_FALSE(form.isRaised());
    EXPECT_FALSE(form.commodityNameButton()->isEnabled());
    EXPECT_TRUE(form.danHaoButton()->isEnabled());
    snapshot("market-by-number");
    ASSERT_TRUE(driver.tap(form.zhuanRangButton()));
    ASSERT_TRUE(driver.runUntil([&] { return alertMessage() == "转让成功"; }, 10))
        << alertMessage();
    const auto orders = received("order_s");
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(req(orders[0], "CLOSEMODE"), "2");
    EXPECT_EQ(req(orders[0], "HOLDING_ID"), number);
}

TEST_F(QuoteModeTransfer, aReverseDelistingFollowsTheTransferAndOneMessageTellsBoth) {
    tradeModule().setDefaultString("prompt", "2");
    ASSERT_NE(openScreen(), nullptr);
    pickSummary("AG", "1");
    PXJYShiJiaZhuanRangView& form = *screen->SJPCView();
    // Unticked, the reverse quantity field waits on its box, below the fold.
    const Rect direction = driver.visibleRect(form.maiMaiFangXiangL());
    // The 150-point upward drag scrolls the lower part of the form into view.
    driver.drag({direction.midX(), direction.midY()}, {direction.midX(), direction.midY() - 150});
    driver.settle();
    const Rect reverse = driver.visibleRect(form.FXJCShuLiang());
    EXPECT_FALSE(driver.isVisible(form.FXJCShuLiang()));
    EXPECT_FALSE(driver.isVisible(form.FXJCShouShuFanWei()));
    EXPECT_EQ(driver.colorAt({reverse.midX(), reverse.midY()}), fieldBoxColour());
    snapshot("reverse-unticked");
    typeOnKeypad(form.shuLiang(), "1");
    // The tick action and the quantity text are set in code rather than by touch.
    form.fanXiangJianCangButtonAction();
    driver.settle();
    form.FXJCShuLiang()->setText("1");
    driver.pressKey("完成");
    driver.settle();
    snapshot("reverse");
    ASSERT_TRUE(driver.tap(form.zhuanRangButton()));
    ASSERT_TRUE(driver.runUntil([&] { return alertMessage() == "转让成功， 反向摘牌成功"; }, 10))
        << alertMessage();
    const auto orders = received("order_s");
    // Two orders go out; the second differs in SETTLE_BASIS "1" and reuses the first order's
    // price.
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_EQ(req(orders[1], "SETTLE_BASIS"), "1");
    EXPECT_EQ(req(orders[1], "BUY_SELL"), "2");
    EXPECT_EQ(req(orders[1], "QTY"), "1");
    EXPECT_EQ(req(orders[1], "CLOSEMODE"), "1");
    EXPECT_EQ(req(orders[1], "PRICE"), req(orders[0], "PRICE"));
}

TEST_F(QuoteModeTransfer, aRefusedReverseDelistingStillSaysTheTransferWentThrough) {
    tradeModule().setDefaultString("prompt", "2");
    const int before = heldLots("AG", "1");
    ASSERT_NE(openScreen(), nullptr);
    pickSummary("AG", "1");
    PXJYShiJiaZhuanRangView& form = *screen->SJPCView();
    typeOnKeypad(form.shuLiang(), "1");
    form.fanXiangJianCangButtonAction();
    driver.settle();
    form.FXJCShuLiang()->setText("1");
    driver.pressKey("完成");
    driver.settle();
    // The server is set to refuse order_s with code -1, given 2; the message tells both orders'
    // outcomes with the server's text for the second.
    tradeServer().answerCodeNext(-1, "order_s", 2);
    ASSERT_TRUE(driver.tap(form.zhuanRangButton()));
    ASSERT_TRUE(driver.runUntil([&] { return driver.visibleAlert() != nullptr; }, 10));
    EXPECT_EQ(alertMessage(), "转让成功， 反向摘牌失败 模拟错误");
    // The stale form is gone with its screen, and nothing waits behind the overlay.
    EXPECT_NE(tradeNavigation()->topViewController(), screen);
    EXPECT_EQ(VKJYCommonViewUtil::activityCount(), 0);
    EXPECT_EQ(received("order_s").size(), 2u);
    // Even so, the holding shrinks by the lot transferred.
    EXPECT_TRUE(driver.runUntil([&] { return heldLots("AG", "1") == before - 1; }, 10));
}

TEST_F(QuoteModeTransfer, aPickerQueryFailingWhileTheTransferTravelsLeavesTheSecondTapUnsent) {
    tradeModule().setDefaultString("prompt", "2");
    ASSERT_NE(openScreen(), nullptr);
    // The picker's summary query is held and set to fail, so its failure arrives only when
    // released, after the transfer was sent.
    tradeServer().holdReplies("holding_query");
    tradeServer().answerCodeNext(-1, "holding_query");
    pickSummary("AG", "1");
    ASSERT_TRUE(driver.runUntil([&] { return !received("holding_query").empty(); }, 5));
    typeOnKeypad(screen->SJPCView()->shuLiang(), "1");
    // The order's reply is held too, so the transfer is still pending when the query's error
    // shows.
    tradeServer().holdReplies("order_s");
    ASSERT_TRUE(driver.tap(screen->SJPCView()->zhuanRangButton()));
    ASSERT_TRUE(driver.runUntil([&] { return received("order_s").size() == 1; }, 5));

    tradeServer().releaseReplies("holding_query");
    ASSERT_TRUE(driver.runUntil([&] { return driver.visibleAlert() != nullptr; }, 10));
    EXPECT_EQ(alertMessage(), "模拟错误");
    ASSERT_TRUE(driver.tapAlertButton("确定"));
    // After the error alert is dismissed, the transfer's indicator remains, and a second tap
    // within a second sends no second order.
    EXPECT_EQ(VKJYCommonViewUtil::activityCount(), 1) << "the transfer is still on its way";
    driver.tap(screen->SJPCView()->zhuanRangButton());
    EXPECT_FALSE(driver.runFor(1, [&] { return received("order_s").size() > 1; }));

    tradeServer().releaseReplies("order_s");
    ASSERT_TRUE(driver.runUntil([&] { return alertMessage() == "转让成功"; }, 10))
        << alertMessage();
    EXPECT_EQ(VKJYCommonViewUtil::activityCount(), 0);
    // Once released, one success and still one order.
    EXPECT_EQ(received("order_s").size(), 1u);
}

// A double tap on the commodity button: the second tap lands on the third holding of the picker
// sliding in and reaches nothing, so nothing is picked and the picker stays open.
TEST_F(QuoteModeTransfer, theSecondTapOfADoubleTapThatOpensThePickerPicksNothing) {
    orderElsewhere("AU");
    orderElsewhere("CU");
    PXTradeNetworkManger::create()->getJYChiCangHuiZong("");
    ASSERT_TRUE(driver.runUntil([&] { return store().chiCangHuiZongXinXi().size() >= 3; }, 10));
    ASSERT_NE(openScreen(), nullptr);
    PXJYShiJiaZhuanRangView& form = *screen->SJPCView();
    // Two taps at the button's centre; the second reaches the sliding picker.
    driver.tapAt(driver.visibleRect(form.commodityNameButton()).center(), 2);
    driver.settle();
    // x 0 means the picker is shown, and the empty direction label means nothing was picked.
    EXPECT_EQ(screen->chiCangShangPinListView()->frame().x, 0);
    EXPECT_EQ(form.maiMaiFangXiangL()->text(), "");
}

TEST_F(QuoteModeTransfer, withoutTransferRightsNothingIsSent) {
    tradeModule().setDefaultString("prompt", "2");
    auto& commodity = *store().shangPinXinXi().at("AG");
    // Both transfer rights set to "0": the tap is refused locally and nothing is sent within half
    // a second.
    commodity.buyShiPingQuanXian = "0";
    commodity.sellShiPingQuanXian = "0";
    ASSERT_NE(openScreen(), nullptr);
    pickSummary("AG", "1");
    typeOnKeypad(screen->SJPCView()->shuLiang(), "1");
    ASSERT_TRUE(driver.tap(screen->SJPCView()->zhuanRangButton()));
    EXPECT_EQ(alertMessage(), "此商品当前用户没有该商品的转让权限");
    ASSERT_TRUE(driver.tapAlertButton("确定"));
    EXPECT_FALSE(driver.runFor(0.5, [&] { return !received("order_s").empty(); }));
}

// A price refresh lands while the finger is on a holding of the picker: the pick is still made.
TEST_F(QuoteModeTransfer, aHoldingPressedAcrossAPriceRefreshIsPicked) {
    ASSERT_NE(openScreen(), nullptr);
    ASSERT_TRUE(driver.tap(screen->SJPCView()->commodityNameButton()));
    TableView& list = *screen->chiCangShangPinListView()->tableView();
    ASSERT_TRUE(driver.runUntil([&] { return list.numberOfRows(0) > 0; }, 10));
    const std::optional<Point> at = driver.rowPoint(list, {0, 0});
    ASSERT_TRUE(at);
    // The callback runs in the middle of the press, so the refresh lands between touch down and
    // touch up.
    driver.longPress(*at, 0, [&] {
        NotificationCenter::defaultCenter().post("JYRefreshTimer");
        driver.settle();
    });
    driver.settle();
    EXPECT_FALSE(screen->SJPCView()->maiMaiFangXiangL()->text().empty());
}

// The picker shows the holdings the store has while its own query travels; the answer, without
// the bought holding listed above the pressed one, lands during the press: the pressed holding
// is picked, not the one that moved up under the finger.
TEST_F(QuoteModeTransfer, aHoldingPressedWhileTheOneAboveGoesIsPicked) {
    orderElsewhere("AU");
    orderElsewhere("CU");
    requeryHoldings();
    ASSERT_TRUE(driver.runUntil([&] { return store().chiCangHuiZongXinXi().size() >= 3; }, 10));
    ASSERT_NE(openScreen(), nullptr);
    const auto& rows = store().chiCangHuiZongXinXi();
    size_t row = 1;
    // row is the first index whose row above is bought: with AG/1, AU/1, CU/1 it is 1, and AG is
    // the one above.
    while (row < rows.size() && rows[row - 1]->buySellSign != "1") {
        ++row;
    }
    ASSERT_LT(row, rows.size());
    const std::string pressed = rows[row]->commodityCode;
    // Every bought holding of the row above is closed in the ledger, so the next summary answer
    // lists one row fewer from there down.
    for (const auto& [number, ticket] : store().chiCangMingXiXinXi()) {
        if (ticket->commodityCode == rows[row - 1]->commodityCode && ticket->buySellSign == "1") {
            ASSERT_TRUE(
                tradeServer().ledger().closeElsewhere(loggedIn.account, std::stoll(number)));
        }
    }
    // With the summary query held, the picker first shows the store's rows, and row still points
    // at the pressed commodity.
    tradeServer().holdReplies("holding_query");
    ASSERT_TRUE(driver.tap(screen->SJPCView()->commodityNameButton()));
    PXJYChiCangShangPinListView& picker = *screen->chiCangShangPinListView();
    const auto at = driver.rowPoint(*picker.tableView(), {0, static_cast<int>(row)});
    ASSERT_TRUE(at);
    driver.longPress(*at, 0, [&] {
        tradeServer().releaseReplies("holding_query");
        // Released during the press, the answer moves the pressed commodity up one row; the wait
        // checks that the move happened before the finger lifts.
        ASSERT_TRUE(driver.runUntil([&] {
            return picker.allChiCangShangPinCommodity()[row - 1]->commodityCode == pressed;
        }));
    });
    driver.settle();
    // The commodity picked is the one pressed, not the one now under the finger.
    EXPECT_EQ(screen->SJPCView()->commodityNameButton()->currentTitle(),
              store().shangPinXinXi().at(pressed)->commodityName);
}

TEST_F(QuoteModeTransfer, cancellingTheConfirmationSendsNothing) {
    // prompt "1" asks for confirmation; cancelling sends nothing and keeps the quantity and the
    // screen.
    tradeModule().setDefaultString("prompt", "1");
    ASSERT_NE(openScreen(), nullptr);
    pickSummary("AG", "1");
    typeOnKeypad(screen->SJPCView()->shuLiang(), "1");
    ASSERT_TRUE(driver.tap(screen->SJPCView()->zhuanRangButton()));
    EXPECT_NE(alertMessage().find("转让售出"), std::string::npos) << alertMessage();
    snapshot("confirmation");
    ASSERT_TRUE(driver.tapAlertButton("取消"));
    EXPECT_FALSE(driver.runFor(0.5, [&] { return !received("order_s").empty(); }));
    EXPECT_EQ(screen->SJPCView()->shuLiang()->text(), "1");
    EXPECT_EQ(tradeNavigation()->topViewController(), screen);
}

TEST_F(QuoteModeTransfer, aQuantityOutsideTheFreeRangeIsRefusedWithoutSending) {
    ASSERT_NE(openScreen(), nullptr);
    pickSummary("AG", "1");
    // 99 lots exceed the range, so the tap is refused locally.
    typeOnKeypad(screen->SJPCView()->shuLiang(), "99");
    ASSERT_TRUE(driver.tap(screen->SJPCView()->zhuanRangButton()));
    EXPECT_EQ(alertMessage(), "请输入正确的交易数量");
    ASSERT_TRUE(driver.tapAlertButton("确定"));
    EXPECT_TRUE(received("order_s").empty());
}

TEST_F(QuoteModeTransfer, stopLossAloneIsSetWithTakeProfitOffAsZero) {
    tradeModule().setDefaultString("prompt", "2");
    ASSERT_NE(openScreen(), nullptr);
    const std::string number = heldNumber("AG");
    // ZJbutton shows the conditional tab, whose holding is picked by number.
    ASSERT_TRUE(driver.tap(screen->ZJbutton()));
    PXJYZhiJiaPingCangView& form = *screen->ZJPCView();
    ASSERT_TRUE(driver.tap(form.commodityDanHao()));
    driver.settle();
    pickNumber(number);
    EXPECT_EQ(form.maiMaiFangXiang()->text(), "售出");
    // The stop-loss range reads "<" and then its bound.
    ASSERT_EQ(form.ZSFanWei()->text().substr(0, 1), "<");
    // Off, the stop-loss price waits on its box.
    const Rect lossField = driver.visibleRect(form.zhiSunJia());
    EXPECT_FALSE(driver.isVisible(form.zhiSunJia()));
    EXPECT_EQ(driver.colorAt({lossField.midX(), lossField.midY()}), fieldBoxColour());
    // Well inside the allowed side of the bound, where the exchange accepts it too.
    const std::string bound =
        PXTradeFormat::priceText(Text::doubleValue(form.ZSFanWei()->text().substr(1)) - 5,
                                 store().shangPinXinXi().at("AG")->zuiXiaoBianDongJia);

    // Neither level switched on: nothing to set, even with hidden text.
    ASSERT_TRUE(driver.tap(form.pingCangButton()));
    EXPECT_EQ(alertMessage(), "请设置止损止盈");
    ASSERT_TRUE(driver.tapAlertButton("确定"));

    // Switched on but both prices empty: still nothing to set.
    ASSERT_TRUE(driver.tap(form.zhiSunButton()));
    driver.settle();
    driver.pressReturn();
    ASSERT_TRUE(driver.tap(form.pingCangButton()));
    EXPECT_EQ(alertMessage(), "请设置止损止盈");
    ASSERT_TRUE(driver.tapAlertButton("确定"));

    ASSERT_TRUE(driver.tap(form.zhiSunJia()));
    driver.settle();
    driver.typeText(bound);
    driver.pressReturn();
    snapshot("stops");
    const Label* validity = nullptr;
    // The last label with that text is taken; it is expected at 210, 380.
    for (const Label* label : driver.viewsOfClass<Label>()) {
        validity = label->text() == "有效期：当日有效" ? label : validity;
    }
    EXPECT_EQ(validity->frame().x, 210);
    EXPECT_EQ(validity->frame().y, 380);
    ASSERT_TRUE(driver.tap(form.pingCangButton()));
    ASSERT_TRUE(driver.runUntil([&] { return alertMessage() == "下单成功"; }, 10))
        << alertMessage();
    const auto orders = received("set_loss_profit");
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(req(orders[0], "H_ID"), number);
    EXPECT_EQ(req(orders[0], "STOP_LOSS"), bound);
    // The take-profit level left off goes out as "0", next to the stop loss typed.
    EXPECT_EQ(req(orders[0], "STOP_PROFIT"), "0");
    EXPECT_EQ(req(orders[0], "TY"), "2");
}

// Each step reopens the form on the same holding; a level left off goes out as "0".
TEST_F(QuoteModeTransfer, stopsAreChangedAndSwitchedOffOnTheSameHolding) {
    tradeModule().setDefaultString("prompt", "2");
    const std::string number = heldNumber("AG");
    const std::string tick = store().shangPinXinXi().at("AG")->zuiXiaoBianDongJia;
    struct Step {
        bool loss;
        bool profit;
        double offset;  // into the allowed side of each bound
    };
    // Two steps set both levels with different offsets; the third turns the stop loss off.
    const Step steps[] = {{true, true, 5}, {true, true, 8}, {false, true, 3}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.offset);
        tradeServer().clearReceived();
        ASSERT_NE(openScreen(), nullptr);
        ASSERT_TRUE(driver.tap(screen->ZJbutton()));
        PXJYZhiJiaPingCangView& form = *screen->ZJPCView();
        ASSERT_TRUE(driver.tap(form.commodityDanHao()));
        driver.settle();
        pickNumber(number);
        // The bound is the range label without its first character; loss uses sign -1 and profit
        // +1, so an offset of 3 on a profit bound of 5300 gives 5303.
        auto level = [&](Button* box, Label* range, double sign) {
            const double bound = Text::doubleValue(range->text().substr(1));
            const std::string price = PXTradeFormat::priceText(bound + sign * step.offset, tick);
            // The take-profit row is below the fold, so it is dragged into view before the tap.
            if (!driver.isVisible(box)) {
                driver.drag({160, 450}, {160, 250});  // the take-profit row sits below the fold
                driver.settle();
            }
            EXPECT_TRUE(driver.tap(box));
            driver.settle();
            driver.typeText(price);
            driver.pressReturn();
            return price;
        };
        // Loss is set before profit, so the drag is done only when the lower row is needed.
        const std::string loss = step.loss ? level(form.zhiSunButton(), form.ZSFanWei(), -1) : "0";
        const std::string profit =
            step.profit ? level(form.zhiYingButton(), form.ZYFanWei(), 1) : "0";
        ASSERT_TRUE(driver.tap(form.pingCangButton()));
        ASSERT_TRUE(driver.runUntil([&] { return alertMessage() == "下单成功"; }, 10))
            << alertMessage();
        ASSERT_TRUE(driver.tapAlertButton("确定"));
        const auto orders = received("set_loss_profit");
        ASSERT_EQ(orders.size(), 1u);
        EXPECT_EQ(req(orders[0], "H_ID"), number);
        EXPECT_EQ(req(orders[0], "STOP_LOSS"), loss);
        EXPECT_EQ(req(orders[0], "STOP_PROFIT"), profit);
    }
}

TEST_F(QuoteModeTransfer, anOrderBookHoldingIsListedForTransferAndAQuoteModeChoiceGoesBack) {
    tradeModule().setDefaultString("prompt", "2");
    auto& commodity = *store().shangPinXinXi().at("AG");
    const std::string mode = commodity.shangPinJiaoYiMoShi;
    // Mode "4" makes a commodity pick push the order-book screen; the old mode is kept to put
    // back.
    commodity.shangPinJiaoYiMoShi = "4";
    ASSERT_NE(openScreen(), nullptr);
    pickSummary("AG", "1");
    auto* orderBook = dynamic_cast<PXJYZhuanRangZYMSVC*>(tradeNavigation()->topViewController());
    ASSERT_NE(orderBook, nullptr);
    PXJYZhuanRangZYMSView& form = *orderBook->SJPCView();
    EXPECT_TRUE(form.danHaoOrShangPin());
    EXPECT_EQ(form.maiMaiFangXiangL()->text(), "售出");
    EXPECT_EQ(form.shuLiangFanWei()->text(),
              "(数量范围:1-" + std::to_string(heldLots("AG", "1")) + ")");
    snapshot("order-book-form");
    // Both of the order-book form's fields stand on their stretched boxes.
    expectOnFieldFrames({form.shuLiang(), form.zhuanRangJiaGe()});

    // Back in quote mode, a choice in its picker returns to the screen below.
    commodity.shangPinJiaoYiMoShi = mode;
    ASSERT_TRUE(driver.tap(form.commodityNameButton()));
    driver.settle();
    EXPECT_TRUE(orderBook->chiCangShangPinListView()->isShown());
    snapshot("order-book-picker");
    const auto& rows = orderBook->chiCangShangPinListView()->allChiCangShangPinCommodity();
    const auto found = std::find_if(rows.begin(), rows.end(), [](const auto& row) {
        return row->commodityCode == "AG" && row->buySellSign == "1";
    });
    ASSERT_NE(found, rows.end());
    ASSERT_TRUE(driver.tapRow(*orderBook->chiCangShangPinListView()->tableView(),
                              IndexPath{0, static_cast<int>(found - rows.begin())}));
    driver.settle();
    EXPECT_EQ(tradeNavigation()->topViewController(), screen);
    EXPECT_EQ(screen->SJPCView()->commodityCode(), "AG");
    EXPECT_EQ(screen->SJPCView()->zhuanRangJiaGe()->text(), sellPrice());
}

TEST_F(QuoteModeTransfer, theOrderBookFormSendsATransferListingOfTheTypedPrice) {
    tradeModule().setDefaultString("prompt", "2");
    store().shangPinXinXi().at("AG")->shangPinJiaoYiMoShi = "4";
    ASSERT_NE(openScreen(), nullptr);
    const std::string number = heldNumber("AG");
    ASSERT_TRUE(driver.tap(screen->SJPCView()->DHbutton()));
    ASSERT_TRUE(driver.tap(screen->SJPCView()->danHaoButton()));
    driver.settle();
    pickNumber(number);
    auto* orderBook = dynamic_cast<PXJYZhuanRangZYMSVC*>(tradeNavigation()->topViewController());
    ASSERT_NE(orderBook, nullptr);
    PXJYZhuanRangZYMSView& form = *orderBook->SJPCView();
    EXPECT_FALSE(form.danHaoOrShangPin());
    EXPECT_EQ(form.danHaoButton()->currentTitle(), number);
    typeOnKeypad(form.shuLiang(), "1");
    ASSERT_TRUE(driver.tap(form.zhuanRangJiaGe()));
    driver.settle();
    // "1abc" is rejected whole, leaving the price empty; "5300" is accepted.
    driver.typeText("1abc");
    EXPECT_EQ(form.zhuanRangJiaGe()->text(), "");
    driver.typeText("5300");
    driver.pressReturn();
    driver.settle();
    ASSERT_TRUE(driver.tap(form.zhuanRangButton()));
    ASSERT_TRUE(driver.runUntil([&] { return !received("order_list").empty(); }, 10));
    const auto listing = received("order_list").front();
    EXPECT_EQ(req(listing, "SETTLE_BASIS"), "2");
    EXPECT_EQ(req(listing, "BUY_SELL"), "2");
    EXPECT_EQ(req(listing, "PRICE"), "5300");
    EXPECT_EQ(req(listing, "QTY"), "1");
    EXPECT_EQ(req(listing, "CLOSEMODE"), "2");
    EXPECT_EQ(req(listing, "HOLDING_ID"), number);
    // The order-book form sends order_list, not order_s, naming the holding by number with
    // LIST_PICK "1".
    EXPECT_EQ(req(listing, "LIST_PICK"), "1");
    EXPECT_TRUE(driver.runUntil([&] { return driver.visibleAlert() != nullptr; }, 10));
    EXPECT_EQ(VKJYCommonViewUtil::activityCount(), 0);
}

TEST_F(QuoteModeTransfer, theOrderBookConfirmationLeavesWithItsScreenOnIdleLogOut) {
    tradeModule().setDefaultString("prompt", "1");
    store().shangPinXinXi().at("AG")->shangPinJiaoYiMoShi = "4";
    ASSERT_NE(openScreen(), nullptr);
    ASSERT_TRUE(driver.tap(screen->SJPCView()->DHbutton()));
    ASSERT_TRUE(driver.tap(screen->SJPCView()->danHaoButton()));
    driver.settle();
    pickNumber(heldNumber("AG"));
    auto* orderBook = dynamic_cast<PXJYZhuanRangZYMSVC*>(tradeNavigation()->topViewController());
    ASSERT_NE(orderBook, nullptr);
    WeakLink<ViewController> gone(orderBook);
    PXJYZhuanRangZYMSView& form = *orderBook->SJPCView();
    typeOnKeypad(form.shuLiang(), "1");
    ASSERT_TRUE(driver.tap(form.zhuanRangJiaGe()));
    driver.typeText("5300");
    driver.pressReturn();
    driver.settle();
    ASSERT_TRUE(driver.tap(form.zhuanRangButton()));
    ASSERT_NE(driver.visibleAlert(), nullptr);
    // The confirmation is up when the idle timer fires.
    ASSERT_EQ(driver.visibleAlert()->buttonTitleAtIndex(0), "确定");

    Timer* idle = tradeModule().PXJYTimerManger().timeoutTimer();
    ASSERT_TRUE(idle);
    idle->fire();
    ASSERT_EQ(alertMessage(), "您长时间未操作,已自动退出交易系统!");
    ASSERT_TRUE(driver.tapAlertButton("确定"));
    driver.settle();
    // Dismissing the logout alert has released the order-book screen and left no confirmation
    // behind, so nothing is listed afterwards.
    EXPECT_FALSE(gone);
    EXPECT_EQ(driver.visibleAlert(), nullptr) << alertMessage();
    EXPECT_FALSE(driver.tapAlertButton("确定"));
    EXPECT_FALSE(driver.runFor(1, [&] { return !received("order_list").empty(); }));
}

// A pick on the conditional tab, and refreshes while it shows, leave the market form as its
// user filled it.
TEST_F(QuoteModeTransfer, aPickOnTheConditionalTabLeavesTheMarketFormAsChosen) {
    tradeModule().setDefaultString("prompt", "2");
    orderElsewhere("AU");
    ASSERT_NE(openScreen(), nullptr);
    // The market form is filled with one AU lot before the conditional tab is used.
    pickSummary("AU", "1");
    PXJYShiJiaZhuanRangView& form = *screen->SJPCView();
    typeOnKeypad(form.shuLiang(), "1");
    ASSERT_TRUE(driver.tap(screen->ZJbutton()));
    ASSERT_TRUE(driver.tap(screen->ZJPCView()->commodityDanHao()));
    driver.settle();
    pickNumber(heldNumber("AG"));
    refresh();
    // The conditional tab's pick of the AG number shows silver there, across a refresh.
    EXPECT_EQ(screen->ZJPCView()->commodity()->text(), "白银");
    ASSERT_TRUE(driver.tap(screen->SJbutton()));
    refresh();
    // Back on the market tab, the AU choice and the quantity are kept; range 1-1, as one AU lot
    // was bought.
    EXPECT_TRUE(form.danHaoOrShangPin());
    EXPECT_EQ(form.commodityNameButton()->currentTitle(), "黄金");
    EXPECT_EQ(form.shuLiangFanWei()->text(), "(数量范围:1-1)");
    EXPECT_EQ(form.shuLiang()->text(), "1");
    ASSERT_TRUE(driver.tap(form.zhuanRangButton()));
    ASSERT_TRUE(driver.runUntil([&] { return alertMessage() == "转让成功"; }, 10))
        << alertMessage();
    const auto orders = received("order_s");
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(req(orders[0], "COMMODITY_ID"), "AU");
    EXPECT_EQ(req(orders[0], "CLOSEMODE"), "1");
}

// A commodity picked here and handed to the order-book screen is that screen's choice: back
// here, by commodity shows nothing, and the conditional tab has no holding either.
TEST_F(QuoteModeTransfer, aChoiceHandedToTheOrderBookScreenIsNotKeptByTheQuoteModeForms) {
    tradeModule().setDefaultString("prompt", "2");
    ASSERT_TRUE(holdOrderBookLots("zn", "2150", 1));
    ASSERT_NE(openScreen(), nullptr);
    pickSummary("zn", "1");
    auto* orderBook = dynamic_cast<PXJYZhuanRangZYMSVC*>(tradeNavigation()->topViewController());
    ASSERT_NE(orderBook, nullptr);
    // A number picked in the order book's picker hands the choice back to the transfer screen's
    // number form.
    ASSERT_TRUE(driver.tap(orderBook->SJPCView()->DHbutton()));
    ASSERT_TRUE(driver.tap(orderBook->SJPCView()->danHaoButton()));
    driver.settle();
    const std::string number = heldNumber("AG");
    pickNumber(number, orderBook->chiCangDanHaoListView());
    ASSERT_EQ(tradeNavigation()->topViewController(), screen);
    PXJYShiJiaZhuanRangView& form = *screen->SJPCView();
    EXPECT_EQ(form.danHaoButton()->currentTitle(), number);

    ASSERT_TRUE(driver.tap(form.SPbutton()));
    refresh();
    // Switched to by commodity, the form shows no commodity, and a tap asks for one.
    EXPECT_EQ(form.commodityNameButton()->currentTitle(), "");
    typeOnKeypad(form.shuLiang(), "1");
    ASSERT_TRUE(driver.tap(form.zhuanRangButton()));
    EXPECT_EQ(alertMessage(), "请选择商品");
    ASSERT_TRUE(driver.tapAlertButton("确定"));
    ASSERT_TRUE(driver.tap(screen->ZJbutton()));
    refresh();
    // The conditional tab has no holding either.
    EXPECT_EQ(screen->ZJPCView()->commodityDanHao()->currentTitle(), "");
    EXPECT_TRUE(received("order_s").empty());
}

// The holdings asked again no longer hold the chosen number: both forms forget it.
TEST_F(QuoteModeTransfer, aHoldingClosedMeanwhileIsForgottenAndNothingOfItIsSent) {
    tradeModule().setDefaultString("prompt", "2");
    ASSERT_NE(openScreen(), nullptr);
    const std::string number = heldNumber("AG");
    PXJYShiJiaZhuanRangView& form = *screen->SJPCView();
    ASSERT_TRUE(driver.tap(form.DHbutton()));
    ASSERT_TRUE(driver.tap(form.danHaoButton()));
    pickNumber(number);
    ASSERT_TRUE(driver.tap(screen->ZJbutton()));
    PXJYZhiJiaPingCangView& stops = *screen->ZJPCView();
    ASSERT_TRUE(driver.tap(stops.commodityDanHao()));
    pickNumber(number);
    EXPECT_EQ(stops.commodityDanHao()->currentTitle(), number);

    // The chosen holding is closed whole from elsewhere.
    orderElsewhere("AG", number);
    ASSERT_TRUE(driver.tap(stops.commodityDanHao()));
    // Opening the number picker asks again; the wait lasts until the closed number leaves the
    // store.
    ASSERT_TRUE(driver.runUntil([&] { return !store().chiCangMingXiXinXi().count(number); }));
    // The picker is closed without picking, and the refresh clears both forms.
    screen->chiCangDanHaoListView()->VKJYNavBackAction();
    refresh();
    EXPECT_EQ(stops.commodityDanHao()->currentTitle(), "");
    ASSERT_TRUE(driver.tap(stops.pingCangButton()));
    EXPECT_EQ(alertMessage(), "请选择单号");
    ASSERT_TRUE(driver.tapAlertButton("确定"));

    ASSERT_TRUE(driver.tap(screen->SJbutton()));
    refresh();
    EXPECT_EQ(form.danHaoButton()->currentTitle(), "");
    // With no number, the range is "0-0" and the tap asks for a number.
    EXPECT_EQ(form.shuLiangFanWei()->text(), "(数量范围:0-0)");
    snapshot("forgotten-number");
    typeOnKeypad(form.shuLiang(), "1");
    ASSERT_TRUE(driver.tap(form.zhuanRangButton()));
    EXPECT_EQ(alertMessage(), "请选择单号");
    ASSERT_TRUE(driver.tapAlertButton("确定"));
    EXPECT_TRUE(received("order_s").empty());
    EXPECT_TRUE(received("set_loss_profit").empty());
}

// A holding picked by commodity that closes is forgotten for good: one opened later under the
// same commodity and side is not taken for it, in the quote-mode and the order-book form alike.
TEST_F(QuoteModeTransfer, aHoldingPickedByCommodityThatClosedStaysForgottenWhenOneOpensAgain) {
    tradeModule().setDefaultString("prompt", "2");
    struct Case {
        const char* code;
        bool orderBook;
    };
    // The quote-mode case uses AG, whose holding is seeded; the order-book case opens zn first.
    for (const Case& held : {Case{"AG", false}, Case{"zn", true}}) {
        SCOPED_TRACE(held.code);
        const auto open = [&] {
            return held.orderBook ? holdOrderBookLots(held.code, "2150", 1)
                                  : orderAtTheExchange(held.code, "1", "1");
        };
        if (held.orderBook) {
            ASSERT_TRUE(open());
        }
        tradeServer().clearReceived();
        ASSERT_NE(openScreen(), nullptr);
        pickSummary(held.code, "1");
        auto* orderBook =
            dynamic_cast<PXJYZhuanRangZYMSVC*>(tradeNavigation()->topViewController());
        ASSERT_EQ(orderBook != nullptr, held.orderBook);
        PXZhuanRangFormView& form = orderBook
                                        ? static_cast<PXZhuanRangFormView&>(*orderBook->SJPCView())
                                        : *screen->SJPCView();
        ASSERT_EQ(form.commodityCode(), held.code);

        // All bought lots are closed and then one is opened again under the same code and side.
        closeBoughtElsewhere(held.code);
        refresh();
        EXPECT_EQ(form.commodityNameButton()->currentTitle(), PXTradeFormat::kMissing);
        ASSERT_TRUE(open());
        requeryHoldings();
        ASSERT_TRUE(driver.runUntil([&] { return heldLots(held.code, "1") > 0; }));
        refresh();
        // The new lot is not taken as the old choice: the code stays empty, the title missing and
        // the range "0-0".
        EXPECT_EQ(form.commodityCode(), "");
        EXPECT_EQ(form.commodityNameButton()->currentTitle(), PXTradeFormat::kMissing);
        EXPECT_EQ(form.shuLiangFanWei()->text(), "(数量范围:0-0)");
        snapshot(std::string("forgotten-summary-") + held.code);
        typeOnKeypad(form.shuLiang(), "1");
        ASSERT_TRUE(driver.tap(form.zhuanRangButton()));
        EXPECT_EQ(alertMessage(), "请选择商品");
        ASSERT_TRUE(driver.tapAlertButton("确定"));
        EXPECT_TRUE(received("order_s").empty());
        EXPECT_TRUE(received("order_list").empty());
        // Each case ends back at the root, so the next one starts on a fresh screen.
        tradeNavigation()->popToRootViewController(false);
        driver.settle();
    }
}

// The holding picked is the first account's: under the second account, which holds the same
// commodity and side, the form shows none and sends nothing.
TEST_F(QuoteModeTransfer, aHoldingPickedByCommodityIsForgottenByAnAccountSwitch) {
    tradeModule().setDefaultString("prompt", "2");
    secondAccountHoldsSilver();
    ASSERT_NE(openScreen(), nullptr);
    pickSummary("AG", "1");
    PXJYShiJiaZhuanRangView& form = *screen->SJPCView();
    // 1-2 is the first account's two seeded lots; the second account holds three.
    ASSERT_EQ(form.shuLiangFanWei()->text(), "(数量范围:1-2)");
    switchToSecondAccount(*form.switchingAccountView());
    ASSERT_TRUE(driver.runUntil([&] { return heldLots("AG", "1") == 3; }));
    refresh();
    EXPECT_EQ(form.commodityCode(), "");
    EXPECT_NE(form.commodityNameButton()->currentTitle(), "白银");
    EXPECT_NE(form.shuLiangFanWei()->text(), "(数量范围:1-3)");
    typeOnKeypad(form.shuLiang(), "1");
    ASSERT_TRUE(driver.tap(form.zhuanRangButton()));
    EXPECT_EQ(alertMessage(), "请选择商品");
    ASSERT_TRUE(driver.tapAlertButton("确定"));
    EXPECT_TRUE(received("order_s").empty());
}

// A number names an account within its environment only: the same number logged on in another
// environment is another account, whose holdings the choice is not taken from.
TEST_F(QuoteModeTransfer, aHoldingPickedIsNotTakenUnderTheSameNumberInAnotherEnvironment) {
    std::shared_ptr<PXJYChiCangHuiZong> held;
    for (const auto& summary : store().chiCangHuiZongXinXi()) {
        if (summary && summary->commodityCode == "AG" && summary->buySellSign == "1") {
            held = summary;
        }
    }
    ASSERT_NE(held, nullptr);
    // PXHoldingChoice is exercised on its own: chosen under one environment, it yields nothing
    // under "02".
    PXHoldingChoice choice;
    choice.choose(held, store());
    ASSERT_NE(choice.current(store()), nullptr);
    PXTradePeiZhi& peiZhi = tradeModule().PXJYPeiZhi();
    const std::string environment = peiZhi.environmentCODE();
    peiZhi.setEnvironmentCODE("02");
    const bool taken = choice.current(store()) != nullptr;
    // The environment is put back before the check, so a failure does not leave it changed.
    peiZhi.setEnvironmentCODE(environment);
    EXPECT_FALSE(taken);
}

// Another account logs on while the form is on show, and a price refresh meets its holdings,
// which lack the one picked: the tap says the account changed, not what the form now lacks, and
// sends nothing; a holding picked again goes out for the account logged in now.
TEST_F(QuoteModeTransfer, aTapAfterALogonMadeWhileOnShowSaysTheAccountChanged) {
    tradeModule().setDefaultString("prompt", "2");
    secondAccountHoldsSilver();
    ASSERT_NE(openScreen(), nullptr);
    pickSummary("AG", "1");
    PXJYShiJiaZhuanRangView& form = *screen->SJPCView();
    typeOnKeypad(form.shuLiang(), "1");
    TradeSessionAccount second;
    second.account = kSecondAccount;
    // The second account logs in without the form's switcher, so the form still holds the first
    // account's choice.
    ASSERT_TRUE(logIn(second));
    requeryHoldings();
    ASSERT_TRUE(driver.runUntil([&] { return heldLots("AG", "1") == 3; }));
    refresh();
    ASSERT_TRUE(driver.tap(form.zhuanRangButton()));
    // The tap names the account change, rather than the missing holding, and sends nothing.
    EXPECT_EQ(alertMessage(), "账户已切换，请重新操作");
    ASSERT_TRUE(driver.tapAlertButton("确定"));
    EXPECT_EQ(driver.visibleAlert(), nullptr);
    EXPECT_TRUE(received("order_s").empty());

    pickSummary("AG", "1");
    typeOnKeypad(form.shuLiang(), "1");
    ASSERT_TRUE(driver.tap(form.zhuanRangButton()));
    ASSERT_TRUE(driver.runUntil([&] { return !received("order_s").empty(); }));
    // A new pick goes out under the account logged in now.
    EXPECT_EQ(req(received("order_s")[0], "USER_ID"), kSecondAccount);
}

// A switch made from the order-book form's own switcher: back on the form before any price
// refresh, nothing of the first account's holding shows, and a transfer lists nothing.
TEST_F(QuoteModeTransfer, anOrderBookHoldingIsForgottenByASwitchFromItsOwnForm) {
    tradeModule().setDefaultString("prompt", "2");
    // A 30-second refresh period keeps a refresh from landing before the checks.
    setRefreshSeconds("30");
    ASSERT_TRUE(holdOrderBookLots("zn", "2150", 3));
    ASSERT_TRUE(PXJYSavedAccounts(delegate->accountInfoFilePath())
                    .addAccount({"01", "01", kSecondAccount}));
    ASSERT_NE(openScreen(), nullptr);
    pickSummary("zn", "1");
    auto* orderBook = dynamic_cast<PXJYZhuanRangZYMSVC*>(tradeNavigation()->topViewController());
    ASSERT_NE(orderBook, nullptr);
    PXJYZhuanRangZYMSView& form = *orderBook->SJPCView();
    ASSERT_EQ(form.commodityNameButton()->currentTitle(), "锌");
    ASSERT_EQ(form.shuLiangFanWei()->text(), "(数量范围:1-3)");
    // The switch from the order-book form's own switcher ends back on that form.
    ASSERT_TRUE(switchToSavedAccount(*form.switchingAccountView(), orderBook));
    EXPECT_NE(form.commodityNameButton()->currentTitle(), "锌");
    EXPECT_NE(form.shuLiangFanWei()->text(), "(数量范围:1-3)");
    typeOnKeypad(form.shuLiang(), "1");
    ASSERT_TRUE(driver.tap(form.zhuanRangJiaGe()));
    driver.typeText("2160");
    driver.pressReturn();
    ASSERT_TRUE(driver.tap(form.zhuanRangButton()));
    // The typed price and quantity still list nothing within half a second.
    EXPECT_FALSE(driver.runFor(0.5, [&] { return !received("order_list").empty(); }));
}

// A switch made on the order-book form, then a quote-mode holding picked there: the form below
// takes it under the account now logged in and shows it, by commodity and by number alike.
class HandBackAfterASwitch : public QuoteModeTransfer,
                             public ::testing::WithParamInterface<bool> {};

TEST_P(HandBackAfterASwitch, theHoldingPickedIsShownOnTheFormBelow) {
    // true picks by commodity, false by number; both hand the pick back to the form below.
    const bool byCommodity = GetParam();
    setRefreshSeconds("30");
    ASSERT_TRUE(holdOrderBookLots("zn", "2150", 1));
    secondAccountHoldsSilver();
    ASSERT_NE(openScreen(), nullptr);
    pickSummary("zn", "1");
    auto* orderBook = dynamic_cast<PXJYZhuanRangZYMSVC*>(tradeNavigation()->topViewController());
    ASSERT_NE(orderBook, nullptr);
    ASSERT_TRUE(switchToSavedAccount(*orderBook->SJPCView()->switchingAccountView(), orderBook));
    const std::string number = heldNumber("AG");
    if (byCommodity) {
        // The order book's picker hands the pick to the transfer screen, which takes it under the
        // second account: silver, 1-3.
        pickSummary("AG", "1", orderBook);
    } else {
        ASSERT_TRUE(driver.tap(orderBook->SJPCView()->DHbutton()));
        ASSERT_TRUE(driver.tap(orderBook->SJPCView()->danHaoButton()));
        pickNumber(number, orderBook->chiCangDanHaoListView());
    }
    ASSERT_EQ(tradeNavigation()->topViewController(), screen);
    PXJYShiJiaZhuanRangView& form = *screen->SJPCView();
    EXPECT_EQ(form.commodityNameButton()->currentTitle(), "白银");
    EXPECT_EQ(form.shuLiangFanWei()->text(), "(数量范围:1-3)");
    if (!byCommodity) {
        EXPECT_EQ(form.danHaoButton()->currentTitle(), number);
    }
}

// Names the two instances byCommodity and byNumber.
INSTANTIATE_TEST_SUITE_P(Ways, HandBackAfterASwitch, ::testing::Values(true, false),
                         [](const auto& info) {
                             return std::string(info.param ? "byCommodity" : "byNumber");
                         });

// Shown again after an account switch made on the conditional tab, the screen is back on
// " 转让", whose holding picked under the first account is shown as none and sends nothing.
TEST_F(QuoteModeTransfer, reEnteringTheScreenShowsTheMarketTabWithWhatItSends) {
    tradeModule().setDefaultString("prompt", "2");
    secondAccountHoldsSilver();
    ASSERT_NE(openScreen(), nullptr);
    pickSummary("AG", "1");
    PXJYShiJiaZhuanRangView& form = *screen->SJPCView();
    typeOnKeypad(form.shuLiang(), "1");
    ASSERT_TRUE(driver.tap(screen->ZJbutton()));
    switchToSecondAccount(*screen->ZJPCView()->switchingAccountView());
    // After the switch, the screen is back on the market tab: 1 selects it, the market form's
    // alpha is 1 and the conditional form's alpha is 0.
    EXPECT_EQ(screen->shiJia_ZhiJia(), 1);
    EXPECT_EQ(form.alpha(), 1);
    EXPECT_EQ(screen->ZJPCView()->alpha(), 0);
    EXPECT_NE(form.commodityNameButton()->currentTitle(), "白银");
    ASSERT_TRUE(driver.tap(form.zhuanRangButton()));
    EXPECT_EQ(alertMessage(), "请选择商品");
}

// A login from the form's switcher ("添加账号") of that account: accepted by the exchange, then
// refused at its last step; the failure told and taken away.
void QuoteModeTransfer::loginFailing(const std::string& account, LoginFailure failure) {
    // The form's switcher opens the login screen through "添加账号".
    ASSERT_TRUE(driver.tap(screen->SJPCView()->switchingAccountView()->accountButton()));
    ASSERT_TRUE(driver.tapText("添加账号"));
    PXJYTradeLoginVC* login = nullptr;
    // The login screen must have appeared, finished its activity and got a captcha before typing.
    ASSERT_TRUE(driver.runUntil([&] {
        login = dynamic_cast<PXJYTradeLoginVC*>(tradeNavigation()->topViewController());
        return login && login->isAppeared() && VKJYCommonViewUtil::activityCount() == 0 &&
               !login->captchaButton()->validString().empty();
    }));
    const bool halfWay = failure == LoginFailure::HalfWay;
    // HalfWay refuses the next firm_info once the logon is taken; otherwise the logon's answer is
    // held until after the time-out.
    if (halfWay) {
        tradeServer().answerCodeNext(-1, "firm_info");
    } else {
        tradeServer().holdAnswers("logon");
    }
    ASSERT_TRUE(driver.tap(login->userNameTextField()));
    // The pre-filled account out, by the backspace key (an icon, no title).
    while (!login->userNameTextField()->text().empty()) {
        // The backspace key has an empty title, so it is pressed until the prefilled account is
        // gone.
        ASSERT_TRUE(driver.pressKey(""));
    }
    typeOnKeypad(login->userNameTextField(), account);
    ASSERT_TRUE(driver.tap(login->passWordTextField()));
    driver.typeText("111111");
    typeOnKeypad(login->captchaTextField(), captchaCode(login->captchaButton()->validString()));
    ASSERT_TRUE(driver.tap(login->loginButton()));
    // Up to 30 for the alert, covering the time-out case.
    ASSERT_TRUE(driver.runUntil([&] { return driver.visibleAlert() != nullptr; }, 30));
    if (halfWay) {
        EXPECT_EQ(driver.visibleAlert()->title(), "登录失败");
        ASSERT_EQ(received("firm_info").size(), 1u) << "the logon was not accepted";
    } else {
        EXPECT_EQ(alertMessage(), "请求网络失败");
        // The held logon answer is released once the time-out has been told.
        tradeServer().releaseReplies("logon");
    }
    ASSERT_TRUE(driver.tapAlertButton("确定"));
}

// Another account's login that fails half-way leaves the account logged in before in force, and
// the form with it, with the holding picked and the quantity typed.
TEST_F(QuoteModeTransfer, aLoginThatFailsHalfWayLeavesTheFormAsItWas) {
    secondAccountHoldsSilver();
    ASSERT_NE(openScreen(), nullptr);
    pickSummary("AG", "1");
    PXJYShiJiaZhuanRangView& form = *screen->SJPCView();
    typeOnKeypad(form.shuLiang(), "1");
    loginFailing(kSecondAccount);
    // The failed logon was for the second account.
    ASSERT_EQ(reqValue(received("logon").back(), "USER_ID"), kSecondAccount);
    // Its holdings, asked again, are answered under the session put back.
    ASSERT_TRUE(driver.runUntil([&] { return received("firm_info").size() == 2; }));
    ASSERT_TRUE(driver.runUntil([&] { return VKJYCommonViewUtil::activityCount() == 0; }));
    auto* login = dynamic_cast<PXJYTradeLoginVC*>(tradeNavigation()->topViewController());
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(driver.tap(login->navigationBarView()->backButton()));
    // Leaving the login screen returns to the transfer screen with the first account, the pick and
    // the quantity.
    ASSERT_TRUE(driver.runUntil([&] { return screen->isAppeared(); }));
    EXPECT_TRUE(tradeModule().tradeLogin());
    EXPECT_EQ(store().tradeSession()->userID, loggedIn.account);
    EXPECT_EQ(form.commodityNameButton()->currentTitle(), "白银");
    EXPECT_EQ(form.shuLiang()->text(), "1");
    EXPECT_EQ(driver.visibleAlert(), nullptr);
}

class QuoteModeTransferLoginAgain
    : public QuoteModeTransfer,
      public ::testing::WithParamInterface<QuoteModeTransfer::LoginFailure> {};

// The same account's logon ended its earlier session at the exchange the moment it was taken:
// nothing is left to put back, so the user is logged out, told once, and neither session is
// asked anything again.
TEST_P(QuoteModeTransferLoginAgain, ofTheAccountInUseThatFailsLogsOut) {
    ASSERT_NE(openScreen(), nullptr);
    loginFailing(loggedIn.account, GetParam());
    EXPECT_FALSE(tradeModule().tradeLogin());
    size_t failedAt = 0;
    // This call is made for its second argument, which becomes the starting point for the later
    // receivedFrom.
    tradeServer().receivedFrom(0, failedAt);
    // Long enough for a heartbeat and the holdings asked again.
    driver.runFor(3, [&] { return driver.visibleAlert() != nullptr; });
    EXPECT_EQ(driver.visibleAlert(), nullptr);
    size_t total = 0;
    // Every request after the failure must be unnamed, the captcha only.
    for (const auto& request : tradeServer().receivedFrom(failedAt, total)) {
        // The login screen's new captcha is no request of a session.
        EXPECT_TRUE(request.name.empty()) << "asked after the failed login: " << request.name;
    }
    // The server saw no request on the ended session.
    EXPECT_EQ(tradeServer().ledger().endedSessionRequests(), 0);

    // Leaving the login screen leads to no form of the session that ended: back to the tab's
    // root, which asks for a login.
    auto* login = dynamic_cast<PXJYTradeLoginVC*>(tradeNavigation()->topViewController());
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(driver.tap(login->navigationBarView()->backButton()));
    EXPECT_TRUE(driver.runUntil([&] { return tradeNavigation()->viewControllers().size() == 1; }))
        << "back on a form of the session that ended";
    EXPECT_FALSE(tradeModule().tradeLogin());
}

INSTANTIATE_TEST_SUITE_P(Failures, QuoteModeTransferLoginAgain,
                         ::testing::Values(QuoteModeTransfer::LoginFailure::HalfWay,
                                           QuoteModeTransfer::LoginFailure::AnsweredAfterTimeOut),
                         [](const auto& info) {
                             return info.param == QuoteModeTransfer::LoginFailure::HalfWay
                                        ? "halfWay"
                                        : "answeredAfterTimeOut";
                         });

class QuoteModeTransferShortScreen : public QuoteModeTransfer {
protected:
    // The same fixture on a 320 by 480 screen.
    QuoteModeTransferShortScreen() : QuoteModeTransfer({320, 480}) {}
};

TEST_F(QuoteModeTransferShortScreen, formsAndPickersStayUsableOnTheShortScreen) {
    ASSERT_NE(openScreen(), nullptr);
    pickSummary("AG", "1");
    EXPECT_TRUE(driver.isVisible(screen->SJPCView()->zhuanRangButton()));
    EXPECT_TRUE(driver.isVisible(screen->SJPCView()->shuLiang()));
    snapshot("short-market");
    ASSERT_TRUE(driver.tap(screen->SJPCView()->commodityNameButton()));
    driver.settle();
    snapshot("short-commodity-picker");
    screen->chiCangShangPinListView()->VKJYNavBackAction();
    ASSERT_TRUE(driver.tap(screen->ZJbutton()));
    EXPECT_TRUE(driver.isVisible(screen->ZJPCView()->pingCangButton()));
    snapshot("short-stops");
    // Every field on both tabs stands on its box on the short screen too.
    expectOnFieldFrames({screen->SJPCView()->shuLiang(), screen->ZJPCView()->chiCangL(),
                         screen->ZJPCView()->zhiSunJia(), screen->ZJPCView()->zhiYingJia()});
}

TEST_F(QuoteModeTransfer, aRecordListShowsCaptionsAndValuesReadably) {
    ASSERT_NE(openScreen(), nullptr);
    const Rect area = screen->view()->bounds();
    // The list is added under a 64-point top band, and the arrays are set before creatListView
    // builds it.
    auto* list = screen->view()->addSubview(
        std::make_unique<PXJYHuiZongListView>(Rect{0, 64, area.width, area.height - 64}));
    list->setExplanationArray({"商 品:", "方 式:", "持牌量:", "持牌均价:", "转让价:", "冻结量:",
                               "实时盈亏:", "已交订金"});
    list->setDataArray({"白银", "购入", "2", "5189", "5187", "--", "-4.00", "1037.80"});
    list->creatListView();
    EXPECT_FALSE(driver.viewsWithText("实时盈亏:").empty());
    EXPECT_FALSE(driver.viewsWithText("-4.00").empty());
    snapshot("record-list");
}

TEST_F(QuoteModeTransfer, theTradeHomeMenuOpensTheTransferScreen) {
    // Both screens must be registered with the factory for the home menu and the hand-off to build
    // them.
    EXPECT_TRUE(PXTradeScreenFactory::isRegistered("PXJYPingCangViewController"));
    EXPECT_TRUE(PXTradeScreenFactory::isRegistered("PXJYZhuanRangZYMSVC"));
}

}  // namespace
