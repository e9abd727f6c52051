/*
 * Hosts a market chart screen: two chart views (the time-sharing and the K-line HQDrawManager), a
 * top bar with a live quote, a period bar with a drop-down panel and an optional side panel, all
 * laid out from the shared VariableAboutDevice. Data takes a road of chart-wide steps (zip keys,
 * then the period list, then the series), and each request goes out through HQNetworkManger with
 * the shared Relay as its delegate. Replies are merged into the per-commodity status items held by
 * VariableAboutDevice and then drawn, and only when they match the chart, commodity and period on
 * show. Refresh timers (HQRefreshControl) call RefreshUIWithType to ask again. A lost session
 * clears every held series and renews the session before the road starts over. Timers space period
 * and commodity changes, and every screen turn or chart switch ends in resetDrawRect.
 */
#include "chart/HQMarketChartManager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "chart/ActivityView.h"
#include "chart/ChartPaint.h"
#include "chart/ChartScale.h"
#include "chart/ChartSeries.h"
#include "chart/ChartStyle.h"
#include "chart/ChartTime.h"
#include "chart/HQDrawManager.h"
#include "chart/HQFSDrawPram.h"
#include "chart/HQHistoryFiles.h"
#include "chart/HQMarketChartManagerDelegate.h"
#include "chart/HQMarketWMManager.h"
#include "chart/HQRefreshControl.h"
#include "chart/VariableAboutDevice.h"
#include "platform/foundation/GlobalQueue.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/Timer.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "quote/HQCommodityMatch.h"
#include "quote/HQDataBase.h"
#include "quote/HQDataCache.h"
#include "quote/HQNetworkManger.h"
#include "quote/QuoteRecords.h"
#include "quote/SubmissionPackage.h"
#include "quote/VKJYHangQingDataClass.h"
#include "shell/UIShiPeiClass.h"
#include "shell/VKJYAppDelegate.h"
#include "shell/VKJYDirectoryServerEnvModel.h"
#include "shell/VKJYDirectoryServerJysModel.h"
#include "shell/VKJYDirectoryServerModel.h"
#include "shell/VKJYDirectoryServerYwsysModel.h"
#include "shell/VKJYMarketDirectoryNames.h"
#include "shell/VKJYNormalAppKeyPropertyModel.h"
#include "widgets/UIViewToast.h"

namespace {

// Error code that dataAnalysisFailed treats as a lost session: it clears all held series and
// starts a renewal, unless the failing request is itself the renewal.
constexpr int kSessionLostCode = 2003;
// Used when the server protocol gives no positive interval, and always by stopKLineAutoRefresh
// when it restarts the K-line timer.
constexpr int kDefaultRefreshSeconds = 10;
// Minute count put in every package from fenShiPackage; the time-sharing isCutShort compares a
// reply's minute count against this number.
constexpr const char* kFenShiMinutesAsked = "2000";
// How long a period change on the K-line chart blocks the next one; toolBarButtonPressed restarts
// the lock on every tap it accepts.
constexpr double kPeriodLockSeconds = 1.0;
// Length of the commodity lock. A pick made while it is closed is kept, only the last one, and
// openCommodityLock replays it.
constexpr double kCommodityLockSeconds = 0.5;
constexpr double kTopMarkerSeconds = 0.5;
constexpr double kQuotaPanelSeconds = 0.6;
constexpr double kQuotaMarkerSeconds = 0.1;
// Highest zoom grade a pinch can reach; grades run from 0 to this value and the pinch stops at
// either end.
constexpr uint32_t kMaxGrade = 6;
// A pinch changes the zoom by one grade for each 0.2 of scale.
constexpr float kPinchStep = 0.2f;
// Scales inside this window count as a pinch at rest and reset the baseline that later steps are
// measured from.
constexpr float kPinchRestLow = 0.99f;
constexpr float kPinchRestHigh = 1.01f;
// Period buttons with index 0 to 5 go in the bar strip, and any further ones go into the drop-down
// panel.
constexpr int kVisibleBarButtons = 6;
// Tags carried in klineRequestType: a first load with nothing stored, an ask for bars after the
// stored ones, and the history joined and written to the cache.
constexpr const char* kRequestFirst = "klineRequestFirst";
constexpr const char* kRequestNew = "klineRequestNew";
constexpr const char* kRequestAll = "klineRequestAll";
// Toast texts, shown through showToast, for a period with no bars and for a many-day reply element
// that held no days.
constexpr const char* kNoKLineData = "暂无K线数据";
constexpr const char* kNoFenShiData = "暂无分时数据";
// Type string of the session renewal request; isRoadStep also counts it as a road step.
constexpr const char* kRenewalType = "requestSessionAgain";

// The chart-wide steps of the data road, as against the series requests of one commodity.
bool isRoadStep(const std::string& type) {
    // Any other type, such as "Kline" or "fenshi", returns false, so its end never lowers
    // m_roadStepsOut.
    return type == "zipsec" || type == "KlinePeriod" || type == kRenewalType;
}

bool hasSidePanel(const std::shared_ptr<YiKouJia>& quote) {
    // Only these three spType values give the time-sharing chart a side panel and draw type 4; a
    // null quote gives neither.
    return quote && (quote->spType == 2 || quote->spType == 4 || quote->spType == 5);
}

std::string number(int value) {
    return std::to_string(value);
}

// A bar that goes leaves the view tree and forgets its view.
void removeBar(WeakLink<View>& bar) {
    // Once the view is gone the link is reset as well, so a later get() returns null and a second
    // call does nothing.
    if (View* view = bar.get()) {
        view->removeFromSuperview();
    }
    bar.reset();
}

// Minutes after the exchange's midnight at which the item's commodity starts trading.
int tradingStartOf(const commodityStatusItem& item) {
    // With no commodity on the item, the general trading start is used; a start that is not known
    // counts as minute 0.
    const auto start = item.commodity ? charttime::tradingStartMinutesOf(*item.commodity)
                                      : charttime::tradingStartMinutes();
    return start.value_or(0);
}

bool sameCommodity(const std::shared_ptr<commodityInfo>& a,
                   const std::shared_ptr<commodityInfo>& b) {
    // A null on either side counts as a different commodity, so the first pick made when nothing
    // is selected is always treated as another commodity.
    return a && b && HQCommodityMatch::sameCommodity(*a, *b);
}

void setViewHidden(View* view, bool hidden) {
    if (view) {
        view->setHidden(hidden);
    }
}

}  // namespace

// Hands quote replies to the chart manager while it lives; the network
// manager owns this relay until its request ends.
class HQMarketChartManager::Relay : public HQNetworkMangerDelegate {
public:
    // Holds a raw back pointer. The manager's destructor calls forget(), after which every
    // callback is dropped, however long the network managers keep the relay.
    explicit Relay(HQMarketChartManager* owner) : m_owner(owner) {}
    void forget() { m_owner = nullptr; }
    HQMarketChartManager* owner() const { return m_owner; }

    // roadStepEnded runs before the handler, so a road step the handler starts is counted after
    // the one that just ended, not cancelled by it.
    void dataAnalysisFinished(HQNetworkManger* manager, const HQReplyData& data) override {
        if (m_owner) {
            m_owner->roadStepEnded(isRoadStep(manager->typeNW()));
            m_owner->dataAnalysisFinished(manager, data);
        }
    }
    void dataAnalysisFailed(HQNetworkManger* manager, int errorCode) override {
        if (m_owner) {
            m_owner->roadStepEnded(isRoadStep(manager->typeNW()));
            m_owner->dataAnalysisFailed(manager, errorCode);
        }
    }
    void requestFailed(HQNetworkManger* manager, int errorCode) override {
        if (m_owner) {
            m_owner->roadStepEnded(isRoadStep(manager->typeNW()));
            m_owner->requestFailed(manager, errorCode);
        }
    }
    // The end of a renewal always counts as a road step, matching the increment in resetAllStatus,
    // which bypasses needRequestDataWithPackage.
    void requestSessionAgainFinished() override {
        if (m_owner) {
            m_owner->roadStepEnded(true);
            m_owner->requestSessionAgainFinished();
        }
    }

private:
    HQMarketChartManager* m_owner;
};

// The order of calls matters: the house and plate names must exist before marketChartManagerInit
// builds the top bar that shows them. m_variableAboutDevice only exists once
// marketChartManagerInit has run, so the commodity is set and the status items are built after it.
HQMarketChartManager::HQMarketChartManager(Catalogue catalogue,
                                           std::shared_ptr<commodityInfo> chosen,
                                           uint32_t screenState, uint32_t device,
                                           std::string loginID, std::string,
                                           std::shared_ptr<YiKouJia> price)
    : m_commodityInfoArray(std::move(catalogue)),
      m_selectedCommodityInfo(std::move(chosen)),
      m_SelectedCommodityYKJInfo(std::move(price)),
      m_loginID(std::move(loginID)),
      m_stateOfScreen(screenState),
      m_device(device),
      m_relay(std::make_shared<Relay>(this)) {
    initIndicatorView();
    initENVNameAndHouseName();
    marketChartManagerInit();
    m_variableAboutDevice->setCurrentCommodity(m_selectedCommodityInfo);
    SetCommodityStatusInfoArray();
}

HQMarketChartManager::~HQMarketChartManager() {
    // The relay forgets its owner first, so replies that arrive during teardown reach nothing.
    // Passing false stops both timers and keeps startRefreshControl from making new ones.
    m_relay->forget();
    stopRefreshControlCanBegin(false);
    for (const auto& view : {m_drawViewManagerFenShi, m_drawViewManagerKLine}) {
        if (view) {
            // The chart views are shared and may outlive the manager, so they lose their delegate
            // here and cannot call back into a destroyed object.
            view->setDelegate(nullptr);
        }
    }
}

uint32_t HQMarketChartManager::chartKind() const {
    return m_variableAboutDevice->typeOfHQ();
}

int HQMarketChartManager::decimals() const {
    // With no commodity chosen, prices are formatted with 0 decimal places.
    return m_selectedCommodityInfo ? m_selectedCommodityInfo->leastPrice : 0;
}

void HQMarketChartManager::initIndicatorView() {
    // A 100 by 70 indicator centred on the current centre;
    // marketChartManagerInitAboutIphoneWideScreen centres it again once the frame is known.
    auto activity = std::make_unique<ActivityView>(Rect{0, 0, 100, 70});
    activity->setCenter(center());
    m_MyActivity = addSubview(std::move(activity));
}

// Builds m_houseNameAry (exchange code to exchange name) and m_plateNameAry (exchange code to env
// code to env name) from the directory model. Without an app or model both stay empty, and
// exchangeName then gives an empty name.
void HQMarketChartManager::initENVNameAndHouseName() {
    auto* app = VKJYAppDelegate::shared();
    const auto model = app ? app->directoryServerModel() : nullptr;
    if (!model || !model->ywsys()) {
        return;
    }
    for (const auto& exchange : model->ywsys()->jysArray) {
        if (!exchange) {
            continue;
        }
        m_houseNameAry.push_back({{exchange->code, exchange->jysn}});
        for (const auto& env : exchange->envArray) {
            if (env) {
                m_plateNameAry.push_back({{exchange->code, {{env->envCode, env->envN}}}});
            }
        }
    }
}

void HQMarketChartManager::marketChartManagerInit() {
    // Draw type 4 goes with a side panel, 0 without; the device always starts on the time-sharing
    // kind.
    const uint32_t drawType = hasSidePanel(m_SelectedCommodityYKJInfo) ? 4 : 0;
    m_variableAboutDevice = std::make_shared<VariableAboutDevice>(
        m_stateOfScreen, kFenShiKind, m_device, std::make_shared<HQFSDrawPram>(drawType));
    // Sized from the start, so the host places it and the loading indicator is centred on it.
    const Rect root = m_variableAboutDevice->rootViewFrame();
    setFrame(Rect{0, 0, root.width, root.height});
    // Builds the chart view and the bars. This must follow setFrame, since the bars and the
    // indicator are placed from the bounds.
    drawViewManager();
}

