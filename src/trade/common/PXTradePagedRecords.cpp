/*
 * Merges one page of rows into a list, skipping rows already listed. A row can match a row of the
 * list or one appended earlier from the same page, so duplicates inside one page are also dropped.
 * The lookup is a linear scan of the list for each row of the page.
 */
#include "trade/common/PXTradePagedRecords.h"

#include <algorithm>

#include "trade/core/TradeText.h"

namespace {
// With an empty numberKey, two rows match only when they are equal as whole dictionaries. A row
// whose number text is empty never matches, so every such row is appended.
bool sameRecord(const JYDict& a, const JYDict& b, const std::string& numberKey) {
    if (numberKey.empty()) {
        return a == b;
    }
    // A row without its number is told by nothing: it is kept.
    const std::string number = TradeText::textAt(a, numberKey);
    return !number.empty() && number == TradeText::textAt(b, numberKey);
}
}  // namespace

size_t PXTradePagedRecords::appendNew(std::vector<JYDict>& list, const std::vector<JYDict>& page,
                                      const std::string& numberKey) {
    size_t appended = 0;
    for (const JYDict& record : page) {
        const bool listed = std::any_of(list.begin(), list.end(), [&](const JYDict& shown) {
            return sameRecord(shown, record, numberKey);
        });
        if (!listed) {
            list.push_back(record);
            ++appended;
        }
    }
    return appended;
}
