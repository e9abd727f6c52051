#pragma once

// What a screen asked of the account's orders, marked with the exchange's day ends and the
// account's own deals that the heartbeats had told of when it asked. The day end withdraws the
// open orders and listings and clears the stops without a deal; a deal fills an order or a
// listing, also one that another firm took. An answer asked before either is out of date and
// is asked for again. Plain value; main thread.

#include <cstdint>

class PXTradeOrdersMark {
public:
    // A query leaves now.
    void asked();
    // A query has left, and a day end or a deal of the account was heard after it did.
    bool passed() const;

private:
    bool m_asked = false;
    uint64_t m_dayEnds = 0;
    uint64_t m_deals = 0;
};
