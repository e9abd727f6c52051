/*
 * A conditional delisting form. On top of the shared rows it adds a limit price with a two-line
 * band label beside it, and optional stop-loss and take-profit rows, each switched by a tick box,
 * plus a same-day validity note and the deposit line. A tick box opens only once a limit price is
 * typed. The ticked flags decide what the rules check and whether the stop prices or "0" go into
 * the order. The deposit is the quantity times the limit price. sendOrder checks the whole input
 * through PXJianCangRules, then hands the built dictionary to the delegate.
 */
#include "trade/open/PXJYZhiJiaJianCangView.h"

#include "platform/foundation/Text.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "trade/common/PXTradeFormat.h"
#include "trade/common/PXTradeViewKit.h"
#include "trade/open/PXJianCangRules.h"

namespace {}  // namespace

// The Style gives a content height of 420 and dark drop-down rows, and keeps the default scroll
// top and heights. buildForm must run first, because it makes the scroll area that every later row
// is added to, and the row-4 caption that the limit price sits beside.
PXJYZhiJiaJianCangView::PXJYZhiJiaJianCangView(const Rect& frame, CommodityCodes commodityCodes)
    : PXJianCangFormView(frame, std::move(commodityCodes),
                         {420, Color::rgb(49, 49, 51), kQuantityTag}) {
    buildForm();
    // rowTop(4) is 200, so the field lies at y 210, level with the caption that buildForm put on
    // that row.
    m_zhiJiaL = addPriceField({105, rowTop(4) + 10, 110, 30}, kLimitPriceTag);
    // Two lines at full size, one bound a line; it ends at the screen's edge.
    auto band = std::make_unique<Label>(Rect{217, rowTop(4) + 10, 101, 30});
    band->setFont(Font::named(PXTradeViewKit::kBoldFont, 12));
    band->setTextColor(Color::whiteColor());
    band->setNumberOfLines(2);
    band->setLineBreakMode(LineBreakMode::WordWrap);
    m_ZJfanWei = scrollArea()->addSubview(std::move(band));

    // Stop loss goes on row 5 (y 250) and take profit on row 6 (y 300). Both start unticked, with
    // their field and range hidden.
    m_stopLossRow = addStopRow("止损", rowTop(5), kStopLossTag);
    m_stopLossRow.tick->addTarget(TouchUpInside, [this](Control&) { zhiSunbuttonActionZJ(); });
    m_takeProfitRow = addStopRow("止盈", rowTop(6), kTakeProfitTag);
    m_takeProfitRow.tick->addTarget(TouchUpInside, [this](Control&) { zhiYingbuttonActionZJ(); });
    // The row's pieces are also kept under the names that sendOrder and cleanView read.
    m_zhiSunbutton = m_stopLossRow.tick;
    m_zhiS = m_stopLossRow.field;
    m_SfanWei = m_stopLossRow.range;
    m_zhiYingButton = m_takeProfitRow.tick;
    m_zhiY = m_takeProfitRow.field;
    m_YfanWei = m_takeProfitRow.range;

    auto validity = std::make_unique<Label>(Rect{200, rowTop(7) + 2, 110, 20}, "有效期: 当日有效");
    validity->setFont(Font::named(PXTradeViewKit::kBoldFont, 14));
    validity->setTextColor(Color::whiteColor());
    validity->setAdjustsFontSizeToFitWidth(true);
    scrollArea()->addSubview(std::move(validity));
    // The validity note is at y 352 and the deposit below it at y 375. The send button comes last,
    // so the drop-down and account list it adds lie over these rows.
    placeDeposit(rowTop(7) + 25);
    buildSendButton();
}

// Price fields use the system decimal pad, not the in-app keypad, so textFieldShouldBeginEditing
// never makes them the keypad's target. Their deposit updates come from the base's text-change
// observer, which finds them through editableFields.
TextField* PXJYZhiJiaJianCangView::addPriceField(const Rect& frame, int tag) {
    auto field = std::make_unique<TextField>(frame);
    field->setTag(tag);
    field->setFont(Font::named(PXTradeViewKit::kBoldFont, 16));
    // Light, as the form's quantity, on the dark field image.
    field->setTextColor(PXTradeViewKit::valueGrey());
    field->setKeyboardType(KeyboardType::DecimalPad);
    field->setBackground(Image::named("lashen_x.png").stretchable(5, 5));
    field->setDelegate(this);
    return scrollArea()->addSubview(std::move(field));
}

PXJYZhiJiaJianCangView::StopRow PXJYZhiJiaJianCangView::addStopRow(const std::string& caption,
                                                                   double y, int tag) {
    StopRow row;
    auto tick = std::make_unique<Button>(Rect{15, y + 12, 25, 25});
    tick->setBackgroundImage(Image::named("xuan.png"));
    row.tick = scrollArea()->addSubview(std::move(tick));
    addCaption(caption, y, 45, 50, false);
    // The frame stays while the box is unticked: it shows where the price goes.
    const Rect field{105, y + 10, 100, 30};
    row.background = scrollArea()->addSubview(
        std::make_unique<ImageView>(field, Image::named("lashen_x.png").stretchable(5, 5)));
    row.field = addPriceField(field, tag);
    auto range = std::make_unique<Label>(Rect{210, y + 10, 105, 30});
    range->setFont(Font::named(PXTradeViewKit::kBoldFont, 12));
    range->setTextColor(Color::whiteColor());
    row.range = scrollArea()->addSubview(std::move(range));
    showStop(row, false);
    return row;
}

