/*
 * Validates and carries out trading requests against the shared state in m_state: quote-mode
 * market and conditional orders, order-book listings and delistings, stop settings and
 * cancellations. Each request is read by parseOrder, routed through parseQuoteOrder or
 * parseBookOrder, and checked by checkOpen for opening or freeLots for closing. It is then booked
 * through openHolding, closeLots or closeMany, which add holdings, deals and cash flows to
 * m_state. Open orders keep frozen margin and fees through refreeze, and closing listings freeze
 * holding lots through freezeLots so the same lots cannot be offered twice. sweep replays price
 * moves in time order, ending each passed book day before judging the conditional orders and stops
 * that a move reached.
 */
#include "sim/trade/SimTradeOrders.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "sim/core/SimClock.h"

namespace {
// Deal kinds stamped on booked deals: market fills and listing matches use kMarketDeal, stop
// closes use kSystemDeal, and triggered conditional orders use kConditionalDeal.
constexpr int kMarketDeal = 1;
constexpr int kSystemDeal = 3;
constexpr int kConditionalDeal = 6;
// Listing prices may lie this far from the previous settlement, in per cent.
constexpr int64_t kLimitPercent = 10;
// Sent whenever m_state.prices yields no quote for the commodity, both in quote mode and for
// listings.
const char* const kNoLivePrice = "暂无行情";
// The refusals of a price off the grid: quote-mode prices move by ticks, listings by quote units.
const char* const kOffTickGrid = "价格不是最小变动价位的整数倍";
const char* const kOffQuoteUnitGrid = "价格不是最小报价单位的整数倍";
// A price no account could pay for: told as such, not as a price off the grid.
const char* const kTooLargePrice = "价格超出范围";
// Sent for a listing price outside the kLimitPercent band around yesterday's close, and for a
// listing price too large to book.
const char* const kBeyondBand = "价格超出涨跌停板";
}  // namespace

// A blank or zero field gives an empty SimPriceText, which callers take as "no stop"
// (setLossProfit tests for zero units); any other text is parsed in the commodity's price units,
// and any grid or size fault is kept.
SimPriceText SimTradeOrders::stopOf(const std::string& text,
                                    const SimTradeCommodity& commodity) const {
    if (text.empty() || simNumber(text) == 0.0) {
        return {};
    }
    return simPriceText(text, commodity);
}

// Maps a price fault to its quote-mode refusal. None yields an empty text, but callers only call
// this after checking the fault is not None; the final return covers values outside the
// enumerators.
std::string SimTradeOrders::quotePriceRefusal(SimPriceFault fault) {
    switch (fault) {
        case SimPriceFault::None:
            return {};
        case SimPriceFault::OffGrid:
            return kOffTickGrid;
        case SimPriceFault::TooLarge:
            return kTooLargePrice;
    }
    return {};
}

// An unknown account gives an empty firm id rather than throwing.
std::string SimTradeOrders::firmOf(const std::string& account) const {
    auto found = m_state.accounts.find(account);
    return found == m_state.accounts.end() ? std::string() : found->second.seed.firmId;
}

// Fills out step by step and returns the first refusal text, or an empty string when the request
// is usable. The quantity range is inclusive: with minLots 1 and maxLots 100, 0 and 101 are
// refused and 100 passes. Price faults are not refused here but kept in priceFault, so the quote
// and book paths can each word their own refusal.
std::string SimTradeOrders::parseOrder(const SimJson& request, Parsed& out) const {
    out.commodity = m_state.commodity(simText(request, "COMMODITY_ID"));
    if (!out.commodity) {
        return "商品不存在";
    }
    const std::string side = simText(request, "BUY_SELL");
    if (side != "1" && side != "2") {
        return "买卖方向错误";
    }
    out.side = side == "1" ? 1 : 2;
    auto qty = simInteger(simText(request, "QTY"));
    if (!qty || *qty < out.commodity->minLots || *qty > out.commodity->maxLots) {
        return "委托数量超出范围";
    }
    out.qty = static_cast<int>(*qty);
    const SimPriceText price = simPriceText(simText(request, "PRICE"), *out.commodity);
    out.price = price.units;
    out.priceFault = price.fault;
    return {};
}

// Sums lots of both sides for the commodity, so buys and sells together count toward maxHolding.
int SimTradeOrders::heldLots(const std::string& account, const std::string& commodity) const {
    int lots = 0;
    for (const auto& item : m_state.accounts.at(account).holdings) {
        if (item.commodity == commodity) {
            lots += item.qty;
        }
    }
    return lots;
}

// Counts only the unfilled rest() of each order in the account's openOrders index list, whatever
// its side.
int SimTradeOrders::openOrderLots(const std::string& account, const std::string& commodity) const {
    int lots = 0;
    const SimTradeAccount& owner = m_state.accounts.at(account);
    // Every open order counts, transfer listings too, as the client's ranges count them.
    for (size_t at : owner.openOrders) {
        const SimTradeOrder& item = owner.orders[at];
        if (item.commodity == commodity) {
            lots += item.rest();
        }
    }
    return lots;
}

