/*
 * Works out the phone chart screen's layout: frames, grid, axis labels, time labels, header rows,
 * the cross-hair box, the wide screen's top bar and the period bar, for the time-sharing or K-line
 * chart in the normal or wide screen state. Construction and each setScreenState first clear the
 * previous layout pieces. They then pick the row of kLayoutCases that matches the chart kind, the
 * screen state and the 3.5- or 4-inch screen, set the root and draw view frames, and run that
 * row's setters in the order listed. The setters read what earlier ones stored (the main and
 * indicator areas with their coordinate systems, and the header), so the area setter has to run
 * before the axis, time and cross-hair setters, and the header before the date labels. Sizes come
 * from the chartlayout tables and the HQFSDrawPram handed in; the status object keeps the chosen
 * chart and indicator flags across screen changes.
 */
#include "chart/VariableAboutDevice.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "chart/ChartLayoutTables.h"
#include "chart/ChartStyle.h"
#include "chart/ChartTime.h"
#include "platform/foundation/SystemInfo.h"
#include "quote/QuoteRecords.h"

using namespace chartlayout;

namespace {

// Only this device value gets a layout: for any other, variableInitAboutDeviceWithScreenState
// stops right after clearing the pieces, leaving them null or empty.
constexpr uint32_t kPhoneDevice = 0;
// A system version that parses below this adds the table's widthExtraBelow7 to the time-sharing
// axis labels.
constexpr double kFirstNewLayoutVersion = 7.0;

using LayoutOperation = void (VariableAboutDevice::*)();
using V = VariableAboutDevice;

// The layout run of each case: chart kind, screen state, screen, operations.
struct LayoutCase {
    // Matched against the chart kind passed in, kKLineKind or kFenShiKind.
    uint32_t kind;
    // kNormal or kWide, also used as the first index into the size tables.
    int state;
    // kInch35 or kInch4, matched against isFourInchScreen and used as the second index into the
    // size tables.
    int screen;
    // Setters run in this order. Rows listing seven leave the eighth slot null, and the loop skips
    // null slots.
    std::array<LayoutOperation, 8> operations;
};

// The first row that matches wins, so each kind, state and screen should appear once. The
// time-sharing rows build the period bar before anything else, the wide rows build the top bar,
// and only the normal rows build the page dots.
constexpr LayoutCase kLayoutCases[] = {
    {kKLineKind,
     kWide,
     kInch4,
     {&V::setTopButtonInfoAboutWideScreen, &V::setDrawViewInfoAboutKLineWideScreenIphone5,
      &V::setKLineBottomViewInfoAboutWideScreenIphone5,
      &V::setVerticalAxisInfoArrayAboutKLineWideScreen,
      &V::setCurrentShowDataInfoAboutKLineWideScreenIphone5,
      &V::setCurrentShowTimeInfoAboutKLineWideScreenIphone5,
      &V::setIndicatorCrossDataInitAboutKLine}},
    {kKLineKind,
     kWide,
     kInch35,
     {&V::setTopButtonInfoAboutWideScreen, &V::setDrawViewInfoAboutKLineWideScreenIphone,
      &V::setKLineBottomViewInfoAboutWideScreenIphone,
      &V::setVerticalAxisInfoArrayAboutKLineWideScreen,
      &V::setCurrentShowDataInfoAboutKLineWideScreenIphone,
      &V::setCurrentShowTimeInfoAboutKLineWideScreenIphone,
      &V::setIndicatorCrossDataInitAboutKLine}},
    {kKLineKind,
     kNormal,
     kInch4,
     {&V::setDrawViewInfoAboutKLineNormalIphone5, &V::setKLineBottomViewInfoAboutNormal,
      &V::setVerticalAxisInfoArrayAboutKLineNormal, &V::setCurrentShowDataInfoAboutKLineNormal,
      &V::setCurrentShowTimeInfoAboutKLineNormal, &V::setPageControlButtonInfoAboutNormal,
      &V::setIndicatorCrossDataInitAboutKLine}},
    {kKLineKind,
     kNormal,
     kInch35,
     {&V::setDrawViewInfoAboutKLineNormalIphone, &V::setKLineBottomViewInfoAboutNormal,
      &V::setVerticalAxisInfoArrayAboutKLineNormal, &V::setCurrentShowDataInfoAboutKLineNormal,
      &V::setCurrentShowTimeInfoAboutKLineNormal, &V::setPageControlButtonInfoAboutNormal,
      &V::setIndicatorCrossDataInitAboutKLine}},
    {kFenShiKind,
     kWide,
     kInch4,
     {&V::setKLineBottomViewInfoAboutWideScreenIphone5, &V::setTopButtonInfoAboutWideScreen,
      &V::setDrawViewInfoAboutFenShiWideScreenIphone5,
      &V::setTimeCoordinateDrawInfoArrayAboutWideScreen,
      &V::setVerticalAxisInfoArrayAboutFenShiWideScreen,
      &V::setVerticalAxisRightInfoArrayAboutFenShiWideScreen,
      &V::setIndicatorCrossDataInitAboutFenShiWideScreen}},
    {kFenShiKind,
     kWide,
     kInch35,
     {&V::setKLineBottomViewInfoAboutWideScreenIphone, &V::setTopButtonInfoAboutWideScreen,
      &V::setDrawViewInfoAboutFenShiWideScreenIphone,
      &V::setTimeCoordinateDrawInfoArrayAboutWideScreen,
      &V::setVerticalAxisInfoArrayAboutFenShiWideScreen,
      &V::setVerticalAxisRightInfoArrayAboutFenShiWideScreen,
      &V::setIndicatorCrossDataInitAboutFenShiWideScreen}},
    {kFenShiKind,
     kNormal,
     kInch4,
     {&V::setKLineBottomViewInfoAboutNormal, &V::setDrawViewInfoAboutFenShiNormalIphone5,
      &V::setTimeCoordinateDrawInfoArrayAboutNormal, &V::setVerticalAxisInfoArrayAboutFenShiNormal,
      &V::setVerticalAxisRightInfoArrayAboutFenShiNormal,
      &V::setCurrentShowDataInfoAboutFenShiNormal, &V::setPageControlButtonInfoAboutNormal,
      &V::setIndicatorCrossDataInitAboutFenShiNormal}},
    {kFenShiKind,
     kNormal,
     kInch35,
     {&V::setKLineBottomViewInfoAboutNormal, &V::setDrawViewInfoAboutFenShiNormalIphone,
      &V::setTimeCoordinateDrawInfoArrayAboutNormal, &V::setVerticalAxisInfoArrayAboutFenShiNormal,
      &V::setVerticalAxisRightInfoArrayAboutFenShiNormal,
      &V::setCurrentShowDataInfoAboutFenShiNormal, &V::setPageControlButtonInfoAboutNormal,
      &V::setIndicatorCrossDataInitAboutFenShiNormal}},
};

// Turns a table colour into a chart colour.
Color color(const TRgb& c) {
    return chartstyle::rgb(c.r, c.g, c.b);
}

// What an empty object pointer reads as: zeros.
const HQFSDrawPram& orZero(const std::shared_ptr<HQFSDrawPram>& p) {
    // A single default object per type, built on first use and handed out as a read-only
    // reference, so nothing written through the result can reach it.
    static const HQFSDrawPram zero;
    return p ? *p : zero;
}
const StatusSaveClass& orZero(const std::shared_ptr<StatusSaveClass>& p) {
    static const StatusSaveClass zero;
    return p ? *p : zero;
}
const CoordinateSystemInfo& orZero(const std::shared_ptr<CoordinateSystemInfo>& p) {
    static const CoordinateSystemInfo zero;
    return p ? *p : zero;
}
const DrawRect& orZero(const std::shared_ptr<DrawRect>& p) {
    static const DrawRect zero;
    return p ? *p : zero;
}

// strtod reads only the leading number of the version text: "6.1.3" gives 6.1 and counts as below,
// "10.0" gives 10 and does not.
bool systemBelow7() {
    return std::strtod(SystemInfo::osVersion().c_str(), nullptr) < kFirstNewLayoutVersion;
}

// A new coordinate system with the caller's origin and the table's dotted-line position, count,
// interval and active line count.
std::shared_ptr<CoordinateSystemInfo> coordinateSystem(const Point& origin, const GridTable& grid) {
    auto info = std::make_shared<CoordinateSystemInfo>();
    info->originalPoint = origin;
    info->firstDottedLineY = grid.firstDottedLineY;
    info->dottedLineNumber = grid.dottedLineNumber;
    info->dottedLineInterval = grid.dottedLineInterval;
    info->activeLintCount = grid.activeLintCount;
    return info;
}

// Point spacing for one zoom grade: first point x and point count from the grade table, column
// spacing from kColumnInterval. The grade must be below kGradeCount; setKLineArea clamps it.
std::shared_ptr<AboutDrawInfo> drawInfo(const GradeTable& grades, uint32_t grade) {
    auto info = std::make_shared<AboutDrawInfo>();
    info->firstPointX = grades.firstPointX[grade];
    info->ColumnInterval = kColumnInterval[grade];
    info->pointCount = grades.pointCount[grade];
    return info;
}

// Colour of a value label by its place on the axis: before the middle index red, at it white,
// after it green. With lineCount 4 the five labels read red, red, white, green, green; with 5 the
// middle index is 2, so green takes three labels.
Color positionColor(int index, int lineCount) {
    if (index < lineCount / 2) {
        return chartstyle::red();
    }
    return index == lineCount / 2 ? chartstyle::white() : chartstyle::fallGreen();
}

// Frame and selection only; callers fill titles, colours and fonts.
std::shared_ptr<ButtonInfo> button(const Rect& frame, bool selected) {
    auto info = std::make_shared<ButtonInfo>();
    info->frame = frame;
    info->selectState = selected;
    return info;
}

std::shared_ptr<ImageViewInfo> imageView(const Rect& frame, const char* image) {
    auto info = std::make_shared<ImageViewInfo>();
    info->frame = frame;
    info->image = image;
    return info;
}

// A white Arial label over a table frame.
std::shared_ptr<LabelInfo> label(const TRect& frame, float arialSize) {
    auto info = std::make_shared<LabelInfo>();
    info->frame = toRect(frame);
    info->color = chartstyle::white();
    info->font = chartstyle::arial(arialSize);
    return info;
}

// The console log of the time axis, as "(21:00, 23:00, ...)".
void logTimeLabels(const std::vector<std::shared_ptr<TimeCoordinateDrawInfo>>& labels) {
    std::string line = "(";
    for (const auto& label : labels) {
        // A separator goes before each title once the text has grown past the opening bracket.
        line += (line.size() > 1 ? ", " : "") + label->title;
    }
    std::fprintf(stderr, "%s)\n", line.c_str());
}

// Empty when the trading start is unknown or the index is past the table; otherwise the start plus
// the label's minute offset, as hour and minute text.
std::string timeLabelTitle(std::optional<int> start, int label) {
    return start && label < kTimeLabelCount
               ? charttime::hourMinuteText(*start + kTimeLabelMinutes[label])
               : std::string();
}

}  // namespace

