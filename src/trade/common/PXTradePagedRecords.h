#pragma once

// The rule of every list the server pages by row number, newest first: a record booked between
// two pages shifts the older rows down, so a next page can start with a record already listed.
// A list never shows one record twice. Class operations; main thread.

#include <cstddef>
#include <string>
#include <vector>

#include "trade/core/PXTradeTypes.h"

class PXTradePagedRecords {
public:
    // Appends the page's records that the list does not hold yet, told apart by their number
    // under numberKey, or by all they say when the rows carry no number (numberKey empty).
    // Gives how many were appended. The next page starts after the rows the server sent.
    static size_t appendNew(std::vector<JYDict>& list, const std::vector<JYDict>& page,
                            const std::string& numberKey);
};