void HQMarketChartManager::drawViewManager() {
    // Builds only the view for the kind on show. The other is made later, by resetDrawRect or a
    // button handler, the first time its kind is chosen.
    if (chartKind() == kKLineKind) {
        m_variableAboutDevice->setScreenState(m_stateOfScreen, kKLineKind);
        m_drawViewManagerKLine = std::make_shared<HQDrawManager>(m_variableAboutDevice);
        m_drawViewManagerKLine->setDelegate(this);
        // An indicator chosen before this chart existed is the one it shows.
        m_drawViewManagerKLine->setQuotaShowInfo(chosenIndicator());
        addSubview(m_drawViewManagerKLine);
        // Swipes exist only on the normal screen (state 0): right on the K-line chart, left on the
        // time-sharing one. The stored pointer keeps a swipe from being added twice.
        if (m_stateOfScreen == 0 && !m_swipeRight) {
            addSwipe(SwipeGestureRecognizer::Right);
        }
        addGestureRecognizer(
            std::make_unique<PinchGestureRecognizer>([this](GestureRecognizer& pinch) {
                pinchOpenGestureRecognizer(static_cast<PinchGestureRecognizer&>(pinch));
            }));
    } else {
        m_variableAboutDevice->setScreenState(m_stateOfScreen, kFenShiKind);
        initDrawViewManagerFenShi();
        if (m_stateOfScreen == 0 && !m_swipeLeft) {
            addSwipe(SwipeGestureRecognizer::Left);
        }
    }
    marketChartManagerInitAboutIphoneWideScreen();
}

void HQMarketChartManager::initDrawViewManagerFenShi() {
    // A new time-sharing view drops any earlier side panel pointer, so m_WMManager only ever
    // points into the current view.
    m_drawViewManagerFenShi = std::make_shared<HQDrawManager>(m_variableAboutDevice);
    m_drawViewManagerFenShi->setDelegate(this);
    m_WMManager = nullptr;
    if (hasSidePanel(m_SelectedCommodityYKJInfo)) {
        m_WMManager = m_drawViewManagerFenShi->addSubview(std::make_unique<HQMarketWMManager>(
            m_commodityInfoArray, m_selectedCommodityInfo, 0, 0));
        // Made 2 points short. resetDrawRect wants 1 point short, so the first layout after
        // creation finds a different frame and recreates the panel's views.
        m_WMManager->setFrame(sidePanelFrame(2));
        m_WMManager->setupViews(tradingMode());
    }
    addSubview(m_drawViewManagerFenShi);
}

int HQMarketChartManager::tradingMode() const {
    // Returns 0 when no commodity is selected; the side panel builds its views from this mode.
    return m_selectedCommodityInfo ? m_selectedCommodityInfo->productJYtype : 0;
}

// Along the right edge of the time-sharing chart, a little shorter than it.
Rect HQMarketChartManager::sidePanelFrame(double heightLess) const {
    // With a chart 400 wide and 300 high and heightLess 1, the panel sits at x = 400 −
    // kPanelWidth, y = 1, with height 299.
    const Rect chart = m_drawViewManagerFenShi->frame();
    const double width = HQMarketWMManager::kPanelWidth;
    return Rect{chart.width - width, 1, width, chart.height - heightLess};
}

// Appends one status item per commodity of every disk in the last catalogue entry to whatever the
// device already holds. The items carry only their commodity until the period list arrives;
// resetAllStatus empties the list before calling this again.
void HQMarketChartManager::SetCommodityStatusInfoArray() {
    auto items = m_variableAboutDevice->CommodityStatusInfoArray();
    if (!m_commodityInfoArray.empty() && m_commodityInfoArray.back()) {
        for (const auto& market : m_commodityInfoArray.back()->MarketInfoArray) {
            for (const auto& disk : market->diskInfoArray) {
                for (const auto& commodity : disk->commodityInfoArray) {
                    auto item = std::make_shared<commodityStatusItem>();
                    item->commodity = commodity;
                    items.push_back(std::move(item));
                }
            }
        }
    }
    m_variableAboutDevice->setCommodityStatusInfoArray(std::move(items));
}

void HQMarketChartManager::layoutSubviews() {
    const Rect root = m_variableAboutDevice->rootViewFrame();
    // The x position and size come from the root frame, while y stays where the host put it; the
    // frame is set only when it differs.
    const Rect wanted{root.x, frame().y, root.width, root.height};
    if (frame() != wanted) {
        setFrame(wanted);
    }
    // A message still up when the screen turned stays at the bottom of the chart on show.
    for (View* child : subviews()) {
        if (auto* toast = dynamic_cast<UIViewToast*>(child)) {
            toast->placeAtBottomOf(*this);
        }
    }
}

// Stores the new state and re-lays out everything through resetDrawRect.
void HQMarketChartManager::setScreenState(uint32_t state) {
    m_stateOfScreen = state;
    resetDrawRect();
}

// The one layout of the manager: every turn of the screen and every change of chart kind ends
// here, so both chart views and the side panel are placed for the state and kind on show, and
// none keeps the place an earlier state gave it.
void HQMarketChartManager::resetDrawRect() {
    const uint32_t shown = chartKind();
    // The status flags follow the kind on show, so the top bar and isOnShow read the same choice
    // as the layout.
    auto& status = *m_variableAboutDevice->statusSaveClass();
    status.FenShiButtonSelected = shown == kFenShiKind;
    status.KLineButtonSelected = shown == kKLineKind;
    // The chart for this kind may not exist yet, for example the K-line view on the first switch;
    // drawViewManager makes it.
    if (!chartView(shown)) {
        drawViewManager();
    }
    // The wide screen drops the swipes, and the normal screen adds them back for the chart views
    // that exist.
    if (m_stateOfScreen != 0) {
        removeGestureRecognizerWhenShowIndicatorCross();
    } else {
        addGestureRecognizerWhenHidIndicatorCross();
    }
    // Only the normal screen resets offsets. The short-circuit keeps the wide screen's scroll
    // positions untouched.
    const bool unscrolled = m_stateOfScreen == 0 && forgetScrolling();
    // The hidden chart is placed first and the shown one last, so the device's layout ends set for
    // the kind on show, which the steps below read.
    placeChart(shown == kKLineKind ? kFenShiKind : kKLineKind, false);
    placeChart(shown, true);
    const Rect root = m_variableAboutDevice->rootViewFrame();
    setFrame(Rect{frame().x, frame().y, root.width, root.height});
    // The panel's tables are built for its size.
    if (m_WMManager && m_WMManager->frame() != sidePanelFrame(1)) {
        m_WMManager->setFrame(sidePanelFrame(1));
        m_WMManager->recreateViews(tradingMode());
    }
    // Cannot be null: the check above made the view for this kind if it was missing.
    HQDrawManager& view = *chartView(shown);
    view.setVariableInfo(m_variableAboutDevice);
    marketChartManagerInitAboutIphoneWideScreen();
    view.resetLineLayers();
    view.resetLayersData();
    // The scroll had stopped the refresh; back at the newest bar the chart asks for it at once.
    if (unscrolled && m_CanStartRefreshControl) {
        getKLineDataFromNetWorkByButtonInfo();
        startRefreshControl();
    }
}

HQDrawManager* HQMarketChartManager::chartView(uint32_t kind) const {
    return (kind == kKLineKind ? m_drawViewManagerKLine : m_drawViewManagerFenShi).get();
}

// At its layout frame for the screen, hidden unless on show; the layout is left set for the
// kind placed. A chart that goes keeps no cross-hair, which would refuse the swipes.
void HQMarketChartManager::placeChart(uint32_t kind, bool onShow) {
    // Both charts share one device layout: after the call the device is set for this kind,
    // whichever chart is placed.
    HQDrawManager* view = chartView(kind);
    if (!view) {
        return;
    }
    m_variableAboutDevice->setScreenState(m_stateOfScreen, kind);
    view->setFrame(m_variableAboutDevice->drawViewFrame());
    view->setHidden(!onShow);
    if (!onShow) {
        view->resetLineLayers();
    }
}

// The normal screen cannot scroll: every period goes back to its newest bars. True when the
// period on show was scrolled.
bool HQMarketChartManager::forgetScrolling() {
    // On the time-sharing chart no period is on show, so the result is false, yet the K-line
    // offsets are still cleared. Example: a K-line period with offset 40 gives true, and every
    // period of every commodity ends at offset 0.
    const auto shown = chartKind() == kKLineKind ? searchPeriodStatusInfo() : nullptr;
    const bool scrolled = shown && shown->offset != 0;
    for (const auto& item : m_variableAboutDevice->CommodityStatusInfoArray()) {
        if (!item) {
            continue;
        }
        for (const auto& period : item->periodButtonArray) {
            if (period) {
                period->offset = 0;
            }
        }
    }
    return scrolled;
}

void HQMarketChartManager::marketChartManagerInitAboutIphoneWideScreen() {
    // Each call rebuilds the top bar, the secondary strip and the period bar, then brings the page
    // control and the indicator above them.
    m_MyActivity->setCenter(Point{bounds().width / 2, bounds().height / 2});
    navigationBarInit();
    bottomInitAboutIphoneWideScreen();
    if (m_pagecontrol) {
        bringSubviewToFront(m_pagecontrol.get());
    }
    bringSubviewToFront(m_MyActivity);
}

void HQMarketChartManager::navigationBarInit() {
    topButtonInitAboutIphoneWideScreen();
    secondaryOneTopButtonInitAboutIphoneWideScreen();
    if (m_secondaryOneNavigationBar) {
        bringSubviewToFront(m_secondaryOneNavigationBar.get());
    }
}

Button* HQMarketChartManager::createButtonWithInfo(const std::shared_ptr<ButtonInfo>& info,
                                                   std::function<void(Button&)> action,
                                                   View& parent) {
    // A null info gives no button, and callers must check for that. The images and colours are set
    // only when the info gives them, so the button otherwise keeps its defaults.
    if (!info) {
        return nullptr;
    }
    auto button = std::make_unique<Button>(info->frame);
    if (!info->normalImag.empty()) {
        button->setBackgroundImage(Image::named(info->normalImag), StateNormal);
    }
    if (!info->selectedImag.empty()) {
        button->setBackgroundImage(Image::named(info->selectedImag), StateSelected);
    }
    button->setTitle(info->title);
    if (info->titleNormalColor) {
        button->setTitleColor(*info->titleNormalColor, StateNormal);
    }
    if (info->titleSelectedColor) {
        button->setTitleColor(*info->titleSelectedColor, StateSelected);
    }
    if (info->font) {
        button->titleLabel()->setFont(*info->font);
    }
    button->setTag(info->tag);
    button->setSelected(info->selectState);
    // The action receives the Button itself, so one handler can read the tag or title of whichever
    // button was pressed.
    button->addTarget(TouchUpInside, [action = std::move(action)](Control& control) {
        action(static_cast<Button&>(control));
    });
    // The parent owns the button; the returned raw pointer is valid only while the button stays in
    // the view tree.
    return parent.addSubview(std::move(button));
}

Label* HQMarketChartManager::createLabelWithInfo(const std::shared_ptr<LabelInfo>& info,
                                                 View& parent) {
    if (!info) {
        return nullptr;
    }
    auto label = std::make_unique<Label>(info->frame, info->title);
    label->setTextAlignment(chartpaint::textAlignment(info->textAlignment));
    // A missing colour or font falls back to white and a 12-point system font.
    label->setTextColor(info->color.value_or(chartstyle::white()));
    label->setFont(info->font.value_or(chartstyle::system(12)));
    label->setBackgroundColor(Color::clearColor());
    return parent.addSubview(std::move(label));
}

void HQMarketChartManager::pagecontrolInitAboutIphoneNormalScreen() {
    // The old dots go first; with no page control info, nothing replaces them.
    removeBar(m_pagecontrol);
    m_fenshiPointButton.reset();
    m_KLinePointButton.reset();
    const auto page = m_variableAboutDevice->pageControl();
    if (!page) {
        return;
    }
    auto made = std::make_unique<View>(page->frame);
    made->setBackgroundColor(page->backgroundColor.value_or(Color::clearColor()));
    View& dots = *addSubview(std::move(made));
    m_pagecontrol = &dots;
    // A tap on a dot works like a swipe: the time-sharing dot acts as a right swipe and the K-line
    // dot as a left swipe.
    Button* fenshiDot = createButtonWithInfo(
        page->fenshiButton, [this](Button&) { swipeRightGestureRecognizer(); }, dots);
    Button* klineDot = createButtonWithInfo(
        page->KLineButton, [this](Button&) { swipeLeftGestureRecognizer(); }, dots);
    m_fenshiPointButton = fenshiDot;
    m_KLinePointButton = klineDot;
    // Exactly one dot is lit. When the time-sharing dot is missing or not selected, the K-line dot
    // is the lit one.
    const bool fenShiShown = fenshiDot && fenshiDot->isSelected();
    for (auto [dot, lit] : {std::pair{fenshiDot, fenShiShown}, std::pair{klineDot, !fenShiShown}}) {
        if (dot) {
            dot->setCornerRadius(3);
            dot->setBackgroundColor(lit ? Color::lightGrayColor() : Color::darkGrayColor());
        }
    }
}