// Status defaults are set first because the layout run reads the selected-chart flags to place the
// draw view.
VariableAboutDevice::VariableAboutDevice(uint32_t screenState, uint32_t hqType, uint32_t device,
                                         std::shared_ptr<HQFSDrawPram> fsDrawPram)
    : m_device(device),
      m_stateOfScreen(screenState),
      m_typeOfHQ(hqType),
      m_FSDrawPram(std::move(fsDrawPram)) {
    setAllDefaultStatus();
    variableInitAboutDeviceWithScreenState(screenState, hqType);
}

bool VariableAboutDevice::isFourInchScreen() {
    return SystemInfo::screenMode() == SystemInfo::kFourInchScreen;
}

// Starts with the time-sharing chart and MACD chosen. It replaces any status held, so the chosen
// chart, indicator and period index go back to their defaults.
void VariableAboutDevice::setAllDefaultStatus() {
    auto status = std::make_shared<StatusSaveClass>();
    status->FenShiButtonSelected = true;
    status->iphoneKLineZhiBiaoMACDButtonSelected = true;
    status->ipadTopQuShiButtonSelected = true;
    status->ipadKlineSecondaryOneMACDButtonSelected = true;
    m_statusSaveClass = std::move(status);
}

// Unlike the constructor, it keeps the status object, so the chosen chart and period carry into
// the new layout.
void VariableAboutDevice::setScreenState(uint32_t screenState, uint32_t hqType) {
    variableInitAboutDeviceWithScreenState(screenState, hqType);
}