// Counts lots not yet frozen by closing listings on one side. holdingId 0 sums every such holding;
// any other id matches at most one, and the -1 that callers use for an unreadable id matches none,
// giving 0.
int SimTradeOrders::freeLots(const std::string& account, const std::string& commodity, int side,
                             int64_t holdingId) const {
    int lots = 0;
    for (const auto& item : m_state.accounts.at(account).holdings) {
        if (item.commodity == commodity && item.side == side &&
            (holdingId == 0 || item.id == holdingId)) {
            lots += item.qty - item.frozen;
        }
    }
    return lots;
}

// Refuses an opening order on two limits. Lots: held plus open orders plus this order must not
// exceed maxHolding; with maxHolding 50, 30 held and 15 on order, 6 more makes 51 and is refused.
// Funds: margin per lot at order.price times qty, plus the fee, must not exceed the account's
// available money.
std::string SimTradeOrders::checkOpen(const std::string& account, const Parsed& order) const {
    const SimTradeCommodity& item = *order.commodity;
    if (heldLots(account, item.code()) + openOrderLots(account, item.code()) + order.qty >
        item.maxHolding) {
        return "超出最大持仓量";
    }
    const SimCents needed =
        item.marginPerLot(order.price) * order.qty + item.fee(order.price, order.qty);
    if (needed > m_state.available(account)) {
        return "可用资金不足";
    }
    return {};
}

std::string SimTradeOrders::parseQuoteOrder(const SimJson& request, Parsed& out) const {
    if (auto error = parseOrder(request, out); !error.empty()) {
        return error;
    }
    // Order-book commodities are refused here; they must go through list or delist.
    return out.commodity->orderBook() ? "该商品为挂牌交易,请摘牌或挂牌" : "";
}

std::string SimTradeOrders::parseBookOrder(const SimJson& request, Parsed& out) const {
    if (auto error = parseOrder(request, out); !error.empty()) {
        return error;
    }
    if (!out.commodity->orderBook()) {
        return "该商品不是挂牌交易商品";
    }
    // Book orders are checked against the listing price band only after the common parse succeeds.
    return checkListingPrice(out);
}

// The band is checked with integer percent arithmetic to avoid rounding. With yesterdayClose 5000,
// 5500 passes (550000 is not above 5000 × 110) and 5501 is refused; the lower edge is 4500. Price
// faults are refused before prices are looked up, so they need no live quote.
std::string SimTradeOrders::checkListingPrice(const Parsed& order) const {
    const SimTradeCommodity& item = *order.commodity;
    // Past every sum booked is past the band of any close.
    if (order.priceFault == SimPriceFault::TooLarge) {
        return kBeyondBand;
    }
    if (order.priceFault == SimPriceFault::OffGrid) {
        return kOffQuoteUnitGrid;
    }
    auto live = m_state.prices(item);
    if (!live) {
        return kNoLivePrice;
    }
    if (order.price * 100 > live->yesterdayClose * (100 + kLimitPercent) ||
        order.price * 100 < live->yesterdayClose * (100 - kLimitPercent)) {
        return kBeyondBand;
    }
    return {};
}

// Builds a deal that carries the holding's identity: its opening price, time, deal number and id.
// Callers set the side, settle flag, fee and profit.
SimTradeDeal SimTradeOrders::dealOf(const SimTradeHolding& holding, int64_t dealNo, int qty,
                                    SimUnits price, int kind, int64_t orderNo,
                                    const std::string& otherFirm) const {
    SimTradeDeal deal;
    deal.no = dealNo;
    deal.orderNo = orderNo;
    deal.account = holding.account;
    deal.commodity = holding.commodity;
    deal.price = price;
    deal.openPrice = holding.price;
    deal.holdPrice = holding.price;
    deal.qty = qty;
    deal.openTime = holding.openTime;
    deal.openDealNo = holding.dealNo;
    deal.holdingNo = holding.id;
    deal.time = m_state.now();
    deal.kind = kind;
    deal.otherFirm = otherFirm;
    return deal;
}

// Books a new holding and its opening deal. Two numbers are drawn from m_state.number, so the deal
// number and the holding id differ. Margin per lot and the fee are fixed at the opening price. The
// fee is charged at once as a negative flow tied to the deal number, and stopsTime starts at the
// opening time so stops are judged from then on.
void SimTradeOrders::openHolding(const std::string& account, const SimTradeCommodity& commodity,
                                 int side, int qty, SimUnits price, int kind, int64_t orderNo,
                                 const std::string& otherFirm, SimUnits stopLoss,
                                 SimUnits stopProfit) {
    SimTradeHolding holding;
    holding.dealNo = m_state.number();
    holding.id = m_state.number();
    holding.account = account;
    holding.commodity = commodity.code();
    holding.side = side;
    holding.openQty = qty;
    holding.qty = qty;
    holding.price = price;
    holding.openTime = m_state.now();
    holding.marginPerLot = commodity.marginPerLot(price);
    holding.fee = commodity.fee(price, qty);
    holding.stopLoss = stopLoss;
    holding.stopProfit = stopProfit;
    holding.stopsTime = holding.openTime;
    holding.otherFirm = otherFirm;
    m_state.addHolding(holding);

    SimTradeDeal deal = dealOf(holding, holding.dealNo, qty, price, kind, orderNo, otherFirm);
    deal.side = side;
    deal.settle = 1;
    deal.fee = holding.fee;
    m_state.addDeal(deal);
    m_state.addFlow(account, "手续费", -holding.fee, "FEE", holding.dealNo);
}

