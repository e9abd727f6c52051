/*
 * Two benchmarks run on an offscreen Qt application made once per process. One times a full
 * start-up, from application object to the market list showing a live price. It runs against an
 * in-process simulator with a fresh home each iteration. The other times one refresh tick of a
 * hand-built 500-commodity catalogue, through parsing, quote application, row refresh and header
 * tiles. Helpers make temporary folders, rewrite Info.plist to name the simulator's directory
 * lines, and find the market list through the delegate's tab bar.
 */
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "VKJYAppAssembly.h"
#include "market/VKJYCommodityCell.h"
#include "market/VKJYMarketCatalogue.h"
#include "market/VKJYMarketHeaderView.h"
#include "market/VKJYMarketUIViewController.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"
#include "quote/HQDataAnalysis.h"
#include "shell/CUIApplication.h"
#include "shell/VKJYAppDelegate.h"
#include "shell/VKJYTabBarHelper.h"
#include "sim/core/SimExchange.h"

namespace fs = std::filesystem;

namespace {
// Source resource folder path, fixed at build time.
const std::string kResources = VKJY_SOURCE_RESOURCES;

QGuiApplication& qt() {
    // Static because Qt keeps argc and argv by reference for the application's whole life.
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    // Made on the first call only, with the offscreen platform set just before, as Qt reads it at
    // construction. It is never deleted, so it lasts for every benchmark.
    static QGuiApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return new QGuiApplication(argc, argv);
    }();
    return *app;
}

fs::path freshFolder(const std::string& stem) {
    // mkdtemp replaces the six X's in place and creates the folder; the returned pointer is this
    // buffer, copied into the path.
    std::string pattern = (fs::temp_directory_path() / (stem + "-XXXXXX")).string();
    return mkdtemp(pattern.data());
}

// Resources whose Info.plist names the simulator's directory lines.
fs::path resourcesFor(const SimExchange& sim) {
    const fs::path folder = freshFolder("vkjy-bench-resources");
    // These three subfolders are shared by symbolic links; only Info.plist is a new file.
    for (const char* sub : {"directory", "images", "trade"}) {
        fs::create_directory_symlink(fs::path(kResources) / sub, folder / sub);
    }
    auto info = PropertyList::readFile(kResources + "/Info.plist");
    const auto urls = sim.directoryUrls();
    // at() throws if the simulator gave fewer than two directory lines.
    info->set("DirectoryServerUrl1", urls.at(0));
    info->set("DirectoryServerUrl2", urls.at(1));
    info->writeFile((folder / "Info.plist").string());
    return folder;
}

VKJYMarketUIViewController* marketList() {
    auto* app = VKJYAppDelegate::shared();
    auto* tabs = app ? app->tabBarHelper().tabBarController() : nullptr;
    if (!tabs || tabs->viewControllers().empty()) {
        return nullptr;
    }
    // The market list is the root of the first tab's navigation stack; any other controller there
    // gives null.
    auto* stack = dynamic_cast<NavigationController*>(tabs->viewControllers().front());
    return stack && !stack->viewControllers().empty()
               ? dynamic_cast<VKJYMarketUIViewController*>(stack->viewControllers().front())
               : nullptr;
}

bool showsLivePrices() {
    auto* list = marketList();
    if (!list || !list->isViewLoaded() || list->CommodityInfoListTableView()->isHidden()) {
        return false;
    }
    auto* cell =
        dynamic_cast<VKJYCommodityCell*>(list->CommodityInfoListTableView()->cellForRow({1, 0}));
    // A price label reading anything but -- counts as live.
    return cell && cell->commodityPriceLabel()->text() != "--";
}
}  // namespace