void VariableAboutDevice::variableInitAboutDeviceWithScreenState(uint32_t screenState,
                                                                 uint32_t hqType) {
    m_stateOfScreen = screenState;
    m_typeOfHQ = hqType;
    // Pieces the new case does not build stay null instead of keeping the old layout. The axis
    // label lists and the cross-hair data are left alone here; their own setters rebuild them.
    setAllClassToNil();
    if (m_device != kPhoneDevice) {
        return;
    }
    const int screen = isFourInchScreen() ? kInch4 : kInch35;
    for (const LayoutCase& layout : kLayoutCases) {
        if (layout.kind != hqType || static_cast<uint32_t>(layout.state) != screenState ||
            layout.screen != screen) {
            continue;
        }
        // Root frame at origin zero, with its size from the table by state and screen.
        const TSize size = kRootSize[layout.state][screen];
        m_rootViewFrame = Rect{0, 0, size.width, size.height};
        m_backgroundColor = color(kChartBackground);
        const StatusSaveClass& status = orZero(m_statusSaveClass);
        if (hqType == kKLineKind) {
            m_drawViewFrame = toRect(kKLineDrawView[layout.state][screen]);
            // In the normal screen the two charts sit one page width apart. The K-line view starts
            // a page in while the time-sharing chart is chosen, and at zero otherwise.
            if (layout.state == kNormal) {
                m_drawViewFrame.x = status.FenShiButtonSelected ? kPageWidth : 0;
            }
        } else {
            // The time-sharing view frame is one of the pram's dottedLineInterval rects, chosen by
            // state and then screen. In the normal screen it moves a page left while the K-line
            // chart is chosen.
            const HQFSDrawPram& pram = orZero(m_FSDrawPram);
            const Rect views[2][2] = {
                {pram.dottedLineIntervalNormalIP4, pram.dottedLineIntervalNormalIP5},
                {pram.dottedLineIntervalWideIP4, pram.dottedLineIntervalWideIP5}};
            m_drawViewFrame = views[layout.state][screen];
            if (layout.state == kNormal && status.KLineButtonSelected) {
                m_drawViewFrame.x -= kPageWidth;
            }
        }
        for (LayoutOperation operation : layout.operations) {
            if (operation) {
                (this->*operation)();
            }
        }
        // Only the first matching case runs; when none matches, the pieces stay cleared.
        return;
    }
}

void VariableAboutDevice::setAllClassToNil() {
    m_topRectInfo.reset();
    m_drawInfoOfMain.reset();
    m_drawRectOfMain.reset();
    m_coordinateSystemInfoOfMain.reset();
    m_drawRectOfSecondaryOne.reset();
    m_drawInfoOfSecondaryOne.reset();
    m_coordinateSystemInfoOfSecondaryOne.reset();
    m_drawRectOfSecondaryTwo.reset();
    m_drawInfoOfSecondaryTwo.reset();
    m_coordinateSystemInfoOfSecondaryTwo.reset();
    m_TimeCoordinateDrawInfoArray.clear();
    m_secondaryOneTopRectInfo.reset();
    m_secondaryTwoTopRectInfo.reset();
    m_bottomRectInfo.reset();
    m_pageControl.reset();
    m_currentShowDataLayerInfo.reset();
}

// Null when no current commodity is set.
std::shared_ptr<commodityStatusItem> VariableAboutDevice::searchCommodotyStatusItem() const {
    if (!m_currentCommodity) {
        return nullptr;
    }
    const commodityInfo& current = *m_currentCommodity;
    return searchCommodotyStatusItemByNumbers(current.MarketID, current.DiskID, current.CommodityID,
                                              current.panindex);
}

std::shared_ptr<commodityStatusItem> VariableAboutDevice::searchCommodotyStatusItemByNumbers(
    int marketID, int diskID, int commodityID, int panel) const {
    // A linear scan: the first item matching all four numbers is returned, and null items or items
    // without a commodity are passed over.
    for (const auto& item : m_CommodityStatusInfoArray) {
        if (!item || !item->commodity) {
            continue;
        }
        const commodityInfo& c = *item->commodity;
        // The three numbers name a commodity on one quote server only; the
        // catalogue holds the markets of every server.
        if (c.CommodityID == commodityID && c.MarketID == marketID && c.DiskID == diskID &&
            c.panindex == panel) {
            return item;
        }
    }
    return nullptr;
}

