/*
 * Builds the shared detail screen: a title bar, the caption/value list, and the variant's buttons
 * 40 points below the list. While shown, each "JYRefreshTimer" event refills the list from the
 * holding the store holds now. selectedAnCommodity records the summary through m_summary. "查看明细"
 * pushes a detail query screen, made by name, for the summary's commodity and side.
 */
#include "trade/quick/PXHuiZongXiangQingScreen.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "shell/VKJYNavigationBarView.h"
#include "trade/close/PXJYHuiZongXiangQingListView.h"
#include "trade/common/PXTradeScreenFactory.h"
#include "trade/common/PXTradeViewKit.h"
#include "trade/core/PXTradeData.h"
#include "trade/core/PXTradeModule.h"
#include "trade/core/PXTradeRecords.h"
#include "trade/quick/PXHuiZongXiangQingRows.h"

namespace {
const char* const kDetailQueryScreen = "PXJYMingXiViewController";
constexpr double kButtonsGap = 40;
constexpr double kButtonsRoom = 80;
}  // namespace

PXHuiZongXiangQingScreen::PXHuiZongXiangQingScreen() {
    setHidesBottomBarWhenPushed(true);
}

void PXHuiZongXiangQingScreen::loadView() {
    const Rect area = PXTradeViewKit::appViewRect();
    auto root = std::make_shared<View>(Rect{0, 0, area.width, area.y + area.height});
    root->setBackgroundColor(PXTradeViewKit::background());
    m_navigationBarView = PXTradeViewKit::addNavigationBar(*root, area.y, "持牌单详细", this);
    const double top = area.y + VKJYNavigationBarView::kHeight;
    // The list takes what the bar and the 80 points kept for buttons leave. With area.y 20,
    // area.height 460 and a 44-point bar, it is 460 - 44 - 20 - 80 = 316 high from y 64, and the
    // buttons start at 64 + 316 + 40 = 420.
    const double height = area.height - VKJYNavigationBarView::kHeight - area.y - kButtonsRoom;
    m_listView = root->addSubview(
        std::make_unique<PXJYHuiZongXiangQingListView>(Rect{area.x, top, area.width, height}));
    m_listView->creatListView();
    addButtons(*root, top + height + kButtonsGap);
    setView(root);
}

Button* PXHuiZongXiangQingScreen::addButton(View& root, const Rect& frame,
                                            const std::string& title) {
    auto button = std::make_unique<Button>(frame);
    button->setBackgroundImage(PXTradeViewKit::stretchable("anniuhong.png"));
    button->setTitle(title);
    button->setTitleColor(Color::whiteColor());
    button->titleLabel()->setFont(Font::named("Helvetica-Bold", 17));
    return root.addSubview(std::move(button));
}

void PXHuiZongXiangQingScreen::viewWillAppear(bool) {
    m_shownAccount.follow();
    // Listening lasts until viewWillDisappear stops it.
    m_whileShown.start({{"JYRefreshTimer", [this] { setHuiZongDetailValue(); }}});
}

void PXHuiZongXiangQingScreen::viewWillDisappear(bool) {
    m_whileShown.stop();
}

void PXHuiZongXiangQingScreen::selectedAnCommodity(std::shared_ptr<PXJYChiCangHuiZong> summary) {
    // Loads the view if it is not loaded yet, so m_listView exists before the refill below uses
    // it.
    view();
    m_summary.choose(std::move(summary), PXTradeModule::shared().PXJYData());
    setHuiZongDetailValue();
}

void PXHuiZongXiangQingScreen::setHuiZongDetailValue() {
    const PXTradeData& store = PXTradeModule::shared().PXJYData();
    // A holding that has gone empties the list. A commodity with no current record, or with no
    // values, leaves the rows as they were.
    if (m_summary.forgetIfGone(store)) {
        showNoRows();
        return;
    }
    const auto current = m_summary.current(store);
    if (!current) {
        return;
    }
    auto values = PXHuiZongXiangQingRows::values(*current, store);
    if (values.empty()) {
        return;
    }
    // One caption per value shown.
    auto captions = PXHuiZongXiangQingRows::captions();
    // Captions are cut to the number of values, so no caption shows without a value.
    captions.resize(values.size());
    m_listView->setExplanationArray(std::move(captions));
    m_listView->setDataArray(std::move(values));
    m_listView->listView()->reloadData();
}

void PXHuiZongXiangQingScreen::forgetAccount() {
    m_summary.forget();
    showNoRows();
}

void PXHuiZongXiangQingScreen::showNoRows() {
    m_listView->setExplanationArray({});
    m_listView->setDataArray({});
    m_listView->listView()->reloadData();
}

void PXHuiZongXiangQingScreen::detialButtonAction() {
    NavigationController* navigation = navigationController();
    // refusesTap is checked first: after another logon the screen forgets the summary, so nothing
    // is pushed.
    if (refusesTap() || !chiCangCommodity() || !navigation) {
        return;
    }
    PXTradeScreenArgs args;
    args.commodityCode = chiCangCommodity()->commodityCode;
    args.buySellSign = chiCangCommodity()->buySellSign;
    auto screen = PXTradeScreenFactory::create(kDetailQueryScreen, args);
    // When the factory makes no screen for that name, the tap does nothing.
    if (!screen) {
        return;
    }
    screen->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(std::move(screen), false);
}

void PXHuiZongXiangQingScreen::VKJYNavBackAction() {
    if (NavigationController* navigation = navigationController()) {
        navigation->popViewController(true);
    }
}
