/*
 * Builds the delisting form: account, name and side rows, then an embedded listing book with a
 * ">>查看更多" button that asks the delegate to open a larger list, then a read-only price label, the
 * quantity, the deposit and a send button. The host picks a listing through
 * setSelectedGuaPaiDanHao and writes its price and range; forgetListing clears the number, price,
 * range and deposit. Changing side clears the whole form before the host asks for the other side's
 * book. sendOrder checks price, quantity and range with checkDelisting and, after confirmation,
 * hands the request to the delegate's PXZhaiPaiJianCangClick.
 */
#include "trade/open/PXJYZhaiPaiViewZYMS.h"

#include "platform/foundation/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "trade/common/PXTradeViewKit.h"
#include "trade/open/PXJianCangRules.h"

namespace {
// The embedded book's top and height inside the scroll area; the "more" button and the price row
// are placed below it.
const double kBookTop = 150;
const double kBookHeight = 150;
}  // namespace

PXJYZhaiPaiViewZYMS::PXJYZhaiPaiViewZYMS(const Rect& frame, CommodityCodes commodityCodes)
    : PXJianCangFormView(frame, std::move(commodityCodes),
                         {.contentHeight = 450,
                          .dropDownRowColor = Color::rgb(59, 59, 71),
                          .quantityTag = kQuantityTag,
                          .scrollTop = 0,
                          .scrollHeight = 455,
                          .smallScrollHeight = 365,
                          .orderBookDropDown = true}) {
    buildScrollArea();
    buildAccountRow(rowTop(0));
    buildNameRow(rowTop(1));
    // Of the three rows only the first two have a rule under them.
    buildSideRow(rowTop(2), false);
    m_guaPaiListView = scrollArea()->addSubview(
        std::make_unique<PXJYGuaPaiList>(Rect{0, kBookTop, bounds().width, kBookHeight}));
    auto more = std::make_unique<Button>(Rect{220, kBookTop + kBookHeight, 100, 25});
    more->setTitle(">>查看更多");
    more->setTitleColor(Color::whiteColor());
    more->titleLabel()->setFont(Font::named(PXTradeViewKit::kBoldFont, 12));
    more->addTarget(TouchUpInside, [this](Control&) { moreButtonAction(); });
    m_moreButton = scrollArea()->addSubview(std::move(more));

    const double priceTop = kBookTop + kBookHeight + 25;
    addCaption("摘牌价:", priceTop - 10, 15, 65, false);
    auto price = std::make_unique<Label>(Rect{80, priceTop, 200, 30});
    price->setFont(Font::named(PXTradeViewKit::kBoldFont, 16));
    price->setTextColor(Color::whiteColor());
    m_jiaGeZ = scrollArea()->addSubview(std::move(price));
    const double quantityTop = priceTop + 40;
    addCaption("摘牌数:", quantityTop - 10, 15, 65, false);
    buildQuantityField({80, quantityTop, 93, 30}, {178, quantityTop, 140, 30});
    placeDeposit(quantityTop + 40);
    buildSendButton();
}

void PXJYZhaiPaiViewZYMS::moreButtonAction() {
    if (m_delegate) {
        m_delegate->PXAddGuaPaiListView();
    }
}

void PXJYZhaiPaiViewZYMS::setSelectedGuaPaiDanHao(const std::string& number) {
    m_selectedGuaPaiDanHao = number;
    // Kept both here and in the embedded list, which marks the row with that number if it shows
    // one; "" marks none.
    m_guaPaiListView->setSelectedListing(number);
}

void PXJYZhaiPaiViewZYMS::cleanView() {
    PXJianCangFormView::cleanView();
    forgetListing();
}

void PXJYZhaiPaiViewZYMS::forgetListing() {
    setSelectedGuaPaiDanHao("");
    m_jiaGeZ->setText("");
    fanWei()->setText("");
    // The deposit shows the base form's empty text rather than a stale amount.
    dingJin()->setText(emptyDepositText());
}

double PXJYZhaiPaiViewZYMS::depositPrice() const {
    return Text::doubleValue(m_jiaGeZ->text());
}

void PXJYZhaiPaiViewZYMS::tellCommodity(const std::string& code) {
    if (m_delegate) {
        m_delegate->PXZhaiPaiChangeCommodity(code);
    }
}

void PXJYZhaiPaiViewZYMS::sideChanged() {
    // Cleared first: the picked listing came from the other side's book.
    cleanView();
    if (m_delegate) {
        m_delegate->PXZhaiPaiChangeMaiMaiFangXiang(XiaDan_FangXiang());
    }
}

void PXJYZhaiPaiViewZYMS::sendOrder() {
    if (auto refusal = PXJianCangRules::checkDelisting(isCuoHeCommodity(), m_jiaGeZ->text(),
                                                       shuLiang()->text(), fanWei()->text())) {
        refuse(*refusal);
        return;
    }
    // The price is the picked listing's; auto-listing is always off for this form.
    const JYDict request = orderBookRequest(m_jiaGeZ->text(), false);
    confirmOrder(m_jiaGeZ->text(), [this, request] {
        if (m_delegate) {
            m_delegate->PXZhaiPaiJianCangClick(request);
        }
    });
    endAllEditing();
}