// Every view of the top bar goes with it: none of its references outlives a rebuild or the
// return to the normal screen.
void HQMarketChartManager::removeTopBar() {
    removeBar(m_TopNavigationBar);
    m_commodityBackButton.reset();
    m_commodityTitleButton.reset();
    m_houseNameLabel.reset();
    m_commodityListImageView.reset();
    m_yikoujiaView.reset();
    m_yikoujiaLabel.reset();
    m_AddPriceLabel.reset();
    m_zhangfuLabel.reset();
    m_yikoujiaImageView.reset();
}

void HQMarketChartManager::topButtonInitAboutIphoneWideScreen() {
    // The whole bar is rebuilt at every layout, and any references left from the old bar are
    // cleared before it.
    removeTopBar();
    const auto top = m_variableAboutDevice->topRectInfo();
    if (!top) {
        return;
    }
    auto made = std::make_unique<View>(top->navigationBarFrame);
    made->setBackgroundColor(top->backgroundColor.value_or(Color::clearColor()));
    View& bar = *addSubview(std::move(made));
    m_TopNavigationBar = &bar;
    const auto commodityView = top->commodityViewInfo;
    // An empty info stands in when the top info has no commodity view, so createButtonWithInfo
    // still gets a non-null info.
    const auto emptyButton = std::make_shared<ButtonInfo>();

    Button* back = createButtonWithInfo(
        commodityView ? commodityView->backButton : emptyButton,
        [this](Button&) { removeMarketChartManagerFromSuperView(); }, bar);
    m_commodityBackButton = back;
    Rect backFrame = back->frame();
    // The back button always starts at x 20, whatever x the info gives.
    backFrame.x = 20;
    back->setFrame(backFrame);
    if (commodityView && commodityView->backButton &&
        !commodityView->backButton->titleImage.empty()) {
        back->setImage(Image::named(commodityView->backButton->titleImage));
    }

    // The house label is placed 10 points after the back button with zero width; fillTopBar sizes
    // it to the exchange name.
    auto label = std::make_unique<Label>(Rect{back->frame().maxX() + 10, 0, 0, 40});
    label->setBackgroundColor(Color::clearColor());
    label->setNumberOfLines(0);
    label->setFont(chartstyle::system(12));
    label->setTextColor(chartstyle::white());
    m_houseNameLabel = bar.addSubview(std::move(label));

    Button* title = createButtonWithInfo(
        commodityView ? commodityView->titleButton : emptyButton,
        [this](Button& button) { commodityTitleButtonPressed(button); }, bar);
    m_commodityTitleButton = title;
    title->titleLabel()->setFont(chartstyle::system(14));

    const auto listImage = commodityView ? commodityView->listImageViewInfo : nullptr;
    // The list marker image is shown only when the info names one, and autoCommodityTitleWide
    // moves it to just after the title.
    m_commodityListImageView = bar.addSubview(std::make_unique<ImageView>(
        Rect{title->frame().maxX() + 5, 19, 12, 12},
        listImage && !listImage->image.empty() ? Image::named(listImage->image) : Image()));

    if (const auto quoteInfo = top->yikoujiaViewInfo) {
        addQuoteArea(bar, *quoteInfo);
    }
    fillTopBar();
    // The last quote is shown again, so a rebuilt bar does not blank the price until the next
    // quote arrives.
    if (m_yikoujia) {
        setYiKouJiaByYiKouJiaItem(m_yikoujia);
    }

    makeTopSwitch(*top);
    const auto& status = *m_variableAboutDevice->statusSaveClass();
    // Shows the chart that the status marks as selected. When neither flag is set, no chart is
    // shown or hidden here.
    if (status.FenShiButtonSelected) {
        setViewHidden(m_drawViewManagerFenShi.get(), false);
        setViewHidden(m_drawViewManagerKLine.get(), true);
        setViewHidden(m_periodView.get(), true);
        setViewHidden(m_quotaView.get(), true);
    } else if (status.KLineButtonSelected) {
        setViewHidden(m_drawViewManagerFenShi.get(), true);
        setViewHidden(m_drawViewManagerKLine.get(), false);
        setViewHidden(m_periodView.get(), false);
    }
    if (m_topButtonSelectedImageView) {
        // The marker is centred under the selected switch button, the K-line one unless the
        // time-sharing one is selected.
        Button* selected =
            m_fenshiButton && m_fenshiButton->isSelected() ? m_fenshiButton : m_klineButton;
        if (selected) {
            const Point marker = m_topButtonSelectedImageView->center();
            m_topButtonSelectedImageView->setCenter(Point{selected->center().x, marker.y});
        }
    }
}

// The exchange and the commodity on show, laid out from the back button on: at every build of
// the bar and at every pick, which may bring another exchange.
void HQMarketChartManager::fillTopBar() {
    Label* house = m_houseNameLabel.get();
    Button* title = m_commodityTitleButton.get();
    if (!house || !title || !m_commodityBackButton) {
        return;
    }
    const std::string name = exchangeName();
    auto* app = VKJYAppDelegate::shared();
    // The house name is hidden only when the app property gives "2"; with no app it is shown.
    const bool showHouse = !app || app->normalAppPropertyModel().iOSPlatform() != "2";
    house->setText(showHouse ? name : std::string());
    // Sized to the name even when it is not shown, so the title keeps its place.
    const double width =
        TextLayout::measure(name, house->font(), Size{0, 40}, LineBreakMode::WordWrap).width;
    house->setFrame(Rect{m_commodityBackButton->frame().maxX() + 10, 0, width, 40});
    Rect titleFrame = title->frame();
    // The title starts 20 points after the house label, whose width is the measured name.
    titleFrame.x = house->frame().maxX() + 20;
    title->setFrame(titleFrame);
    autoCommodityTitleWide();
}

std::string HQMarketChartManager::exchangeName() const {
    // When no commodity is selected or no code matches, the name is empty. When several pairs
    // match, the last one wins.
    std::string name;
    if (!m_selectedCommodityInfo) {
        return name;
    }
    for (const auto& names : m_houseNameAry) {
        for (const auto& [code, exchange] : names) {
            if (VKJYMarketDirectoryNames::codeNames(code, m_selectedCommodityInfo->MarketID)) {
                name = exchange;
            }
        }
    }
    return name;
}

// The live quote of the top bar, hidden until the first quote fills it.
void HQMarketChartManager::addQuoteArea(View& bar, const YiKouJiaViewInfo& info) {
    const Rect marker = m_commodityListImageView->frame();
    // Starts 20 points after the list marker, with the y and size from the info.
    auto made = std::make_unique<View>(
        Rect{marker.maxX() + 20, info.viewFrame.y, info.viewFrame.width, info.viewFrame.height});
    made->setBackgroundColor(Color::clearColor());
    made->setHidden(true);
    View& area = *bar.addSubview(std::move(made));
    m_yikoujiaView = &area;
    Label* price = createLabelWithInfo(info.priceLabelInfo, area);
    if (price) {
        // The price label alone gets a 14-point font; the change and ratio keep the font from
        // their info or the 12-point default.
        price->setFont(chartstyle::system(14));
    }
    m_yikoujiaLabel = price;
    m_AddPriceLabel = createLabelWithInfo(info.addPriceLabelInfo, area);
    m_zhangfuLabel = createLabelWithInfo(info.zhangfuLabelInfo, area);
    m_yikoujiaImageView = area.addSubview(std::make_unique<ImageView>(info.imageFrame));
}

// The chart switch of the wide top bar is made once and kept out of the view tree: the period
// bar does its work on screen.
void HQMarketChartManager::makeTopSwitch(const TopRectInfo& top) {
    if (!m_topSwitch) {
        m_topSwitch = std::make_unique<View>(top.navigationBarFrame);
        for (auto [info, view] :
             {std::pair{top.buttonViewBackgroundImage, &m_topButtonBgImageView},
              std::pair{top.topButtonSelectedImageView, &m_topButtonSelectedImageView}}) {
            if (info) {
                *view = m_topSwitch->addSubview(
                    std::make_unique<ImageView>(info->frame, Image::named(info->image)));
            }
        }
        m_fenshiButton = createButtonWithInfo(
            top.fenshiButton, [this](Button& b) { fenshiButtonPressed(b); }, *m_topSwitch);
        m_klineButton = createButtonWithInfo(
            top.klineButton, [this](Button& b) { klineButtonPressed(b); }, *m_topSwitch);
    }
    // The selection is synced from the status on every call, including when the switch already
    // exists.
    const auto& status = *m_variableAboutDevice->statusSaveClass();
    if (m_fenshiButton) {
        m_fenshiButton->setSelected(status.FenShiButtonSelected);
    }
    if (m_klineButton) {
        m_klineButton->setSelected(status.KLineButtonSelected);
    }
}

void HQMarketChartManager::autoCommodityTitleWide() {
    Button* title = m_commodityTitleButton.get();
    ImageView* marker = m_commodityListImageView.get();
    if (!title || !marker || !m_selectedCommodityInfo) {
        return;
    }
    // The title is resized to the commodity name measured at the button's height. The marker
    // follows 5 points after it and 3 down, and the quote area 20 points after the marker.
    const Rect frame = title->frame();
    const Size size =
        TextLayout::measure(m_selectedCommodityInfo->CommodityName, title->titleLabel()->font(),
                            Size{0, frame.height}, LineBreakMode::CharWrap);
    title->setTitle(m_selectedCommodityInfo->CommodityName);
    title->setFrame(Rect{frame.x, frame.y, size.width, size.height});
    const Rect button = title->frame();
    marker->setFrame(Rect{button.maxX() + 5, button.y + 3, 12, 12});
    if (View* quote = m_yikoujiaView.get()) {
        const Rect area = m_variableAboutDevice->topRectInfo()->yikoujiaViewInfo->viewFrame;
        quote->setFrame(Rect{marker->frame().maxX() + 20, area.y, area.width, area.height});
    }
}

void HQMarketChartManager::secondaryOneTopButtonInitAboutIphoneWideScreen() {
    // The strip is rebuilt at every layout as an empty clear view, or left out when its info is
    // missing.
    removeBar(m_secondaryOneNavigationBar);
    const auto strip = m_variableAboutDevice->secondaryOneTopRectInfo();
    if (!strip) {
        return;
    }
    auto view = std::make_unique<View>(strip->navigationBarFrame);
    view->setBackgroundColor(Color::clearColor());
    m_secondaryOneNavigationBar = addSubview(std::move(view));
}

// The period bar and its drop-down panel go together, with every reference into them.
void HQMarketChartManager::removePeriodBar() {
    removeBar(m_bottomView);
    removeBar(m_quotaView);
    m_periodView.reset();
    m_periodScrollView.reset();
    m_quotaScrollView.reset();
    m_quotaButton.reset();
    m_currentButton.reset();
}

void HQMarketChartManager::bottomInitAboutIphoneWideScreen() {
    // The old period bar and panel go first; with no bottom info, nothing replaces them.
    removePeriodBar();
    const auto bottom = m_variableAboutDevice->bottomRectInfo();
    if (!bottom) {
        return;
    }
    auto made = std::make_unique<View>(bottom->frame);
    // The bar does not clip its children, so the drop-down holder can reach outside it.
    made->setClipsToBounds(false);
    View& bar = *addSubview(std::move(made));
    m_bottomView = &bar;
    auto period = std::make_unique<View>(bottom->periodFrame);
    period->setBackgroundColor(bottom->bgColor.value_or(Color::clearColor()));
    View& periods = *bar.addSubview(std::move(period));
    m_periodView = &periods;
    m_periodScrollView = periods.addSubview(std::make_unique<View>(bottom->periodScrollFrame));
    auto quota = std::make_unique<View>(bottom->quotaNormalFrame);
    quota->setBackgroundColor(Color::lightGrayColor());
    quota->setHidden(true);
    // The panel is a child of the manager, not of the bar, and starts hidden; zanKaiLB shows it
    // when the arrow is selected.
    m_quotaView = addSubview(std::move(quota));
    auto holder = std::make_unique<View>(bottom->quotaChooseFrame);
    auto dropDown = std::make_unique<Button>(
        Rect{0, 0, bottom->quotaChooseFrame.width, bottom->quotaChooseFrame.height});
    dropDown->setImage(Image::named("hq_up.png"), StateNormal);
    dropDown->setImage(Image::named("hq_down.png"), StateSelected);
    dropDown->addTarget(TouchUpInside,
                        [this](Control& control) { zanKaiLB(static_cast<Button&>(control)); });
    m_quotaButton = holder->addSubview(std::move(dropDown));
    m_quotaScrollView = bar.addSubview(std::move(holder));
    // The buttons come after the strip and the panel exist, since setBottomScrollViewPeriodButtons
    // needs both.
    setBottomScrollViewPeriodButtons();
    bringSubviewToFront(&bar);
}

