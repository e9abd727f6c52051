/*
 * Checks the market quote screen, opened from the market list, against a simulated quote server.
 * It covers the header labels, the live-quote request bodies and their continuation marks,
 * commodity picks from the pop-over, the wide-screen turn, the watch file, quick-trade panels,
 * session renewal and what the screen sends once popped. Each QuoteScreenTest first launches to
 * the list and opens a quote screen in SetUp. TearDown pops back to the root and runs the driver
 * on. Tests read sim.quoteServer(0)'s request log and decode request bodies with field().
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "MarketFixture.h"
#include "chart/HQDrawManager.h"
#include "chart/HQMarketChartManager.h"
#include "chart/HQMarketWMManager.h"
#include "chart/VariableAboutDevice.h"
#include "market/VKJYCommodityTableView.h"
#include "market/VKJYCustomButton.h"
#include "market/VKJYMarketChartController.h"
#include "market/VKJYMarketUIViewController.h"
#include "market/VKJYWatchList.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SystemInfo.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "quote/QuoteRecords.h"
#include "shell/VKJYFastTradeViewControllerFactory.h"

namespace {
// Protocol numbers as the simulator's request log tags them: live-quote requests, and the
// quote-server logins that the renewal tests count.
constexpr int kLiveQuoteProtocol = 38;
constexpr int kQuoteLoginProtocol = 2;

// Big-endian fields of a request body.
int64_t field(const std::vector<uint8_t>& body, size_t offset, size_t size) {
    // The first byte goes through int8_t, so the field reads as signed two's complement: bytes
    // {0xFF, 0xFE} give -1 * 256 + 254 = -2, while {0x01, 0x00} give 256. body.at throws
    // std::out_of_range when offset + size runs past the body.
    int64_t value = static_cast<int8_t>(body.at(offset));
    for (size_t i = 1; i < size; ++i) {
        // Each further byte shifts the value left by eight bits.
        value = value * 256 + body.at(offset + i);
    }
    return value;
}

// A quick-trade panel that records how it was prepared.
class RecordingPanel : public VKJYFastTradePanel {
public:
    // The counters are static and shared by every instance across tests, so a test that counts
    // resets the one it reads.
    static inline int made = 0;
    static inline bool lastShanJian = false;
    static inline VKJYFastTradePanel::MarketAndDisk lastMarketAndDisk;
    static inline int closings = 0;

    RecordingPanel() { ++made; }
    // Keeps only what the latest preparation passed; the commodity itself is ignored.
    void addTradeViewCommodity(bool isShanJian, std::shared_ptr<commodityInfo>,
                               MarketAndDisk marketandDiskDic) override {
        lastShanJian = isShanJian;
        lastMarketAndDisk = std::move(marketandDiskDic);
    }
    // Counts closes so a test can wait for a panel to be taken down.
    void closeTradeView() override { ++closings; }
};

class QuoteScreenTest : public MarketTest {
protected:
    // The driver's screen size in points; ShortQuoteScreenTest passes 320 x 480.
    explicit QuoteScreenTest(Size size = {320, 568}) : MarketTest(size) {}

    // Opens the list's row {1, 0}, whose title the first test expects to read 白银; the header test
    // reopens the same row by tapping it.
    void SetUp() override {
        launchToList();
        screen = openQuoteScreen(1, 0);
        ASSERT_NE(screen, nullptr);
    }

    // The screen goes and the requests still out end, so nothing they hold outlives the test.
    void TearDown() override {
        // The pop happens only while the list is still in a navigation controller, and without
        // animation so the run that follows is the only wait.
        if (auto* list = market(); list && list->navigationController()) {
            list->navigationController()->popToRootViewController(false);
        }
        driver.runFor(0.5);
    }

    // Scans the whole log and keeps the last live-quote body, or an empty vector if none was sent;
    // field() on that empty body would throw.
    std::vector<uint8_t> lastLiveQuoteBody() {
        std::vector<uint8_t> body;
        for (const auto& record : sim.quoteServer(0).requestLog()) {
            if (record.protocol == kLiveQuoteProtocol) {
                body = record.body;
            }
        }
        return body;
    }

    // The live-quote requests the server took for that commodity, in order. A request of the
    // commodity left and the first of the one picked can leave in one turn, on two connections,
    // and the server may take them in either order; those of one commodity it takes in order,
    // each sent after the answer whose marks it carries.
    std::vector<std::vector<uint8_t>> liveQuoteBodiesOf(int commodity) {
        std::vector<std::vector<uint8_t>> bodies;
        for (const auto& record : sim.quoteServer(0).requestLog()) {
            // The commodity ID is the two bytes at offset 4.
            if (record.protocol == kLiveQuoteProtocol && field(record.body, 4, 2) == commodity) {
                bodies.push_back(record.body);
            }
        }
        return bodies;
    }
    // The marks are three 4-byte fields at offsets 6, 10 and 14, so a full body is 4 + 2 + 3 * 4 =
    // 18 bytes. A body carries marks when any of them is nonzero; a commodity's first request has
    // all three at zero.
    static bool carriesMarks(const std::vector<uint8_t>& body) {
        return field(body, 6, 4) != 0 || field(body, 10, 4) != 0 || field(body, 14, 4) != 0;
    }

    // True once the manager from drawViewManagerFenShi exists and holds points to draw.
    bool chartDrawn() const {
        auto* fenShi = screen->chartManager()->drawViewManagerFenShi();
        return fenShi && !fenShi->fenShiData().empty();
    }

    // Builds a quote for the given commodity, copying its panel index, market, disk and ID, as a
    // quick-trade panel would pass it to refreshYikoujiaViewFromJiaoYi.
    static std::shared_ptr<YiKouJia> quoteOf(const commodityInfo& commodity, double price) {
        auto quote = std::make_shared<YiKouJia>();
        quote->pkLegth = 40;
        quote->newPrice = price;
        quote->hpIndex = commodity.panindex;
        quote->MarketID = commodity.MarketID;
        quote->DiskID = commodity.DiskID;
        quote->commodityNum = commodity.CommodityID;
        return quote;
    }

    // Not owned by the test; set in SetUp and popped in TearDown.
    VKJYMarketChartController* screen = nullptr;
};

class ShortQuoteScreenTest : public QuoteScreenTest {
protected:
    // The 480-point-tall screen, where the toolbar and the wide layout have less room.
    ShortQuoteScreenTest() : QuoteScreenTest({320, 480}) {}
};

// The quote screen of 钯金(西部), in the west market's panel (2, 1), which opens at 09:00; the
// east market's first panel (1, 1) opens at midnight.
class PanelStartsQuoteScreenTest : public QuoteScreenTest {
protected:
    // Replaces the base SetUp. The panel's 09:00 start is set before launch, so the list and the
    // screen see it from their first requests; the screen opened is row {4, 0}.
    void SetUp() override {
        sim.quoteServer(0).setTradingStartMinutes(2, 1, 9 * 60);
        launchToList();
        screen = openQuoteScreen(4, 0);
        ASSERT_NE(screen, nullptr);
    }

    // The time axis labels' titles in drawing order.
    std::vector<std::string> axisTitles() const {
        std::vector<std::string> titles;
        for (const auto& label :
             screen->chartManager()->variableAboutDevice()->TimeCoordinateDrawInfoArray()) {
            titles.push_back(label->title);
        }
        return titles;
    }
};
}  // namespace

TEST_F(QuoteScreenTest, shouldShowTheLiveQuoteOfTheTappedRowAndFollowTheSimulatorsTicks) {
    EXPECT_EQ(screen->commodityNameButton()->currentTitle(), "白银");
    EXPECT_TRUE(screen->hidesBottomBarWhenPushed());
    EXPECT_TRUE(driver.runUntil([&] { return chartDrawn(); }, 20));
    EXPECT_NE(screen->zuoshouLabel()->text(), "--");
    // zhenfuLabel opens with '+' and is drawn pure red.
    EXPECT_EQ(screen->zhenfuLabel()->text().front(), '+');
    EXPECT_EQ(screen->zhenfuLabel()->textColor(), Color::rgb(255, 0, 0));
    const std::string before = screen->yikoujiaLabel()->text();
    // Moves the simulator two minutes on, so its ticks change the price the label shows.
    advanceSimulator(120);
    EXPECT_TRUE(driver.runUntil([&] { return screen->yikoujiaLabel()->text() != before; }, 10));
    EXPECT_TRUE(driver.saveSnapshot(snapshotPath("quote-screen-fenshi-568")));

    // The button tagged one past kFenShiButtonTag switches to the chart that fills
    // coordinateKLineData.
    ASSERT_TRUE(driver.tap(
        screen->chartManager()->viewWithTag(HQMarketChartManager::kFenShiButtonTag + 1)));
    EXPECT_TRUE(driver.runUntil(
        [&] {
            return !screen->chartManager()->drawViewManagerKLine()->coordinateKLineData().empty();
        },
        20));
    driver.settle();
    EXPECT_TRUE(driver.saveSnapshot(snapshotPath("quote-screen-kline-568")));
}

// The header shows the screen's own live quote, not the older one the list held: "--" until the
// first live quote answers.
TEST_F(QuoteScreenTest, shouldShowDashesInTheHeaderUntilTheFirstLiveQuoteAnswers) {
    // The screen from SetUp is popped first, so the row can be reopened while live quotes fail.
    market()->navigationController()->popToRootViewController(false);
    // Live-quote requests fail in transport, so the header cannot fill from an answer while it
    // opens.
    sim.quoteServer(0).failInTransport(kLiveQuoteProtocol, true);
    ASSERT_TRUE(driver.tapRow(*market()->CommodityInfoListTableView(), {1, 0}));
    auto* opened = dynamic_cast<VKJYMarketChartController*>(topScreen());
    ASSERT_TRUE(opened);
    ASSERT_TRUE(driver.runUntil([&] { return opened->isAppeared(); }));
    EXPECT_EQ(opened->yikoujiaLabel()->text(), "--");
    EXPECT_EQ(opened->zuoshouLabel()->text(), "--");
    // Once requests go through again, the next answer fills the header.
    sim.quoteServer(0).failInTransport(kLiveQuoteProtocol, false);
    EXPECT_TRUE(driver.runUntil([&] { return opened->yikoujiaLabel()->text() != "--"; }, 10));
}

TEST_F(QuoteScreenTest, shouldSendTheContinuationMarksOfTheLastReply) {
    // fbIndex() > 0 marks that the cycle has had at least one answer.
    ASSERT_TRUE(driver.runUntil([&] { return screen->liveQuoteCycle().fbIndex() > 0; }, 10));
    const int before = sim.quoteServer(0).requestCount(kLiveQuoteProtocol);
    // More than one request after that point means the last body was sent after an answer, so it
    // must carry that answer's marks.
    ASSERT_TRUE(driver.runUntil(
        [&] { return sim.quoteServer(0).requestCount(kLiveQuoteProtocol) > before + 1; }, 5));
    const auto body = lastLiveQuoteBody();
    EXPECT_EQ(field(body, 4, 2), screen->SelectedCommodityInfo()->CommodityID);
    EXPECT_GT(field(body, 10, 4), 0);
}

TEST_F(QuoteScreenTest, shouldSwitchCommodityFromThePickerAndRestartWithFreshMarks) {
    ASSERT_TRUE(driver.runUntil([&] { return screen->liveQuoteCycle().fbIndex() > 0; }, 10));
    // At load the title is 30 points taller than its text and the menu icon meets its edge.
    const Size text = TextLayout::measure("白银", Font::named("Helvetica-Bold", 12), {0, 44},
                                          LineBreakMode::WordWrap, 1);
    EXPECT_EQ(screen->commodityNameButton()->bounds(), (Rect{0, 0, text.width, text.height + 30}));
    EXPECT_DOUBLE_EQ(screen->ImageButton()->frame().x,
                     screen->commodityNameButton()->frame().maxX());
    ASSERT_TRUE(driver.tap(screen->commodityNameButton()));
    VKJYCommodityTableView* picker = screen->commodityListTableView();
    ASSERT_TRUE(driver.isVisible(picker));
    EXPECT_FALSE(screen->chartManager()->isUserInteractionEnabled());
    const Rect title = screen->commodityNameButton()->frame();
    // The picker sits 20 points below the title and is centred on it.
    EXPECT_DOUBLE_EQ(picker->frame().y, title.y + title.height + 20);
    EXPECT_DOUBLE_EQ(picker->frame().midX(), title.midX());
    ASSERT_EQ(picker->ComTableView()->numberOfRows(0), 6);
    EXPECT_TRUE(driver.saveSnapshot(snapshotPath("quote-screen-picker-568")));

    // Cleared so that front() below is the first request sent for the commodity picked.
    sim.quoteServer(0).clearRequestLog();
    ASSERT_TRUE(driver.tapRow(*picker->ComTableView(), {0, 4}));
    EXPECT_TRUE(picker->isHidden());
    EXPECT_EQ(screen->SelectedCommodityInfo()->CommodityName, "铂金");
    EXPECT_EQ(screen->commodityNameButton()->currentTitle(), "铂金");
    // A pick lays the title out to its text, with the icon 2 points to its right.
    const Size picked = TextLayout::measure("铂金", Font::named("Helvetica-Bold", 12), {0, 44},
                                            LineBreakMode::WordWrap, 1);
    EXPECT_EQ(screen->commodityNameButton()->bounds(), (Rect{0, 0, picked.width, picked.height}));
    EXPECT_DOUBLE_EQ(screen->ImageButton()->frame().x,
                     screen->commodityNameButton()->frame().maxX() + 2);
    EXPECT_TRUE(driver.saveSnapshot(snapshotPath("quote-screen-picked-568")));
    EXPECT_TRUE(screen->chartManager()->isUserInteractionEnabled());
    std::vector<std::vector<uint8_t>> bodies;
    ASSERT_TRUE(driver.runUntil(
        [&] {
            bodies = liveQuoteBodiesOf(screen->SelectedCommodityInfo()->CommodityID);
            return !bodies.empty();
        },
        5));
    // A full 18-byte body, with all three marks at zero: a fresh start.
    ASSERT_EQ(bodies.front().size(), 18u);
    EXPECT_FALSE(carriesMarks(bodies.front()));
}

// Two picks within the chart's commodity lock: the second is taken when the lock opens, and the
// title, the live quote, the chart and its side panel name one commodity all along.
TEST_F(QuoteScreenTest, shouldShowTheLastOfTwoQuickPicksEverywhere) {
    ASSERT_TRUE(driver.runUntil([&] { return chartDrawn(); }, 20));
    HQMarketChartManager& chart = *screen->chartManager();
    const auto& rows =
        *screen->getCommodityInfoArrayBySection(chart.selectedCommodityInfo()->panindex);
    // Finds the row by name among the commodities of the chart's panel, then opens the pop-over
    // and taps that row.
    const auto pick = [&](const std::string& name) {
        int row = 0;
        while (rows[static_cast<size_t>(row)]->CommodityName != name) {
            ++row;
        }
        ASSERT_TRUE(driver.tap(screen->commodityNameButton()));
        ASSERT_TRUE(driver.tapRow(*screen->commodityListTableView()->ComTableView(), {0, row}));
    };
    // The screen and the chart must hold the same commodity object, and the title must name it.
    const auto agree = [&] {
        return screen->SelectedCommodityInfo() == chart.selectedCommodityInfo() &&
               screen->commodityNameButton()->currentTitle() ==
                   chart.selectedCommodityInfo()->CommodityName;
    };
    pick("铂金");
    pick("铜");
    // A reference, so each poll sees the chart's current items.
    const auto& drawn = chart.drawViewManagerFenShi()->FenShiDataItemArray();
    const auto quoted = [&] {
        const auto& quote = chart.WMManager()->content().yiKouJia();
        // -1 while the side panel holds no quote.
        return quote ? quote->commodityNum : -1;
    };
    // Checked on every poll, so a disagreement at any moment between the two picks and the end
    // fails the test.
    bool agreed = true;
    ASSERT_TRUE(driver.runUntil(
        [&] {
            agreed = agreed && agree();
            const int id = chart.selectedCommodityInfo()->CommodityID;
            // Done once the chart names 铜 and both its last drawn item and the side panel's quote
            // carry 铜's ID.
            return chart.selectedCommodityInfo()->CommodityName == "铜" && !drawn.empty() &&
                   drawn.back()->commodityTag == id && quoted() == id;
        },
        20));
    EXPECT_TRUE(agreed);
    EXPECT_EQ(screen->commodityNameButton()->currentTitle(), "铜");
    // The live quote goes on asking for it, with the marks of its own answers.
    const int id = chart.selectedCommodityInfo()->CommodityID;
    EXPECT_TRUE(driver.runUntil(
        [&] {
            const auto bodies = liveQuoteBodiesOf(id);
            return std::any_of(bodies.begin(), bodies.end(), carriesMarks);
        },
        20));
}

// Until the first live quote of a commodity picked comes, nothing of the one left shows: the
// header reads "--", the side panel lists no trade and the wide top bar hides its quote.
TEST_F(QuoteScreenTest, shouldShowNothingOfTheCommodityLeftUntilThePickedOnesQuote) {
    HQMarketChartManager& chart = *screen->chartManager();
    const auto& panel = chart.WMManager()->content();
    ASSERT_TRUE(driver.runUntil([&] { return !panel.mingXiArray().empty(); }, 20));
    auto& line = sim.quoteServer(0).line(0);
    line.setDelayMs(1000);
    ASSERT_TRUE(driver.tap(screen->commodityNameButton()));
    ASSERT_TRUE(driver.tapRow(*screen->commodityListTableView()->ComTableView(), {0, 4}));
    EXPECT_EQ(screen->yikoujiaLabel()->text(), "--");
    EXPECT_EQ(screen->zuoshouLabel()->text(), "--");
    EXPECT_TRUE(panel.mingXiArray().empty());
    // The side panel's trade rows read "-" with no figures.
    EXPECT_EQ(panel.tradeRow(9).price, "-");
    const int picked = chart.selectedCommodityInfo()->CommodityID;
    // The panel's quote already names the picked commodity, though its figures have not come.
    EXPECT_EQ(panel.yiKouJia()->commodityNum, picked);
    line.setDelayMs(0);
    ASSERT_TRUE(driver.runUntil([&] { return !panel.mingXiArray().empty(); }, 20));
    EXPECT_NE(screen->yikoujiaLabel()->text(), "--");
    EXPECT_EQ(panel.yiKouJia()->commodityNum, picked);

    // zhuanpingButton turns the screen wide, where the top bar shows its own quote view.
    ASSERT_TRUE(driver.tap(screen->zhuanpingButton()));
    driver.settle();
    ASSERT_TRUE(driver.runUntil([&] { return driver.isVisible(chart.yikoujiaView()); }, 10));
    // Held, not slow: a loop the machine keeps waiting past the change still finds it out.
    sim.quoteServer(0).holdRequests(kLiveQuoteProtocol, true);
    ASSERT_TRUE(driver.tap(chart.commodityTitleButton()));
    ASSERT_TRUE(driver.tapRow(*screen->commodityListTableView()->ComTableView(), {0, 0}));
    // Taken when the chart's lock opens.
    ASSERT_TRUE(
        driver.runUntil([&] { return chart.selectedCommodityInfo()->CommodityID != picked; }, 5));
    // While the new commodity's live quote is held, the wide bar hides the quote of the commodity
    // left.
    EXPECT_FALSE(driver.isVisible(chart.yikoujiaView()));
    sim.quoteServer(0).holdRequests(kLiveQuoteProtocol, false);
    EXPECT_TRUE(driver.runUntil([&] { return driver.isVisible(chart.yikoujiaView()); }, 10));
    // The commodity on show picked again keeps its figures.
    driver.runFor(0.6);
    line.setDelayMs(1000);
    // Picking row 0 again, the commodity already on show, clears nothing, even though the line is
    // slow again.
    ASSERT_TRUE(driver.tap(chart.commodityTitleButton()));
    ASSERT_TRUE(driver.tapRow(*screen->commodityListTableView()->ComTableView(), {0, 0}));
    EXPECT_TRUE(driver.isVisible(chart.yikoujiaView()));
    EXPECT_FALSE(panel.mingXiArray().empty());
    line.setDelayMs(0);
}

TEST_F(PanelStartsQuoteScreenTest, shouldNameTheExchangeOfTheCommoditysOwnMarket) {
    // The exchange name follows the commodity's own west market rather than the first panel's.
    EXPECT_EQ(screen->marketNameLabel()->text(), "西部商品");
}

// The pop-over lists the panel on show, and a pick there keeps that panel's start of trading:
// the time axis and the minutes start at 09:00.
TEST_F(PanelStartsQuoteScreenTest, shouldListTheShownPanelAndKeepItsStartOfTrading) {
    ASSERT_TRUE(driver.runUntil([&] { return chartDrawn(); }, 20));
    ASSERT_TRUE(driver.tap(screen->commodityNameButton()));
    // Row 1 of the pop-over is 锡(西部), a commodity of the shown west panel.
    ASSERT_TRUE(driver.tapRow(*screen->commodityListTableView()->ComTableView(), {0, 1}));
    EXPECT_EQ(screen->SelectedCommodityInfo()->CommodityName, "锡(西部)");
    HQDrawManager& fenShi = *screen->chartManager()->drawViewManagerFenShi();
    ASSERT_TRUE(driver.runUntil(
        [&] {
            return !fenShi.FenShiDataItemArray().empty() &&
                   fenShi.FenShiDataItemArray().back()->commodityTag == 7;
        },
        20));
    // The axis covers a full day from 09:00 to 09:00 the next day: two hours to 11:00, then steps
    // of four hours.
    EXPECT_EQ(axisTitles(), (std::vector<std::string>{"09:00", "11:00", "15:00", "19:00", "23:00",
                                                      "03:00", "07:00", "09:00"}));
    // The simulator's 14:30, five and a half hours into the panel's day.
    const DrawRect& area = *screen->chartManager()->variableAboutDevice()->drawRectOfMain();
    EXPECT_EQ(fenShi.FenShiDataItemArray().back()->fenShiTime, "1430");
    // 14:30 is 330 of the day's 1440 minutes after 09:00. With a main area 288 points wide, the
    // last point sits 288 * 330 / 1440 = 66 points right of area.x.
    EXPECT_FLOAT_EQ(fenShi.fenShiData().back()->fenshiPoint->x,
                    static_cast<float>(area.x + area.width * 330 / 1440));
    driver.settle();
    EXPECT_TRUE(driver.saveSnapshot(snapshotPath("quote-screen-picked-panel-568")));
}

TEST_F(QuoteScreenTest, shouldTurnWideAndBackWithTheFramesAndRotationOfTheScreen) {
    // The guide flag is set so the test can see the turn clear it and show no guide image.
    UserDefaults::standardUserDefaults().setBool(true, VKJYMarketChartController::kFirstGuideKey);
    ASSERT_TRUE(driver.runUntil([&] { return chartDrawn(); }, 20));
    // A pop-over left open under the portrait title goes with the turn.
    ASSERT_TRUE(driver.tap(screen->commodityNameButton()));
    ASSERT_TRUE(driver.tap(screen->zhuanpingButton()));
    driver.settle();
    // The pop-over left open in portrait is gone after the turn, and the chart takes touches
    // again.
    EXPECT_FALSE(driver.isVisible(screen->commodityListTableView()));
    EXPECT_TRUE(screen->chartManager()->isUserInteractionEnabled());
    View* root = screen->view();
    EXPECT_EQ(root->bounds().width, 568);
    EXPECT_EQ(root->bounds().height, 320);
    // The rotated root is 568 x 320, centred where the 320 x 568 portrait screen's centre was:
    // -124 + 284 = 160 and 124 + 160 = 284, with 124 = (568 - 320) / 2.
    EXPECT_EQ(root->center(), (Point{-124 + 284, 124 + 160}));
    EXPECT_EQ(root->transform(), AffineTransform::rotation(M_PI / 2));
    // stateOfScreen is 1 while wide and 0 back in portrait.
    EXPECT_EQ(screen->chartManager()->stateOfScreen(), 1u);
    EXPECT_TRUE(screen->prefersStatusBarHidden());
    EXPECT_TRUE(driver.isVisible(screen->chartManager()->TopNavigationBar()));
    EXPECT_EQ(screen->tanTiaoImgV(), nullptr);
    EXPECT_FALSE(
        UserDefaults::standardUserDefaults().boolForKey(VKJYMarketChartController::kFirstGuideKey));
    EXPECT_TRUE(driver.saveSnapshot(snapshotPath("quote-screen-wide-568")));

    screen->returnButtonPressedAboutWideScreen();
    driver.settle();
    EXPECT_EQ(root->frame(), (Rect{0, 0, 320, 568}));
    EXPECT_TRUE(root->transform().isIdentity());
    EXPECT_EQ(screen->chartManager()->stateOfScreen(), 0u);
    EXPECT_EQ(screen->chartManager()->frame().y, VKJYMarketChartController::MarketChartViewY);
    EXPECT_FALSE(screen->prefersStatusBarHidden());
}

TEST_F(QuoteScreenTest, shouldLeaveAPortraitScreenAloneOnTheForegroundNotice) {
    // Under "6.1" the wide-screen notice is posted to a portrait screen, which must not turn. The
    // version is restored before the checks, so later tests run under "7.0".
    SystemInfo::setOsVersion("6.1");
    NotificationCenter::defaultCenter().post(VKJYMarketChartController::kWideScreenNotification);
    driver.settle();
    SystemInfo::setOsVersion("7.0");
    EXPECT_EQ(screen->view()->frame(), (Rect{0, 0, 320, 568}));
    EXPECT_TRUE(screen->view()->transform().isIdentity());
}

TEST_F(QuoteScreenTest, shouldToggleTheWatchEntryInTheFileWithinTheLimit) {
    const std::string key = VKJYWatchList::keyOf(*screen->SelectedCommodityInfo());
    // Seven entries, so adding the screen's commodity makes eight.
    writeWatchFile({"91_0", "92_0", "93_0", "94_0", "95_0", "96_0", "97_0"});
    ASSERT_TRUE(driver.tap(screen->ChooseCommodityButton()));
    EXPECT_EQ(VKJYWatchList::readFile().size(), 8u);
    EXPECT_EQ(VKJYWatchList::readFile().back(), key);
    EXPECT_EQ(screen->ChooseCommodityButton()->image().name(), "delete.png");
    ASSERT_NE(screen->addDeleteLabel(), nullptr);
    EXPECT_EQ(screen->addDeleteLabel()->text(), "添加成功");

    // A second tap removes the entry again and flips the label.
    ASSERT_TRUE(driver.tap(screen->ChooseCommodityButton()));
    EXPECT_EQ(VKJYWatchList::readFile().size(), 7u);
    EXPECT_EQ(screen->addDeleteLabel()->text(), "删除成功");

    // With eight entries an add is refused with an alert; the file keeps its eight entries and the
    // button keeps add.png.
    writeWatchFile({"91_0", "92_0", "93_0", "94_0", "95_0", "96_0", "97_0", "98_0"});
    ASSERT_TRUE(driver.tap(screen->ChooseCommodityButton()));
    ASSERT_NE(driver.visibleAlert(), nullptr);
    EXPECT_NE(driver.viewWithText("商品个数已达上限"), nullptr);
    EXPECT_TRUE(driver.tapAlertButton("确定"));
    EXPECT_EQ(VKJYWatchList::readFile().size(), 8u);
    EXPECT_EQ(screen->ChooseCommodityButton()->image().name(), "add.png");
}

TEST_F(QuoteScreenTest, shouldOpenOnePanelPerAppearanceWhileLoggedOut) {
    RecordingPanel::made = 0;
    // Both factories make recording panels in place of the real ones; the test clears them at its
    // end.
    VKJYFastTradeViewControllerFactory::registerPanels(
        [] { return std::make_unique<RecordingPanel>(); },
        [] { return std::make_unique<RecordingPanel>(); });
    ASSERT_TRUE(driver.tap(screen->buyButton()));
    ASSERT_TRUE(driver.tap(screen->buyButton()));
    // The second tap makes no second panel while the first is open.
    EXPECT_EQ(RecordingPanel::made, 1);
    ASSERT_NE(screen->tradeVC(), nullptr);
    EXPECT_TRUE(RecordingPanel::lastShanJian);
    ASSERT_TRUE(RecordingPanel::lastMarketAndDisk.has_value());
    // The panel's view starts 20 points below the bottom of the 568-point screen.
    EXPECT_EQ(screen->tradeVC()->view()->frame().y, 568 + 20);

    auto quote = quoteOf(*screen->SelectedCommodityInfo(), 1234);
    // A quote handed in from the panel sets ykjIsFromJiaoYi, and the label then keeps 1234 through
    // two simulated minutes of ticks.
    screen->refreshYikoujiaViewFromJiaoYi(quote);
    EXPECT_TRUE(screen->ykjIsFromJiaoYi());
    advanceSimulator(120);
    driver.runFor(2.5);
    EXPECT_EQ(screen->yikoujiaLabel()->text().substr(0, 4), "1234");
    // Closing the panel drops it and clears the flag, so live quotes fill the label again.
    screen->closedFastTradeView();
    EXPECT_EQ(screen->tradeVC(), nullptr);
    EXPECT_FALSE(screen->ykjIsFromJiaoYi());
    VKJYFastTradeViewControllerFactory::registerPanels({}, {});
}

// A panel left open over a pick goes on quoting the commodity it opened for.
TEST_F(QuoteScreenTest, shouldShowOnlyTheQuotesOfTheCommodityOnShowWhileAPanelIsOpen) {
    VKJYFastTradeViewControllerFactory::registerPanels(
        [] { return std::make_unique<RecordingPanel>(); },
        [] { return std::make_unique<RecordingPanel>(); });
    ASSERT_TRUE(driver.tap(screen->buyButton()));
    const auto left = quoteOf(*screen->SelectedCommodityInfo(), 1234);
    screen->refreshYikoujiaViewFromJiaoYi(left);
    ASSERT_TRUE(driver.tap(screen->commodityNameButton()));
    ASSERT_TRUE(driver.tapRow(*screen->commodityListTableView()->ComTableView(), {0, 4}));
    HQMarketChartManager& chart = *screen->chartManager();
    ASSERT_TRUE(driver.runUntil(
        [&] {
            // The left commodity's quote is handed in again on every poll, yet the label must come
            // to show the picked commodity's own quote.
            screen->refreshYikoujiaViewFromJiaoYi(left);
            const auto& shown = *screen->SelectedCommodityInfo();
            return shown.CommodityName == "铂金" && chart.yikoujia() &&
                   chart.yikoujia()->commodityNum == shown.CommodityID;
        },
        20));
    EXPECT_NE(screen->yikoujiaLabel()->text().substr(0, 4), "1234");
    VKJYFastTradeViewControllerFactory::registerPanels({}, {});
}

// A pick still waiting on the chart's lock when the panel opens lands under it.
TEST_F(QuoteScreenTest, shouldCloseAPanelWhenAnotherCommodityShows) {
    VKJYFastTradeViewControllerFactory::registerPanels(
        [] { return std::make_unique<RecordingPanel>(); },
        [] { return std::make_unique<RecordingPanel>(); });
    // Reset here because closings is shared by every test.
    RecordingPanel::closings = 0;
    const auto pick = [&](int row) {
        ASSERT_TRUE(driver.tap(screen->commodityNameButton()));
        ASSERT_TRUE(driver.tapRow(*screen->commodityListTableView()->ComTableView(), {0, row}));
    };
    pick(0);
    // Two quick picks; the second can still be waiting on the chart's lock when the sell tap opens
    // a panel.
    pick(4);
    ASSERT_TRUE(driver.tap(screen->sellButton()));
    // The pick that lands afterwards closes that panel exactly once.
    EXPECT_TRUE(driver.runUntil([&] { return RecordingPanel::closings == 1; }, 10));
    VKJYFastTradeViewControllerFactory::registerPanels({}, {});
}

TEST_F(QuoteScreenTest, shouldRenewTheQuoteSessionWhenALiveQuoteIsAnswered2003) {
    const int logins = sim.quoteServer(0).requestCount(kQuoteLoginProtocol);
    // Every session on the server expires, so the next live quote is answered as a lost session
    // and a new login must follow.
    sim.quoteServer(0).expireSessions();
    ASSERT_TRUE(driver.runUntil(
        [&] { return sim.quoteServer(0).requestCount(kQuoteLoginProtocol) > logins; }, 10));
    const std::string before = screen->yikoujiaLabel()->text();
    // Ticks still reach the label once the session is renewed.
    advanceSimulator(120);
    EXPECT_TRUE(driver.runUntil([&] { return screen->yikoujiaLabel()->text() != before; }, 10));
}

// A renewal that fails (here its login answer is spoiled) lets the next lost session be renewed.
TEST_F(QuoteScreenTest, shouldRenewTheQuoteSessionAgainAfterARenewalFailed) {
    auto& server = sim.quoteServer(0);
    const int logins = server.requestCount(kQuoteLoginProtocol);
    // The next login answer is cut short, and the next live quote reports a lost session, so the
    // renewal that follows fails.
    server.malformNext(kQuoteLoginProtocol, SimMalform::CutBody);
    server.answerSessionLostOnce(kLiveQuoteProtocol);
    ASSERT_TRUE(
        driver.runUntil([&] { return server.requestCount(kQuoteLoginProtocol) > logins; }, 10));
    const int quotes = server.requestCount(kLiveQuoteProtocol);
    // Live quotes go on after the failed renewal.
    ASSERT_TRUE(
        driver.runUntil([&] { return server.requestCount(kLiveQuoteProtocol) > quotes + 1; }, 10));

    const int failed = server.requestCount(kQuoteLoginProtocol);
    // A second lost session must start a new login, so the failed one left no renewal in progress.
    server.answerSessionLostOnce(kLiveQuoteProtocol);
    EXPECT_TRUE(
        driver.runUntil([&] { return server.requestCount(kQuoteLoginProtocol) > failed; }, 10));
    const std::string before = screen->yikoujiaLabel()->text();
    advanceSimulator(120);
    EXPECT_TRUE(driver.runUntil([&] { return screen->yikoujiaLabel()->text() != before; }, 10));
}

TEST_F(QuoteScreenTest, shouldPauseWhileCoveredAndSendNothingOnceItIsPopped) {
    // The token expires only once the screen is gone.
    std::weak_ptr<void> alive = screen->linkToken();
    ASSERT_TRUE(driver.tap(screen->backButton()));
    ASSERT_TRUE(driver.runUntil([&] { return alive.expired(); }, 5));
    // Requests already in flight are given time to end before counting starts.
    driver.runFor(1.5);
    const size_t seen = sim.quoteServer(0).requestLog().size();
    const int quotes = sim.quoteServer(0).requestCount(kLiveQuoteProtocol);
    driver.runFor(3);
    EXPECT_EQ(sim.quoteServer(0).requestCount(kLiveQuoteProtocol), quotes);
    int chartRequests = 0;
    const auto log = sim.quoteServer(0).requestLog();
    // Counts requests of any protocol but 37 sent after the screen went.
    for (size_t i = seen; i < log.size(); ++i) {
        chartRequests += log[i].protocol != 37 ? 1 : 0;
    }
    EXPECT_EQ(chartRequests, 0);
    EXPECT_FALSE(
        UserDefaults::standardUserDefaults().boolForKey(VKJYMarketChartController::kFirstGuideKey));
}

TEST_F(ShortQuoteScreenTest, shouldFitTheQuoteScreenAndTheWideScreenOnTheShortScreen) {
    // The toolbar's 49 points sit at the bottom of the 480-point screen, from y = 431.
    EXPECT_EQ(screen->toolBarView()->frame().y, 480 - 49);
    EXPECT_TRUE(driver.runUntil([&] { return chartDrawn(); }, 20));
    driver.settle();
    EXPECT_TRUE(driver.saveSnapshot(snapshotPath("quote-screen-fenshi-480")));
    ASSERT_TRUE(driver.tap(screen->zhuanpingButton()));
    driver.settle();
    // Rotated about the portrait centre: -80 + 240 = 160 and 80 + 160 = 240, with 80 = (480 - 320)
    // / 2.
    EXPECT_EQ(screen->view()->center(), (Point{-80 + 240, 80 + 160}));
    EXPECT_EQ(screen->view()->frame(), (Rect{0, 0, 320, 480}));
    EXPECT_TRUE(driver.saveSnapshot(snapshotPath("quote-screen-wide-480")));
    // In the wide layout the chart's own title button opens the pop-over.
    ASSERT_TRUE(driver.tap(screen->chartManager()->commodityTitleButton()));
    EXPECT_TRUE(driver.isVisible(screen->commodityListTableView()));
    EXPECT_TRUE(driver.saveSnapshot(snapshotPath("quote-screen-wide-picker-480")));
}
