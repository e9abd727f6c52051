/*
 * Observes the named notice for the object's whole life, counting every posting in m_all and, in
 * m_whole, only those posted while PacedTime::still() is false.
 */
#include "TradeCycles.h"

#include "platform/pace/PacedTime.h"
#include "trade/core/PXTradeModule.h"

TradeCycles::TradeCycles(const char* notice)
    : m_module(PXTradeModule::shared()), m_token(m_module.observe(notice, [this](const void*) {
          ++m_all;
          m_whole += PacedTime::still() ? 0 : 1;
      })) {}

TradeCycles::~TradeCycles() {
    m_module.stopObserving(m_token);
}