void HQMarketChartManager::setBottomScrollViewPeriodButtons() {
    const auto bottom = m_variableAboutDevice->bottomRectInfo();
    View* strip = m_periodScrollView.get();
    View* panel = m_quotaView.get();
    if (!bottom || !strip || !panel) {
        return;
    }
    // Button 0 is the time-sharing chart; the K-line periods, counted from 0, follow it.
    const int count = m_variableAboutDevice->statusSaveClass()->toolBarSelectedButtonCount;
    // Example: with toolBarSelectedButtonCount 2 on the K-line chart, button 3 is selected; on the
    // time-sharing chart, button 0 is selected whatever the count.
    const int selected = chartKind() == kKLineKind ? count + 1 : 0;
    m_currentButton.reset();
    std::vector<View*> kept;
    for (size_t i = 0; i < bottom->periodButtonArray.size(); ++i) {
        // With nine infos, buttons 0 to 5 go in the strip and 6 to 8 in the panel.
        View& parent = i < kVisibleBarButtons ? *strip : *panel;
        const auto& info = bottom->periodButtonArray[i];
        // A button still standing for its period stays, so that a press on it across the period
        // list's reply acts.
        Button* button = periodButtonFor(parent, info);
        if (button) {
            button->setFrame(info->frame);
        } else {
            button = createButtonWithInfo(
                info, [this](Button& b) { toolBarButtonPressed(b); }, parent);
        }
        if (!button) {
            continue;
        }
        kept.push_back(button);
        button->setSelected(static_cast<int>(i) == selected);
        if (static_cast<int>(i) == selected) {
            m_currentButton = button;
        }
    }
    // Any subview of the strip or the panel that is not a kept button is removed, including
    // buttons for periods no longer listed.
    for (View* parent : {strip, panel}) {
        for (View* old : parent->subviews()) {
            if (std::find(kept.begin(), kept.end(), old) == kept.end()) {
                old->removeFromSuperview();
            }
        }
    }
}

Button* HQMarketChartManager::periodButtonFor(const View& parent,
                                              const std::shared_ptr<ButtonInfo>& info) const {
    // A button matches only on both tag and normal title, so a period whose title changed gets a
    // new button and the old one is removed.
    for (View* child : parent.subviews()) {
        auto* button = dynamic_cast<Button*>(child);
        if (info && button && button->tag() == info->tag &&
            button->title(StateNormal) == info->title) {
            return button;
        }
    }
    return nullptr;
}

void HQMarketChartManager::zanKaiLB(Button& button) {
    // The arrow toggles, and the panel is shown exactly when the arrow is selected.
    button.setSelected(!button.isSelected());
    setViewHidden(m_quotaView.get(), !button.isSelected());
}

void HQMarketChartManager::removeMarketChartManagerFromSuperView() {
    // The panel is hidden before the delegate is told, so it does not show if the chart appears
    // again.
    setViewHidden(m_quotaView.get(), true);
    if (m_delegate) {
        m_delegate->returnButtonPressedAboutWideScreen();
    }
}

void HQMarketChartManager::commodityTitleButtonPressed(Button& button) {
    if (m_delegate) {
        m_delegate->commodityNameButtonPressed(&button);
    }
}

std::shared_ptr<commodityStatusItem> HQMarketChartManager::searchCommodotyStatusItem() const {
    return m_variableAboutDevice->searchCommodotyStatusItem();
}

// The whole identifier: commodities above 255 exist.
std::shared_ptr<commodityStatusItem> HQMarketChartManager::searchCommodotyStatusItemByCommodityID(
    const SubmissionPackage& package) const {
    // atoi turns a non-numeric field into 0, so a malformed package looks up market, disk or
    // commodity 0.
    return m_variableAboutDevice->searchCommodotyStatusItemByNumbers(
        std::atoi(package.MarketID.c_str()), std::atoi(package.DiskID.c_str()),
        std::atoi(package.CommodityID.c_str()), package.panleix);
}

std::shared_ptr<PeriodStatusInfo> HQMarketChartManager::searchPeriodStatusInfo() const {
    // The index is the selected period count. On the time-sharing chart that count is 0, so period
    // 0 is returned whatever is on show; callers check the chart kind themselves.
    const auto item = searchCommodotyStatusItem();
    const auto index =
        static_cast<size_t>(m_variableAboutDevice->statusSaveClass()->toolBarSelectedButtonCount);
    // Before the period list arrives, the items have no periods, and the result is null.
    if (!item || index >= item->periodButtonArray.size()) {
        return nullptr;
    }
    return item->periodButtonArray[index];
}

std::shared_ptr<PeriodStatusInfo> HQMarketChartManager::searchPeriodStatusInfoByCommodityID(
    const SubmissionPackage& package) const {
    const auto item = searchCommodotyStatusItemByCommodityID(package);
    if (!item) {
        return nullptr;
    }
    for (const auto& period : item->periodButtonArray) {
        // Periods are matched by the decimal text of periodID against the package's period string.
        if (period && period->periodItem &&
            number(period->periodItem->periodID) == package.period) {
            return period;
        }
    }
    return nullptr;
}

std::vector<std::shared_ptr<commodityInfo>> HQMarketChartManager::getCommodityInfoArrayBySection(
    int section) const {
    if (m_commodityInfoArray.empty() || !m_commodityInfoArray.back()) {
        return {};
    }
    int n = 0;
    for (const auto& market : m_commodityInfoArray.back()->MarketInfoArray) {
        for (const auto& disk : market->diskInfoArray) {
            // Only disks with ownDiskID 0 are counted. Section 1 is the second such disk across
            // all markets in order.
            if (disk->ownDiskID != 0) {
                continue;
            }
            if (n++ == section) {
                return disk->commodityInfoArray;
            }
        }
    }
    return {};
}

// The panel closes and its arrow goes back to closed, still usable: a press that switches nothing
// (the period on show, the lock closed) rebuilds no bar that would bring a fresh arrow.
void HQMarketChartManager::toolBarButtonPressed(Button& button) {
    if (m_quotaButton) {
        m_quotaButton->setSelected(false);
    }
    setViewHidden(m_quotaView.get(), true);
    // A tap on the selected time-sharing button does nothing, and it neither checks nor takes the
    // period lock.
    if (button.tag() == kFenShiButtonTag) {
        if (!button.isSelected()) {
            switchToFenShi(button);
        }
        return;
    }
    // Read before switchToKLine, which makes the kind K-line, so it records whether this tap comes
    // from the time-sharing chart.
    const bool switching = chartKind() == kFenShiKind;
    // The wide screen keeps the time-sharing chart in place under the K-line one: every period
    // tap there lays the K-line chart out again, within the lock too.
    if (switching || m_stateOfScreen != 0) {
        switchToKLine(button);
    }
    // The lock spaces period changes on the K-line chart; a tap that has just brought that chart
    // back must choose its period, or the chart would wait on no request and no timer.
    if (!m_canChangePeriod && !switching) {
        return;
    }
    // Every tap that gets this far restarts the lock, even a tap on the period already shown,
    // which stops at the next check.
    m_canChangePeriod = false;
    m_periodLock =
        Timer::scheduledTimer(kPeriodLockSeconds, false, [this] { m_canChangePeriod = true; });
    if (button.isSelected()) {
        return;
    }
    m_MyActivity->stopAnimating();
    if (m_currentButton) {
        m_currentButton->setSelected(false);
    }
    m_currentButton = &button;
    button.setSelected(true);
    // Example: tag kFenShiButtonTag + 3 gives count 2, the third K-line period.
    m_variableAboutDevice->statusSaveClass()->toolBarSelectedButtonCount =
        button.tag() - kFenShiButtonTag - 1;
    // Clearing this lets the new period show its no-bars message even if it was shown before.
    m_noKLineTold.clear();
    if (m_drawViewManagerKLine) {
        m_drawViewManagerKLine->setKLineDataToNil();
        m_variableAboutDevice->setScreenState(m_variableAboutDevice->stateOfScreen(), chartKind());
        m_drawViewManagerKLine->KLineLayersNeedsDisplay();
        // The old period's bars are cleared and hidden, so nothing from it shows until the new
        // period's data is drawn.
        m_drawViewManagerKLine->HiddenKLineLayers(true);
    }
    // The timers stop. turnDataToDrawManager or endLoadOnShow starts them again once the new
    // period answers.
    stopRefresh();
    m_MyActivity->startAnimating();
    changeLayersByToolBarButtonPressed(button);
}

void HQMarketChartManager::switchToFenShi(Button& button) {
    // The manager-animating flag brackets the whole switch, so the quote state sees it set until
    // the time-sharing request has gone out.
    m_MyActivity->stopAnimating();
    if (m_currentButton) {
        m_currentButton->setSelected(false);
    }
    m_currentButton = &button;
    button.setSelected(true);
    m_variableAboutDevice->statusSaveClass()->toolBarSelectedButtonCount = 0;
    const auto quoteState = VKJYHangQingDataClass::current();
    if (quoteState) {
        quoteState->setManagerIsAnimating(true);
    }
    m_variableAboutDevice->setTypeOfHQ(kFenShiKind);
    resetDrawRect();
    fenshiViewHidden(true);
    m_KLineRefresh.reset();
    // The held minutes are drawn at once, before the request, so a switch back does not show an
    // empty chart while it waits.
    if (const auto item = searchCommodotyStatusItem()) {
        m_drawViewManagerFenShi->FenShiResetDrawDataWithCommodity(item->FenShiDataArray,
                                                                  item->commodity);
    }
    m_NeedToNotification = true;
    requestAllFenShi();
    if (quoteState) {
        quoteState->setManagerIsAnimating(false);
    }
}

// Only switches the layout. The caller asks for the period's bars, and the notification flag is
// raised only when periods are listed.
void HQMarketChartManager::switchToKLine(Button&) {
    const auto quoteState = VKJYHangQingDataClass::current();
    if (quoteState) {
        quoteState->setManagerIsAnimating(true);
    }
    KLineViewHidden(true);
    fenshiViewHidden(true);
    m_FenShiRefresh.reset();
    m_variableAboutDevice->setTypeOfHQ(kKLineKind);
    resetDrawRect();
    const auto bottom = m_variableAboutDevice->bottomRectInfo();
    if (bottom && !bottom->periodButtonArray.empty()) {
        m_NeedToNotification = true;
    }
    if (quoteState) {
        quoteState->setManagerIsAnimating(false);
    }
}

void HQMarketChartManager::changeLayersByToolBarButtonPressed(Button& button) {
    auto& status = *m_variableAboutDevice->statusSaveClass();
    // The time-sharing branch runs only when the button's title equals this fixed text; every
    // other title takes the K-line branch and asks for bars.
    if (button.currentTitle() == "分时") {
        m_variableAboutDevice->setTypeOfHQ(kFenShiKind);
        resetDrawRect();
        if (!m_drawViewManagerFenShi) {
            initDrawViewManagerFenShi();
        }
        setViewHidden(m_drawViewManagerFenShi.get(), false);
        KLineViewHidden(true);
        setViewHidden(m_drawViewManagerKLine.get(), true);
        status.FenShiButtonSelected = true;
        status.KLineButtonSelected = false;
    } else {
        m_variableAboutDevice->setScreenState(m_stateOfScreen, kKLineKind);
        if (!m_drawViewManagerKLine) {
            drawViewManager();
        }
        setViewHidden(m_drawViewManagerFenShi.get(), true);
        setViewHidden(m_drawViewManagerKLine.get(), false);
        status.KLineButtonSelected = true;
        status.FenShiButtonSelected = false;
        m_NeedToNotification = true;
        getKLineDataFromNetWorkByButtonInfo();
    }
    // The current button is selected again in case a layout step changed its state.
    if (m_currentButton) {
        m_currentButton->setSelected(true);
    }
    marketChartManagerInitAboutIphoneWideScreen();
}

void HQMarketChartManager::fenshiViewHidden(bool hidden) {
    if (m_drawViewManagerFenShi) {
        m_drawViewManagerFenShi->HiddenFenShiLayers(hidden);
    }
}

void HQMarketChartManager::KLineViewHidden(bool hidden) {
    if (m_drawViewManagerKLine) {
        m_drawViewManagerKLine->HiddenKLineLayers(hidden);
    }
}