std::shared_ptr<PeriodStatusInfo> VariableAboutDevice::getCurrentPeriodStatusInfo() const {
    const auto item = searchCommodotyStatusItem();
    // The selected period button index picks the entry from the current commodity's period list.
    const int32_t index = orZero(m_statusSaveClass).toolBarSelectedButtonCount;
    if (item && index >= 0 && static_cast<size_t>(index) < item->periodButtonArray.size() &&
        item->periodButtonArray[index]) {
        return item->periodButtonArray[index];
    }
    // Never null. With no commodity item, an index out of range or an empty slot, a fresh default
    // period is returned, so changes made to it are not kept.
    return std::make_shared<PeriodStatusInfo>();
}

// Chart areas.

void VariableAboutDevice::setFenShiArea(int state, int screen) {
    // Both tables are indexed by state and then screen, so the four pram values must be listed in
    // the order of those constants.
    const HQFSDrawPram& pram = orZero(m_FSDrawPram);
    const Rect rects[2][2] = {{pram.drawRectNormalIP4, pram.drawRectNormalIP5},
                              {pram.drawRectWideIP4, pram.drawRectWideIP5}};
    const Point origins[2][2] = {{pram.originalPointNormalIP4, pram.originalPointNormalIP5},
                                 {pram.originalPointWideIP4, pram.originalPointWideIP5}};
    m_drawRectOfMain = DrawRect::drawRectWithCGRect(rects[state][screen]);
    m_coordinateSystemInfoOfMain =
        coordinateSystem(origins[state][screen], kFenShiGrid[state][screen]);
}

// The main chart and the indicator area below it each get their own rect and coordinate system
// from the table.
void VariableAboutDevice::setKLineArea(int state, int screen) {
    const KLineAreaTable& area = kKLineAreas[state][screen];
    m_drawRectOfMain = DrawRect::drawRectWithCGRect(toRect(area.mainRect));
    m_coordinateSystemInfoOfMain = coordinateSystem(toPoint(area.mainOrigin), area.mainGrid);
    m_drawRectOfSecondaryOne = DrawRect::drawRectWithCGRect(toRect(area.indicatorRect));
    m_coordinateSystemInfoOfSecondaryOne =
        coordinateSystem(toPoint(area.indicatorOrigin), area.indicatorGrid);
    // A grade past the tables would read beyond them; the nearest grade is shown.
    const uint32_t grade = std::min<uint32_t>(getCurrentPeriodStatusInfo()->grade, kGradeCount - 1);
    // The normal screen uses one grade table for both sizes, while the wide screen has one per
    // size. Main and indicator get equal but separate draw info, so their bars share spacing.
    const GradeTable& grades = state == kNormal ? kGradeNormal : kGradeWide[screen];
    m_drawInfoOfMain = drawInfo(grades, grade);
    m_drawInfoOfSecondaryOne = drawInfo(grades, grade);
}

void VariableAboutDevice::setDrawViewInfoAboutFenShiNormalIphone() {
    setFenShiArea(kNormal, kInch35);
}
void VariableAboutDevice::setDrawViewInfoAboutFenShiNormalIphone5() {
    setFenShiArea(kNormal, kInch4);
}
void VariableAboutDevice::setDrawViewInfoAboutFenShiWideScreenIphone() {
    setFenShiArea(kWide, kInch35);
}
void VariableAboutDevice::setDrawViewInfoAboutFenShiWideScreenIphone5() {
    setFenShiArea(kWide, kInch4);
}
void VariableAboutDevice::setDrawViewInfoAboutKLineNormalIphone() {
    setKLineArea(kNormal, kInch35);
}
void VariableAboutDevice::setDrawViewInfoAboutKLineNormalIphone5() {
    setKLineArea(kNormal, kInch4);
}
void VariableAboutDevice::setDrawViewInfoAboutKLineWideScreenIphone() {
    setKLineArea(kWide, kInch35);
}
void VariableAboutDevice::setDrawViewInfoAboutKLineWideScreenIphone5() {
    setKLineArea(kWide, kInch4);
}

// Sits at the bottom left of the root view, so the root frame must be set before the operations
// run. Each dot's selection follows the chosen chart.
void VariableAboutDevice::setPageControlButtonInfoAboutNormal() {
    const StatusSaveClass& status = orZero(m_statusSaveClass);
    auto page = std::make_shared<PageControlView>();
    page->frame =
        Rect{0, m_rootViewFrame.height - kPageControlHeight, kPageControlWidth, kPageControlHeight};
    page->backgroundColor = chartstyle::clear();
    page->fenshiButton = button(toRect(kPageFenShiDot), status.FenShiButtonSelected);
    page->KLineButton = button(toRect(kPageKLineDot), status.KLineButtonSelected);
    m_pageControl = std::move(page);
}

// Time axis of the time-sharing chart.

void VariableAboutDevice::setTimeLabels(bool wide) {
    // Rebuilt from scratch. It reads the main area and its coordinate system, so setFenShiArea
    // must run before it; without them it uses default values.
    m_TimeCoordinateDrawInfoArray.clear();
    const DrawRect& area = orZero(m_drawRectOfMain);
    const HQFSDrawPram& pram = orZero(m_FSDrawPram);
    const std::optional<int> start = charttime::tradingStartMinutes();
    const float pointY = orZero(m_coordinateSystemInfoOfMain).originalPoint.y + kTimeLabelDrop;
    for (int i = 0; i < kTimeLabelCount; ++i) {
        auto info = std::make_shared<TimeCoordinateDrawInfo>();
        const int minutes = kTimeLabelMinutes[i];
        // Every label but the last sits at its minute's share of the day across the area. For an
        // area at x 10 and 300 wide, 360 minutes of a 1440-minute day gives 10 + 300 * 360 / 1440
        // = 85.
        if (i < kTimeLabelCount - 1) {
            info->pointX = area.x + area.width * minutes / charttime::kMinutesPerDay;
        } else {
            // The last label is pinned: to the area's right edge in the wide screen, and to the
            // pram's TimeTitleLast in the normal one.
            info->pointX = wide ? area.x + area.width : static_cast<float>(pram.TimeTitleLast);
        }
        info->title = timeLabelTitle(start, i);
        info->Wide = static_cast<float>(pram.TimeTitleWidthNormal);
        info->pointY = pointY;
        info->LineHeight = kTimeLabelLineHeight;
        // The title starts Wide points right of its tick, and its bottom meets the tick's lower
        // end at pointY plus LineHeight.
        info->titleFrame =
            Rect{info->pointX + info->Wide, pointY + info->LineHeight - pram.TimeTitleSize.height,
                 pram.TimeTitleSize.width, pram.TimeTitleSize.height};
        info->titleFont = pram.TimeTitleFont;
        m_TimeCoordinateDrawInfoArray.push_back(std::move(info));
    }
    // Writes the titles to stderr on every rebuild.
    logTimeLabels(m_TimeCoordinateDrawInfoArray);
}

