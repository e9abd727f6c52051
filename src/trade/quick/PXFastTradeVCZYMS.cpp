/*
 * A variant of the quick-trade panel. It adds a commodity board, a price field and a quantity
 * field, and sends delisting orders (XiaDanType 1) or listing orders (XiaDanType 2) at the keyed
 * price. For type 1 the allowed range depends on the account's open orders. getWeiTuoDanInfo
 * queries them, m_openOrders follows each query from began to answered or failed, and handleReply
 * refills the panel once an answer counts. fillPanel turns the store's data and that answer into
 * the range text, and sendOrder checks the quantity against it before building the request in
 * m_postDict. fastXiaDanButtonClick sends that request, either at once or after the confirmation
 * alert.
 */
#include "trade/quick/PXFastTradeVCZYMS.h"

#include "platform/foundation/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "trade/common/PXCommodityInformationViewZYMS.h"
#include "trade/common/PXTradeClosingRules.h"
#include "trade/common/PXTradeFormat.h"
#include "trade/common/PXTradeMessage.h"
#include "trade/core/PXTradeData.h"
#include "trade/core/PXTradeModule.h"
#include "trade/core/PXTradePeiZhi.h"
#include "trade/open/PXJianCangRules.h"
#include "trade/quick/PXFastTradeRules.h"
#include "widgets/GlossAlertView.h"

namespace {
// These are compared with a manager's typeNW. The first two mark the two order requests, so
// isOrderTag lets the base treat their replies and failures as orders. The third marks the
// open-orders query that handleReply claims.
const char* const kDelistingTag = "PXZhaiPai";
const char* const kListingTag = "PXGuaPaiJC";
const char* const kOpenOrdersTag = "PXweiTuoChaXun";
// The price and quantity fields share one keypad. This tag is how isPriceField tells the price
// field apart, and setTextFieldText passes that answer on to keyed.
constexpr int kPriceTag = 1111;
constexpr int kQuantityFieldTag = 1112;
}  // namespace

PXFastTradeViewController::Layout PXFastTradeVCZYMS::layout(bool fourInch) const {
    // Only the third value depends on the screen, 320 or 265. The 125 matches the y of the account
    // row that buildRows places under the 110-point board.
    return {24, 125, fourInch ? 320.0 : 265.0, 3};
}

void PXFastTradeVCZYMS::buildRows(View& background, bool four) {
    // The board spans the top 110 points. It must exist before any fillPanel, because fillPanel
    // fills it on every refresh.
    m_board = background.addSubview(
        std::make_unique<PXCommodityInformationViewZYMS>(Rect{0, 0, 320, 110}));
    // The rows sit lower on a four-inch screen. There y1, y2 and y3 are 175, 225 and 270;
    // otherwise they are 159, 196 and 231.
    const double y1 = four ? 175 : 159;
    const double y2 = four ? y1 + 50 : y1 + 37;
    const double y3 = four ? y2 + 45 : y2 + 35;
    addRowLabel(background, {15, 125, 75, 30}, "交易账户:");
    addRowLabel(background, {15, y1, 75, 30}, "方      式:");
    addSideButtons(background, four ? y1 - 5 : y1, four ? 40 : 32);
    addRowLabel(background, {15, y2, 75, 30}, "价     格:");
    // The price field starts empty, so sendOrder shows kWrongPrice until a price is keyed.
    m_jiaGeTextField = addField(background, {100, y2, 90, 30}, kPriceTag, "");
    addRowLabel(background, {15, y3, 75, 30}, "摘 牌 数:");
    // The quantity field starts at "1". It is registered through setShuLiangTextField, and
    // sendOrder and orderRequest read it back through shuLiangTextField().
    setShuLiangTextField(addField(background, {100, y3, 90, 30}, kQuantityFieldTag, "1"));
    auto range = std::make_unique<Label>(Rect{195, y3, 165, 30});
    range->setFont(Font::named("Helvetica-Bold", 14));
    range->setTextColor(Color::whiteColor());
    // sendOrder parses this label's text with quantityInRange, so whatever fillPanel writes here
    // is the limit the order is checked against.
    setFanWei(background.addSubview(std::move(range)));
}

std::string PXFastTradeVCZYMS::orderTitle() const {
    return XiaDanType() == 1 ? "条件摘牌" : "速转";
}