void HQMarketChartManager::moveTopMarker(double centerX, double seconds,
                                         std::function<void()> then) {
    // The completion runs only while the manager's link token lives, so an animation that ends
    // after the manager is gone does nothing.
    std::weak_ptr<void> alive = linkToken();
    auto finish = [alive, then = std::move(then)](bool) {
        if (!alive.expired()) {
            then();
        }
    };
    // The marker is held weakly: if a rebuild removes it during the animation, the move is
    // skipped.
    WeakLink<ImageView> marker = m_topButtonSelectedImageView;
    View::animate(
        seconds,
        [marker, centerX] {
            if (marker) {
                marker->setCenter(Point{centerX, marker->center().y});
            }
        },
        std::move(finish));
}

void HQMarketChartManager::fenshiButtonPressed(Button& sender) {
    if (!m_fenshiButton || m_fenshiButton->isSelected()) {
        return;
    }
    // The kind change and layout happen at once. Showing the chart and asking for minutes wait for
    // the marker animation to end.
    const double target = sender.center().x;
    if (m_klineButton) {
        m_klineButton->setSelected(false);
    }
    m_KLineRefresh.reset();
    m_variableAboutDevice->setTypeOfHQ(kFenShiKind);
    resetDrawRect();
    m_fenshiButton->setSelected(true);
    moveTopMarker(target, kTopMarkerSeconds, [this] {
        setViewHidden(m_drawViewManagerFenShi.get(), false);
        setViewHidden(m_drawViewManagerKLine.get(), true);
        setViewHidden(m_periodView.get(), true);
        setViewHidden(m_quotaView.get(), true);
        m_MyActivity->stopAnimating();
        m_NeedToNotification = true;
        requestAllFenShi();
        marketChartManagerInitAboutIphoneWideScreen();
    });
}

void HQMarketChartManager::klineButtonPressed(Button& sender) {
    if (!m_klineButton || m_klineButton->isSelected()) {
        return;
    }
    const double target = sender.center().x;
    if (m_fenshiButton) {
        m_fenshiButton->setSelected(false);
    }
    // The K-line button is marked selected only when the animation ends; until then, its guard
    // still sees it unselected.
    KLineViewHidden(true);
    m_FenShiRefresh.reset();
    m_variableAboutDevice->setTypeOfHQ(kKLineKind);
    resetDrawRect();
    moveTopMarker(target, kTopMarkerSeconds, [this] {
        if (!m_drawViewManagerKLine) {
            drawViewManager();
        }
        if (m_klineButton) {
            m_klineButton->setSelected(true);
        }
        setViewHidden(m_drawViewManagerFenShi.get(), true);
        setViewHidden(m_drawViewManagerKLine.get(), false);
        setViewHidden(m_periodView.get(), false);
        fenshiViewHidden(true);
        // Bars are asked for only when the period bar has buttons; without a period list there is
        // no period to ask for.
        const auto bottom = m_variableAboutDevice->bottomRectInfo();
        if (bottom && !bottom->periodButtonArray.empty()) {
            m_noKLineTold.clear();
            m_NeedToNotification = true;
            getKLineDataFromNetWorkByButtonInfo();
        }
        marketChartManagerInitAboutIphoneWideScreen();
    });
}

void HQMarketChartManager::addSwipe(int direction) {
    // The handler reads the direction it captured, so one lambda serves both swipes.
    auto swipe = std::make_unique<SwipeGestureRecognizer>([this, direction](GestureRecognizer&) {
        if (direction == SwipeGestureRecognizer::Right) {
            swipeRightGestureRecognizer();
        } else {
            swipeLeftGestureRecognizer();
        }
    });
    swipe->setDirection(direction);
    // The slot is a reference to one of the two members, so the returned pointer is stored where
    // removeGestureRecognizerWhenShowIndicatorCross finds it.
    auto*& slot = direction == SwipeGestureRecognizer::Right ? m_swipeRight : m_swipeLeft;
    slot = static_cast<SwipeGestureRecognizer*>(addGestureRecognizer(std::move(swipe)));
}

void HQMarketChartManager::addGestureRecognizerWhenHidIndicatorCross() {
    if (m_stateOfScreen != 0) {
        return;
    }
    // A left swipe needs the time-sharing view and a right swipe needs the K-line view; a missing
    // view gets no swipe.
    if (!m_swipeLeft && m_drawViewManagerFenShi) {
        addSwipe(SwipeGestureRecognizer::Left);
    }
    if (!m_swipeRight && m_drawViewManagerKLine) {
        addSwipe(SwipeGestureRecognizer::Right);
    }
}

void HQMarketChartManager::removeGestureRecognizerWhenShowIndicatorCross() {
    for (auto* swipe : {&m_swipeLeft, &m_swipeRight}) {
        // Each slot is cleared after removal, so a later add is not blocked by a stale pointer.
        if (*swipe) {
            removeGestureRecognizer(*swipe);
            *swipe = nullptr;
        }
    }
}

void HQMarketChartManager::drawViewTouchesBegin(const TouchSet& touches, const Event& event) {
    if (m_delegate) {
        m_delegate->drawViewTouchesBegin(touches, event);
    }
}

int HQMarketChartManager::chosenIndicator() const {
    // The KDJ flag gives 1; otherwise 0, whether or not the MACD flag is set.
    return m_variableAboutDevice->statusSaveClass()->iphoneKLineZhiBiaoKDJButtonSelected ? 1 : 0;
}

void HQMarketChartManager::chooseIndicator(int quota) {
    auto& status = *m_variableAboutDevice->statusSaveClass();
    // 0 and 1 set one flag each; any other value clears both and is still passed to the K-line
    // view.
    status.iphoneKLineZhiBiaoMACDButtonSelected = quota == 0;
    status.iphoneKLineZhiBiaoKDJButtonSelected = quota == 1;
    if (m_drawViewManagerKLine) {
        m_drawViewManagerKLine->setQuotaShowInfo(quota);
    }
}

void HQMarketChartManager::quotaButtonPressed(Button& sender) {
    if (sender.isSelected()) {
        return;
    }
    const auto bottom = m_variableAboutDevice->bottomRectInfo();
    // The block captures copies of the panel link, the status and the bottom info, not this, so it
    // holds up after the manager is gone.
    WeakLink<View> panel = m_quotaView;
    auto status = m_variableAboutDevice->statusSaveClass();
    View::animate(kQuotaPanelSeconds, [status, panel, bottom] {
        // The status flag is set inside the animation block, so it changes when the block runs.
        status->iphoneZhiBiaoButtonSelected = true;
        if (panel && bottom) {
            panel->setFrame(bottom->quotaChooseFrame);
        }
    });
    if (m_periodButton) {
        m_periodButton->setSelected(false);
    }
    if (m_quotaButton) {
        m_quotaButton->setSelected(true);
    }
}

void HQMarketChartManager::quotabuttonBackImageMoveAnimation(const Rect& rect) {
    WeakLink<ImageView> marker = m_quotaImageView;
    View::animate(kQuotaMarkerSeconds, [marker, rect] {
        if (marker) {
            const Rect frame = marker->frame();
            // Only the x position follows the chosen button; the marker keeps its own y and size.
            marker->setFrame(Rect{rect.x, frame.y, frame.width, frame.height});
        }
    });
}

void HQMarketChartManager::chooseIndicatorButton(Button& sender, Button* other, int quota) {
    // A tap on the indicator already chosen changes nothing, neither the marker nor the buttons.
    if (sender.isSelected()) {
        return;
    }
    quotabuttonBackImageMoveAnimation(sender.frame());
    sender.setSelected(true);
    if (other) {
        other->setSelected(false);
    }
    chooseIndicator(quota);
}

void HQMarketChartManager::quotaMACDButtonPressed(Button& sender) {
    chooseIndicatorButton(sender, m_quotaKDJButton.get(), 0);
}

void HQMarketChartManager::quotaKDJButtonPressed(Button& sender) {
    chooseIndicatorButton(sender, m_quotaMACDButton.get(), 1);
}

void HQMarketChartManager::swipeRightGestureRecognizer() {
    // Ignored on the wide screen and while the K-line cross-hair is shown. Otherwise it picks
    // indicator 0 and calls the host's handler.
    if (m_stateOfScreen != 0 ||
        (m_drawViewManagerKLine && m_drawViewManagerKLine->showIndicatorCross())) {
        return;
    }
    chooseIndicator(0);
    if (m_rightSwipeHandle) {
        m_rightSwipeHandle();
    }
}

void HQMarketChartManager::swipeLeftGestureRecognizer() {
    // Ignored on the wide screen and while the time-sharing cross-hair is shown. Otherwise it
    // picks indicator 1 and calls the host's handler.
    if (m_stateOfScreen != 0 ||
        (m_drawViewManagerFenShi && m_drawViewManagerFenShi->showIndicatorCross())) {
        return;
    }
    chooseIndicator(1);
    if (m_leftSwipeHandle) {
        m_leftSwipeHandle();
    }
}

void HQMarketChartManager::pinchOpenGestureRecognizer(PinchGestureRecognizer& pinch) {
    // The recognizer stays on the manager once a K-line chart was made; it zooms that chart only.
    if (m_stateOfScreen == 0 || chartKind() != kKLineKind || !m_drawViewManagerKLine ||
        m_drawViewManagerKLine->showIndicatorCross()) {
        return;
    }
    const auto scale = static_cast<float>(pinch.scale());
    // The recognizer begins only once the fingers have moved, past the resting window.
    if (pinch.state() == GestureRecognizer::State::Began ||
        (scale >= kPinchRestLow && scale <= kPinchRestHigh)) {
        // Example: the baseline starts at 1.0. At 1.25 the gap 0.25 exceeds 0.2, so the grade
        // rises by one and the baseline becomes 1.25. At 1.3 nothing changes. Pinching in from 1.0
        // to 0.75 lowers the grade by one.
        m_ChangeValue = scale;
    }
    const auto period = searchPeriodStatusInfo();
    if (!period) {
        return;
    }
    if (scale - m_ChangeValue > kPinchStep) {
        m_ChangeValue = scale;
        // The baseline moves even at the limit, so a pinch held at grade 6 or 0 needs a further
        // 0.2 to try again.
        if (period->grade >= kMaxGrade) {
            return;
        }
        ++period->grade;
    } else if (m_ChangeValue - scale > kPinchStep) {
        m_ChangeValue = scale;
        if (period->grade == 0) {
            return;
        }
        --period->grade;
    }
    // The chart is redrawn on every pinch event, also when the grade did not change.
    m_variableAboutDevice->setScreenState(m_stateOfScreen, kKLineKind);
    // Read before the clamp: a scroll that the clamp brings back to offset 0 restarts the refresh
    // below.
    const bool scrolled = period->offset > 0;
    keepScrollWithinBars(*period);
    m_drawViewManagerKLine->KLineResetDrawLineDataSelf(period->KLineDataArray);
    // The newest bar came into view: the refresh that the scroll stopped runs again.
    if (scrolled && period->offset == 0) {
        stopKLineAutoRefresh(false);
    }
}

// More bars to a screen can leave the scroll past the oldest bar, where a drag back moves nothing.
void HQMarketChartManager::keepScrollWithinBars(PeriodStatusInfo& period) const {
    const auto& columns = m_variableAboutDevice->drawInfoOfMain();
    const auto& series = period.KLineDataArray;
    if (!columns || series.empty() || !series.front()) {
        return;
    }
    // The bar count is taken from the first series only, and the columns per screen come from the
    // main drawing info.
    period.offset =
        chartscale::reachableOffset(static_cast<int>(series.front()->klineDataItemsArray.size()),
                                    period.offset, static_cast<int>(columns->pointCount));
}

void HQMarketChartManager::changeCommodityWithIndexPath(int section, int row) {
    if (!m_canChangeCommodity) {
        m_pendingCommodity = std::pair{section, row};
        return;
    }
    // The lock closes even when the row turns out invalid, so an out-of-range pick still delays
    // the next one.
    m_canChangeCommodity = false;
    m_commodityLock =
        Timer::scheduledTimer(kCommodityLockSeconds, false, [this] { openCommodityLock(); });
    const auto commodities = getCommodityInfoArrayBySection(section);
    if (row < 0 || static_cast<size_t>(row) >= commodities.size()) {
        return;
    }
    // Compared before the assignment. Picking the same commodity again keeps its quote and
    // side-panel quotes, but still clears and reloads both charts.
    const bool another = !sameCommodity(m_selectedCommodityInfo, commodities[row]);
    m_selectedCommodityInfo = commodities[row];
    // The time axis and the minutes are placed from the start of this commodity's panel.
    if (const auto quoteState = VKJYHangQingDataClass::current()) {
        quoteState->selectTradingStartOf(*m_selectedCommodityInfo);
    }
    // Nothing of the commodity left shows until the new one's first live quote.
    if (another) {
        m_yikoujia.reset();
        setViewHidden(m_yikoujiaView.get(), true);
    }
    if (m_WMManager) {
        if (another) {
            m_WMManager->forgetQuotes(*m_selectedCommodityInfo);
        }
        m_WMManager->recreateViews(tradingMode());
    }
    m_variableAboutDevice->setCurrentCommodity(m_selectedCommodityInfo);
    stopRefresh();
    m_variableAboutDevice->setScreenState(m_stateOfScreen, chartKind());
    // Cross-hair positions go back to 0, so no point index of the old commodity's series is
    // carried over.
    for (const auto& view : {m_drawViewManagerFenShi, m_drawViewManagerKLine}) {
        if (view) {
            view->setIndicatorCrossPointNum(0);
        }
    }
    if (m_drawViewManagerFenShi) {
        m_drawViewManagerFenShi->setFenShiDataToNil();
    }
    if (m_drawViewManagerKLine) {
        m_drawViewManagerKLine->setKLineDataToNil();
    }
    // The top bar is laid out again, since the new commodity may belong to another exchange.
    fillTopBar();
    if (m_delegate) {
        m_delegate->commodityOnShowChanged(m_selectedCommodityInfo);
    }
    // The no-bars message may show again for the new commodity, and the delegate is told when its
    // first load ends.
    m_noKLineTold.clear();
    m_NeedToNotification = true;
    requestDataFromNet();
}

