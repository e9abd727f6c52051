/*
 * Black price board for one commodity. On its left it shows the current price with its change and
 * change ratio over an image; two columns at 170 and 250 show high and low, and when built for
 * dealing prices they also show buy and sell values under captions chosen by app name. A bottom
 * row shows open, previous close and 涨幅. Every value label starts as the missing marker until fill
 * copies the text and colour of each cell from a PXPriceBoardFigures, either given or built from
 * the trade data store for a commodity code.
 */
#include "trade/common/PXPriceBoardView.h"

#include "platform/graphics/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "shell/VKJYAppDelegate.h"
#include "shell/VKJYTradingDirectionFactory.h"
#include "trade/common/PXPriceBoardFigures.h"
#include "trade/common/PXTradeFormat.h"
#include "trade/common/PXTradeViewKit.h"

namespace {
const double kColumnWidth = 70;
const double kLeftColumn = 170;
const double kRightColumn = 250;

// Empty when no app delegate exists, which the caption factory then receives as the app name.
std::string vkAppName() {
    const VKJYAppDelegate* app = VKJYAppDelegate::shared();
    return app ? app->vkAppName() : std::string();
}

void show(Label* label, const PXPriceBoardFigures::Cell& cell) {
    // The null check lets fill pass every cell, including buy and sell, whatever layout built the
    // board.
    if (!label) {
        return;
    }
    label->setText(cell.text);
    label->setTextColor(cell.color);
}
}  // namespace

PXPriceBoardView::PXPriceBoardView(const Rect& frame, bool dealingPrices) : View(frame) {
    initCommodityInformationView(dealingPrices);
}

void PXPriceBoardView::initCommodityInformationView(bool dealingPrices) {
    setBackgroundColor(Color::blackColor());
    // Horizontal rules at the top and at 85 frame the price area; the bottom row sits below them
    // at 92.
    const Image rule = Image::named("xian-hengxian.png").stretchable(1, 0);
    addSubview(std::make_unique<ImageView>(Rect{0, 0, kWidth, 1}, rule));
    setYiKouJiaView();
    setHighAndLowLabel(dealingPrices);
    addSubview(std::make_unique<ImageView>(Rect{0, 85, kWidth, 1}, rule));
    setKaipanLabelAndZuoShouLabel();
}

Label* PXPriceBoardView::addLabel(const Rect& frame, const std::string& text, double fontSize,
                                  bool centred) {
    auto label = std::make_unique<Label>(frame, text);
    label->setFont(Font::named(PXTradeViewKit::kBoldFont, fontSize));
    label->setTextColor(Color::whiteColor());
    label->setTextAlignment(centred ? TextAlignment::Center : TextAlignment::Left);
    // Long values shrink to fit, down to a font size of 8.
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumFontSize(8);
    return addSubview(std::move(label));
}

void PXPriceBoardView::setYiKouJiaView() {
    addSubview(std::make_unique<ImageView>(Rect{20, 5, 80, 80}, Image::named("lashen.png")));
    m_dangQianJia = addLabel({20, 30, 80, 20}, PXTradeFormat::kMissing, 16);
    m_zhangFu = addLabel({5, 53, kColumnWidth, 15}, PXTradeFormat::kMissing, 12);
    m_zhangFuBi = addLabel({45, 53, kColumnWidth, 15}, PXTradeFormat::kMissing, 10);
}

void PXPriceBoardView::setHighAndLowLabel(bool dealingPrices) {
    const Image rule = Image::named("xian-shuxian.png");
    // Vertical rules at 165 and 245 fall just left of the two columns at 170 and 250.
    addSubview(std::make_unique<ImageView>(Rect{165, 0, 1, 85}, rule));
    addSubview(std::make_unique<ImageView>(Rect{245, 0, 1, 85}, rule));
    // Without dealing prices only high and low are shown, centred lower at 25 and 45; the buy and
    // sell labels are not created.
    if (!dealingPrices) {
        addLabel({kLeftColumn, 25, kColumnWidth, 16}, "最高价", 14);
        addLabel({kRightColumn, 25, kColumnWidth, 16}, "最低价", 14);
        m_zuiGaoL = addLabel({kLeftColumn, 45, kColumnWidth, 15}, PXTradeFormat::kMissing, 12);
        m_zuiDiL = addLabel({kRightColumn, 45, kColumnWidth, 15}, PXTradeFormat::kMissing, 12);
        return;
    }
    // With dealing prices the columns hold four rows: buy and sell captions at 9, their values at
    // 27, high and low captions at 47 and values at 65.
    const std::string app = vkAppName();
    addLabel({kLeftColumn, 9, kColumnWidth, 16}, VKJYTradingDirectionFactory::highPriceText(app),
             14);
    addLabel({kRightColumn, 9, kColumnWidth, 16}, VKJYTradingDirectionFactory::lowPriceText(app),
             14);
    m_buyl = addLabel({kLeftColumn, 27, kColumnWidth, 15}, PXTradeFormat::kMissing, 12);
    m_sellL = addLabel({kRightColumn, 27, kColumnWidth, 15}, PXTradeFormat::kMissing, 12);
    addLabel({kLeftColumn, 47, kColumnWidth, 16}, "最高价", 14);
    addLabel({kRightColumn, 47, kColumnWidth, 16}, "最低价", 14);
    m_zuiGaoL = addLabel({kLeftColumn, 65, kColumnWidth, 15}, PXTradeFormat::kMissing, 12);
    m_zuiDiL = addLabel({kRightColumn, 65, kColumnWidth, 15}, PXTradeFormat::kMissing, 12);
}

void PXPriceBoardView::setKaipanLabelAndZuoShouLabel() {
    const double y = 92;
    double x = 5;
    Label** values[] = {&m_kaiPanJ, &m_zuoShouJ, &m_zhengFuL};
    const char* captions[] = {"开盘:", "昨收:", "涨幅:"};
    // Each pair takes 35 for the caption, 65 for the value and a 5 gap, so x runs 5, 110, 215 and
    // the last value ends at 315.
    for (int i = 0; i < 3; ++i) {
        addLabel({x, y, 35, 16}, captions[i], 14, false);
        *values[i] = addLabel({x + 35, y, 65, 16}, PXTradeFormat::kMissing, 12, false);
        x += 35 + 65 + 5;
    }
}

void PXPriceBoardView::fill(const PXPriceBoardFigures& figures) {
    show(m_dangQianJia, figures.dangQianJia);
    show(m_zhangFu, figures.zhangFu);
    show(m_zhangFuBi, figures.zhangFuBi);
    show(m_buyl, figures.buyl);
    show(m_sellL, figures.sellL);
    show(m_zuiGaoL, figures.zuiGaoL);
    show(m_zuiDiL, figures.zuiDiL);
    show(m_kaiPanJ, figures.kaiPanJ);
    show(m_zuoShouJ, figures.zuoShouJ);
    show(m_zhengFuL, figures.zhengFuL);
}

// The figures are rebuilt from the store on each call, so every label reflects the store as it is
// when fill is called.
void PXPriceBoardView::fill(const PXTradeData& store, const std::string& code) {
    fill(PXPriceBoardFigures::fromStore(store, code));
}