// Books a closing deal on the side opposite the holding, with profit from profitAt, and posts that
// profit and the fee as flows. It reduces holding.qty but leaves frozen untouched and does not
// remove an emptied holding; closeMany and judge remove empty holdings afterwards.
void SimTradeOrders::closeLots(SimTradeHolding& holding, int qty, SimUnits price, int kind,
                               int64_t orderNo, const std::string& otherFirm) {
    const SimTradeCommodity& commodity = *m_state.commodity(holding.commodity);
    SimTradeDeal deal = dealOf(holding, m_state.number(), qty, price, kind, orderNo, otherFirm);
    deal.side = 3 - holding.side;
    deal.settle = 2;
    deal.profit = m_state.profitAt(holding, price, qty);
    deal.fee = commodity.fee(price, qty);
    m_state.addDeal(deal);
    holding.qty -= qty;
    m_state.addFlow(holding.account, "平仓盈亏", deal.profit, "CPL", deal.no);
    m_state.addFlow(holding.account, "手续费", -deal.fee, "FEE", deal.no);
}

// Takes up to qty lots from the matching holdings in stored order. For example, 5 lots against
// holdings with 3 and 4 usable closes 3 and then 2. frozenOnly takes lots frozen by a listing and
// unfreezes them; otherwise it takes only free lots. Any remainder is left unclosed, so callers
// check freeLots first. Empty holdings are removed only after the loop, so the range loop over
// holdings stays valid.
void SimTradeOrders::closeMany(const std::string& account, const std::string& commodity, int side,
                               int qty, int64_t holdingId, bool frozenOnly, SimUnits price,
                               int kind, int64_t orderNo, const std::string& otherFirm) {
    SimTradeAccount& owner = m_state.accounts.at(account);
    for (auto& item : owner.holdings) {
        if (qty == 0) {
            break;
        }
        if (item.commodity != commodity || item.side != side ||
            (holdingId != 0 && item.id != holdingId)) {
            continue;
        }
        const int usable = frozenOnly ? item.frozen : item.qty - item.frozen;
        const int lots = std::min(qty, usable);
        if (lots <= 0) {
            continue;
        }
        if (frozenOnly) {
            item.frozen -= lots;
        }
        closeLots(item, lots, price, kind, orderNo, otherFirm);
        qty -= lots;
    }
    m_state.removeEmptyHoldings(owner);
}

SimJson SimTradeOrders::marketOrder(const std::string& account, const SimJson& request) {
    Parsed order;
    if (auto error = parseQuoteOrder(request, order); !error.empty()) {
        return simReply(kSimRefused, error);
    }
    const SimTradeCommodity& item = *order.commodity;
    auto live = m_state.prices(item);
    if (!live) {
        return simReply(kSimRefused, kNoLivePrice);
    }
    // The fill is the live price for the order's side, whatever price the request names.
    const SimUnits fill = SimTradeState::orderPrice(*live, order.side);
    auto ticks = simNumber(simText(request, "DOT_DIFF"));
    const bool priced = !simText(request, "PRICE").empty();
    // The requested price and its grid check matter only when both PRICE and DOT_DIFF are sent;
    // otherwise the price text is ignored.
    if (priced && ticks && order.priceFault != SimPriceFault::None) {
        return simReply(kSimRefused, quotePriceRefusal(order.priceFault));
    }
    if (priced && ticks && *ticks < 0) {
        return simReply(kSimBadRequest, "委托价格或点差错误");
    }
    // The slippage is compared in price units, with 1e-9 absorbing double rounding. With fill
    // 5012, price 5010 and DOT_DIFF 2 the order goes through; with DOT_DIFF 1 it is refused.
    if (priced && ticks && static_cast<double>(std::llabs(fill - order.price)) > *ticks + 1e-9) {
        return simReply(kSimRefused, "价格已变动,超出可接受点差");
    }
    // A SETTLE_BASIS of "1" opens at the fill and "2" closes held lots; anything else is a bad
    // request.
    const std::string settle = simText(request, "SETTLE_BASIS");
    const int64_t orderNo = m_state.number();
    if (settle == "1") {
        // Set before checkOpen, so margin and fee are judged at the fill price, not at the
        // requested one.
        order.price = fill;
        if (auto error = checkOpen(account, order); !error.empty()) {
            return simReply(kSimNoFunds, error);
        }
        openHolding(account, item, order.side, order.qty, fill, kMarketDeal, orderNo,
                    simText(request, "OTHER_ID"));
        return simReply(0, "下单成功");
    }
    if (settle != "2") {
        return simReply(kSimBadRequest, "建仓/转让标志错误");
    }
    int64_t holdingId = 0;
    // CLOSEMODE "2" closes one named holding. It must be on this commodity and on the opposite
    // side: a sell order (2) closes a buy holding (1).
    if (simText(request, "CLOSEMODE") == "2") {
        holdingId = simInteger(simText(request, "HOLDING_ID")).value_or(-1);
        const SimTradeHolding* held = m_state.accounts.at(account).holding(holdingId);
        if (!held || held->commodity != item.code() || held->side != 3 - order.side) {
            return simReply(kSimNotFound, "持仓单不存在");
        }
    }
    // With holdingId 0 every holding of that side counts, and closeMany then spreads the lots over
    // them.
    if (freeLots(account, item.code(), 3 - order.side, holdingId) < order.qty) {
        return simReply(kSimRefused, "可转让数量不足");
    }
    closeMany(account, item.code(), 3 - order.side, order.qty, holdingId, false, fill, kMarketDeal,
              orderNo, simText(request, "OTHER_ID"));
    return simReply(0, "下单成功");
}