void HQMarketChartManager::openCommodityLock() {
    // A pick made while the lock was closed is replayed now. That pick closes the lock again, so
    // picks stay spaced.
    m_canChangeCommodity = true;
    if (const auto pick = std::exchange(m_pendingCommodity, std::nullopt)) {
        changeCommodityWithIndexPath(pick->first, pick->second);
    }
}

void HQMarketChartManager::stopRefreshControlCanBegin(bool canBegin) {
    // With false, as in the destructor, the timers stop and startRefreshControl makes no new ones
    // until a call with true.
    m_CanStartRefreshControl = canBegin;
    stopRefresh();
}

// The timers stop; whether they may start again is the host's to say (the chart covered or not).
void HQMarketChartManager::stopRefresh() {
    for (auto* control : {&m_FenShiRefresh, &m_KLineRefresh}) {
        if (*control) {
            (*control)->stopRefresh();
            control->reset();
        }
    }
}

void HQMarketChartManager::makeTimerFor(std::unique_ptr<HQRefreshControl>& control, int seconds,
                                        uint32_t type) {
    // Any control already in the slot is replaced. The type given here comes back to
    // RefreshUIWithType on each tick.
    control = std::make_unique<HQRefreshControl>();
    control->setDelegate(this);
    control->setRefreshTime(seconds, type);
}

void HQMarketChartManager::startRefreshControl() {
    if (!m_CanStartRefreshControl) {
        return;
    }
    // Each call makes at most one timer: on the time-sharing chart it returns after that timer, so
    // the K-line branch is never reached.
    m_isMoreData = false;
    const auto quoteState = VKJYHangQingDataClass::current();
    const int given = quoteState ? quoteState->severProtocol().requestDataTime : 0;
    // The server may give no interval.
    const int seconds = given > 0 ? given : kDefaultRefreshSeconds;
    if (!m_FenShiRefresh && chartKind() == kFenShiKind) {
        makeTimerFor(m_FenShiRefresh, seconds, kFenShiKind);
        return;
    }
    // Only a chart scrolled away from its newest bars waits; one whose periods went with a lost
    // session refreshes too, so that its next tick asks for them again.
    const auto period = searchPeriodStatusInfo();
    if (!m_KLineRefresh && chartKind() == kKLineKind && (!period || period->offset == 0)) {
        makeTimerFor(m_KLineRefresh, seconds, kKLineKind);
    }
}

// The chart on show has a request out or its timer running. With nothing to ask (its series went
// with a lost session), its next refresh starts the road again, unless a renewal running will.
void HQMarketChartManager::askAtTheNextRefresh() {
    if (!m_KLinePeriodNotEmpty && !m_renewingSession) {
        m_restartRoad = true;
    }
    startRefreshControl();
}

void HQMarketChartManager::requestZipSec() {
    // The road starts again now, not once more at the next refresh.
    m_restartRoad = false;
    auto package = std::make_shared<SubmissionPackage>();
    package->panleix = m_selectedCommodityInfo ? m_selectedCommodityInfo->panindex : 0;
    needRequestDataWithPackage(package, "zipsec");
}

void HQMarketChartManager::roadStepEnded(bool roadStep) {
    // The count never drops below zero, even when more ends arrive than starts were counted.
    if (roadStep && m_roadStepsOut > 0) {
        --m_roadStepsOut;
    }
}

void HQMarketChartManager::needRequestDataWithPackage(std::shared_ptr<SubmissionPackage> package,
                                                      const std::string& type) {
    // Only chart-wide steps are counted. Every request, counted or not, answers through the shared
    // relay.
    m_roadStepsOut += isRoadStep(type) ? 1 : 0;
    auto manager = HQNetworkManger::create();
    manager->setDelegate(m_relay);
    manager->needDatasFromNetWork(std::move(package), type);
}

void HQMarketChartManager::refreshAllData() {
    m_MyActivity->setCenter(Point{bounds().width / 2, bounds().height / 2});
    bringSubviewToFront(m_MyActivity);
    m_MyActivity->startAnimating();
    // Once the period list is known, only the series are asked for; otherwise the list reply calls
    // requestDataFromNet itself.
    if (m_KLinePeriodNotEmpty) {
        requestDataFromNet();
        return;
    }
    // The period list is the same for every commodity of the server; the package only
    // names the server to ask.
    auto package = std::make_shared<SubmissionPackage>();
    package->panleix = m_selectedCommodityInfo ? m_selectedCommodityInfo->panindex : 0;
    needRequestDataWithPackage(package, "KlinePeriod");
}

void HQMarketChartManager::requestDataFromNet() {
    // The layers of the chart about to be asked for are hidden until its reply is drawn.
    if (chartKind() != kFenShiKind) {
        KLineViewHidden(true);
        getKLineDataFromNetWorkByButtonInfo();
        return;
    }
    fenshiViewHidden(true);
    requestAllFenShi();
}

void HQMarketChartManager::fillCommodityNumbers(SubmissionPackage& package,
                                                const commodityInfo& commodity) const {
    package.MarketID = number(commodity.MarketID);
    package.DiskID = number(commodity.DiskID);
    package.CommodityID = number(commodity.CommodityID);
    package.panleix = m_selectedCommodityInfo ? m_selectedCommodityInfo->panindex : 0;
}

void HQMarketChartManager::requestAllFenShi() {
    if (chartKind() != kFenShiKind) {
        return;
    }
    const auto item = searchCommodotyStatusItem();
    if (!item || !item->commodity) {
        // Without an item or commodity, the next refresh asks again, or restarts the road when no
        // period list is held.
        return askAtTheNextRefresh();
    }
    const auto series = item->FenShiDataArray.empty() ? nullptr : item->FenShiDataArray.front();
    const auto day = series && !series->tradingDayNumArray.empty()
                         ? series->tradingDayNumArray.front()
                         : nullptr;
    // With minutes held, only the newer ones are asked for, from the last minute held. Without
    // them, a many-day load runs with the indicator on.
    if (day && !day->fenShiDataItemArray.empty()) {
        m_drawViewManagerFenShi->FenShiResetDrawDataWithCommodity(item->FenShiDataArray,
                                                                  item->commodity);
        // On a slow line the refresh waits for the answer out: two asking from the same minute
        // would answer out of order and the older put back its high and low.
        if (item->FenShiRequesting) {
            return;
        }
        requestFenShiDataWithPackage(minutesAfter(*item->commodity, *day));
        return;
    }
    auto package = fenShiPackage(*item->commodity);
    m_MyActivity->startAnimating();
    bringSubviewToFront(m_MyActivity);
    package->requestTime = "-1";
    package->direction = "0";
    requestFenShiDataWithPackage(package);
}

std::shared_ptr<SubmissionPackage> HQMarketChartManager::fenShiPackage(
    const commodityInfo& commodity) const {
    auto package = std::make_shared<SubmissionPackage>();
    fillCommodityNumbers(*package, commodity);
    package->protocolNum = "32";
    package->period = "1";
    package->numberOfRequest = kFenShiMinutesAsked;
    return package;
}

std::shared_ptr<SubmissionPackage> HQMarketChartManager::minutesAfter(
    const commodityInfo& commodity, const TradingDayNum& day) const {
    auto package = fenShiPackage(commodity);
    package->requestTime = day.tradingDay + day.fenShiDataItemArray.back()->fenShiTime;
    package->direction = "1";
    return package;
}

void HQMarketChartManager::requestFenShiDataWithPackage(
    std::shared_ptr<SubmissionPackage> package) {
    // The commodity asked for, which need not be the one on show: only its own answer clears it.
    if (const auto item = searchCommodotyStatusItemByCommodityID(*package)) {
        // The flag is cleared only by a reply or failure for this same commodity, in
        // FenShiResetDrawData or handleFailure.
        item->FenShiRequesting = true;
    }
    if (package->requestTime == "-1") {
        manyDayMiniteTimeRequest();
        return;
    }
    needRequestDataWithPackage(std::move(package), "fenshi");
}

void HQMarketChartManager::manyDayMiniteTimeRequest() {
    if (!m_selectedCommodityInfo) {
        return;
    }
    auto package = std::make_shared<SubmissionPackage>();
    // The many-day request is always for the selected commodity, whatever package led to it.
    fillCommodityNumbers(*package, *m_selectedCommodityInfo);
    needRequestDataWithPackage(package, "manydayfenshi");
}

void HQMarketChartManager::getKLineDataFromNetWorkByButtonInfo() {
    // The two charts share one layout: stored bars drawn under another would write its labels.
    if (chartKind() != kKLineKind) {
        return;
    }
    const auto item = searchCommodotyStatusItem();
    const auto period = searchPeriodStatusInfo();
    if (!item || !item->commodity || !period || !period->periodItem) {
        return askAtTheNextRefresh();
    }
    auto package = std::make_shared<SubmissionPackage>();
    fillCommodityNumbers(*package, *item->commodity);
    const int periodID = period->periodItem->periodID;
    package->period = number(periodID);
    package->numberOfCommodity = "1";
    package->numberOfRequest = "3000";
    package->protocolNum = "30";
    // The store handle is made on first use and kept for every later lookup.
    if (!m_db) {
        m_db = std::make_unique<HQDataBase>();
    }
    // The store's bars of a catch-up end days ago: the chart waits for the exchange's current
    // bar, and asks nothing while the catch-up's request is out.
    if (period->KLineCatchingUp) {
        m_MyActivity->startAnimating();
        bringSubviewToFront(m_MyActivity);
        return;
    }
    const auto stored = m_db->searchPartDataFromKLineForm(*package);
    const auto series = stored && !stored->empty() ? stored->back() : nullptr;
    // Stored bars are drawn at once, and only the bars after the last one stored are asked for.
    // LastRequestDate is set from the first such date and then kept.
    if (series && !series->klineDataItemsArray.empty()) {
        period->KLineDataArray = {series};
        const std::string last = std::to_string(series->klineDataItemsArray.back()->date);
        package->requestTime = last;
        package->direction = "1";
        package->klineRequestType = kRequestNew;
        if (period->LastRequestDate.empty()) {
            period->LastRequestDate = last;
        }
        package->LastRequestDate = period->LastRequestDate;
        if (m_drawViewManagerKLine) {
            m_drawViewManagerKLine->KLineResetDrawLineDataSelf(period->KLineDataArray);
        }
        // The stored bars are drawn again on every tick, but a second request is not sent while
        // one is out.
        if (period->KLineRequesting) {
            return;
        }
        period->KLineRequesting = true;
        requestKLineDataWithPackage(package);
        return;
    }
    // Example: periodID 7 asks 3000 bars and periodID 3 asks 600. Periods 6 to 9 and stored-bar
    // requests ask 3000.
    const bool longPeriod = periodID >= 6 && periodID <= 9;
    package->numberOfRequest = longPeriod ? "3000" : "600";
    package->requestTime = "-1";
    package->direction = "0";
    package->klineRequestType = kRequestFirst;
    package->protocolNum = "33";
    package->searchDayCount = "30";
    period->KLineRequesting = true;
    requestKLineDataWithPackage(package);
}

void HQMarketChartManager::requestKLineDataWithPackage(std::shared_ptr<SubmissionPackage> package) {
    // requestTime "-1" marks a first load and is sent as "manydaykxian"; any other time is sent as
    // "Kline".
    const bool first = package->requestTime == "-1";
    needRequestDataWithPackage(std::move(package), first ? "manydaykxian" : "Kline");
}