// Redoes only the titles, from the current trading start, and leaves positions as they are.
// Returns true when any title changed, so the caller can redraw only then.
bool VariableAboutDevice::retitleTimeLabels() {
    const std::optional<int> start = charttime::tradingStartMinutes();
    bool changed = false;
    for (size_t i = 0; i < m_TimeCoordinateDrawInfoArray.size(); ++i) {
        std::string title = timeLabelTitle(start, static_cast<int>(i));
        auto& label = *m_TimeCoordinateDrawInfoArray[i];
        // Once a change is found the comparison is skipped, but each title is still rewritten.
        changed = changed || label.title != title;
        label.title = std::move(title);
    }
    return changed;
}

void VariableAboutDevice::setTimeCoordinateDrawInfoArrayAboutNormal() {
    setTimeLabels(false);
}
void VariableAboutDevice::setTimeCoordinateDrawInfoArrayAboutWideScreen() {
    setTimeLabels(true);
}

// Value labels.

void VariableAboutDevice::setFenShiAxis(const FenShiAxisTable& table, AxisLabels& labels) const {
    labels.clear();
    const CoordinateSystemInfo& system = orZero(m_coordinateSystemInfoOfMain);
    const int n = system.dottedLineNumber;
    // Labels take the width left of the axis origin, less 2, plus the table's extra, and more
    // again on systems below version 7.
    const float width = system.originalPoint.x - 2 + table.widthExtra +
                        (systemBelow7() ? table.widthExtraBelow7 : 0);
    // A right-hand axis sits inset from the area's right edge, and a left-hand one at x 0.
    const float x = table.rightSide ? orZero(m_drawRectOfMain).width - table.rightInset : 0;
    // The bottom label rises into the chart, but never onto the label above it: on the short
    // screen the grid lines are closer than a label and its rise. Text taller than its frame
    // counts with its own height.
    const float extent = std::max(table.height, table.fontSize + 2);
    // A grid interval of 20 and an extent of 12 leave 8, which is cut to a lastLabelRaise of 6. An
    // interval of 10 leaves -2, so the bottom label does not rise.
    const float raise = std::clamp(system.dottedLineInterval - extent, 0.0f, table.lastLabelRaise);
    // n dotted lines give n + 1 labels.
    for (int i = 0; i <= n; ++i) {
        auto info = std::make_shared<VerTicalAxisTitleInfo>();
        const float y = system.lineY(i) - (i == n ? raise : 0);
        info->frame = Rect{x, y, width, table.height};
        info->font = chartstyle::arial(table.fontSize);
        info->textAlignment = 0;
        info->color = positionColor(i, n);
        labels.push_back(std::move(info));
    }
}

void VariableAboutDevice::setVerticalAxisInfoArrayAboutFenShiNormal() {
    setFenShiAxis(kFenShiAxisNormalLeft, m_VerticalAxisMainInfoArray);
}
void VariableAboutDevice::setVerticalAxisRightInfoArrayAboutFenShiNormal() {
    setFenShiAxis(kFenShiAxisNormalRight, m_VerticalAxisMainRightInfoArray);
}
void VariableAboutDevice::setVerticalAxisInfoArrayAboutFenShiWideScreen() {
    setFenShiAxis(kFenShiAxisWideLeft, m_VerticalAxisMainInfoArray);
}
void VariableAboutDevice::setVerticalAxisRightInfoArrayAboutFenShiWideScreen() {
    setFenShiAxis(kFenShiAxisWideRight, m_VerticalAxisMainRightInfoArray);
}

void VariableAboutDevice::setVerticalAxisInfoArrayAboutKLineNormal() {
    // The main chart and the indicator area get the same label layout, each against its own
    // coordinate system.
    const std::pair<const CoordinateSystemInfo*, AxisLabels*> areas[] = {
        {&orZero(m_coordinateSystemInfoOfMain), &m_VerticalAxisMainInfoArray},
        {&orZero(m_coordinateSystemInfoOfSecondaryOne), &m_VerticalAxisSecondaryOneInfoArray}};
    for (const auto& [system, labels] : areas) {
        labels->clear();
        for (int i = 0; i <= system->dottedLineNumber; ++i) {
            auto info = std::make_shared<VerTicalAxisTitleInfo>();
            // The top label hangs below the first dotted line; each later label sits with its
            // bottom on its line.
            const float y =
                i == 0 ? system->firstDottedLineY : system->lineY(i) - kKLineAxisLabelHeight;
            // Right-aligned in the width left of the axis origin, less one point, with a title of
            // two spaces.
            info->frame = Rect{0, y, system->originalPoint.x - 1, kKLineAxisLabelHeight};
            info->title = "  ";
            info->font = chartstyle::arial(kKLineAxisFontSize);
            info->textAlignment = 2;
            info->color = chartstyle::white();
            labels->push_back(std::move(info));
        }
    }
}

