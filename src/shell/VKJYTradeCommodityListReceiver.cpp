/*
 * Keeps one process-wide receiver in a function-local static. set replaces it, and deliver calls
 * it only when one is set; otherwise the list is dropped.
 */
#include "shell/VKJYTradeCommodityListReceiver.h"

namespace {
VKJYTradeCommodityListReceiver::Receiver& registered() {
    static VKJYTradeCommodityListReceiver::Receiver receiver;
    return receiver;
}
}  // namespace

void VKJYTradeCommodityListReceiver::set(Receiver receiver) {
    registered() = std::move(receiver);
}

void VKJYTradeCommodityListReceiver::deliver(
    const void* marketList, const std::vector<std::shared_ptr<commodityInfo>>& commodities) {
    if (registered()) {
        registered()(marketList, commodities);
    }
}