SimJson SimTradeOrders::conditionalOrder(const std::string& account, const SimJson& request) {
    Parsed order;
    if (auto error = parseQuoteOrder(request, order); !error.empty()) {
        return simReply(kSimRefused, error);
    }
    const SimTradeCommodity& item = *order.commodity;
    // Stops are parsed like prices. A blank or zero stop is unset and cannot cause a refusal.
    const SimPriceText loss = stopOf(simText(request, "STOP_LOSS"), item);
    const SimPriceText profit = stopOf(simText(request, "STOP_PROFIT"), item);
    // One too large is told before one off the grid: no grid holds it.
    const SimPriceFault fault = std::max({order.priceFault, loss.fault, profit.fault});
    if (fault != SimPriceFault::None) {
        return simReply(kSimRefused, quotePriceRefusal(fault));
    }
    // Live prices are needed to decide the trigger direction below, even though nothing fills now.
    auto live = m_state.prices(item);
    if (!live) {
        return simReply(kSimRefused, kNoLivePrice);
    }
    // Funds are checked at the trigger price, the same price refreeze freezes margin at.
    if (auto error = checkOpen(account, order); !error.empty()) {
        return simReply(kSimNoFunds, error);
    }
    SimTradeOrder placed;
    placed.no = m_state.number();
    placed.account = account;
    placed.firm = firmOf(account);
    placed.counterparty = simText(request, "OTHER_ID");
    placed.commodity = item.code();
    placed.side = order.side;
    // Kind 1 keeps the order out of listing matching and makes it cancellable only through the
    // non-listing cancel path.
    placed.kind = 1;
    placed.price = order.price;
    // rising records whether the trigger lies above the current market for its side; sweepOrder
    // then fills when the market reaches it from below, or from above otherwise. For example, a
    // buy with the market at 5000 and a price of 5100 is rising and fills once the market is at
    // 5100 or higher.
    placed.rising = order.price > SimTradeState::orderPrice(*live, order.side);
    placed.qty = order.qty;
    placed.stopLoss = loss.units;
    placed.stopProfit = profit.units;
    placed.time = m_state.now();
    // Frozen sums are computed before the order is stored, so the stored copy carries them.
    refreeze(placed);
    m_state.addOrder(placed);
    return simReply(0, "委托成功");
}

// Recomputes the frozen margin and fee from rest(). Only an open order with settle 1 and an
// account holds funds; closing listings and firm listings freeze zero. It must run after every
// change to traded or status so the frozen sums follow them.
void SimTradeOrders::refreeze(SimTradeOrder& order) {
    const SimTradeCommodity* item = m_state.commodity(order.commodity);
    const bool holdsFunds = order.open() && order.settle == 1 && !order.account.empty();
    const int lots = holdsFunds ? order.rest() : 0;
    order.frozenMargin = item->marginPerLot(order.price) * lots;
    order.frozenFee = item->fee(order.price, lots);
    m_state.orderChanged(order);
}

SimJson SimTradeOrders::setLossProfit(const std::string& account, const SimJson& request) {
    SimTradeHolding* held =
        m_state.accounts.at(account).holding(simInteger(simText(request, "H_ID")).value_or(-1));
    // The request must name the holding's own commodity as well as its id.
    if (!held || held->commodity != simText(request, "COMMODITY_ID")) {
        return simReply(kSimNotFound, "持仓单不存在");
    }
    const SimTradeCommodity& item = *m_state.commodity(held->commodity);
    const SimPriceText stopLoss = stopOf(simText(request, "STOP_LOSS"), item);
    const SimPriceText stopProfit = stopOf(simText(request, "STOP_PROFIT"), item);
    if (const SimPriceFault fault = std::max(stopLoss.fault, stopProfit.fault);
        fault != SimPriceFault::None) {
        return simReply(kSimRefused, quotePriceRefusal(fault));
    }
    const SimUnits loss = stopLoss.units;
    const SimUnits profit = stopProfit.units;
    if (loss == 0 && profit == 0) {
        return simReply(kSimRefused, "请输入止损价或止盈价");
    }
    auto live = m_state.prices(item);
    if (!live) {
        return simReply(kSimRefused, kNoLivePrice);
    }
    // The stop distance is measured from the price the holding would close at now, signed by side
    // so one test serves both sides.
    const SimUnits price = SimTradeState::closePrice(*live, item, held->side);
    const int64_t sign = held->side == 1 ? 1 : -1;
    // Each stop must be at least stopTicks price units on its own side of the market. For a buy
    // with close price 5000 and stopTicks 10, a loss of 4990 passes and 4995 is refused, and a
    // profit of 5010 passes. For a sell, the loss must be at least 5010.
    if (loss != 0 && (price - loss) * sign < item.stopTicks) {
        return simReply(kSimRefused, "止损价设置不合理");
    }
    if (profit != 0 && (profit - price) * sign < item.stopTicks) {
        return simReply(kSimRefused, "止盈价设置不合理");
    }
    m_state.setStops(*held, loss, profit);
    return simReply(0, "设置成功");
}

