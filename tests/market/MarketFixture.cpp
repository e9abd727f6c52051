/*
 * Helpers for the market list tests on top of ShellTest. They launch past the guide and help pages
 * to a priced list, and they reach the market screen as the root of the first tab's navigation
 * stack. They read or act on its table, header tiles and toast labels. Readers scroll a row into
 * place before asking for its cell, and give "?" or an empty result when no cell comes. Helpers
 * that dereference market() expect a launched market screen.
 */
#include "MarketFixture.h"

#include "market/VKJYCommodityCell.h"
#include "market/VKJYCustomButton.h"
#include "market/VKJYMarketChartController.h"
#include "market/VKJYMarketDataRoad.h"
#include "market/VKJYMarketHeaderView.h"
#include "market/VKJYMarketScreens.h"
#include "market/VKJYMarketUIViewController.h"
#include "market/VKJYWatchList.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "shell/VKJYTabBarHelper.h"
#include "shell/VKJYTabRootFactory.h"

// Registers the market screen as the tab root maker, along with its screens, before any launch;
// the destructor clears the maker so it does not outlive the fixture.
MarketTest::MarketTest(Size screenSize) : ShellTest(screenSize) {
    VKJYMarketUIViewController::registerAsMarketRoot();
    registerVKJYMarketScreens();
}

MarketTest::~MarketTest() {
    VKJYTabRootFactory::setMarketRootMaker(nullptr);
}

// An ASSERT inside a void helper returns only from the helper, so after a failure here the calling
// test goes on unless it checks HasFatalFailure.
void MarketTest::launchToList(const std::string& vkAppName) {
    ASSERT_TRUE(launchToTabBar(vkAppName));
    ASSERT_TRUE(runUntilListShows());
}

bool MarketTest::launchToTabBar(const std::string& vkAppName) {
    // Marks the guide as seen and sets the help key false, the value it holds once both help pages
    // were seen, so neither overlay covers the list; returns whether the tab bar came up.
    setGuideShown();
    UserDefaults::standardUserDefaults().setBool(false, VKJYMarketUIViewController::kShowHelpKey);
    launch(vkAppName);
    return runUntilTabBar();
}

void MarketTest::quit() {
    // Settling before and after dropping the delegate lets pending work finish against it, and
    // then lets its release finish.
    driver.settle();
    app.setDelegate(nullptr);
    delegate.reset();
    driver.settle();
}

VKJYMarketUIViewController* MarketTest::market() const {
    // Null at any missing step: no delegate, no tabs, a first tab that is not a navigation stack,
    // or a root that is not the market screen.
    auto* tabs = delegate ? delegate->tabBarHelper().tabBarController() : nullptr;
    if (!tabs || tabs->viewControllers().empty()) {
        return nullptr;
    }
    auto* stack = dynamic_cast<NavigationController*>(tabs->viewControllers().front());
    if (!stack || stack->viewControllers().empty()) {
        return nullptr;
    }
    return dynamic_cast<VKJYMarketUIViewController*>(stack->viewControllers().front());
}

bool MarketTest::listShows() const {
    auto* screen = market();
    if (!screen || !screen->isViewLoaded() ||
        !driver.isVisible(screen->CommodityInfoListTableView())) {
        return false;
    }
    // A tall watch grid can push the first row below the screen.
    TableView* table = screen->CommodityInfoListTableView();
    // Section 0 holds the tiles, so the list counts as shown only when section 1's first row has a
    // price other than "--".
    if (table->numberOfSections() < 2 || table->numberOfRows(1) == 0) {
        return false;
    }
    if (auto* shown = dynamic_cast<VKJYCommodityCell*>(table->cellForRow({1, 0}))) {
        return shown->commodityPriceLabel()->text() != "--";
    }
    // The row is scrolled into view only to read it, and the saved offset is put back so the check
    // leaves the scroll position as it found it.
    const Point offset = table->contentOffset();
    table->scrollToRow({1, 0}, TableViewScrollPosition::Middle, false);
    auto* cell = dynamic_cast<VKJYCommodityCell*>(table->cellForRow({1, 0}));
    const bool priced = cell && cell->commodityPriceLabel()->text() != "--";
    table->setContentOffset(offset);
    return priced;
}

bool MarketTest::runUntilListShows(double seconds) {
    return driver.runUntil([this] { return listShows(); }, seconds);
}

std::vector<std::string> MarketTest::sectionTitles() const {
    std::vector<std::string> titles;
    TableView* table = market()->CommodityInfoListTableView();
    // Starts at section 1, past the tiles, and scrolls each header to the top so it exists. A
    // header with exactly five labels gives "first|fifth", e.g. "华东现货|实盘"; any other header gives
    // "?".
    for (int s = 1; s < table->numberOfSections(); ++s) {
        table->scrollToRow({s, 0}, TableViewScrollPosition::Top, false);
        View* header = table->headerView(s);
        std::vector<std::string> texts;
        for (View* v : header ? header->subviews() : std::vector<View*>{}) {
            if (auto* label = dynamic_cast<Label*>(v)) {
                texts.push_back(label->text());
            }
        }
        titles.push_back(texts.size() == 5 ? texts[0] + "|" + texts[4] : "?");
    }
    // Leaves the table back at its top.
    table->setContentOffset({0, 0});
    return titles;
}