std::string PXFastTradeVCZYMS::switchTitle() const {
    return XiaDanType() == 1 ? "去速转" : "去条件摘牌";
}

// setTradeButtonInTradeView calls this before the panel slides in. A false answer makes that path
// end the panel unshown, so a type-1 order is never offered for a commodity that isCuoHeCommodity
// reports.
bool PXFastTradeVCZYMS::kindAllowed() const {
    if (XiaDanType() == 1 && isCuoHeCommodity()) {
        PXTradeMessage::show(kRefusedCommodity);
        return false;
    }
    return true;
}

void PXFastTradeVCZYMS::commodityMatched() {
    // This runs after setTradeButtonInTradeView. When that call ended the panel instead of showing
    // it, no query is sent.
    if (isShown()) {
        getWeiTuoDanInfo(commodityCode());
    }
}

// The range is redrawn by the fill that follows.
void PXFastTradeVCZYMS::panelShown() {
    // The open-orders query is per commodity, so nothing is asked before a trading code has been
    // matched.
    if (isShown() && !commodityCode().empty()) {
        m_openOrders.show([this] { getWeiTuoDanInfo(commodityCode()); }, [] {});
    }
}

void PXFastTradeVCZYMS::queryFailed(const PXTradeNetworkManger& manager) {
    // The base's failureEnds has already ended the busy state for this query. The tracker now
    // records the failure, and the range stays unknown until another query is answered.
    m_openOrders.failed(manager);
}

void PXFastTradeVCZYMS::getWeiTuoDanInfo(const std::string& code) {
    // The query carries the current date as its id, along with the user, the session and the
    // commodity code.
    const JYDict query = PXJianCangRules::openOrdersQuery(trade().PXJYPeiZhi().getCurrentDateWith(),
                                                          userName(), sessionId(), code);
    auto manager = newManager();
    // The tracker is told about the manager before the request goes out, so a reply to an earlier
    // manager can be told apart and ignored.
    m_openOrders.began(*manager);
    manager->weiTuoDanChaXun(query);
    // handleReply ends this busy state when the reply arrives; failureEnds ends it when the query
    // fails.
    busy().began(manager.get());
}

void PXFastTradeVCZYMS::fillPanel() {
    // Another account logged in, or the exchange's day ended, meanwhile: the range is of the
    // open orders now.
    if (m_openOrders.outdated() && isShown()) {
        getWeiTuoDanInfo(commodityCode());
    }
    const PXTradeData& store = trade().PXJYData();
    m_board->fill(store, commodityCode());
    // Type 2 takes its range from the holdings on the chosen side, as the base panel does.
    if (XiaDanType() == 2) {
        fanWei()->setText(PXFastTradeRules::transferRangeText(
            PXFastTradeRules::holdingsOf(store.chiCangHuiZongXinXi(), commodityCode()),
            XiaDan_FangXiang()));
        return;
    }
    const auto commodity = tradeCommodity();
    // Without the commodity's trading data, the range shows a free range of 0.
    if (!commodity) {
        fanWei()->setText(PXTradeClosingRules::freeRangeText(0));
        return;
    }
    // No range while the open orders are unknown: the order waits for them.
    if (!m_openOrders.known()) {
        fanWei()->setText("");
        return;
    }
    // The range is built from the commodity's limits, the lots held and the lots that open orders
    // hold back.
    const int held = PXJianCangRules::heldLots(store.chiCangHuiZongXinXi(), commodityCode());
    fanWei()->setText(PXJianCangRules::orderBookRangeText(*commodity, held, m_openOrders.lots()));
}

bool PXFastTradeVCZYMS::isPriceField(const TextField& field) const {
    return field.tag() == kPriceTag;
}