SimJson SimTradeOrders::withdrawLossProfit(const std::string& account, const SimJson& request) {
    SimTradeHolding* held =
        m_state.accounts.at(account).holding(simInteger(simText(request, "H_ID")).value_or(-1));
    if (!held) {
        return simReply(kSimNotFound, "持仓单不存在");
    }
    // TYPE "1" clears the stop loss and "2" clears the stop profit, keeping the other. Clearing a
    // stop that is not set is refused.
    const std::string type = simText(request, "TYPE");
    if (type == "1" && held->stopLoss > 0) {
        m_state.setStops(*held, 0, held->stopProfit);
    } else if (type == "2" && held->stopProfit > 0) {
        m_state.setStops(*held, held->stopLoss, 0);
    } else {
        return simReply(kSimNotFound, "没有可撤销的止损止盈");
    }
    return simReply(0, "撤销成功");
}

SimJson SimTradeOrders::cancel(const std::string& account, const SimJson& request, bool listing) {
    SimTradeOrder* order =
        m_state.accounts.at(account).order(simInteger(simText(request, "ORDER_NO")).value_or(-1));
    // The listing flag must match the order kind, so listings and conditional orders cannot be
    // cancelled through each other's path.
    if (!order || (order->kind == 2) != listing) {
        return simReply(kSimNotFound, "订单不存在");
    }
    if (!order->open()) {
        return simReply(kSimRefused, "订单已成交或已撤销");
    }
    withdraw(*order);
    return simReply(0, "撤单成功");
}

// A closing order (settle 2) first unfreezes the holding lots still reserved for its rest. The
// status becomes 5 if some lots traded and 3 if none did, and refreeze then recomputes the frozen
// sums for that status. Listings also touch their side's listing set.
void SimTradeOrders::withdraw(SimTradeOrder& order) {
    if (order.settle == 2) {
        freezeLots(order, order.rest(), false);
    }
    order.status = order.traded > 0 ? 5 : 3;
    refreeze(order);
    if (order.kind == 2) {
        m_state.touchListings(order.side);
    }
}

// Works on the holdings opposite the listing's side, which are the ones it closes, and freezes
// free lots or unfreezes frozen ones until qty is used up. For example, freezing 5 over holdings
// with 2 and 4 free freezes 2 and then 3.
void SimTradeOrders::freezeLots(SimTradeOrder& listing, int qty, bool freeze) {
    for (auto& item : m_state.accounts.at(listing.account).holdings) {
        if (qty == 0) {
            return;
        }
        if (item.commodity != listing.commodity || item.side != 3 - listing.side ||
            (listing.holdingId != 0 && item.id != listing.holdingId)) {
            continue;
        }
        const int lots = std::min(qty, freeze ? item.qty - item.frozen : item.frozen);
        item.frozen += freeze ? lots : -lots;
        qty -= lots;
    }
}

SimJson SimTradeOrders::list(const std::string& account, const SimJson& request) {
    Parsed order;
    if (auto error = parseBookOrder(request, order); !error.empty()) {
        return simReply(kSimRefused, error);
    }
    SimTradeOrder listing;
    // A SETTLE_BASIS of "2" lists held lots for closing; any other value lists for opening and
    // must pass checkOpen.
    listing.settle = simText(request, "SETTLE_BASIS") == "2" ? 2 : 1;
    if (listing.settle == 1) {
        if (auto error = checkOpen(account, order); !error.empty()) {
            return simReply(kSimNoFunds, error);
        }
    } else {
        // Without CLOSEMODE "2", holdingId stays 0, so any holding on the opposite side may supply
        // the lots.
        listing.closeMode = simText(request, "CLOSEMODE") == "2" ? 2 : 1;
        if (listing.closeMode == 2) {
            listing.holdingId = simInteger(simText(request, "HOLDING_ID")).value_or(-1);
        }
        if (freeLots(account, order.commodity->code(), 3 - order.side, listing.holdingId) <
            order.qty) {
            return simReply(kSimRefused, "可转让数量不足");
        }
    }
    listing.no = m_state.number();
    listing.account = account;
    listing.firm = firmOf(account);
    listing.commodity = order.commodity->code();
    listing.side = order.side;
    listing.kind = 2;
    listing.price = order.price;
    listing.qty = order.qty;
    // A P_F of "1" makes the listing take matching opposite listings as soon as it is stored.
    listing.autoDelist = simText(request, "P_F") == "1" ? "1" : "2";
    listing.time = m_state.now();
    if (listing.settle == 2) {
        // The lots are frozen before the order is stored, so later freeLots checks no longer count
        // them.
        freezeLots(listing, listing.qty, true);
    }
    refreeze(listing);
    m_state.addOrder(listing);
    m_state.touchListings(listing.side);
    if (listing.autoDelist == "1") {
        // matchListings skips the listing's own number, so the new listing cannot match itself.
        // The stored copy is then looked up by number, because the local listing is only what was
        // passed to addOrder.
        const int lots = matchListings(account, listing.firm, order, listing.no);
        SimTradeOrder& placed = *m_state.accounts.at(account).order(listing.no);
        if (lots > 0) {
            fillListing(placed, lots);
        }
    }
    return simReply(0, "挂牌成功");
}