void HQMarketChartManager::SetBottomButtonsWithArray(
    const std::vector<std::shared_ptr<KPeriodDataItem>>& periods) {
    m_variableAboutDevice->setPeriodButtonInfoArray(periods);
    for (const auto& item : m_variableAboutDevice->CommodityStatusInfoArray()) {
        // Each item gets fresh period entries with only periodItem set, so grades, offsets, held
        // bars and request flags of the old list are lost.
        item->periodButtonArray.clear();
        for (const auto& entry : periods) {
            auto period = std::make_shared<PeriodStatusInfo>();
            period->periodItem = entry;
            item->periodButtonArray.push_back(std::move(period));
        }
    }
    // The layout is set for the kind on show before the buttons are placed from the device's
    // bottom info.
    m_variableAboutDevice->setScreenState(m_stateOfScreen, chartKind());
    setBottomScrollViewPeriodButtons();
}

void HQMarketChartManager::dataAnalysisFinished(HQNetworkManger* manager, const HQReplyData& data) {
    const std::string& type = manager->typeNW();
    const auto package = manager->submissionPackageNM();
    if (type == "KlinePeriod") {
        const auto* periods = std::get_if<std::vector<std::shared_ptr<KPeriodDataItem>>>(&data);
        SetBottomButtonsWithArray(periods ? *periods
                                          : std::vector<std::shared_ptr<KPeriodDataItem>>{});
        // The flag is set even when the reply holds no periods, so refreshAllData will not ask for
        // the list again.
        m_KLinePeriodNotEmpty = true;
        requestDataFromNet();
    } else if (type == "manydayfenshi") {
        if (const auto* items = std::get_if<FenShiReplies>(&data)) {
            FSDataHeBing(*items, package);
        }
    } else if (type == "manydaykxian" || type == "Kline") {
        const auto* series = std::get_if<KLineReplies>(&data);
        KLineResetDrawData(series ? *series : KLineReplies{}, package);
    } else if (type == "zipsec") {
        const auto* keys = std::get_if<std::vector<HQZipSecEntry>>(&data);
        m_zipSecDataArray = keys ? *keys : std::vector<HQZipSecEntry>{};
        refreshAllData();
    } else if (type == "fenshi") {
        const auto* items = std::get_if<FenShiReplies>(&data);
        FenShiReplies copy = items ? *items : FenShiReplies{};
        for (const auto& item : copy) {
            // Each reply item's days are folded before the merge; the time-sharing isCutShort
            // counts on this.
            chartseries::foldDays(*item);
        }
        FenShiResetDrawData(copy, package);
    }
}

void HQMarketChartManager::resetAllStatus() {
    m_KLinePeriodNotEmpty = false;
    // Replacing the items drops every held series and flag; SetCommodityStatusInfoArray makes
    // fresh items without periods.
    m_variableAboutDevice->setCommodityStatusInfoArray({});
    SetCommodityStatusInfoArray();
    stopRefresh();
    // The held series are gone: the charts show their empty grids until the new ones come.
    if (m_drawViewManagerFenShi) {
        m_drawViewManagerFenShi->FenShiResetDrawData();
    }
    if (m_drawViewManagerKLine) {
        m_drawViewManagerKLine->KLineResetDrawLineDataSelf({});
    }
    // A covered chart asks for nothing: its next appearance finds the session lost and renews it.
    if (m_renewingSession || !m_CanStartRefreshControl) {
        return;
    }
    // Asking again with the lost session would only be refused again: renew it first.
    m_renewingSession = true;
    // The renewal does not go through needRequestDataWithPackage, so it is counted here; Relay's
    // requestSessionAgainFinished lowers the count.
    ++m_roadStepsOut;
    auto manager = HQNetworkManger::create();
    manager->setDelegate(m_relay);
    manager->needDataFromNetWork(nullptr, kRenewalType,
                                 m_selectedCommodityInfo ? m_selectedCommodityInfo->panindex : 0);
}

void HQMarketChartManager::requestSessionAgainFinished() {
    // Only a chart that may refresh starts the road again; a covered one waits for the host.
    m_renewingSession = false;
    if (m_CanStartRefreshControl) {
        refreshAllData();
    }
}

void HQMarketChartManager::dataAnalysisFailed(HQNetworkManger* manager, int errorCode) {
    // A renewal refused with 2003 ends as any failed renewal does, or the chart would wait on a
    // renewal that no longer runs.
    if (errorCode == kSessionLostCode && manager->typeNW() != kRenewalType) {
        resetAllStatus();
        return;
    }
    handleFailure(manager, manager->typeNW(), manager->submissionPackageNM());
}

void HQMarketChartManager::requestFailed(HQNetworkManger* manager, int) {
    // The error code is not read; every transport failure takes the general failure path.
    handleFailure(manager, manager->typeNW(), manager->submissionPackageNM());
}

bool HQMarketChartManager::isOnShow(const SubmissionPackage& package, uint32_t kind) const {
    const auto& status = *m_variableAboutDevice->statusSaveClass();
    // The chart kind must be on show, and the package's status item must be the same object as the
    // current one.
    if (!(kind == kKLineKind ? status.KLineButtonSelected : status.FenShiButtonSelected)) {
        return false;
    }
    const auto current = searchCommodotyStatusItem();
    if (!current || current != searchCommodotyStatusItemByCommodityID(package)) {
        return false;
    }
    if (kind == kFenShiKind) {
        return true;
    }
    const auto period = searchPeriodStatusInfo();
    // For K-line, the package's period must also be the selected one, matched by the decimal text
    // of periodID.
    return period && period->periodItem && number(period->periodItem->periodID) == package.period;
}

void HQMarketChartManager::endLoadOnShow() {
    // The indicator stops and the refresh timer starts, so the chart asks again at its next tick.
    m_MyActivity->stopAnimating();
    startRefreshControl();
}

void HQMarketChartManager::handleFailure(HQNetworkManger* manager, const std::string& type,
                                         const std::shared_ptr<SubmissionPackage>& package) {
    if (type == "severTime") {
        // A failed server-time request carries the chart package it served. Protocol "32" is
        // handled as a time-sharing failure and "30" as a K-line one; any other protocol is
        // dropped silently.
        const auto chartPackage =
            package ? package->FenShiOrKLinePackageWhenRequestSeverTime : nullptr;
        if (chartPackage && chartPackage->protocolNum == "32") {
            handleFailure(manager, "fenshi", chartPackage);
        } else if (chartPackage && chartPackage->protocolNum == "30") {
            handleFailure(manager, "Kline", chartPackage);
        }
        return;
    }
    const bool fenShi = type == "fenshi" || type == "manydayfenshi";
    const bool kLine = type == "Kline" || type == "manydaykxian";
    if ((fenShi || kLine) && package) {
        // The request flags are cleared before the on-show check, so a commodity or period left
        // meanwhile can ask again later.
        if (fenShi) {
            if (const auto item = searchCommodotyStatusItemByCommodityID(*package)) {
                item->FenShiRequesting = false;
            }
        } else if (const auto period = searchPeriodStatusInfoByCommodityID(*package)) {
            period->KLineRequesting = false;
            // What is held is drawn again, and the next refresh asks on from its last bar.
            period->KLineCatchingUp = false;
        }
        // A failure of a commodity or period left meanwhile is not the user's to see.
        if (!isOnShow(*package, kLine ? kKLineKind : kFenShiKind)) {
            return;
        }
    } else if (type == "zipsec" || type == "KlinePeriod" || type == kRenewalType) {
        if (type == kRenewalType) {
            // A failed renewal no longer runs, so resetAllStatus may start a new one.
            m_renewingSession = false;
        }
        // The road starts again from the keys at the next refresh.
        m_restartRoad = true;
    }
    // Whatever failed, the chart on show asks again at its next refresh.
    showToast("请求网络失败");
    endLoadOnShow();
}

void HQMarketChartManager::showToast(const std::string& message) {
    // A refresh that keeps failing shows its message afresh instead of piling up copies.
    for (View* child : subviews()) {
        auto* toast = dynamic_cast<UIViewToast*>(child);
        if (toast && toast->message() == message) {
            toast->removeFromSuperview();
        }
    }
    UIViewToast::makeToast(*this, message);
}

void HQMarketChartManager::tellNoKLineOnce(const SubmissionPackage& package) {
    // Example key: panel index 3, market "1", disk "0", commodity "25" and period "5" give
    // "3|1|0|25|5"; the message shows once per key.
    const std::string shown = std::to_string(package.panleix) + "|" + package.MarketID + "|" +
                              package.DiskID + "|" + package.CommodityID + "|" + package.period;
    if (shown == m_noKLineTold) {
        return;
    }
    m_noKLineTold = shown;
    showToast(kNoKLineData);
}

void HQMarketChartManager::RefreshUIWithType(int type) {
    // A pending road restart takes each tick, and the chart's own request waits until the road has
    // run.
    if (m_restartRoad) {
        m_restartRoad = false;
        requestZipSec();
        return;
    }
    if (type == kKLineKind) {
        getKLineDataFromNetWorkByButtonInfo();
    } else if (type == kFenShiKind) {
        // A timer tick does not notify the delegate.
        m_NeedToNotification = false;
        requestAllFenShi();
    }
}

void HQMarketChartManager::stopKLineAutoRefresh(bool stop) {
    // Stopping touches only the K-line timer; the time-sharing one runs on.
    if (stop) {
        if (m_KLineRefresh) {
            m_KLineRefresh->stopRefresh();
            m_KLineRefresh.reset();
        }
        return;
    }
    if (chartKind() != kKLineKind) {
        return;
    }
    // Bars are asked at once, then a fixed 10-second timer starts, whatever the server interval
    // and whatever m_CanStartRefreshControl says.
    getKLineDataFromNetWorkByButtonInfo();
    if (!m_KLineRefresh) {
        makeTimerFor(m_KLineRefresh, kDefaultRefreshSeconds, kKLineKind);
    }
}

void HQMarketChartManager::notificationRefreshFinish(int kind,
                                                     const std::shared_ptr<SubmissionPackage>&) {
    // Without the notification flag, only the indicator stops.
    if (!m_NeedToNotification) {
        m_MyActivity->stopAnimating();
        return;
    }
    // Without a delegate, the flag and the indicator stay as they are until a later call finds a
    // delegate.
    if (!m_delegate) {
        return;
    }
    m_MyActivity->stopAnimating();
    m_NeedToNotification = false;
    m_delegate->RefreshFinish(kind);
}

void HQMarketChartManager::KLineResetDrawData(const KLineReplies& data,
                                              std::shared_ptr<SubmissionPackage> package) {
    const auto period = package ? searchPeriodStatusInfoByCommodityID(*package) : nullptr;
    // Every reply ends the request, also one without bars.
    if (period) {
        period->KLineRequesting = false;
        period->KLineCatchingUp = false;
    }
    const std::string type = package ? package->klineRequestType : std::string();
    // A reply for a period that no longer exists counts as empty and is dropped by the check
    // below.
    const auto merge =
        period ? chartseries::mergeKLineReply(*period, data, type) : chartseries::KLineMerge::Empty;
    if (merge == chartseries::KLineMerge::Empty) {
        // The indicator and the message belong to the period on show, not to a late reply of
        // one left meanwhile.
        if (!period || !isOnShow(*package, kKLineKind)) {
            return;
        }
        const bool holdsBars = !period->KLineDataArray.empty() && period->KLineDataArray.front() &&
                               !period->KLineDataArray.front()->klineDataItemsArray.empty();
        // The indicator stops and the timer starts even when nothing came, so the chart asks
        // again.
        endLoadOnShow();
        if (!holdsBars) {
            tellNoKLineOnce(*package);
        }
        notificationRefreshFinish(0, package);
        return;
    }
    // After days away the bars asked from the last one held end before now: the rest is asked
    // at once, and the chart draws when the exchange's current bar has come.
    if (merge == chartseries::KLineMerge::Appended && isCutShort(data, *package)) {
        return askForTheRestOfBars(*period, *package);
    }
    // Reached only when the merge found a period, so period is not null here.
    turnDataToDrawManager(period->KLineDataArray, package);
}

bool HQMarketChartManager::isCutShort(const KLineReplies& data, const SubmissionPackage& package) {
    // Only an ask for the bars after the stored ones can be cut short.
    if (package.klineRequestType != kRequestNew || data.empty() || !data.front()) {
        return false;
    }
    return broughtAllAsked(data.front()->klineDataItemsArray.size(), package);
}

bool HQMarketChartManager::broughtAllAsked(size_t count, const SubmissionPackage& package) {
    // A full page means more may follow. Example: asking 3000 and getting 3000 counts as cut
    // short, while 120 does not. An ask count of 0 or non-numeric text never counts.
    const size_t asked = static_cast<size_t>(std::atoi(package.numberOfRequest.c_str()));
    return asked > 0 && count >= asked;
}