std::vector<std::string> MarketTest::rowNames(int section) const {
    std::vector<std::string> names;
    TableView* table = market()->CommodityInfoListTableView();
    for (int r = 0; r < table->numberOfRows(section); ++r) {
        table->scrollToRow({section, r}, TableViewScrollPosition::Middle, false);
        auto* cell = dynamic_cast<VKJYCommodityCell*>(table->cellForRow({section, r}));
        // "?" for a row whose cell is missing or is not a commodity cell.
        names.push_back(cell ? cell->commodityNameLabel()->text() : "?");
    }
    return names;
}

std::string MarketTest::priceText(int section, int row) const {
    TableView* table = market()->CommodityInfoListTableView();
    table->scrollToRow({section, row}, TableViewScrollPosition::Middle, false);
    auto* cell = dynamic_cast<VKJYCommodityCell*>(table->cellForRow({section, row}));
    return cell ? cell->commodityPriceLabel()->text() : "?";
}

std::vector<std::string> MarketTest::tileNames() const {
    std::vector<std::string> names;
    VKJYMarketHeaderView* header = market()->headView();
    // Tiles are read from index 0 until one is missing; no header gives no names.
    for (std::size_t i = 0; header && header->tile(i); ++i) {
        names.push_back(header->tile(i)->CommodityNameLabel()->text());
    }
    return names;
}

std::string MarketTest::swipeAndPress(int section, int row, bool settle) {
    TableView* table = market()->CommodityInfoListTableView();
    table->scrollToRow({section, row}, TableViewScrollPosition::Middle, false);
    // The row's frame in window coordinates: the swipe runs right to left across its middle, from
    // x 280 to x 100, to bring out the row's delete button.
    const Rect frame = table->convertRect(table->rectForRow({section, row}), nullptr);
    driver.swipe({280, frame.midY()}, {100, frame.midY()});
    TableViewCell* cell = table->cellForRow({section, row});
    Button* button = cell ? cell->deleteButton() : nullptr;
    if (!button) {
        return "";
    }
    // No button gives "". Without settle, the toast's animations are left running for the caller.
    const std::string title = button->currentTitle();
    driver.tap(button);
    if (settle) {
        driver.settle();
    }
    return title;
}

bool MarketTest::runUntilPricesMove(int section, int row, double seconds) {
    // The price at the call is the baseline; any other text ends the wait.
    const std::string before = priceText(section, row);
    return driver.runUntil([&] { return priceText(section, row) != before; }, seconds);
}

void MarketTest::advanceSimulator(int seconds) {
    // Widened to 64 bits before multiplying: 120 seconds advance the simulated clock by 120000 ms.
    sim.clock().advance(static_cast<int64_t>(seconds) * 1000);
}

std::vector<Label*> MarketTest::toastLabels() const {
    std::vector<Label*> toasts;
    for (View* v : market()->view()->subviews()) {
        auto* label = dynamic_cast<Label*>(v);
        // Toasts are told apart from other labels only by their origin at (100, 180) in the market
        // view. Every such label is returned in subview order, fading ones included.
        if (label && label->frame().x == 100 && label->frame().y == 180) {
            toasts.push_back(label);
        }
    }
    return toasts;
}

std::string MarketTest::toastText() const {
    const auto toasts = toastLabels();
    // The last such label, or "" when there is none.
    return toasts.empty() ? "" : toasts.back()->text();
}

void MarketTest::writeWatchFile(const std::vector<std::string>& keys) {
    // Keys such as "1_0", written as a property-list array at the watch list's file path, which
    // the next launch reads.
    PropertyList list = PropertyList::array();
    for (const auto& key : keys) {
        list.append(key);
    }
    ASSERT_TRUE(list.writeFile(VKJYWatchList::filePath()));
}

ViewController* MarketTest::topScreen() const {
    auto* list = market();
    auto* stack = list ? list->navigationController() : nullptr;
    return stack ? stack->topViewController() : nullptr;
}

VKJYMarketChartController* MarketTest::openQuoteScreen(int section, int row) {
    // Waits up to 10 s for the data road's time end but goes on either way, then taps the row. The
    // screen is returned only if, within 10 s, it has appeared and its yikoujiaLabel shows
    // something other than "--".
    driver.runUntil([&] { return market()->dataRoad().isTimeEnd(); }, 10);
    if (!driver.tapRow(*market()->CommodityInfoListTableView(), {section, row})) {
        return nullptr;
    }
    auto* screen = dynamic_cast<VKJYMarketChartController*>(topScreen());
    const bool shows =
        screen &&
        driver.runUntil(
            [&] { return screen->isAppeared() && screen->yikoujiaLabel()->text() != "--"; }, 10);
    return shows ? screen : nullptr;
}