SimJson SimTradeOrders::delist(const std::string& account, const SimJson& request) {
    Parsed order;
    if (auto error = parseBookOrder(request, order); !error.empty()) {
        return simReply(kSimRefused, error);
    }
    // Delisting only opens positions, so funds and lot limits are always checked for the full
    // quantity.
    if (auto error = checkOpen(account, order); !error.empty()) {
        return simReply(kSimNoFunds, error);
    }
    const int64_t orderNo = m_state.number();
    const int taken = matchListings(account, firmOf(account), order, orderNo);
    const int rest = order.qty - taken;
    // With ISLIST "1", the untaken rest is listed under the same order number. qty stays the full
    // order and traded is set to taken, so rest() is the remainder: for 10 requested with 4 taken,
    // it lists 10 with 4 traded, status 4 and a rest of 6.
    if (rest > 0 && simText(request, "ISLIST") == "1") {
        SimTradeOrder listing;
        listing.no = orderNo;
        listing.account = account;
        listing.firm = firmOf(account);
        listing.commodity = order.commodity->code();
        listing.side = order.side;
        listing.kind = 2;
        listing.price = order.price;
        listing.qty = order.qty;
        listing.traded = taken;
        listing.status = taken > 0 ? 4 : 1;
        listing.time = m_state.now();
        refreeze(listing);
        m_state.addOrder(listing);
        m_state.touchListings(listing.side);
        return simReply(0, "摘牌成功,剩余数量已挂牌");
    }
    if (taken == 0) {
        return simReply(kSimRefused, "没有可摘的挂牌");
    }
    return simReply(0, rest > 0 ? "部分摘牌成功" : "摘牌成功");
}

// Gathers open listings on the opposite side for this commodity from other accounts, at prices no
// worse for the taker: a buy accepts a listing price at or below its own. stable_sort puts the
// best prices first and keeps openListings order among equal prices. For example, buying 8 at 5010
// against sells of 5 at 5000 and 6 at 5005 takes 5 at 5000 and then 3 at 5005. Every fill is dealt
// at the listing's price.
int SimTradeOrders::matchListings(const std::string& account, const std::string& firm,
                                  const Parsed& order, int64_t orderNo) {
    std::vector<SimTradeOrder*> candidates;
    for (const auto& [no, owner] : m_state.openListings) {
        SimTradeOrder& item = *m_state.owner(owner).order(no);
        const bool priced = order.side == 1 ? item.price <= order.price : item.price >= order.price;
        if (item.kind == 2 && item.open() && item.side != order.side &&
            item.commodity == order.commodity->code() && item.account != account && priced &&
            item.no != orderNo) {
            candidates.push_back(&item);
        }
    }
    std::stable_sort(candidates.begin(), candidates.end(), [&](auto* a, auto* b) {
        return order.side == 1 ? a->price < b->price : a->price > b->price;
    });
    int taken = 0;
    for (SimTradeOrder* listing : candidates) {
        const int lots = std::min(order.qty - taken, listing->rest());
        // The order is filled once taken reaches order.qty; the sorted remainder is not looked at.
        if (lots <= 0) {
            break;
        }
        openHolding(account, *order.commodity, order.side, lots, listing->price, kMarketDeal,
                    orderNo, listing->firm);
        const std::string otherFirm = firm;
        // The listing owner's side is booked by settle: settle 1 opens a holding, and otherwise
        // frozen lots are closed. A listing without an account (a firm listing) books nothing for
        // its owner.
        if (!listing->account.empty() && listing->settle == 1) {
            openHolding(listing->account, *order.commodity, listing->side, lots, listing->price,
                        kMarketDeal, listing->no, otherFirm);
        } else if (!listing->account.empty()) {
            closeMany(listing->account, listing->commodity, 3 - listing->side, lots,
                      listing->holdingId, true, listing->price, kMarketDeal, listing->no,
                      otherFirm);
        }
        fillListing(*listing, lots);
        taken += lots;
    }
    return taken;
}

// The status becomes 2 once nothing is left and 4 while lots remain, and refreeze shrinks the
// frozen sums to the new rest.
void SimTradeOrders::fillListing(SimTradeOrder& listing, int lots) {
    listing.traded += lots;
    listing.status = listing.rest() == 0 ? 2 : 4;
    refreeze(listing);
    m_state.touchListings(listing.side);
}

// Places a listing that has a firm but no account, so matching books nothing for its owner and
// refreeze is not needed. It returns false for an unknown commodity, a non-book commodity, a bad
// side, a non-positive qty, or a price outside the band or without live prices.
bool SimTradeOrders::listForFirm(const std::string& firm, const std::string& commodity, int side,
                                 SimUnits price, int qty) {
    Parsed order;
    order.commodity = m_state.commodity(commodity);
    order.side = side;
    order.qty = qty;
    order.price = price;
    if (!order.commodity || !order.commodity->orderBook() || (side != 1 && side != 2) || qty <= 0 ||
        !checkListingPrice(order).empty()) {
        return false;
    }
    SimTradeOrder listing;
    listing.no = m_state.number();
    listing.firm = firm;
    listing.commodity = commodity;
    listing.side = side;
    listing.kind = 2;
    listing.price = price;
    listing.qty = qty;
    listing.time = m_state.now();
    m_state.addOrder(listing);
    m_state.touchListings(side);
    return true;
}