// The wide screen uses the normal layout; only the coordinate systems set before it differ.
void VariableAboutDevice::setVerticalAxisInfoArrayAboutKLineWideScreen() {
    setVerticalAxisInfoArrayAboutKLineNormal();
}

// Headers.

void VariableAboutDevice::setCurrentShowDataInfoAboutFenShiNormal() {
    auto header = std::make_shared<CurrentShowDataLayerInfo>();
    float x = kFenShiHeaderStartX;
    // Items run left to right. The second and the last get an extra shift before placement, and
    // the first and last take the narrow data width.
    for (int i = 0; i < kFenShiHeaderCount; ++i) {
        const bool narrow = i == 0 || i == kFenShiHeaderCount - 1;
        if (i == kFenShiHeaderCount - 1) {
            x += kFenShiHeaderLastShift;
        }
        if (i == 1) {
            x += kFenShiHeaderSecondShift;
        }
        auto item = std::make_shared<CurrentDataItem>();
        item->titleFrame = Rect{x, kFenShiHeaderY, kFenShiHeaderTitleWidth, kFenShiHeaderHeight};
        item->titleName = kFenShiHeaderTitles[i];
        item->titleColor = chartstyle::white();
        // Truncating keeps each data frame, and the next title after it, on whole points.
        const float dx = std::trunc(x + kFenShiHeaderTitleWidth);
        const float width = narrow ? kFenShiHeaderNarrowData : kFenShiHeaderWideData;
        item->dataFrame = Rect{dx, kFenShiHeaderY, width, kFenShiHeaderHeight};
        item->dataColor = chartstyle::white();
        // Placeholder text: "--:--" for the first item, "--" for the rest.
        item->dataString = i == 0 ? "--:--" : "--";
        item->font = chartstyle::system(kFenShiHeaderFontSize);
        header->MainCurrentDataItemArray.push_back(std::move(item));
        x = std::trunc(dx + width + kFenShiHeaderGap);
    }
    m_currentShowDataLayerInfo = std::move(header);
}

std::vector<std::shared_ptr<CurrentDataItem>> VariableAboutDevice::headerRow(
    const HeaderRowTable& row) const {
    // The row's y is either absolute or an offset from the main or indicator origin, truncated to
    // a whole point.
    float y = row.y;
    if (row.yFrom == RowY::MainOrigin) {
        y = std::trunc(orZero(m_coordinateSystemInfoOfMain).originalPoint.y + row.y);
    } else if (row.yFrom == RowY::IndicatorOrigin) {
        y = std::trunc(orZero(m_coordinateSystemInfoOfSecondaryOne).originalPoint.y + row.y);
    }
    std::vector<std::shared_ptr<CurrentDataItem>> items;
    float x = row.startX;
    for (int i = 0; i < row.count; ++i) {
        auto item = std::make_shared<CurrentDataItem>();
        item->titleFrame = Rect{x, y, row.titleWidth[i], row.titleHeight};
        item->titleName = row.titles[i];
        item->titleColor = color(row.colors[i]);
        const float dx = std::trunc(x + row.titleWidth[i]);
        item->dataFrame = Rect{dx, y, row.dataWidth[i], row.dataHeight};
        item->dataString = row.data[i];
        // Data text uses the title's colour.
        item->dataColor = item->titleColor;
        item->font = chartstyle::system(row.fontSize);
        items.push_back(std::move(item));
        x = std::trunc(dx + row.dataWidth[i] + row.gap);
    }
    return items;
}

void VariableAboutDevice::setKLineHeader(const HeaderRowTable& main, const HeaderRowTable& macd,
                                         const HeaderRowTable& kdj) {
    auto header = std::make_shared<CurrentShowDataLayerInfo>();
    // The main row goes over the chart; the MACD and KDJ rows both go over the indicator area.
    header->MainCurrentDataItemArray = headerRow(main);
    header->SecondaryOneCurrentDataItemArray = headerRow(macd);
    header->SecondaryOneCurrentDataKDJItemArray = headerRow(kdj);
    m_currentShowDataLayerInfo = std::move(header);
}

void VariableAboutDevice::setCurrentShowDataInfoAboutKLineNormal() {
    setKLineHeader(kHeaderNormalMain, kHeaderNormalMACD, kHeaderNormalKDJ);
}
// Wide screens share the main row but take their MACD and KDJ rows per screen size.
void VariableAboutDevice::setCurrentShowDataInfoAboutKLineWideScreenIphone() {
    setKLineHeader(kHeaderWideMain, kHeaderWideMACD[kInch35], kHeaderWideKDJ[kInch35]);
}
void VariableAboutDevice::setCurrentShowDataInfoAboutKLineWideScreenIphone5() {
    setKLineHeader(kHeaderWideMain, kHeaderWideMACD[kInch4], kHeaderWideKDJ[kInch4]);
}

void VariableAboutDevice::setDateLabels(const DateLabelsTable& table) {
    // Needs the header built by the setCurrentShowData setter that comes before it in each K-line
    // case; without a header nothing is set.
    if (!m_currentShowDataLayerInfo) {
        return;
    }
    const float y =
        std::trunc(orZero(m_coordinateSystemInfoOfSecondaryOne).originalPoint.y + table.yOffset);
    std::vector<std::shared_ptr<LabelInfo>> labels;
    // Two labels on one line: left-aligned at leftX and right-aligned at rightX, as alignment 0
    // and 2.
    for (const auto& [x, alignment] : {std::pair{table.leftX, 0}, std::pair{table.rightX, 2}}) {
        auto info = std::make_shared<LabelInfo>();
        info->frame = Rect{x, y, table.width, table.height};
        info->textAlignment = alignment;
        info->color = chartstyle::white();
        info->font = chartstyle::system(table.fontSize);
        labels.push_back(std::move(info));
    }
    m_currentShowDataLayerInfo->SecondaryOneCurrentDataTimeItemArray = std::move(labels);
}

