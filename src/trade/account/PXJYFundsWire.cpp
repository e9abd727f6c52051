/*
 * Builds the fields every funds request starts with, after syncing the stored defaults, and pulls
 * the dictionary records out of a reply.
 */
#include "trade/account/PXJYFundsWire.h"

#include "trade/core/PXTradeData.h"
#include "trade/core/PXTradeModule.h"
#include "trade/core/PXTradePeiZhi.h"

JYDict PXJYFundsWire::common() {
    PXTradeModule& module = PXTradeModule::shared();
    module.synchronizeDefaults();
    JYDict query = JYDict::object();
    query["id"] = module.PXJYPeiZhi().getCurrentDateWith();
    query["userid"] = module.defaultString("JYUserName");
    query["session_id"] = module.PXJYData().tradeSessionID();
    return query;
}

std::vector<JYDict> PXJYFundsWire::records(const PXTradeResult* data) {
    std::vector<JYDict> list;
    if (!data) {
        return list;
    }
    for (const auto& element : *data) {
        // Elements of other kinds are skipped; a null reply gives an empty list.
        if (const auto* record = std::get_if<JYDict>(&element)) {
            list.push_back(*record);
        }
    }
    return list;
}