// From the application object to the market list showing live prices: directory, server
// lists, tab bar, every quote server's markets and panels, the first quotes. A fresh app home
// each time (guide seen, no help pages); the simulator runs on loopback. Target: under 300 ms.
static void BM_StartUpToLiveList(benchmark::State& state) {
    qt();
    View::setAnimationSpeed(0);
    SimExchange sim(SimExchange::testOptions());
    if (!sim.start()) {
        state.SkipWithError("the simulator could not start");
        return;
    }
    const fs::path resources = resourcesFor(sim);
    // Every launch reads the rewritten resource copy, while images come straight from the source
    // folder.
    setenv("VKJY_RESOURCES", resources.c_str(), 1);
    Image::setResourceDirectory(kResources + "/images");
    VKJYMarketUIViewController::registerAsMarketRoot();
    for (auto _ : state) {
        // Each iteration gets a new home and fresh defaults before timing resumes, so no saved
        // state carries over between launches.
        state.PauseTiming();
        const fs::path home = freshFolder("vkjy-bench-home");
        setenv("VKJY_HOME", home.c_str(), 1);
        UserDefaults::resetStandardUserDefaults();
        UserDefaults::standardUserDefaults().setBool(true, "hasShowGuidePage");
        UserDefaults::standardUserDefaults().setBool(false, "showAddHelpGuide");
        // Made outside the timed part and kept to the iteration's end.
        Screen screen({320, 568}, 1);
        state.ResumeTiming();
        {
            CUIApplication app;
            auto delegate = VKJYAppAssembly::makeAppDelegate(nullptr);
            app.setDelegate(delegate.get());
            app.finishLaunching();
            // Waits ten seconds at most. On timeout the run is marked skipped, but the iteration
            // still finishes.
            if (!RunLoop::runUntil(showsLivePrices, 10)) {
                state.SkipWithError("the list showed no live prices");
            }
            // Paused before the block ends, so tearing down the delegate and the application is
            // not timed. The delegate is unset first because, being declared after the
            // application, it is destroyed before it.
            state.PauseTiming();
            app.setDelegate(nullptr);
        }
        // Runs the loop for 50 ms so work left queued by the torn-down app runs before its home is
        // deleted.
        RunLoop::runUntil([] { return false; }, 0.05);
        fs::remove_all(home);
        state.ResumeTiming();
    }
    sim.stop();
    fs::remove_all(resources);
}
// Ten fixed iterations, each a whole launch.
BENCHMARK(BM_StartUpToLiveList)->Unit(benchmark::kMillisecond)->Iterations(10);

namespace {
// 10 panels of 50 make the 500 commodities. The catalogue and the quote bodies both use ids
// panel*100+index, so panel 3, index 7 is 307.
constexpr int kPanels = 10;
constexpr int kPerPanel = 50;

void put16(Bytes& out, int value) {
    // Low two bytes, high byte first: 307 gives 0x01, 0x33.
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xff));
    out.push_back(static_cast<uint8_t>(value & 0xff));
}

void put32(Bytes& out, int64_t value) {
    // Four bytes, high byte first; -1 gives four 0xff bytes because the shift keeps the sign.
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>((value >> shift) & 0xff));
    }
}

// A quote-list body (docs/quote-protocol.md, protocol 37) for one panel.
Bytes quoteListBody(int disk, int tick) {
    Bytes body;
    // A header of three 16-bit fields, the last two being the panel number and the per-panel
    // count, then one record per commodity starting with its id.
    put16(body, 1);
    put16(body, disk);
    put16(body, kPerPanel);
    for (int i = 0; i < kPerPanel; ++i) {
        put16(body, disk * 100 + i);
        body.push_back(0);  // spType
        put16(body, 49);
        body.push_back(2);   // scale
        put32(body, 38000);  // base
        // The first price and the last field change with the tick, so every tick carries new
        // values.
        const int64_t prices[] = {tick % 50, -1, 1, 60, -60, 0, -10};
        for (int64_t p : prices) {
            put32(body, p);
        }
        put32(body, 10);
        put32(body, 12);
        put32(body, 0);
        put32(body, tick * 1000);
    }
    return body;
}

// The market list's rows over a catalogue, as the screen serves them.
class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    explicit Rows(const VKJYMarketCatalogue& catalogue) : m_catalogue(catalogue) {}
    int numberOfSections(TableView&) override {
        return static_cast<int>(m_catalogue.sections().size());
    }
    int numberOfRows(TableView&, int section) override {
        return static_cast<int>(list(section).size());
    }
    std::shared_ptr<TableViewCell> cellForRow(TableView& table, IndexPath ip) override {
        // The table asks only for sections and rows within the counts above, so these indexes stay
        // in range.
        const auto& commodity = list(ip.section)[static_cast<std::size_t>(ip.row)];
        // A reused cell is taken when the table has one. Either way it is filled with this row's
        // commodity and its current quote.
        auto cell =
            table.dequeueReusableCell<VKJYCommodityCell>(VKJYCommodityCell::kReuseIdentifier);
        if (!cell) {
            cell = std::make_shared<VKJYCommodityCell>(commodity);
        }
        cell->setCommodityInfo(commodity, m_catalogue.currentYiKouJia(*commodity));
        return cell;
    }
    // Every section has a fixed 40-point blank header view.
    std::optional<double> heightForHeader(TableView&, int) override { return 40; }
    std::shared_ptr<View> viewForHeader(TableView&, int) override {
        return std::make_shared<View>(Rect{0, 0, 320, 40});
    }