// Closes every free lot of one holding at the live price for the opposite side, against the firm
// the holding was dealt with. It returns false when the account, holding or prices are missing, or
// when no lots are free. side and counterparty are copied first because closeMany may remove the
// emptied holding that held points to.
bool SimTradeOrders::closeElsewhere(const std::string& account, int64_t holdingId) {
    auto found = m_state.accounts.find(account);
    SimTradeHolding* held =
        found != m_state.accounts.end() ? found->second.holding(holdingId) : nullptr;
    const SimTradeCommodity* item = held ? m_state.commodity(held->commodity) : nullptr;
    auto live = item ? m_state.prices(*item) : std::nullopt;
    if (!live || held->qty - held->frozen <= 0) {
        return false;
    }
    const int side = held->side;
    const std::string counterparty = held->otherFirm;
    closeMany(account, item->code(), side, held->qty - held->frozen, holdingId, false,
              SimTradeState::orderPrice(*live, 3 - side), kMarketDeal, m_state.number(),
              counterparty);
    return true;
}

// A firm takes the whole rest of an open listing at its price. Only the listing owner's side is
// booked, in the same way matchListings books it.
bool SimTradeOrders::takeListing(int64_t no, const std::string& firm) {
    auto open = m_state.openListings.find(no);
    SimTradeOrder* listing =
        open != m_state.openListings.end() ? m_state.owner(open->second).order(no) : nullptr;
    const SimTradeCommodity* item = listing ? m_state.commodity(listing->commodity) : nullptr;
    if (!item || !listing->open()) {
        return false;
    }
    const int lots = listing->rest();
    if (!listing->account.empty() && listing->settle == 1) {
        openHolding(listing->account, *item, listing->side, lots, listing->price, kMarketDeal,
                    listing->no, firm);
    } else if (!listing->account.empty()) {
        closeMany(listing->account, listing->commodity, 3 - listing->side, lots, listing->holdingId,
                  true, listing->price, kMarketDeal, listing->no, firm);
    }
    fillListing(*listing, lots);
    return true;
}

// Opens a holding at the current market for its side, tied to the account's own firm. Nothing
// happens when the commodity or its prices are missing.
void SimTradeOrders::seedHolding(const std::string& account, const std::string& commodity, int side,
                                 int qty) {
    const SimTradeCommodity* item = m_state.commodity(commodity);
    auto live = item ? m_state.prices(*item) : std::nullopt;
    if (live) {
        openHolding(account, *item, side, qty, SimTradeState::orderPrice(*live, side), kMarketDeal,
                    m_state.number(), firmOf(account));
    }
}

// Each move first ends any book days before its time, so day-end withdrawals happen before later
// prices are judged. Commodities in withoutPrice are skipped. moment is set to the move's time so
// now() reports it while its prices are judged, and it is reset to 0 afterwards.
void SimTradeOrders::sweep(const std::vector<SimTradeMove>& moves, int64_t until) {
    for (const auto& move : moves) {
        endDaysBefore(move.time);
        if (m_state.withoutPrice.contains(move.commodity)) {
            continue;
        }
        m_state.moment = move.time;
        judge(m_state.reached(move.commodity, move.prices),
              [&move](const SimTradeCommodity&) { return std::optional(move.prices); });
        m_state.moment = 0;
    }
    endDaysBefore(until);
    // A midnight passed since `until` is the next judgement's, after the moves before it.
    if (m_state.dayEnded()) {
        return;
    }
    // After the moves, the remaining watch entries are judged against current prices.
    judge(m_state.reached(),
          [this](const SimTradeCommodity& item) { return m_state.prices(item); });
}

