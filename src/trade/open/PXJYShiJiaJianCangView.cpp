/*
 * Builds the market-price opening form: a read-only price label, a tick that reveals a
 * maximum-spread field, the deposit line and a send button, on top of the shared
 * PXJianCangFormView rows. Ticking toggles m_dianCha, which shows the spread field and moves focus
 * to it; cleanView restores the default spread and hides it again. sendOrder checks quantity,
 * range, price and spread against the commodity's spread limits, builds the order from the base
 * orderHead, and passes it to the delegate's PXShiJiaJianCangClick.
 */
#include "trade/open/PXJYShiJiaJianCangView.h"

#include "platform/foundation/Text.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "trade/common/PXTradeFormat.h"
#include "trade/common/PXTradeViewKit.h"
#include "trade/core/PXTradeCommodity.h"
#include "trade/open/PXJianCangRules.h"

namespace {
// Shown in the spread field at start and after cleanView; sent only while the tick is set.
const char* const kDefaultSpread = "50";
}  // namespace

PXJYShiJiaJianCangView::PXJYShiJiaJianCangView(const Rect& frame, CommodityCodes commodityCodes)
    : PXJianCangFormView(frame, std::move(commodityCodes),
                         {340, Color::rgb(59, 59, 71), kQuantityTag}) {
    buildForm();
    // The price is a label, not a field: it is written from outside and read back for the deposit
    // and the order.
    auto price = std::make_unique<Label>(Rect{105, rowTop(4) + 10, 195, 30});
    price->setFont(Font::named(PXTradeViewKit::kBoldFont, 16));
    price->setTextColor(Color::whiteColor());
    m_jiaGeZ = scrollArea()->addSubview(std::move(price));

    const double y = rowTop(5);
    auto tick = std::make_unique<Button>(Rect{15, y + 12, 25, 25});
    tick->setBackgroundImage(Image::named("xuan.png"));
    tick->addTarget(TouchUpInside, [this](Control&) { changebuttonAction(); });
    m_changebutton = scrollArea()->addSubview(std::move(tick));
    addCaption("允许价差", y, 45, 80, false);
    m_dianChaBackground = scrollArea()->addSubview(std::make_unique<ImageView>(
        Rect{130, y + 10, 75, 30}, Image::named("lashen_x.png").stretchable(5, 5)));
    auto spread = std::make_unique<TextField>(Rect{135, y + 10, 65, 30});
    spread->setTag(kSpreadTag);
    spread->setText(kDefaultSpread);
    spread->setFont(Font::named(PXTradeViewKit::kBoldFont, 16));
    // Light, as the form's quantity, on the dark field image.
    spread->setTextColor(PXTradeViewKit::valueGrey());
    // Uses the form's own keypad instead of the system keyboard.
    spread->setInputView(keypad());
    spread->setDelegate(this);
    m_zuiDaDianCha = scrollArea()->addSubview(std::move(spread));
    // The spread field starts hidden, matching an unticked box.
    showSpread(false);
    placeDeposit(y + 50);
    buildSendButton();
}

void PXJYShiJiaJianCangView::showSpread(bool shown) {
    m_zuiDaDianCha->setHidden(!shown);
    m_dianChaBackground->setHidden(!shown);
}

void PXJYShiJiaJianCangView::changebuttonAction() {
    m_dianCha = !m_dianCha;
    m_changebutton->setBackgroundImage(Image::named(m_dianCha ? "xuan_press.png" : "xuan.png"));
    showSpread(m_dianCha);
    if (m_dianCha) {
        // Focus moves to the spread field as soon as it appears, so it can be typed at once.
        m_zuiDaDianCha->becomeFirstResponder();
    } else {
        m_zuiDaDianCha->resignFirstResponder();
    }
}

void PXJYShiJiaJianCangView::cleanView() {
    PXJianCangFormView::cleanView();
    m_zuiDaDianCha->setText(kDefaultSpread);
    m_dianCha = false;
    m_changebutton->setBackgroundImage(Image::named("xuan.png"));
    showSpread(false);
}

double PXJYShiJiaJianCangView::depositPrice() const {
    // Deposit is computed from the shown price; a blank or non-numeric label gives whatever
    // Text::doubleValue returns for it.
    return Text::doubleValue(m_jiaGeZ->text());
}

void PXJYShiJiaJianCangView::tellCommodity(const std::string& code) {
    if (m_delegate) {
        m_delegate->PXChangeCommodity(code);
    }
}

void PXJYShiJiaJianCangView::sideChanged() {
    if (m_delegate) {
        m_delegate->PXChangeMaiMaiFangXiang(commodityCode());
    }
}

std::vector<TextField*> PXJYShiJiaJianCangView::editableFields() const {
    return {shuLiang(), m_zuiDaDianCha};
}

void PXJYShiJiaJianCangView::sendOrder() {
    const auto record = commodity();
    PXJianCangRules::MarketInput input;
    input.quantity = shuLiang()->text();
    input.rangeLabel = fanWei()->text();
    input.priceLabel = m_jiaGeZ->text();
    input.spreadTicked = m_dianCha;
    input.spread = m_zuiDaDianCha->text();
    // With no commodity record, both spread limits are empty strings for the check.
    input.spreadMinimum = record ? record->YHBJDianChaZuiXiaoZhi : std::string();
    input.spreadMaximum = record ? record->YHBJDianChaZuiDaZhi : std::string();
    if (auto refusal = PXJianCangRules::checkMarketOrder(input)) {
        refuse(*refusal);
        return;
    }
    JYDict order = orderHead();
    order["price"] = m_jiaGeZ->text();
    order["number"] = shuLiang()->text();
    order["tradeType"] = "1";
    order["diff"] =
        m_dianCha ? m_zuiDaDianCha->text() : (record ? record->YHBJDianChaMoRenZhi : std::string());
    order["closeMode"] = "1";
    order["holdId"] = "";
    order["firmid"] = firmId();
    order["session_id"] = sessionId();
    order["commodityName"] = commodityNameButton()->currentTitle();
    // Editing ends before the delegate is called, so no keyboard stays up while the order is sent.
    endAllEditing();
    if (m_delegate) {
        m_delegate->PXShiJiaJianCangClick(order);
    }
}