void HQMarketChartManager::askForTheRestOfBars(PeriodStatusInfo& period,
                                               const SubmissionPackage& asked) {
    // A copy of the package that asked, moved on to the last bar now held. The flags make
    // getKLineDataFromNetWorkByButtonInfo wait with the indicator instead of asking again.
    auto package = std::make_shared<SubmissionPackage>(asked);
    package->requestTime =
        std::to_string(period.KLineDataArray.front()->klineDataItemsArray.back()->date);
    period.KLineRequesting = true;
    period.KLineCatchingUp = true;
    requestKLineDataWithPackage(std::move(package));
}

void HQMarketChartManager::turnDataToDrawManager(const KLineReplies& series,
                                                 std::shared_ptr<SubmissionPackage> package) {
    const std::string type = package ? package->klineRequestType : std::string();
    // Reads the first series. Callers pass a period's series only after a non-empty merge.
    const auto& bars = series.front()->klineDataItemsArray;
    if (type == kRequestFirst) {
        // Averages are worked out for a first load even when it arrives off show, so the held bars
        // have them once drawn.
        chartseries::computeAverages(bars, 0);
    }
    if (!package || !isOnShow(*package, kKLineKind)) {
        return;
    }
    m_MyActivity->stopAnimating();
    if (type == kRequestFirst) {
        // A first load on show starts the history fetch; any other reply, including the joined
        // history tagged kRequestAll, starts the refresh timer instead.
        requestMoreKLineData(series, package);
    } else {
        startRefreshControl();
    }
    if (m_drawViewManagerKLine) {
        m_drawViewManagerKLine->KLineResetDrawLineDataSelf(series);
    }
}

void HQMarketChartManager::FenShiResetDrawData(const FenShiReplies& data,
                                               std::shared_ptr<SubmissionPackage> package) {
    // A time-sharing reply tells the exchange's zone: the axis laid out before it learns its
    // times.
    if (m_variableAboutDevice->retitleTimeLabels() && m_drawViewManagerFenShi) {
        m_drawViewManagerFenShi->reSetNeedsDisPlay();
    }
    const auto item = package ? searchCommodotyStatusItemByCommodityID(*package) : nullptr;
    if (!item) {
        return;
    }
    // Cleared before the merge, so a refresh that comes during the merge can ask again.
    item->FenShiRequesting = false;
    // Checked before the merge, on the reply as it came, after the fold done by the caller.
    const bool cutShort = isCutShort(data, *package);
    // Kept in its own commodity's format and day, whichever commodity is on show when it comes.
    const auto merge = chartseries::mergeFenShiReply(
        *item, data, item->commodity ? item->commodity->leastPrice : decimals(),
        tradingStartOf(*item));
    // After a long time away the minutes asked end before now, on a day that is over: the
    // rest is asked at once, and the chart waits for the exchange's current day.
    if (cutShort && askForTheRest(*item)) {
        return;
    }
    const bool shown = isOnShow(*package, kFenShiKind);
    // The delegate hears of the end only while the indicator still runs, which is once per load.
    if (shown && m_MyActivity->isAnimating()) {
        m_MyActivity->stopAnimating();
        notificationRefreshFinish(1, nullptr);
    }
    if (!shown || !m_drawViewManagerFenShi) {
        return;
    }
    // The timer restarts whenever the reply is for the chart on show, even if nothing new is
    // drawn.
    startRefreshControl();
    if (merge == chartseries::FenShiMerge::NoDay) {
        return;
    }
    if (merge == chartseries::FenShiMerge::NewestOnly) {
        m_drawViewManagerFenShi->FenShiResetDrawData();
        return;
    }
    const auto current = searchCommodotyStatusItem();
    m_drawViewManagerFenShi->FenShiResetDrawDataWithCommodity(current->FenShiDataArray,
                                                              current->commodity);
}

bool HQMarketChartManager::isCutShort(const FenShiReplies& data, const SubmissionPackage& package) {
    // Counted after the fold, when the reply's days are one.
    if (package.direction != "1" || data.empty() || !data.front()) {
        return false;
    }
    const auto& days = data.front()->tradingDayNumArray;
    const auto day = days.empty() ? nullptr : days.front();
    return day && broughtAllAsked(day->fenShiRecordNumArray.size(), package);
}

bool HQMarketChartManager::askForTheRest(commodityStatusItem& item) {
    // Asks from the last minute now held. Returns false when nothing is held, so the caller draws
    // what came.
    const auto series = item.FenShiDataArray.empty() ? nullptr : item.FenShiDataArray.front();
    const auto day = series && !series->tradingDayNumArray.empty()
                         ? series->tradingDayNumArray.front()
                         : nullptr;
    if (!day || day->fenShiDataItemArray.empty() || !item.commodity) {
        return false;
    }
    requestFenShiDataWithPackage(minutesAfter(*item.commodity, *day));
    return true;
}

void HQMarketChartManager::requestMoreKLineData(const KLineReplies& data,
                                                std::shared_ptr<SubmissionPackage> package) {
    if (data.empty() || !data.front() || !package) {
        return;
    }
    const auto reply = data.front();
    // The file URLs come from the reply, and the zip keys are copied so the background work does
    // not read the member.
    const auto urls = HQHistoryFiles::kLineFileUrls(*reply);
    const auto keys = m_zipSecDataArray;
    const std::weak_ptr<Relay> relay = m_relay;
    // The fetch counts as a road step until its result comes back to the main queue. The relay is
    // held weakly, so a destroyed manager's result is dropped.
    ++m_roadStepsOut;
    GlobalQueue::post([relay, reply, urls, keys, package] {
        std::vector<HQHistoryFiles::KLineSeries> files;
        for (const auto& url : urls) {
            auto file = HQHistoryFiles::fetchKLineFile(url, keys);
            // A file that fails is skipped; the history is joined from the files that loaded.
            if (file.ok()) {
                files.push_back(std::move(file.content));
            }
        }
        MainQueue::post([relay, reply, files = std::move(files), package] {
            const auto alive = relay.lock();
            if (alive && alive->owner()) {
                alive->owner()->roadStepEnded(true);
                alive->owner()->mergeKLineHistory(*reply, files, package);
            }
        });
    });
}

// On the main thread, where the chart's series and the K-line store are read.
void HQMarketChartManager::mergeKLineHistory(const ReturnKLineData& reply,
                                             const std::vector<KLineReplies>& files,
                                             const std::shared_ptr<SubmissionPackage>& package) {
    // A newer request of the package's own period makes this history stale; the indicator is
    // that request's, or another period's, to end.
    const auto period = searchPeriodStatusInfoByCommodityID(*package);
    if (!period || period->KLineRequesting) {
        return;
    }
    auto joined = std::make_shared<ReturnKLineData>(reply);
    HQHistoryFiles::joinOlderBars(*joined, files);
    auto storePackage = std::make_shared<SubmissionPackage>(*package);
    // The kRequestAll tag makes turnDataToDrawManager start the timer without fetching the history
    // again.
    storePackage->klineRequestType = kRequestAll;
    HQDataCache cache;
    // The joined series is written to the cache first, so the next lookup in
    // getKLineDataFromNetWorkByButtonInfo finds it.
    cache.insertKLineData({joined}, *storePackage);
    KLineResetDrawData({joined}, storePackage);
}

void HQMarketChartManager::FSDataHeBing(const FenShiReplies& data,
                                        std::shared_ptr<SubmissionPackage> package) {
    const std::weak_ptr<Relay> relay = m_relay;
    for (const auto& element : data) {
        if (!element || element->tradingDayNumArray.empty()) {
            // An element with no days posts the no-data message to the main queue. It shows only
            // if the package is still on show when it runs.
            MainQueue::post([relay, package] {
                const auto alive = relay.lock();
                HQMarketChartManager* owner = alive ? alive->owner() : nullptr;
                if (owner && package && owner->isOnShow(*package, kFenShiKind)) {
                    owner->showToast(kNoFenShiData);
                    owner->endLoadOnShow();
                }
            });
            continue;
        }
        chartseries::foldDays(*element);
        const std::string url = element->URLArray.empty() || !element->URLArray.back()
                                    ? std::string()
                                    : element->URLArray.back()->URLPath;
        if (url.empty()) {
            // Nothing older to fetch: the reply is the whole day.
            FenShiResetDrawData(data, package);
            continue;
        }
        const auto keys = m_zipSecDataArray;
        // The file is fetched with a copy of the zip keys on the global queue and merged back on
        // the main queue through the weak relay.
        GlobalQueue::post([relay, url, keys, data, package] {
            auto file = HQHistoryFiles::fetchFenShiFile(url, keys);
            MainQueue::post([relay, file = std::move(file.content), data, package] {
                const auto alive = relay.lock();
                if (alive && alive->owner()) {
                    alive->owner()->mergeFenShiHistory(data, file, package);
                }
            });
        });
    }
}

void HQMarketChartManager::mergeFenShiHistory(const FenShiReplies& data, const FenShiReplies& file,
                                              const std::shared_ptr<SubmissionPackage>& package) {
    for (const auto& item : file) {
        if (item) {
            chartseries::foldDays(*item);
        }
    }
    const auto reply = data.empty() ? nullptr : data.front();
    const auto older = file.empty() ? nullptr : file.front();
    if (older) {
        // Only a file with a first item replaces the file kept in m_zipFSAry.
        m_zipFSAry = file;
    }
    const auto item = package ? searchCommodotyStatusItemByCommodityID(*package) : nullptr;
    if (reply && older && item) {
        // The older day is joined into the reply only when both exist and the commodity's item is
        // still held.
        HQHistoryFiles::joinFenShiDay(*reply, *older, tradingStartOf(*item));
    }
    // A file that could not be used still leaves the reply's own minutes to draw.
    FenShiResetDrawData(data, package);
}

void HQMarketChartManager::setYiKouJiaByYiKouJiaItem(std::shared_ptr<YiKouJia> quote) {
    if (!searchCommodotyStatusItem() || !quote) {
        return;
    }
    // The quote is kept even when it cannot be shown, on the normal screen or without labels, so
    // the next top bar build replays it.
    m_yikoujia = quote;
    Label* price = m_yikoujiaLabel.get();
    Label* change = m_AddPriceLabel.get();
    Label* ratio = m_zhangfuLabel.get();
    ImageView* arrow = m_yikoujiaImageView.get();
    View* area = m_yikoujiaView.get();
    if (m_stateOfScreen == 0 || !price || !change || !ratio || !arrow || !area) {
        return;
    }
    const int places = decimals();
    price->setText(chartscale::priceText(quote->newPrice, places));
    // A zero price shows only the price text; the change, ratio and arrow keep their old values,
    // and the area's visibility does not change.
    if (quote->newPrice == 0) {
        return;
    }
    const auto& info = *m_variableAboutDevice->topRectInfo()->yikoujiaViewInfo;
    const std::string changeText = chartscale::priceText(quote->addPrice, places);
    std::string image = info.normalImageString;
    // A positive change gets a "+" prefix and the up image, a negative one the down image, and
    // zero the normal image.
    if (quote->addPrice > 0) {
        image = info.UpImageString;
        change->setText("+" + changeText);
    } else {
        if (quote->addPrice < 0) {
            image = info.downImageString;
        }
        change->setText(changeText);
    }
    ratio->setText(quote->zhangfuStr);
    if (!image.empty()) {
        arrow->setImage(Image::named(image));
    }
    // All three labels take the quote's text colour; the arrow image shows the direction.
    for (Label* label : {price, change, ratio}) {
        label->setTextColor(quote->textColor);
    }
    layOutQuoteBar(*price, *arrow, *change, *ratio);
    area->setHidden(false);
}

// Each label as wide as its text, the four side by side.
void HQMarketChartManager::layOutQuoteBar(Label& price, ImageView& arrow, Label& change,
                                          Label& ratio) {
    for (Label* label : {&price, &change, &ratio}) {
        const Rect frame = label->frame();
        const Size size = TextLayout::measure(label->text(), label->font(), Size{0, frame.height},
                                              LineBreakMode::CharWrap);
        label->setFrame(Rect{frame.x, frame.y, size.width, frame.height});
    }
    const auto after = [](const View& left, View& right) {
        Rect frame = right.frame();
        // Example: a price label at x 0 that is 60 wide puts the arrow at x 63, and each following
        // view goes 3 points after the one before.
        frame.x = left.frame().maxX() + 3;
        right.setFrame(frame);
    };
    after(price, arrow);
    after(arrow, change);
    after(change, ratio);
}