void VariableAboutDevice::setCurrentShowTimeInfoAboutKLineNormal() {
    setDateLabels(kDateLabelsNormal);
}
void VariableAboutDevice::setCurrentShowTimeInfoAboutKLineWideScreenIphone() {
    setDateLabels(kDateLabelsWide[kInch35]);
}
void VariableAboutDevice::setCurrentShowTimeInfoAboutKLineWideScreenIphone5() {
    setDateLabels(kDateLabelsWide[kInch4]);
}

// Cross-hair.

void VariableAboutDevice::setCrossBox(const CrossBoxTable& table) {
    // Requires m_indicatorCrossData, which both callers create just before calling; items are
    // appended to it.
    IndicatorCrossClass& cross = *m_indicatorCrossData;
    cross.isTopNavigationBar = false;
    // The box sits at x 0, placed from the main chart's first dotted line.
    cross.frame =
        Rect{0, orZero(m_coordinateSystemInfoOfMain).firstDottedLineY + table.yFromFirstLine,
             table.width, table.height};
    cross.font = chartstyle::arial(kCrossBoxFontSize);
    // Data frames run from x 0 to two points short of the box's right edge and are right-aligned,
    // so values end at the edge while titles start at kCrossItemX.
    const float dataWidth = cross.frame.x + cross.frame.width - 2;
    float y = cross.frame.y + kCrossItemTop;
    // Rows stack downward, one kCrossItemHeight apart, starting kCrossItemTop below the box top.
    for (int i = 0; i < table.titleCount; ++i) {
        auto item = std::make_shared<IndicatorCrossItem>();
        item->title = table.titles[i];
        item->titleFrame = Rect{kCrossItemX, y, kCrossItemTitleWidth, kCrossItemHeight};
        item->titleColor = chartstyle::white();
        item->dataFrame = Rect{0, y, dataWidth, kCrossItemHeight};
        item->dataColor = chartstyle::white();
        item->dataTextAlignment = 2;
        item->font = cross.font;
        cross.IndicatorCrossItemArray.push_back(std::move(item));
        y += kCrossItemHeight;
    }
    if (!table.timeOfDayItem) {
        return;
    }
    // The extra item reuses the first row's title position but gets its own data frame, lowered by
    // kCrossTimeItemDrop, with its own height and font.
    auto time = std::make_shared<IndicatorCrossItem>();
    time->title = "  ";
    time->titleFrame =
        Rect{kCrossItemX, cross.frame.y + kCrossItemTop, kCrossItemTitleWidth, kCrossItemHeight};
    time->titleColor = chartstyle::white();
    time->dataFrame = Rect{0, cross.frame.y + kCrossTimeItemDrop, dataWidth, kCrossTimeItemHeight};
    time->dataColor = chartstyle::white();
    time->dataTextAlignment = 2;
    time->font = chartstyle::arial(kCrossTimeItemFontSize);
    cross.IndicatorCrossItemArray.push_back(std::move(time));
}

void VariableAboutDevice::setIndicatorCrossDataInitAboutFenShiNormal() {
    const DrawRect& area = orZero(m_drawRectOfMain);
    const Point origin = orZero(m_coordinateSystemInfoOfMain).originalPoint;
    m_indicatorCrossData = std::make_shared<IndicatorCrossClass>();
    m_indicatorCrossData->IndicatorCrossLineSet =
        EdgeInsets{area.y, origin.x, origin.y, area.x + area.width};
    // The normal time-sharing chart builds no box and keeps this flag true; setCrossBox sets it
    // false.
    m_indicatorCrossData->isTopNavigationBar = true;
}

void VariableAboutDevice::setIndicatorCrossDataInitAboutFenShiWideScreen() {
    // Runs the normal setup and then adds the box, which clears isTopNavigationBar.
    setIndicatorCrossDataInitAboutFenShiNormal();
    setCrossBox(kCrossBoxFenShiWide);
}

void VariableAboutDevice::setIndicatorCrossDataInitAboutKLine() {
    const DrawRect& area = orZero(m_drawRectOfMain);
    const CoordinateSystemInfo& main = orZero(m_coordinateSystemInfoOfMain);
    m_indicatorCrossData = std::make_shared<IndicatorCrossClass>();
    // The K-line cross lines run from the main chart's first dotted line down to the indicator
    // area's origin, so they span both charts.
    m_indicatorCrossData->IndicatorCrossLineSet = EdgeInsets{
        main.firstDottedLineY, main.originalPoint.x,
        orZero(m_coordinateSystemInfoOfSecondaryOne).originalPoint.y, area.x + area.width};
    setCrossBox(kCrossBoxKLine);
}

// Top bar of the wide screen.

void VariableAboutDevice::setTopButtonInfoAboutWideScreen() {
    const float width = m_rootViewFrame.width;
    const StatusSaveClass& status = orZero(m_statusSaveClass);
    // Built before the commodity and price parts, which return without it.
    m_topRectInfo = std::make_shared<TopRectInfo>();
    m_topRectInfo->navigationBarFrame = Rect{0, 0, width, kTopBarHeight};
    m_topRectInfo->backgroundColor = color(kTopBarBackground);
    setTopCommodityInfoAboutWideScreen();
    setTopYiKouJiaInfoAboutWideScreen();
    // The switch background and the time-sharing button share an x measured from the right edge;
    // the K-line button has its own offset from the right.
    const float switchX = width - kSwitchFromRight;
    m_topRectInfo->buttonViewBackgroundImage = imageView(
        Rect{switchX, kSwitchButton.y, kSwitchBackgroundSize.width, kSwitchBackgroundSize.height},
        "kxian-anniu.png");
    const auto switchButton = [&](float x, const char* title, bool selected) {
        auto info =
            button(Rect{x, kSwitchButton.y, kSwitchButton.width, kSwitchButton.height}, selected);
        info->title = title;
        info->titleNormalColor = chartstyle::white();
        info->titleSelectedColor = chartstyle::white();
        info->font = chartstyle::arial(kSwitchFontSize);
        return info;
    };
    m_topRectInfo->fenshiButton = switchButton(switchX, "分时", status.FenShiButtonSelected);
    m_topRectInfo->klineButton =
        switchButton(width - kKLineButtonFromRight, "K线", status.KLineButtonSelected);
    // The marker copies the chosen button's frame. When the time-sharing flag is off it marks the
    // K-line button, whatever that button's flag says.
    const auto& selected =
        status.FenShiButtonSelected ? m_topRectInfo->fenshiButton : m_topRectInfo->klineButton;
    m_topRectInfo->topButtonSelectedImageView = imageView(selected->frame, "kxian-anniu_press.png");
}