void PXFastTradeVCZYMS::sendOrder() {
    // With no known open orders, a type-1 order cannot be checked. The tracker is asked to query
    // again, and the user is told there is no range yet.
    if (XiaDanType() == 1 && !m_openOrders.known()) {
        m_openOrders.wanted([this] { getWeiTuoDanInfo(commodityCode()); });
        PXTradeMessage::show(PXJianCangRules::kNoRange);
        return;
    }
    const std::string& price = m_jiaGeTextField->text();
    if (price.empty()) {
        PXTradeMessage::show(PXFastTradeRules::kWrongPrice);
        return;
    }
    const int quantity = Text::intValue(shuLiangTextField()->text());
    // Text that is not a number gives 0 here and fails the `< 1` test. A number outside the range
    // label's limits fails quantityInRange.
    if (quantity < 1 || !PXTradeFormat::quantityInRange(quantity, fanWei()->text())) {
        PXTradeMessage::show(PXFastTradeRules::kWrongQuantity);
        return;
    }
    // "0" or "0." would trade at nothing.
    if (!PXTradeClosingRules::isPriceSet(price)) {
        PXTradeMessage::show(PXFastTradeRules::kWrongPrice);
        return;
    }
    // The checked request is kept in m_postDict, so fastXiaDanButtonClick sends exactly what was
    // validated, whether it is called directly or from the alert.
    m_postDict = orderRequest();
    trade().synchronizeDefaults();
    // Only a stored "prompt" of "1" asks for confirmation; any other value sends at once.
    if (trade().defaultString("prompt") != "1") {
        fastXiaDanButtonClick();
        return;
    }
    // The panel is the alert's delegate. Its main button comes back as index 0 in
    // alertViewClickedButtonAtIndex.
    auto alert = std::make_unique<GlossAlertView>(
        "提示",
        PXFastTradeRules::confirmationText(commodityName(), price, shuLiangTextField()->text(),
                                           XiaDanType(), XiaDan_FangXiang()),
        this, "确定", std::vector<std::string>{"取消"});
    alert->setStyle(GlossAlertView::kStyleAllWhite);
    AlertView::show(std::move(alert));
}

void PXFastTradeVCZYMS::alertViewClickedButtonAtIndex(AlertView&, int buttonIndex) {
    // Only the main button sends the order. The cancel button leaves m_postDict unsent until the
    // next sendOrder replaces it.
    if (buttonIndex == 0) {
        fastXiaDanButtonClick();
    }
}

JYDict PXFastTradeVCZYMS::orderRequest() const {
    // The two types differ only in the request name, SETTLE_BASIS, ISLIST versus LIST_ID, and the
    // LIST_PICK and P_F fields that listing adds.
    const bool delisting = XiaDanType() == 1;
    JYDict request = JYDict::object();
    request["id"] = trade().PXJYPeiZhi().getCurrentDateWith();
    request["name"] = delisting ? "order_mp" : "order_list";
    request["USER_ID"] = userName();
    request["BUY_SELL"] = std::to_string(XiaDan_FangXiang());
    request["COMMODITY_ID"] = commodityCode();
    request["PRICE"] = m_jiaGeTextField->text();
    request["QTY"] = shuLiangTextField()->text();
    request["SETTLE_BASIS"] = delisting ? "1" : "2";
    if (delisting) {
        request["ISLIST"] = "0";
    } else {
        request["LIST_ID"] = "";
    }
    request["CLOSEMODE"] = "1";
    request["HOLDING_ID"] = "";
    request["SESSION_ID"] = sessionId();
    request["A_N"] = "";
    request["P_P"] = "";
    if (!delisting) {
        request["LIST_PICK"] = "1";
        request["P_F"] = isCuoHeCommodity() ? "1" : "2";
    }
    return request;
}

void PXFastTradeVCZYMS::fastXiaDanButtonClick() {
    // The outstanding flag set by beginOrder blocks a second send until orderEnded clears it on
    // the reply or on a failure.
    if (isOrderOutstanding()) {
        return;
    }
    auto manager = newManager();
    beginOrder(*manager);
    if (XiaDanType() == 1) {
        manager->sendZhaiPaiJianCangRequest(m_postDict);
    } else {
        manager->sendGuaPaiJianCangRequest(m_postDict);
    }
}

bool PXFastTradeVCZYMS::isOrderTag(const std::string& typeNW) const {
    // Overriding the base's tags makes dataAnalysisFinished and failureEnds end orders on these
    // two replies.
    return typeNW == kDelistingTag || typeNW == kListingTag;
}

bool PXFastTradeVCZYMS::handleReply(PXTradeNetworkManger& manager, const PXTradeResult* data) {
    // Returning false hands the reply back to the base's dataAnalysisFinished. Returning true
    // stops it there.
    if (manager.typeNW() != kOpenOrdersTag) {
        return false;
    }
    busy().ended(&manager);
    // Only orders still open hold lots back; cancelled and done ones free theirs. An earlier
    // query's reply counts nothing.
    if (m_openOrders.answered(manager, data)) {
        setAllObjectForTradeView();
    }
    return true;
}
