/*
 * Counts the lots in the open orders that the latest query returns, and decides when that count
 * must be asked for again. began zeroes the count and keeps a weak reference to the query's
 * manager. answered and failed act only when their manager is that same object, so replies to
 * earlier queries change nothing. known, outdated, follow, show and wanted read the flags and
 * logon mark that began set, then call the given callbacks to ask again or redraw.
 */
#include "trade/open/PXJianCangOpenOrders.h"

#include "trade/core/PXTradeNetworkManger.h"
#include "trade/open/PXJianCangRules.h"

void PXJianCangOpenOrders::began(const PXTradeNetworkManger& query) {
    // Marks the logon in force for this query; outdated later compares it through ofAnotherLogon.
    m_logon.filling();
    // Held weakly, so once the manager is gone lock yields null and no reply can match it.
    m_query = query.weak_from_this();
    m_lots = 0;
    m_answered = false;
    m_failed = false;
    m_asked = true;
    m_orders.asked();
}

bool PXJianCangOpenOrders::isLatest(const PXTradeNetworkManger& reply) const {
    return m_query.lock().get() == &reply;
}

bool PXJianCangOpenOrders::answered(const PXTradeNetworkManger& reply, const PXTradeResult* data) {
    if (!isLatest(reply)) {
        return false;
    }
    // Adds to the count that began zeroed.
    m_lots += PXJianCangRules::openOrderLots(PXJianCangRules::rowsOf(data));
    m_answered = true;
    return true;
}

void PXJianCangOpenOrders::failed(const PXTradeNetworkManger& reply) {
    if (isLatest(reply)) {
        m_failed = true;
    }
}

bool PXJianCangOpenOrders::known() const {
    return m_answered && !outdated();
}

bool PXJianCangOpenOrders::outdated() const {
    // False before any query, because m_asked is unset; wanted covers the never-asked case itself.
    return m_asked && (m_logon.ofAnotherLogon() || m_orders.passed());
}

void PXJianCangOpenOrders::follow(const std::function<void()>& askAgain,
                                  const std::function<void()>& redraw) const {
    if (outdated()) {
        askAgain();
    } else if (known()) {
        redraw();
    }
}

void PXJianCangOpenOrders::show(const std::function<void()>& askAgain,
                                const std::function<void()>& redraw) const {
    // follow leaves a failed query alone, so a showing asks again here first.
    if (m_failed) {
        askAgain();
        return;
    }
    follow(askAgain, redraw);
}

void PXJianCangOpenOrders::wanted(const std::function<void()>& askAgain) const {
    if (!m_asked || m_failed || outdated()) {
        askAgain();
    }
}
