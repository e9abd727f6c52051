/*
 * Marks a query with the day-end count from the shared module's data when asked() runs, and
 * reports a later change in that count. The count is read as 0 while no shared module exists.
 */
#include "trade/common/PXTradeDayMark.h"

#include "trade/core/PXTradeData.h"
#include "trade/core/PXTradeModule.h"

namespace {
uint64_t dayEndsKnown() {
    return PXTradeModule::hasShared() ? PXTradeModule::shared().PXJYData().exchangeDayEnds() : 0;
}
}  // namespace

void PXTradeDayMark::asked() {
    m_asked = true;
    m_dayEnds = dayEndsKnown();
}

bool PXTradeDayMark::passed() const {
    return m_asked && m_dayEnds != dayEndsKnown();
}