// Only the field and its range label hide; the background frame and the caption stay. The tick
// image carries the state.
void PXJYZhiJiaJianCangView::showStop(const StopRow& row, bool shown) {
    row.field->setHidden(!shown);
    row.range->setHidden(!shown);
    row.tick->setBackgroundImage(Image::named(shown ? "xuan_press.png" : "xuan.png"));
}

// With no limit price the tap is refused and the flag keeps its value. Otherwise the flag flips,
// and the field opens with focus when ticked or gives focus up when unticked; its text is kept.
void PXJYZhiJiaJianCangView::toggleStop(bool& flag, const StopRow& row) {
    if (m_zhiJiaL->text().empty()) {
        refuse({"提示", "条件价格不能为空"});
        return;
    }
    flag = !flag;
    showStop(row, flag);
    if (flag) {
        row.field->becomeFirstResponder();
    } else {
        row.field->resignFirstResponder();
    }
}

void PXJYZhiJiaJianCangView::zhiSunbuttonActionZJ() {
    toggleStop(m_zhiSun, m_stopLossRow);
}

void PXJYZhiJiaJianCangView::zhiYingbuttonActionZJ() {
    toggleStop(m_zhiYing, m_takeProfitRow);
}

// The base empties the quantity and the deposit. Here all three prices are emptied and both boxes
// are unticked, so a newly chosen commodity starts with no stops.
void PXJYZhiJiaJianCangView::cleanView() {
    PXJianCangFormView::cleanView();
    for (TextField* field : {m_zhiJiaL, m_zhiS, m_zhiY}) {
        field->setText("");
    }
    m_zhiSun = false;
    m_zhiYing = false;
    showStop(m_stopLossRow, false);
    showStop(m_takeProfitRow, false);
}

// The quantity, fed by the in-app keypad, passes unfiltered. Every price goes through
// acceptsPriceInput with the field's current text and the replacement text.
bool PXJYZhiJiaJianCangView::textFieldShouldChangeCharacters(TextField& field, TextRange,
                                                             const std::string& text) {
    if (&field == shuLiang()) {
        return true;
    }
    return PXTradeFormat::acceptsPriceInput(field.text(), text);
}

double PXJYZhiJiaJianCangView::depositPrice() const {
    return Text::doubleValue(m_zhiJiaL->text());
}

void PXJYZhiJiaJianCangView::tellCommodity(const std::string& code) {
    if (m_delegate) {
        m_delegate->PXChangeCommodity(code);
    }
}

void PXJYZhiJiaJianCangView::sideChanged() {
    if (m_delegate) {
        m_delegate->PXChangeMaiMaiFangXiang(commodityCode());
    }
}

// There are four fields, so ending edits and the text-change observer cover the prices as well as
// the quantity.
std::vector<TextField*> PXJYZhiJiaJianCangView::editableFields() const {
    return {shuLiang(), m_zhiJiaL, m_zhiS, m_zhiY};
}

// Every field and label goes into the input, including the range texts the host wrote.
// checkConditionalOrder decides; on a refusal the message is shown and nothing is sent.
void PXJYZhiJiaJianCangView::sendOrder() {
    PXJianCangRules::ConditionalInput input;
    input.quantity = shuLiang()->text();
    input.rangeLabel = fanWei()->text();
    input.limitPrice = m_zhiJiaL->text();
    input.bandLabel = m_ZJfanWei->text();
    input.side = XiaDan_FangXiang();
    input.stopLossTicked = m_zhiSun;
    input.stopLoss = m_zhiS->text();
    input.stopLossLabel = m_SfanWei->text();
    input.takeProfitTicked = m_zhiYing;
    input.takeProfit = m_zhiY->text();
    input.takeProfitLabel = m_YfanWei->text();
    if (auto refusal = PXJianCangRules::checkConditionalOrder(input)) {
        refuse(*refusal);
        return;
    }
    JYDict order = orderHead();
    order["price"] = m_zhiJiaL->text();
    order["number"] = shuLiang()->text();
    // An unticked stop is sent as "0", whatever its field holds.
    order["stopprofit"] = m_zhiYing ? m_zhiY->text() : std::string("0");
    order["stoploss"] = m_zhiSun ? m_zhiS->text() : std::string("0");
    order["firmid"] = firmId();
    order["session_id"] = sessionId();
    order["commodityName"] = commodityNameButton()->currentTitle();
    // Editing ends before the delegate receives the order.
    endAllEditing();
    if (m_delegate) {
        m_delegate->PXZhiJiaJianCangClick(order);
    }
}