void VariableAboutDevice::setTopCommodityInfoAboutWideScreen() {
    // Only fills an existing top bar info.
    if (!m_topRectInfo) {
        return;
    }
    auto commodity = std::make_shared<CommodityViewInfo>();
    commodity->titleButton = button(toRect(kCommodityTitleButton), false);
    commodity->titleButton->titleNormalColor = chartstyle::white();
    commodity->titleButton->font = chartstyle::arial(kCommodityTitleFontSize);
    commodity->backButton = button(toRect(kCommodityBackButton), false);
    commodity->backButton->titleImage = "hengping.png";
    commodity->listImageViewInfo = imageView(toRect(kCommodityListImage), "caidan.png");
    m_topRectInfo->commodityViewInfo = std::move(commodity);
}

void VariableAboutDevice::setTopYiKouJiaInfoAboutWideScreen() {
    if (!m_topRectInfo) {
        return;
    }
    auto price = std::make_shared<YiKouJiaViewInfo>();
    price->viewFrame = toRect(kPriceBoxFrame);
    price->priceLabelInfo = label(kPriceLabel, kPriceLabelFontSize);
    price->addPriceLabelInfo = label(kAddPriceLabel, kPriceSmallFontSize);
    price->zhangfuLabelInfo = label(kZhangfuLabel, kPriceSmallFontSize);
    price->UpImageString = "yikoujiaUp.png";
    price->downImageString = "yikoujiaDown.png";
    price->normalImageString = "ping.png";
    price->imageFrame = toRect(kPriceImage);
    m_topRectInfo->yikoujiaViewInfo = std::move(price);
}

// Period bar.

void VariableAboutDevice::setPeriodBar(const PeriodBarTable& table) {
    // A fresh bar on each run, so the period buttons appended below start from an empty list.
    auto bar = std::make_shared<BottomRectInfo>();
    bar->frame = toRect(table.frame);
    bar->periodFrame = toRect(table.periodFrame);
    bar->quotaNormalFrame = toRect(table.quotaNormalFrame);
    bar->quotaChooseFrame = toRect(table.quotaChooseFrame);
    bar->periodScrollFrame = toRect(table.periodScrollFrame);
    bar->bgColor = color(kPeriodBarBackground);
    m_bottomRectInfo = std::move(bar);
    // The buttons come from the periods held in m_periodButtonInfoArray, laid out with the table's
    // layout code.
    setBottomButtonsWithArray(m_periodButtonInfoArray, table.layoutCode);
}

void VariableAboutDevice::setKLineBottomViewInfoAboutNormal() {
    setPeriodBar(kPeriodBarNormal);
}
void VariableAboutDevice::setKLineBottomViewInfoAboutWideScreenIphone() {
    setPeriodBar(kPeriodBarWide[kInch35]);
}
void VariableAboutDevice::setKLineBottomViewInfoAboutWideScreenIphone5() {
    setPeriodBar(kPeriodBarWide[kInch4]);
}

void VariableAboutDevice::setBottomButtonsWithArray(
    const std::vector<std::shared_ptr<KPeriodDataItem>>& periods, int layoutCode) {
    // Without a bar no buttons are made.
    if (!m_bottomRectInfo) {
        return;
    }
    const float width = periodButtonWidth(layoutCode);
    // There is one button more than there are periods: index 0 is the time-sharing button and
    // index i is the period at i - 1; a null period gives an empty title.
    for (size_t i = 0; i <= periods.size(); ++i) {
        auto info = std::make_shared<ButtonInfo>();
        if (i == 0) {
            info->title = "分时";
        } else {
            info->KPerioditem = periods[i - 1];
            info->title = periods[i - 1] ? periods[i - 1]->periodName : std::string();
        }
        const int index = static_cast<int>(i);
        // The first kPeriodButtonsPerRow buttons form one row, left to right; later ones stack in
        // a single column from y 0. With five per row, index 2 sits at x two widths, and index 6
        // at x 0 and y one button height.
        info->frame = index < kPeriodButtonsPerRow
                          ? Rect{width * index, 0, width, kPeriodButtonHeight}
                          : Rect{0, kPeriodButtonHeight * (index - kPeriodButtonsPerRow), width,
                                 kPeriodButtonHeight};
        info->titleNormalColor = color(kPeriodTitleColor);
        info->titleSelectedColor = chartstyle::white();
        // Tags count up from kPeriodButtonTagBase by index, with the time-sharing button at the
        // base.
        info->tag = kPeriodButtonTagBase + index;
        info->font = chartstyle::system(kPeriodFontSize);
        m_bottomRectInfo->periodButtonArray.push_back(std::move(info));
    }
}

// Sets the K-line scroll frame on an existing bar; with no bar nothing changes.
void VariableAboutDevice::setBottomButtonsInfoOfKLine() {
    if (m_bottomRectInfo) {
        m_bottomRectInfo->periodScrollFrame = toRect(kKLinePeriodScrollFrame);
    }
}
