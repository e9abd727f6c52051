/*
 * Remembers a chosen holding summary together with the account in force when it was chosen.
 * current gives the summary's present form from the store only while that same account is in force
 * and the closing rules still return one, and otherwise gives null.
 */
#include "trade/close/PXHoldingChoice.h"

#include "trade/common/PXTradeClosingRules.h"
#include "trade/core/PXTradeData.h"

void PXHoldingChoice::choose(std::shared_ptr<PXJYChiCangHuiZong> summary,
                             const PXTradeData& store) {
    m_summary = std::move(summary);
    m_account = store.accountInForce();
}

void PXHoldingChoice::forget() {
    m_summary.reset();
}

std::shared_ptr<PXJYChiCangHuiZong> PXHoldingChoice::current(const PXTradeData& store) const {
    if (!m_summary || store.accountInForce() != m_account) {
        return nullptr;
    }
    return PXTradeClosingRules::currentSummary(store, *m_summary);
}

bool PXHoldingChoice::forgetIfGone(const PXTradeData& store) {
    // Returns false when nothing is held or the choice is still current. It returns true only when
    // it has just dropped a choice that has gone.
    if (!m_summary || current(store)) {
        return false;
    }
    forget();
    return true;
}
