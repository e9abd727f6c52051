#pragma once

// What a screen asked for, marked with the exchange's day ends the heartbeats had shown when it
// asked. The day end withdraws the open orders and listings and clears the stops without a deal,
// so an answer asked before one is another day's and is asked for again. Plain value; main
// thread.

#include <cstdint>

class PXTradeDayMark {
public:
    // A query leaves now.
    void asked();
    // A query has left, and a day end came after it did.
    bool passed() const;

private:
    bool m_asked = false;
    uint64_t m_dayEnds = 0;
};