private:
    const std::vector<std::shared_ptr<commodityInfo>>& list(int section) const {
        // Each section's rows are its panel's commodity array, read by reference.
        return m_catalogue.sections()[static_cast<std::size_t>(section)].disk->commodityInfoArray;
    }
    const VKJYMarketCatalogue& m_catalogue;
};
}  // namespace

// One refresh tick of a 500-commodity catalogue (10 panels of 50): every panel's reply parsed,
// its quotes taken into the table, the table handed on, the visible rows and eight watch tiles
// shown anew.
// Target: under 2 ms.
static void BM_RefreshTickOf500Commodities(benchmark::State& state) {
    qt();
    Image::setResourceDirectory(kResources + "/images");
    MarketItem item;
    auto market = std::make_shared<MarketInfo>();
    market->MarketID = 1;
    // Panel ids run 1 to 10, each with 50 commodities whose ids match those the quote bodies
    // carry.
    for (int d = 1; d <= kPanels; ++d) {
        auto disk = std::make_shared<DiskInfo>();
        disk->DiskID = static_cast<int16_t>(d);
        disk->DiskType = 1;
        for (int i = 0; i < kPerPanel; ++i) {
            auto c = std::make_shared<commodityInfo>();
            c->CommodityID = static_cast<int16_t>(d * 100 + i);
            c->MarketID = 1;
            c->DiskID = static_cast<int16_t>(d);
            c->CommodityName = "商品" + std::to_string(c->CommodityID);
            c->leastPrice = 2;
            disk->commodityInfoArray.push_back(c);
        }
        market->diskInfoArray.push_back(disk);
    }
    item.MarketInfoArray.push_back(market);
    VKJYMarketCatalogue catalogue;
    catalogue.addMarkets(item);
    // Indexed once here, before the table first asks for rows.
    catalogue.reindex();
    Rows rows(catalogue);
    // The first eight commodities of panel 1 feed the watch tiles.
    std::vector<std::shared_ptr<commodityInfo>> watched(
        market->diskInfoArray.front()->commodityInfoArray.begin(),
        market->diskInfoArray.front()->commodityInfoArray.begin() + 8);
    VKJYMarketHeaderView tiles(watched);
    // The table is 455 points high from y=64 across the 320-point width. The layoutIfNeeded below
    // builds the first visible rows before timing starts.
    TableView table(Rect{0, 64, 320, 455});
    table.setDataSource(&rows);
    table.setDelegate(&rows);
    table.layoutIfNeeded();
    std::vector<Bytes> bodies;
    int tick = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++tick;
        // Ten fresh bodies per iteration, built while timing is paused.
        bodies.clear();
        for (int d = 1; d <= kPanels; ++d) {
            bodies.push_back(quoteListBody(d, tick));
        }
        state.ResumeTiming();
        // Each panel's reply arrives on its own and is shown at once, as on the screen.
        HQDataAnalysis analysis;
        for (const auto& body : bodies) {
            auto data = analysis.analysisData("allyikoujia", body, 0);
            // std::get throws if the parser's result holds any other kind than the quote list.
            catalogue.applyQuotes(0, std::get<std::vector<std::shared_ptr<YiKouJia>>>(*data));
            // Keeps the quote table read from being optimised away.
            benchmark::DoNotOptimize(catalogue.quoteTable());
            VKJYCommodityCell::refreshVisibleRows(table, catalogue);
            std::vector<std::shared_ptr<YiKouJia>> watchQuotes;
            for (const auto& c : watched) {
                watchQuotes.push_back(catalogue.currentYiKouJia(*c));
            }
            tiles.setYikoujiaArray(watchQuotes);
            // Layout follows every panel, so one tick lays out ten times.
            table.layoutIfNeeded();
        }
    }
}
// The iteration count is left to the benchmark library.
BENCHMARK(BM_RefreshTickOf500Commodities)->Unit(benchmark::kMicrosecond);
