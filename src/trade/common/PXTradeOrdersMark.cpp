/*
 * Like the day mark, but stores two counts when asked() runs: the module's day ends and its own
 * deal reports. passed() is true once either count differs, and both read as 0 without a shared
 * module.
 */
#include "trade/common/PXTradeOrdersMark.h"

#include "trade/core/PXTradeData.h"
#include "trade/core/PXTradeModule.h"

namespace {
uint64_t dayEndsHeard() {
    return PXTradeModule::hasShared() ? PXTradeModule::shared().PXJYData().exchangeDayEnds() : 0;
}

uint64_t dealsHeard() {
    return PXTradeModule::hasShared() ? PXTradeModule::shared().PXJYData().ownDealReports() : 0;
}
}  // namespace

void PXTradeOrdersMark::asked() {
    m_asked = true;
    m_dayEnds = dayEndsHeard();
    m_deals = dealsHeard();
}

bool PXTradeOrdersMark::passed() const {
    return m_asked && (m_dayEnds != dayEndsHeard() || m_deals != dealsHeard());
}