// Keeps conditional-order entries when orders is true and holding entries otherwise, as (id,
// account) pairs with duplicates removed.
std::vector<std::pair<int64_t, std::string>> SimTradeOrders::reached(
    const std::vector<SimTradeWatchEntry>& entries, bool orders) {
    std::vector<std::pair<int64_t, std::string>> found;
    for (const auto& entry : entries) {
        if ((entry.kind == SimTradeWatchKind::Order) == orders) {
            found.emplace_back(entry.id, entry.account);
        }
    }
    // In the order they were placed or opened; a holding may reach both its stops.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

void SimTradeOrders::judge(const std::vector<SimTradeWatchEntry>& entries,
                           const PricesOf& pricesOf) {
    // An order placed or a stop set after now is skipped, so a price from before it cannot trigger
    // it.
    const int64_t now = m_state.now();
    for (const auto& [no, account] : reached(entries, true)) {
        SimTradeOrder* order = m_state.owner(account).order(no);
        auto live = order ? pricesOf(*m_state.commodity(order->commodity)) : std::nullopt;
        if (live && order->open() && order->time <= now) {
            sweepOrder(*order, *live);
        }
    }
    // Emptied holdings are removed only after every stop is judged, so the holding pointers looked
    // up in this loop stay valid.
    std::set<std::string> touched;
    for (const auto& [id, account] : reached(entries, false)) {
        SimTradeHolding* held = m_state.accounts.at(account).holding(id);
        auto live = held ? pricesOf(*m_state.commodity(held->commodity)) : std::nullopt;
        if (live && held->stopsTime <= now) {
            closeAtStop(*held, *live);
            touched.insert(account);
        }
    }
    for (const auto& account : touched) {
        m_state.removeEmptyHoldings(m_state.accounts.at(account));
    }
}

// Fills the whole rest at once, once the market for the order's side reaches the trigger from the
// direction recorded in rising. The order is marked traded and refrozen to release its funds
// before the holding opens. markTriggered then annotates the deal openHolding has just added.
void SimTradeOrders::sweepOrder(SimTradeOrder& order, const SimTradePrices& live) {
    const SimTradeCommodity* item = m_state.commodity(order.commodity);
    const SimUnits market = SimTradeState::orderPrice(live, order.side);
    const bool reached = order.rising ? market >= order.price : market <= order.price;
    if (!reached) {
        return;
    }
    const int lots = order.rest();
    order.traded = order.qty;
    order.status = 2;
    refreeze(order);
    const int64_t no = order.no;
    const std::string account = order.account;
    const int side = order.side;
    const int64_t placed = order.time;
    const SimUnits level = order.price;
    const bool fell = !order.rising;
    const SimUnits loss = order.stopLoss;
    const SimUnits profit = order.stopProfit;
    const std::string counterparty = order.counterparty;
    // Dealt at the market of its side, as a market order would be then: never worse for the
    // customer than the market, whichever side of it the order waited on.
    openHolding(account, *item, side, lots, market, kConditionalDeal, no, counterparty, loss,
                profit);
    markTriggered(account, market, placed, level, fell);
}

void SimTradeOrders::closeAtStop(SimTradeHolding& held, const SimTradePrices& live) {
    const SimTradeCommodity& item = *m_state.commodity(held.commodity);
    // Only free lots close; lots frozen by a closing listing stay with that listing.
    const int lots = held.qty - held.frozen;
    const SimUnits market = SimTradeState::closePrice(live, item, held.side);
    const bool bought = held.side == 1;
    // A stop loss counts as reached when the close price is at or past it: at or below for a buy
    // and at or above for a sell. Otherwise the trigger is taken to be the stop profit.
    const bool lossReached =
        held.stopLoss > 0 && (bought ? market <= held.stopLoss : market >= held.stopLoss);
    if (lots > 0) {
        // Closed against the firm the lots were dealt with.
        closeLots(held, lots, market, kSystemDeal, m_state.number(), held.otherFirm);
        markTriggered(held.account, market, held.stopsTime,
                      lossReached ? held.stopLoss : held.stopProfit, lossReached == bought);
    }
    // Both stops are cleared even when no lots were free, so the holding is not judged again.
    m_state.setStops(held, 0, 0);
}

// Annotates the account's last deal, so it must be called right after the deal it describes is
// booked.
void SimTradeOrders::markTriggered(const std::string& account, SimUnits market, int64_t placed,
                                   SimUnits level, bool fell) {
    SimTradeDeal& deal = m_state.accounts.at(account).deals.back();
    deal.market = market;
    deal.placed = placed;
    deal.level = level;
    deal.fell = fell;
}

// Each endDay advances bookDay to the following day, so a gap of several days ends each of them in
// turn.
void SimTradeOrders::endDaysBefore(int64_t time) {
    while (m_state.bookDay < m_state.dayOf(time)) {
        endDay();
    }
}

// moment is set one day past the start of the ended day, so now() and today() report the new day.
// Each account is snapshotted before anything changes. Orders placed before today are then
// withdrawn, and stops set before today are cleared. openOrders is copied first because withdraw
// changes that set.
void SimTradeOrders::endDay() {
    const int64_t ended = m_state.bookDay;
    m_state.moment = ended + SimClock::kDayMs;
    const int64_t today = m_state.today();
    for (auto& [name, owner] : m_state.accounts) {
        keepDayEnd(owner, ended);
        std::vector<size_t> open(owner.openOrders.begin(), owner.openOrders.end());
        for (size_t at : open) {
            if (m_state.dayOf(owner.orders[at].time) < today) {
                withdraw(owner.orders[at]);
            }
        }
        for (auto& held : owner.holdings) {
            const bool stops = held.stopLoss > 0 || held.stopProfit > 0;
            if (stops && m_state.dayOf(held.stopsTime) < today) {
                m_state.setStops(held, 0, 0);
            }
        }
    }
    m_state.bookDay = today;
    m_state.moment = 0;
}

// Values each holding at the close price read at now(), or at its opening price when no price is
// known. Margin uses the per-lot margin fixed at opening times the lots still held. The snapshot
// replaces any earlier one for the same day.
void SimTradeOrders::keepDayEnd(SimTradeAccount& owner, int64_t day) {
    SimTradeDayEnd end;
    end.balance = owner.balance;
    for (const auto& held : owner.holdings) {
        const SimTradeCommodity& item = *m_state.commodity(held.commodity);
        auto closing = m_state.pricesAt(item, m_state.now());
        const SimUnits clear =
            closing ? SimTradeState::closePrice(*closing, item, held.side) : held.price;
        const SimCents floating = m_state.profitAt(held, clear, held.qty);
        end.floating += floating;
        end.margin += held.marginPerLot * held.qty;
        end.holdings.push_back({held, clear, floating});
    }
    owner.dayEnds[day] = std::move(end);
}
