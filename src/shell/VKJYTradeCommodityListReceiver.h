#pragma once

// Where the trading side's held commodities go: the market list registers a receiver when its
// view loads, and the trading side hands it each list it makes for the market list that posted
// "setJYResourceDelegate". Class operations; main thread.

#include <functional>
#include <memory>
#include <vector>

struct commodityInfo;

class VKJYTradeCommodityListReceiver {
public:
    using Receiver = std::function<void(
        const void* marketList, const std::vector<std::shared_ptr<commodityInfo>>& commodities)>;

    // Without one the held commodities go nowhere.
    static void set(Receiver receiver);
    static void deliver(const void* marketList,
                        const std::vector<std::shared_ptr<commodityInfo>>& commodities);
};
