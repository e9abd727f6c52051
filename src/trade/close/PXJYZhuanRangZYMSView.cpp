/*
 * Transfer-listing form for order-book mode, built on the shared transfer form. Its block adds a
 * price field on the system keyboard, an auto-pick check box and a hint label under the shared
 * direction and quantity rows. On the transfer button it checks the choice, the quantity and the
 * price, then hands the host delegate a request dictionary built from the form's state.
 */
#include "trade/close/PXJYZhuanRangZYMSView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "shell/VKJYAppDelegate.h"
#include "shell/VKJYNormalAppKeyPropertyModel.h"
#include "trade/common/PXTradeClosingRules.h"
#include "trade/common/PXTradeFormat.h"
#include "trade/common/PXTradeMessage.h"
#include "trade/common/PXTradeViewKit.h"
#include "trade/core/PXTradeModule.h"
#include "trade/core/PXTradePeiZhi.h"

// The block starts at 0, so its rows stack at 0 for direction, 50 for quantity and 100 for price,
// with the check box row at 150; 420 is the scroll content height.
PXJYZhuanRangZYMSView::PXJYZhuanRangZYMSView(const Rect& frame) : PXZhuanRangFormView(frame, 420) {
    buildForm();
    View& block = *otherView();
    const double y = 2 * kRowHeight;
    addCaption(block, "转让价格:", y);
    const Rect price{105, y + 5, 93, 40};
    PXTradeViewKit::addFieldFrame(block, price);
    m_zhuanRangJiaGe = addField(block, price, kPriceTag, false);
    // 3 * 50 - 2.5 is 147.5, and addCheckBox adds 12.5, so the 25-point box runs from 160 to 185,
    // centred in the row from 150 to 200.
    m_ziDongZhaiPaiB = addCheckBox(block, 3 * kRowHeight - 2.5);
    m_ziDongZhaiPaiB->addTarget(TouchUpInside, [this](Control&) { ziDongZhaiPaiButtonAction(); });
    m_lagelSY = block.addSubview(PXTradeViewKit::label({60, 3 * kRowHeight, 150, 45},
                                                       "是否自动摘牌", 14, Color::whiteColor()));
    m_zuiXiaoDanWei = block.addSubview(
        PXTradeViewKit::label({15, 190, 310, 30}, kEmptyHint, 12, Color::whiteColor()));
    // The block rows must exist before finishForm, which lays the account row over them and sets
    // the first mode layout; cleanView then starts with every field empty and the box unchecked.
    finishForm();
    cleanView();
}

void PXJYZhuanRangZYMSView::ziDongZhaiPaiButtonAction() {
    m_ziDongZhaiPai = !m_ziDongZhaiPai;
    setChecked(*m_ziDongZhaiPaiB, m_ziDongZhaiPai);
}

// For a commodity the app model marks as matching, auto-pick is forced on and both the box and its
// label are hidden; any other code shows them again but leaves the flag as it was.
void PXJYZhuanRangZYMSView::cuoHeShangPin() {
    const VKJYAppDelegate* app = VKJYAppDelegate::shared();
    const bool matching = app && app->normalAppPropertyModel().isCuoHeCommodity(commodityCode());
    if (matching) {
        m_ziDongZhaiPai = true;
    }
    m_ziDongZhaiPaiB->setAlpha(matching ? 0 : 1);
    m_lagelSY->setAlpha(matching ? 0 : 1);
}

// The base clear runs first; this adds the price field, the hint and the auto-pick flag, so
// switching mode also drops the auto-pick choice.
void PXJYZhuanRangZYMSView::cleanView() {
    PXZhuanRangFormView::cleanView();
    m_zhuanRangJiaGe->setText("");
    m_zuiXiaoDanWei->setText(kEmptyHint);
    m_ziDongZhaiPai = false;
    setChecked(*m_ziDongZhaiPaiB, false);
}

bool PXJYZhuanRangZYMSView::textFieldShouldChangeCharacters(TextField& field, TextRange,
                                                            const std::string& replacement) {
    // Only the price field is filtered; any other field, the quantity included, takes any text
    // here.
    if (field.tag() != kPriceTag) {
        return true;
    }
    return PXTradeFormat::acceptsPriceInput(field.text(), replacement);
}

void PXJYZhuanRangZYMSView::askCommodityPicker() {
    if (m_delegate) {
        m_delegate->PXZRAddChiCangShangPinListView();
    }
}

void PXJYZhuanRangZYMSView::askNumberPicker() {
    if (m_delegate) {
        m_delegate->PXZRAddChiCangDanHaoListView();
    }
}

void PXJYZhuanRangZYMSView::askRefill() {
    if (m_delegate) {
        m_delegate->PXZRRefreshShiJiaPingCangView();
    }
}

// Adding the price field lets endAllEditing resign the system keyboard as well as the keypad.
std::vector<TextField*> PXJYZhuanRangZYMSView::editableFields() const {
    return {shuLiang(), m_zhuanRangJiaGe};
}

JYDict PXJYZhuanRangZYMSView::request() const {
    const bool byCommodity = danHaoOrShangPin();
    JYDict request = JYDict::object();
    request["id"] = PXTradeModule::shared().PXJYPeiZhi().getCurrentDateWith();
    request["name"] = "order_list";
    request["USER_ID"] = userId();
    request["BUY_SELL"] = xiaDanFangXiang();
    request["COMMODITY_ID"] = commodityCode();
    request["PRICE"] = m_zhuanRangJiaGe->text();
    request["QTY"] = shuLiang()->text();
    request["SETTLE_BASIS"] = "2";
    request["LIST_ID"] = "";
    // The holding id is sent only by number; by commodity, CLOSEMODE "1" goes with an empty
    // HOLDING_ID.
    request["CLOSEMODE"] = byCommodity ? "1" : "2";
    request["HOLDING_ID"] = byCommodity ? std::string() : danHaoID().value_or("");
    request["SESSION_ID"] = sessionId();
    request["A_N"] = "";
    request["P_P"] = "";
    request["LIST_PICK"] = "1";
    // The box maps to "1" when checked and to "2" when not.
    request["P_F"] = m_ziDongZhaiPai ? "1" : "2";
    return request;
}

// The checks run in order and stop at the first refusal: choice and quantity, then an empty price,
// then a price that fails the closing rules.
void PXJYZhuanRangZYMSView::send() {
    if (auto refusal = checkChoiceAndQuantity()) {
        PXTradeMessage::show(*refusal);
        return;
    }
    // A price must be a number above zero: "0" or "0." would list at nothing.
    if (m_zhuanRangJiaGe->text().empty()) {
        PXTradeMessage::show("转让价格不能为空");
        return;
    }
    if (!PXTradeClosingRules::isPriceSet(m_zhuanRangJiaGe->text())) {
        PXTradeMessage::show("转让价格有误");
        return;
    }
    const JYDict made = request();
    if (m_delegate) {
        m_delegate->PXZhuanRangClick(made);
    }
    // Editing ends even when no delegate took the request.
    endAllEditing();
}
